#include "app/core/inifile.h"

#include <filesystem>

#include "platform/system/kfilepath.h"
#include "platform/system/kstream.h"

namespace app {

namespace {

// Blanks and control characters count as white space around a line.
bool IsSpace(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trim(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

}  // namespace

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string LowerCaseAscii(std::string text) {
  for (char& c : text) c = Lower(c);
  return text;
}

TIniFile::TIniFile(const std::string& fileName) {
  // A missing file (or a path through something that is not a folder) holds no sections.
  std::error_code error;
  if (std::filesystem::status(dhe::Utf8Path(fileName), error).type() == std::filesystem::file_type::not_found) return;
  dhe::TKFileStream stream(fileName, dhe::TKFileMode::OpenRead);
  std::string text;
  // Read to the end rather than trusting the size: the file may be a pipe or change meanwhile.
  char chunk[65536];
  for (;;) {
    const std::int64_t left = stream.Size() - stream.Position();
    if (left <= 0) break;
    const std::int64_t n = left < std::int64_t(sizeof chunk) ? left : std::int64_t(sizeof chunk);
    stream.ReadBuffer(chunk, n);
    text.append(chunk, std::size_t(n));
  }
  Parse(text);
}

TIniFile TIniFile::FromText(const std::string& text) {
  TIniFile ini;
  ini.Parse(text);
  return ini;
}

void TIniFile::Parse(const std::string& text) {
  std::size_t start = 0;
  // A byte-order mark in front of the first line is not part of it.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
  bool inSection = false;
  std::string section;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      section = Trim(line.substr(1, line.size() - 2));
      inSection = true;
      continue;
    }
    if (!inSection) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    entries_.push_back({section, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))});
  }
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  for (const Entry& e : entries_)
    if (SameTextIgnoringCase(e.Section, section)) keys.push_back(e.Key);
  return keys;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  for (const Entry& e : entries_)
    if (SameTextIgnoringCase(e.Section, section) && SameTextIgnoringCase(e.Key, key)) return e.Value;
  return defaultValue;
}

}  // namespace app
