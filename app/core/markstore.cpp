#include "app/core/markstore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/system/kerrors.h"
#include "platform/system/kfilepath.h"
#include "platform/system/kfilewrite.h"
#include "platform/system/khash.h"
#include "platform/system/kstream.h"
#include "platform/system/kuserfolders.h"

namespace app {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

constexpr const char* kFormat = "dorvane-hex-editor marks";
constexpr std::int64_t kFormatVersion = 1;
// The bytes at each end of a file that its fingerprint reads.
constexpr std::int64_t kFingerprintPart = std::int64_t(64) * 1024;
// A kept file larger than this is none of ours: it is not read.
constexpr std::int64_t kLargestKept = std::int64_t(64) << 20;
constexpr const char* kExtension = ".json";

std::string Sha256Of(const std::string& text) {
  std::unique_ptr<dhe::TKHash> hash = dhe::MakeHash(dhe::TKHashAlgorithm::Sha256);
  hash->Update(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return hash->Finish();
}

std::string ColorText(std::uint32_t color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", unsigned(color & 0xFFFFFF));
  return text;
}

std::optional<std::uint32_t> ColorFromText(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = 1; i < 7; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + std::uint32_t(digit);
  }
  return value;
}

// The time in UTC as ISO 8601, to the second: kept files compare by it as text.
std::string TimeText(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const sys_seconds seconds = floor<std::chrono::seconds>(when);
  const sys_days day = floor<days>(seconds);
  const year_month_day date(day);
  const hh_mm_ss<std::chrono::seconds> time(seconds - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()), unsigned(date.month()),
                unsigned(date.day()), int(time.hours().count()), int(time.minutes().count()),
                int(time.seconds().count()));
  return text;
}

OrderedJson MarksArray(const std::vector<dhe::TKMark>& marks) {
  OrderedJson list = OrderedJson::array();
  for (const dhe::TKMark& m : marks) {
    OrderedJson item = {{"start", m.Start}, {"end", m.End}, {"name", m.Name}, {"color", ColorText(m.Color)}};
    if (!m.Note.empty()) item["note"] = m.Note;
    if (m.Flagged) item["flagged"] = true;
    list.push_back(std::move(item));
  }
  return list;
}

