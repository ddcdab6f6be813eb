#include "editor/document/ksy/kksylexer.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "editor/document/ktextcharset.h"

namespace dhe::ksy {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The value of a digit in bases up to 16, or 16 for a character that is none.
unsigned DigitValue(char c) {
  if (IsDigit(c)) return unsigned(c - '0');
  if (c >= 'a' && c <= 'f') return unsigned(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return unsigned(c - 'A' + 10);
  return 16;
}

// Longest first, so that `<<` is not read as two `<`.
constexpr std::string_view kPuncts[] = {"<<", ">>", "<=", ">=", "==", "!=", "::", "+", "-", "*", "/", "%", "&",
                                        "|",  "^",  "~",  "<",  ">",  "?",  ":",  ".", ",", "(", ")", "[", "]"};

}  // namespace

TKsyLexer::TKsyLexer(std::string_view text) : text_(text) { Advance(); }

void TKsyLexer::Fail(int column, const std::string& what) const {
  throw TKsyError("in the expression \"" + std::string(text_) + "\", column " + std::to_string(column) + ": " + what);
}

void TKsyLexer::Expected(const std::string& what) const {
  const std::string found = token_.Kind == TKsyTokenKind::End      ? "the end"
                            : token_.Kind == TKsyTokenKind::String ? "a string"
                                                                   : "\"" + token_.Text + "\"";
  Fail(token_.Column, "expected " + what + ", found " + found);
}

void TKsyLexer::SkipSpace() {
  while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
}

void TKsyLexer::Advance() {
  SkipSpace();
  token_ = TKsyToken();
  token_.Column = int(pos_) + 1;
  if (pos_ >= text_.size()) return;
  const char c = text_[pos_];
  if (IsDigit(c) || (c == '.' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) return LexNumber();
  if (c == '\'' || c == '"') return LexString();
  if (IsNameStart(c)) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
    token_.Kind = TKsyTokenKind::Name;
    token_.Text = text_.substr(start, pos_ - start);
    return;
  }
  for (const std::string_view p : kPuncts) {
    if (text_.substr(pos_).starts_with(p)) {
      token_.Kind = TKsyTokenKind::Punct;
      token_.Text = p;
      pos_ += p.size();
      return;
    }
  }
  Fail(token_.Column, "unexpected character \"" + std::string(1, c) + "\"");
}

void TKsyLexer::LexNumber() {
  const std::size_t start = pos_;
  token_.Kind = TKsyTokenKind::Number;
  const auto at = [&](std::size_t i) { return i < text_.size() ? text_[i] : '\0'; };
  unsigned base = 10;
  if (at(pos_) == '0') {
    const char p = at(pos_ + 1);
    base = (p == 'x' || p == 'X') ? 16 : (p == 'o' || p == 'O') ? 8 : (p == 'b' || p == 'B') ? 2 : 10;
    if (base != 10) pos_ += 2;
  }
  bool isFloat = false;
  std::size_t end = pos_;
  if (base == 10) {
    while (IsDigit(at(end)) || at(end) == '_') ++end;
    // `1.5` and `1.` are floats; in `1.to_s` the dot calls a method.
    if (at(end) == '.' && !IsNameStart(at(end + 1)) && at(end + 1) != '.') {
      isFloat = true;
      ++end;
      while (IsDigit(at(end))) ++end;
    }
    const char sign = at(end + 1);
    const std::size_t digit = (sign == '+' || sign == '-') ? end + 2 : end + 1;
    if ((at(end) == 'e' || at(end) == 'E') && IsDigit(at(digit))) {
      isFloat = true;
      end = digit;
      while (IsDigit(at(end))) ++end;
    }
  } else {
    while (IsNameChar(at(end))) ++end;
  }
  if (IsNameChar(at(end))) Fail(token_.Column, "a number cannot be followed by \"" + std::string(1, at(end)) + "\"");
  pos_ = end;
  const std::string_view written = text_.substr(start, end - start);
  std::string digits;
  for (const char d : written.substr(base == 10 ? 0 : 2)) {
    if (d != '_') digits += d;
  }
  if (isFloat) {
    double v = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || ptr != digits.data() + digits.size()) Fail(token_.Column, "bad number");
    token_.Value = TKsyValue::Float(v);
    token_.Text = written;
    return;
  }
  if (digits.empty()) Fail(token_.Column, "a number needs digits after \"" + std::string(written) + "\"");
  std::uint64_t v = 0;
  for (const char d : digits) {
    const unsigned digit = DigitValue(d);
    if (digit >= base)
      Fail(token_.Column, "\"" + std::string(1, d) + "\" is not a digit of \"" + std::string(written) + "\"");
    if (v > (std::numeric_limits<std::uint64_t>::max() - digit) / base) {
      Fail(token_.Column, "the number " + std::string(written) + " does not fit in 64 bits");
    }
    v = v * base + digit;
  }
  token_.Value = TKsyValue::UInt(v);
  token_.Text = written;
}

