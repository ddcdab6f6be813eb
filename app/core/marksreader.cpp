#include "app/core/marksreader.h"

#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/system/kerrors.h"
#include "platform/system/kstream.h"

namespace app {

namespace {

using Json = nlohmann::json;

const std::string kTooLarge = "it is larger than " + std::to_string(kLargestMarksText >> 20) + " MiB";

// A value where a field belongs: whether it was there, and what it was where of a kind used.
struct TField {
  bool Present = false;
  std::optional<std::int64_t> Whole;
  std::optional<std::string> Text;
  std::optional<bool> Flag;
};

TField Present() { return TField{true, std::nullopt, std::nullopt, std::nullopt}; }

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

struct TMarkFields {
  TField Start, End, Name, Note, Color, Flagged;
  TField* Named(const std::string& key) {
    if (key == "start") return &Start;
    if (key == "end") return &End;
    if (key == "name") return &Name;
    if (key == "note") return &Note;
    if (key == "color") return &Color;
    if (key == "flagged") return &Flagged;
    return nullptr;
  }
};

// One mark of a list, or the reason it is not one.
std::optional<dhe::TKMark> MarkOf(const TMarkFields& f, std::string& why) {
  if (!f.Start.Whole || !f.End.Whole) {
    why = "its start or end is not a whole number";
    return std::nullopt;
  }
  dhe::TKMark mark;
  mark.Start = *f.Start.Whole;
  mark.End = *f.End.Whole;
  if (mark.Start < 0 || mark.End <= mark.Start) {
    why = "its range is empty or negative";
    return std::nullopt;
  }
  for (const auto& [key, field, value] : {std::tuple{"name", &f.Name, &mark.Name}, std::tuple{"note", &f.Note, &mark.Note}}) {
    if (!field->Present) continue;
    if (!field->Text) {
      why = std::string("its ") + key + " is not a text";
      return std::nullopt;
    }
    *value = *field->Text;
  }
  if (f.Color.Present) {
    const std::optional<std::uint32_t> color = f.Color.Text ? ColorFromText(*f.Color.Text) : std::nullopt;
    if (!color) {
      why = "its colour is not #RRGGBB";
      return std::nullopt;
    }
    mark.Color = *color;
  }
  if (f.Flagged.Present) {
    if (!f.Flagged.Flag) {
      why = "its flag is not true or false";
      return std::nullopt;
    }
    mark.Flagged = *f.Flagged.Flag;
  }
  return mark;
}

// Follows the parser's events: the fields of the outer object and of each mark are kept, every
// other value is passed over as it goes by, and the nesting is counted so that a text deeper
// than the limit stops the parser at once.
class TMarksReader final : public nlohmann::json_sax<Json> {
 public:
  explicit TMarksReader(TMarksText& out) : out_(out) {}