// Text of the JSON: bytes that are not UTF-8 in a name or note are replaced rather than refused.
std::string Dump(const OrderedJson& json) {
  return json.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

std::optional<std::int64_t> Integer(const Json& value) {
  if (value.is_number_unsigned()) {
    const std::uint64_t v = value.get<std::uint64_t>();
    if (v > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return std::int64_t(v);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

// One mark of a list, or the reason it is not one.
std::optional<dhe::TKMark> MarkOf(const Json& item, std::string& why) {
  if (!item.is_object()) {
    why = "it is not an object";
    return std::nullopt;
  }
  dhe::TKMark mark;
  const auto start = item.find("start"), end = item.find("end");
  const std::optional<std::int64_t> from = start != item.end() ? Integer(*start) : std::nullopt;
  const std::optional<std::int64_t> to = end != item.end() ? Integer(*end) : std::nullopt;
  if (!from.has_value() || !to.has_value()) {
    why = "its start or end is not a whole number";
    return std::nullopt;
  }
  mark.Start = from.value();
  mark.End = to.value();
  if (mark.Start < 0 || mark.End <= mark.Start) {
    why = "its range is empty or negative";
    return std::nullopt;
  }
  for (const auto& [key, field] : {std::pair{"name", &mark.Name}, std::pair{"note", &mark.Note}}) {
    const auto it = item.find(key);
    if (it == item.end()) continue;
    if (!it->is_string()) {
      why = std::string("its ") + key + " is not a text";
      return std::nullopt;
    }
    *field = it->get<std::string>();
  }
  if (const auto it = item.find("color"); it != item.end()) {
    const std::optional<std::uint32_t> color = it->is_string() ? ColorFromText(it->get<std::string>()) : std::nullopt;
    if (!color) {
      why = "its colour is not #RRGGBB";
      return std::nullopt;
    }
    mark.Color = *color;
  }
  if (const auto it = item.find("flagged"); it != item.end()) {
    if (!it->is_boolean()) {
      why = "its flag is not true or false";
      return std::nullopt;
    }
    mark.Flagged = it->get<bool>();
  }
  return mark;
}

// The JSON of a text, or the reason it is not a marks file; the marks are not looked at yet.
std::optional<Json> MarksDocument(const std::string& text, std::string& why) {
  Json json;
  try {
    json = Json::parse(text);
  } catch (const Json::parse_error& e) {
    why = "the text is not JSON (at byte " + std::to_string(e.byte) + ")";
    return std::nullopt;
  } catch (const Json::exception&) {
    why = "the text holds a number too large";  // what else the parser refuses
    return std::nullopt;
  }
  if (!json.is_object()) {
    why = "it holds no object";
    return std::nullopt;
  }
  if (const auto format = json.find("format"); format != json.end() && *format != kFormat) {
    why = "it is of another kind";
    return std::nullopt;
  }
  if (const auto version = json.find("version"); version != json.end()) {
    const std::optional<std::int64_t> v = Integer(*version);
    if (!v || *v < 1 || *v > kFormatVersion) {
      why = "it is of a version this program does not read";
      return std::nullopt;
    }
  }
  const auto marks = json.find("marks");
  if (marks == json.end() || !marks->is_array()) {
    why = "it has no list of marks";
    return std::nullopt;
  }
  return json;
}

// A kept file: the file it was kept for, the key then, when, and its marks (bad ones dropped).
struct TKept {
  std::string Path;
  TMarkFileKey Key;
  std::string Saved;
  std::vector<dhe::TKMark> Marks;
};

std::optional<std::string> ReadSmallFile(const std::string& name) {
  try {
    dhe::TKFileStream stream(name, dhe::TKFileMode::OpenRead);
    const std::int64_t size = stream.Size();
    if (size > kLargestKept) return std::nullopt;
    std::string text(std::size_t(size), '\0');
    stream.ReadBuffer(text.data(), size);
    return text;
  } catch (const dhe::EKError&) {
    return std::nullopt;
  }
}

std::optional<TKept> ReadKept(const std::string& name) {
  const std::optional<std::string> text = ReadSmallFile(name);
  if (!text) return std::nullopt;
  std::string why;
  const std::optional<Json> json = MarksDocument(*text, why);
  if (!json) return std::nullopt;
  TKept kept;
  const auto path = json->find("path"), size = json->find("size"), fingerprint = json->find("fingerprint");
  if (path == json->end() || !path->is_string() || fingerprint == json->end() || !fingerprint->is_string() ||
      size == json->end() || !Integer(*size) || *Integer(*size) < 0)
    return std::nullopt;
  kept.Path = path->get<std::string>();
  kept.Key = {*Integer(*size), fingerprint->get<std::string>()};
  if (const auto saved = json->find("saved"); saved != json->end() && saved->is_string())
    kept.Saved = saved->get<std::string>();
  for (const Json& item : json->at("marks"))
    if (std::optional<dhe::TKMark> mark = MarkOf(item, why)) kept.Marks.push_back(std::move(*mark));
  return kept;
}

// The marks cut to the file's size, those left with no byte dropped.
std::vector<dhe::TKMark> CutTo(std::vector<dhe::TKMark> marks, std::int64_t size, bool flag) {
  std::vector<dhe::TKMark> cut;
  for (dhe::TKMark& m : marks) {
    m.End = std::min(m.End, size);
    if (m.End <= m.Start) continue;
    m.Flagged = m.Flagged || flag;
    cut.push_back(std::move(m));
  }
  return cut;
}

}  // namespace

TMarkFileKey KeyOfFile(const std::string& path) {
  dhe::TKFileStream stream(path, dhe::TKFileMode::OpenRead);
  TMarkFileKey key;
  key.Size = stream.Size();
  std::unique_ptr<dhe::TKHash> hash = dhe::MakeHash(dhe::TKHashAlgorithm::Sha256);
  std::vector<std::uint8_t> part(std::size_t(std::min(key.Size, kFingerprintPart)));
  stream.ReadBuffer(part.data(), std::int64_t(part.size()));
  hash->Update(part.data(), part.size());
  // The last part, where it goes past the first; a small file is read once.
  const std::int64_t from = std::max(kFingerprintPart, key.Size - kFingerprintPart);
  if (from < key.Size) {
    part.resize(std::size_t(key.Size - from));
    stream.Seek(from);
    stream.ReadBuffer(part.data(), std::int64_t(part.size()));
    hash->Update(part.data(), part.size());
  }
  key.Fingerprint = hash->Finish();
  return key;
}

std::string UserMarksFolder() { return dhe::UserDataFolder() + "/dorvane-hex-editor/marks"; }

std::string MarksFileOf(const std::string& folder, const std::string& path) {
  return folder + "/" + Sha256Of(dhe::AbsoluteFileName(path)) + kExtension;
}

void SaveMarks(const std::string& folder, const std::string& path, const TMarkFileKey& key,
               const std::vector<dhe::TKMark>& marks) {
  const std::string name = MarksFileOf(folder, path);
  std::error_code error;
  if (marks.empty()) {
    std::filesystem::remove(dhe::Utf8Path(name), error);
    if (error) throw dhe::FileError("delete", name, error.message());
    return;
  }
  std::filesystem::create_directories(dhe::Utf8Path(folder), error);  // a failure shows in the write
  OrderedJson json = {{"format", kFormat},
                      {"version", kFormatVersion},
                      {"path", dhe::AbsoluteFileName(path)},
                      {"size", key.Size},
                      {"fingerprint", key.Fingerprint},
                      {"saved", TimeText(std::chrono::system_clock::now())},
                      {"marks", MarksArray(marks)}};
  const std::string text = Dump(json);
  dhe::TKFileWrite file(name);
  file.WriteBuffer(text.data(), std::int64_t(text.size()));
  file.Commit();
}

TRestoredMarks LoadMarks(const std::string& folder, const std::string& path, const TMarkFileKey& key) {
  const std::string absolute = dhe::AbsoluteFileName(path);
  const std::string own = MarksFileOf(folder, path);
  TRestoredMarks restored;
  if (std::optional<TKept> kept = ReadKept(own); kept && kept->Path == absolute) {
    const bool same = kept->Key == key;
    restored.Marks = CutTo(std::move(kept->Marks), key.Size, !same);
    if (!restored.Marks.empty()) restored.Kind = same ? TRestoredKind::Restored : TRestoredKind::Flagged;
    return restored;
  }
  // None for this name: the newest kept for another name with the same bytes, as far as the key
  // tells.
  std::optional<TKept> best;
  std::error_code error;
  for (std::filesystem::directory_iterator it(dhe::Utf8Path(folder), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = dhe::PathUtf8(it->path());
    if (it->path().extension() != kExtension || name == own) continue;
    std::optional<TKept> kept = ReadKept(name);
    if (!kept || kept->Key != key || kept->Path == absolute || kept->Marks.empty()) continue;
    if (!best || kept->Saved > best->Saved) best = std::move(kept);
  }
  if (best) {
    restored.Marks = CutTo(std::move(best->Marks), key.Size, false);
    restored.OldPath = best->Path;
    if (!restored.Marks.empty()) restored.Kind = TRestoredKind::Offered;
  }
  return restored;
}

std::string ExportMarksJson(const std::vector<dhe::TKMark>& marks) {
  const OrderedJson json = {{"format", kFormat}, {"version", kFormatVersion}, {"marks", MarksArray(marks)}};
  return Dump(json);
}

std::vector<dhe::TKMark> ImportMarksJson(const std::string& text) {
  std::string why;
  const std::optional<Json> json = MarksDocument(text, why);
  if (!json) throw dhe::EKError("Not a marks file: " + why + ".");
  std::vector<dhe::TKMark> marks;
  std::size_t number = 0;
  for (const Json& item : json->at("marks")) {
    ++number;
    std::optional<dhe::TKMark> mark = MarkOf(item, why);
    if (!mark) throw dhe::EKError("Not a marks file: mark " + std::to_string(number) + " is malformed (" + why + ").");
    marks.push_back(std::move(*mark));
  }
  return marks;
}

}  // namespace app