// '...' holds its characters as they are; "..." takes the escapes \n \r \t \a \b \e \f \v \\ \"
// \' , octal \0 or \101, and \u0041.
void TKsyLexer::LexString() {
  const char quote = text_[pos_];
  token_.Kind = TKsyTokenKind::String;
  std::size_t i = pos_ + 1;
  std::string out;
  for (;;) {
    if (i >= text_.size()) Fail(token_.Column, "the string has no closing " + std::string(1, quote));
    const char c = text_[i];
    if (c == quote) break;
    if (c != '\\' || quote == '\'') {
      out += c;
      ++i;
      continue;
    }
    const int column = int(i) + 1;
    const char e = i + 1 < text_.size() ? text_[i + 1] : '\0';
    i += 2;
    switch (e) {
      case 'n': out += '\n'; continue;
      case 'r': out += '\r'; continue;
      case 't': out += '\t'; continue;
      case 'a': out += '\a'; continue;
      case 'b': out += '\b'; continue;
      case 'e': out += '\x1B'; continue;
      case 'f': out += '\f'; continue;
      case 'v': out += '\v'; continue;
      case '\\': out += '\\'; continue;
      case '"': out += '"'; continue;
      case '\'': out += '\''; continue;
      default: break;
    }
    char32_t ch = 0;
    if (e >= '0' && e <= '7') {
      ch = char32_t(e - '0');
      while (i < text_.size() && text_[i] >= '0' && text_[i] <= '7' && ch <= 0x10FFFF)
        ch = ch * 8 + char32_t(text_[i++] - '0');
    } else if (e == 'u') {
      for (int k = 0; k < 4; ++k, ++i) {
        const unsigned digit = i < text_.size() ? DigitValue(text_[i]) : 16;
        if (digit >= 16) Fail(column, "\\u needs four hexadecimal digits");
        ch = ch * 16 + digit;
      }
    } else {
      Fail(column, "unknown escape \\" + std::string(1, e));
    }
    const std::string utf8 = EncodeUtf8(ch);
    if (utf8.empty()) Fail(column, "the escape stands for no character");
    out += utf8;
  }
  pos_ = i + 1;
  token_.Text = std::move(out);
}

std::string TKsyLexer::ReadTypeName() {
  std::string name;
  for (;;) {
    SkipSpace();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
    if (pos_ == start) Fail(int(pos_) + 1, "expected a type name");
    name += text_.substr(start, pos_ - start);
    SkipSpace();
    if (!text_.substr(pos_).starts_with("::")) break;
    name += "::";
    pos_ += 2;
  }
  if (pos_ >= text_.size() || text_[pos_] != '>') Fail(int(pos_) + 1, "expected \">\" after the type name");
  ++pos_;
  Advance();
  return name;
}

}  // namespace dhe::ksy