  bool null() override { return Scalar(Present()); }
  bool boolean(bool value) override {
    TField f = Present();
    f.Flag = value;
    return Scalar(std::move(f));
  }
  bool number_integer(number_integer_t value) override {
    TField f = Present();
    f.Whole = std::int64_t(value);
    return Scalar(std::move(f));
  }
  bool number_unsigned(number_unsigned_t value) override {
    TField f = Present();
    if (value <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) f.Whole = std::int64_t(value);
    return Scalar(std::move(f));
  }
  bool number_float(number_float_t, const string_t&) override { return Scalar(Present()); }
  bool string(string_t& value) override {
    TField f = Present();
    f.Text = std::move(value);
    return Scalar(std::move(f));
  }
  bool binary(binary_t&) override { return Scalar(Present()); }
  bool start_object(std::size_t) override { return Open(true); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& key) override {
    if (frames_.back() == TFrame::Top) topKey_ = std::move(key);
    else if (frames_.back() == TFrame::Mark) markKey_ = std::move(key);
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override {
    // Range errors are the parser's only other refusal: a number beyond a double.
    out_.Why = error.id >= 400 && error.id < 500 ? "the text holds a number too large"
                                                 : "the text is not JSON (at byte " + std::to_string(position) + ")";
    return false;
  }

  // What the outer object's fields make of it, once the whole text was read.
  void Finish() {
    if (format_.Present && format_.Text != std::string(kMarksFormat)) {
      out_.Why = "it is of another kind";
    } else if (version_.Present && (!version_.Whole || *version_.Whole < 1 || *version_.Whole > kMarksFormatVersion)) {
      out_.Why = "it is of a version this program does not read";
    } else if (!marksList_) {
      out_.Why = "it has no list of marks";
    }
    out_.Path = path_.Text;
    out_.Fingerprint = fingerprint_.Text;
    out_.Saved = saved_.Text;
    out_.Size = size_.Whole;
  }

 private:
  enum class TFrame : std::uint8_t { Top, Marks, Mark, Skip };

  bool Refuse(std::string why) {
    out_.Why = std::move(why);
    return false;
  }

  template <class Why>
  void BadMark(const Why& why) {
    if (out_.BadMark != 0) return;
    out_.BadMark = number_;
    out_.BadWhy = why;
  }

  // A value in the outer object.
  void TopField(TField f) {
    if (topKey_ == "format") format_ = std::move(f);
    else if (topKey_ == "version") version_ = std::move(f);
    else if (topKey_ == "path") path_ = std::move(f);
    else if (topKey_ == "size") size_ = std::move(f);
    else if (topKey_ == "fingerprint") fingerprint_ = std::move(f);
    else if (topKey_ == "saved") saved_ = std::move(f);
    else if (topKey_ == "marks") StartMarks(false);  // the last of a repeated key counts, as a parser's would
  }

  void StartMarks(bool list) {
    marksList_ = list;
    out_.Marks.clear();
    out_.BadMark = 0;
    out_.BadWhy.clear();
    number_ = 0;
  }

  bool Scalar(TField f) {
    if (frames_.empty()) return Refuse("it holds no object");
    switch (frames_.back()) {
      case TFrame::Top: TopField(std::move(f)); break;
      case TFrame::Marks:
        ++number_;
        BadMark("it is not an object");
        break;
      case TFrame::Mark:
        if (TField* field = mark_.Named(markKey_)) *field = std::move(f);
        break;
      case TFrame::Skip: break;
    }
    return true;
  }

  bool Open(bool object) {
    if (int(frames_.size()) >= kDeepestMarksText)
      return Refuse("the text is nested deeper than " + std::to_string(kDeepestMarksText) + " levels");
    if (frames_.empty()) {
      if (!object) return Refuse("it holds no object");
      frames_.push_back(TFrame::Top);
      return true;
    }
    TFrame frame = TFrame::Skip;
    switch (frames_.back()) {
      case TFrame::Top:
        if (topKey_ == "marks" && !object) {
          StartMarks(true);
          frame = TFrame::Marks;
        } else {
          TopField(Present());
        }
        break;
      case TFrame::Marks:
        ++number_;
        if (object) {
          mark_ = {};
          frame = TFrame::Mark;
        } else {
          BadMark("it is not an object");
        }
        break;
      case TFrame::Mark:
        if (TField* field = mark_.Named(markKey_)) *field = Present();
        break;
      case TFrame::Skip: break;
    }
    frames_.push_back(frame);
    return true;
  }

  bool Close() {
    const TFrame frame = frames_.back();
    frames_.pop_back();
    if (frame == TFrame::Mark) {
      std::string why;
      if (std::optional<dhe::TKMark> mark = MarkOf(mark_, why)) out_.Marks.push_back(std::move(*mark));
      else BadMark(why);
    }
    return true;
  }

  TMarksText& out_;
  std::vector<TFrame> frames_;
  std::string topKey_, markKey_;
  TField format_, version_, path_, size_, fingerprint_, saved_;
  bool marksList_ = false;
  std::size_t number_ = 0;  // of the current element of the list of marks, from 1
  TMarkFields mark_;
};

}  // namespace

TMarksText ReadMarksText(const std::string& text) {
  TMarksText out;
  if (std::int64_t(text.size()) > kLargestMarksText) {
    out.Why = kTooLarge;
    return out;
  }
  TMarksReader reader(out);
  if (Json::sax_parse(text, &reader)) reader.Finish();
  else if (out.Why.empty()) out.Why = "the text is not JSON";  // stopped with no reason given
  if (!out.Why.empty()) out.Marks.clear();
  return out;
}

std::string ReadMarksFile(const std::string& fileName) {
  dhe::TKFileStream stream(fileName, dhe::TKFileMode::OpenRead);
  const std::int64_t size = stream.Size();
  if (size > kLargestMarksText) throw dhe::EKError("Not a marks file: \"" + fileName + "\": " + kTooLarge + ".");
  std::string text(std::size_t(size), '\0');
  stream.ReadBuffer(text.data(), size);
  return text;
}

}  // namespace app
