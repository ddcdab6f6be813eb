// Every expression in the gallery of format definitions parses. The expressions are picked out of
// each .ksy with a line-based scan rather than a YAML library: the keys whose values are
// expressions (if, size, pos, value, repeat-expr, repeat-until, switch-on, io, valid and its eq,
// min, max, expr and any-of), the keys of `cases`, and the arguments of parametrised types and
// processes; block scalars, quoted scalars and comments are read as YAML reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/document/ksy/kksyexpr.h"
#include "editor/document/ktextcharset.h"

namespace dhe::ksy::test {
namespace {

struct Found {
  int line = 0;      // 1-based, of the key
  std::string key;   // what the expression was found as
  std::string text;  // the expression, unquoted
  bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Found& f) {
  return os << f.line << " " << f.key << ": [" << f.text << "]";
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Line breaks inside a flow scalar fold to single spaces.
std::string Fold(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\n') {
      out += s[i];
      continue;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
    while (i + 1 < s.size() && (s[i + 1] == ' ' || s[i + 1] == '\t' || s[i + 1] == '\n')) ++i;
    out += ' ';
  }
  return out;
}

unsigned HexValue(char c) {
  if (c >= '0' && c <= '9') return unsigned(c - '0');
  if (c >= 'a' && c <= 'f') return unsigned(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return unsigned(c - 'A' + 10);
  return 16;
}

// Where a quoted scalar starting at s[0] closes, or npos.
std::size_t ClosingQuote(std::string_view s) {
  const char quote = s[0];
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (quote == '"' && s[i] == '\\') {
      ++i;
    } else if (s[i] == quote) {
      if (quote == '\'' && i + 1 < s.size() && s[i + 1] == '\'') {
        ++i;
      } else {
        return i;
      }
    }
  }
  return std::string_view::npos;
}

// A flow scalar's value: '...' with '' for a quote, "..." with YAML's escapes, or plain text up
// to a comment.
std::string Unquote(std::string_view raw) {
  const std::string folded = Fold(Trim(raw));
  const std::string_view s = folded;
  if (s.empty()) return "";
  if (s[0] != '\'' && s[0] != '"') {
    const std::size_t comment = s.find(" #");
    return std::string(Trim(s.substr(0, comment)));
  }
  const std::size_t close = ClosingQuote(s);
  const std::string_view body = s.substr(1, (close == std::string_view::npos ? s.size() : close) - 1);
  std::string out;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (s[0] == '\'') {
      out += body[i];
      if (body[i] == '\'') ++i;  // '' is one quote
      continue;
    }
    if (body[i] != '\\' || i + 1 >= body.size()) {
      out += body[i];
      continue;
    }
    const char e = body[++i];
    int hexDigits = 0;
    switch (e) {
      case '0': out += '\0'; break;
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'v': out += '\v'; break;
      case 'f': out += '\f'; break;
      case 'r': out += '\r'; break;
      case 'e': out += '\x1B'; break;
      case 'x': hexDigits = 2; break;
      case 'u': hexDigits = 4; break;
      case 'U': hexDigits = 8; break;
      default: out += e; break;  // \" \\ \/ and a space stand for themselves
    }
    if (hexDigits > 0) {
      char32_t ch = 0;
      for (int k = 0; k < hexDigits && i + 1 < body.size(); ++k) ch = ch * 16 + HexValue(body[++i]);
      out += EncodeUtf8(ch);
    }
  }
  return out;
}

// The items of a flow sequence "[a, 'b', "c"]", each unquoted.
std::vector<std::string> FlowItems(std::string_view list) {
  list = Trim(list);
  if (list.size() < 2 || list.front() != '[') return {};
  const std::size_t end = list.rfind(']');
  const std::string_view inner = list.substr(1, end - 1);
  std::vector<std::string> items;
  std::size_t start = 0;
  int depth = 0;
  for (std::size_t i = 0; i <= inner.size(); ++i) {
    if (i < inner.size() && (inner[i] == '\'' || inner[i] == '"') && Trim(inner.substr(start, i - start)).empty()) {
      const std::size_t close = ClosingQuote(inner.substr(i));
      if (close != std::string_view::npos) i += close;
      continue;
    }
    if (i < inner.size() && (inner[i] == '[' || inner[i] == '(')) ++depth;
    if (i < inner.size() && (inner[i] == ']' || inner[i] == ')')) --depth;
    if (i == inner.size() || (inner[i] == ',' && depth == 0)) {
      const std::string_view item = Trim(inner.substr(start, i - start));
      if (!item.empty()) items.push_back(Unquote(item));
      start = i + 1;
    }
  }
  return items;
}

// The arguments of "name(a, b)" in a type or process, split at top-level commas; none without
// parentheses.
std::vector<std::string> CallArguments(std::string_view value) {
  const std::size_t open = value.find('(');
  if (open == std::string_view::npos || value.empty() || value.back() != ')') return {};
  std::vector<std::string> args;
  const std::string_view inner = value.substr(open + 1, value.size() - open - 2);
  std::size_t start = 0;
  int depth = 0;
  char quote = 0;
  for (std::size_t i = 0; i <= inner.size(); ++i) {
    const char c = i < inner.size() ? inner[i] : ',';
    if (quote) {
      if (c == '\\' && quote == '"')
        ++i;
      else if (c == quote)
        quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') quote = c;
    if (c == '(' || c == '[') ++depth;
    if (c == ')' || c == ']') --depth;
    if (c == ',' && depth == 0) {
      args.emplace_back(Trim(inner.substr(start, i - start)));
      start = i + 1;
    }
  }
  return args;
}

bool IsExpressionKey(std::string_view key, std::string_view parent) {
  static const std::string_view kKeys[] = {"if",    "repeat-expr", "repeat-until", "size", "pos",
                                           "value", "switch-on",   "io",           "valid"};
  if (std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys)) return true;
  return parent == "valid" && (key == "eq" || key == "min" || key == "max" || key == "expr");
}

class Scanner {
 public:
  std::vector<Found> Scan(std::string_view yaml) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start <= yaml.size();) {
      std::size_t end = yaml.find('\n', start);
      if (end == std::string_view::npos) end = yaml.size();
      std::string_view line = yaml.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines.push_back(line);
      start = end + 1;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) Line(int(i) + 1, lines[i]);
    Finish();
    return std::move(found_);
  }

 private:
  enum class What { Ignore, Expression, AnyOf, Arguments };
  struct Frame {
    int column;
    std::string key;
    int line;
    bool children = false;
  };
  struct Pending {
    bool active = false;
    bool block = false;
    bool folded = false;  // `>` rather than `|`
    int blockIndent = -1;
    int owner = 0;  // lines indented deeper than this belong to the scalar
    int line = 0;
    std::string key;
    What what = What::Ignore;
    std::string raw;
  };

  void Line(int number, std::string_view line) {
    int indent = 0;
    while (std::size_t(indent) < line.size() && line[std::size_t(indent)] == ' ') ++indent;
    std::string_view content = Trim(line.substr(std::size_t(indent)));
    const bool blank = content.empty();
    if (pending_.active) {
      if (pending_.block && (blank || indent > pending_.owner)) {
        if (pending_.blockIndent < 0 && !blank) pending_.blockIndent = indent;
        const std::size_t cut = std::size_t(std::max(pending_.blockIndent, 0));
        pending_.raw += std::string(line.size() > cut ? line.substr(cut) : "") + "\n";
        return;
      }
      if (!pending_.block && (blank || (indent > pending_.owner && content[0] != '#'))) {
        pending_.raw += "\n" + std::string(content);
        return;
      }
      Finish();
    }
    if (blank || content[0] == '#') return;
    int column = indent, dash = -1;
    while (content == "-" || content.starts_with("- ")) {
      dash = column;
      std::size_t skip = 1;
      while (skip < content.size() && content[skip] == ' ') ++skip;
      column += int(skip);
      content = content.substr(std::min(skip, content.size()));
    }
    if (dash >= 0) {
      while (!frames_.empty() && frames_.back().column > dash) frames_.pop_back();
    }
    std::string key;
    std::string_view rest;
    if (!SplitKey(content, key, rest)) {
      if (frames_.empty()) return;
      Frame& parent = frames_.back();
      if (dash >= 0 && parent.key == "any-of") {
        Start(number, "valid/any-of", What::Expression, dash, content);
      } else if (dash < 0 && !parent.children && indent > parent.column) {
        // An empty key's value on the lines below it.
        const Frame owner = parent;
        frames_.pop_back();
        Start(owner.line, owner.key, Classify(owner.key), owner.column, content);
      }
      return;
    }
    while (!frames_.empty() && frames_.back().column >= column) frames_.pop_back();
    const std::string parent = frames_.empty() ? "" : frames_.back().key;
    if (!frames_.empty()) frames_.back().children = true;
    if (parent == "cases") found_.push_back({number, "cases", key});
    rest = Trim(rest);
    if (rest.empty() || rest[0] == '#') {
      frames_.push_back({column, key, number});
      return;
    }
    What what = Classify(key);
    if (parent == "cases") what = What::Arguments;
    if (parent == "valid" && key == "any-of") what = What::AnyOf;
    if (!IsExpressionKey(key, parent) && what == What::Expression) what = What::Ignore;
    const std::string label = parent == "valid" ? "valid/" + key : parent == "cases" ? "cases" : key;
    if (rest[0] == '|' || rest[0] == '>') {
      pending_ = Pending{true, true, rest[0] == '>', -1, column, number, label, what, ""};
      return;
    }
    Start(number, label, what, column, rest);
  }

  static What Classify(std::string_view key) {
    if (key == "type" || key == "process") return What::Arguments;
    return IsExpressionKey(key, "valid") ? What::Expression : What::Ignore;
  }

  // "key: rest" with the key unquoted; false for a line that is no mapping entry.
  static bool SplitKey(std::string_view content, std::string& key, std::string_view& rest) {
    std::size_t colon = std::string_view::npos;
    if (content[0] == '\'' || content[0] == '"') {
      const std::size_t close = ClosingQuote(content);
      if (close == std::string_view::npos) return false;
      std::size_t i = close + 1;
      while (i < content.size() && content[i] == ' ') ++i;
      if (i >= content.size() || content[i] != ':') return false;
      colon = i;
      key = Unquote(content.substr(0, close + 1));
    } else {
      for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '#' && i > 0 && content[i - 1] == ' ') return false;
        if (content[i] == ':' && (i + 1 == content.size() || content[i + 1] == ' ')) {
          colon = i;
          break;
        }
      }
      if (colon == std::string_view::npos) return false;
      key = std::string(Trim(content.substr(0, colon)));
    }
    rest = content.substr(colon + 1);
    return true;
  }

  void Start(int line, const std::string& key, What what, int owner, std::string_view raw) {
    pending_ = Pending{true, false, false, -1, owner, line, key, what, std::string(raw)};
    // A quoted scalar closed on its own line takes no more.
    const std::string_view r = Trim(raw);
    if ((r[0] == '\'' || r[0] == '"') && ClosingQuote(r) != std::string_view::npos) Finish();
  }

  void Finish() {
    if (!pending_.active) return;
    Pending p = std::move(pending_);
    pending_ = Pending();
    if (p.what == What::Ignore) return;
    std::string value;
    if (p.block) {
      value = p.folded ? Fold(p.raw) : p.raw;
      value = std::string(Trim(value));
    } else {
      value = p.what == What::AnyOf ? std::string(Trim(Fold(p.raw))) : Unquote(p.raw);
    }
    switch (p.what) {
      case What::Expression: found_.push_back({p.line, p.key, value}); break;
      case What::AnyOf:
        for (std::string& item : FlowItems(value)) found_.push_back({p.line, p.key, std::move(item)});
        break;
      case What::Arguments:
        for (std::string& arg : CallArguments(value)) found_.push_back({p.line, p.key + "()", std::move(arg)});
        break;
      case What::Ignore: break;
    }
  }

  std::vector<Frame> frames_;
  Pending pending_;
  std::vector<Found> found_;
};

TEST(KsyGalleryScan, PicksOutExpressionsAsYamlReadsThem) {
  const char* const yaml = R"(meta:
  id: sample
seq:
  - id: len
    type: u4
  - id: body
    size: len - 4  # the header
    if: 'len > 4'
    doc: |
      size: not an expression
      if: nor this
  - id: kind
    type:
      switch-on: "tag"
      cases:
        'animal::cat': cat_body(len, "x, y")
        1: other
        _: plain
    valid:
      min: 1
      any-of: [1, '2', "3 + 1"]
    repeat-until: >-
      _.last
      and _.next
instances:
  size:
    value: |
      [1,
       2]
    pos: "a\tb\x41"
  multi:
    value: 'it''s
      folded'
  bare:
    value:
      x + 1
  list:
    process: xor(key[0])
    valid:
      any-of:
        - '"MZ"'
        - 2 # two
)";
  const std::vector<Found> expected = {
      {7, "size", "len - 4"},
      {8, "if", "len > 4"},
      {14, "switch-on", "tag"},
      {16, "cases", "animal::cat"},
      {16, "cases()", "len"},
      {16, "cases()", "\"x, y\""},
      {17, "cases", "1"},
      {18, "cases", "_"},
      {20, "valid/min", "1"},
      {21, "valid/any-of", "1"},
      {21, "valid/any-of", "2"},
      {21, "valid/any-of", "3 + 1"},
      {22, "repeat-until", "_.last and _.next"},
      {27, "value", "[1,\n 2]"},
      {30, "pos", "a\tbA"},
      {32, "value", "it's folded"},
      {35, "value", "x + 1"},
      {38, "process()", "key[0]"},
      {41, "valid/any-of", "\"MZ\""},
      {42, "valid/any-of", "2"},
  };
  EXPECT_EQ(Scanner().Scan(yaml), expected);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(KsyGallery, EveryExpressionParses) {
  const std::filesystem::path gallery = DHE_KSY_GALLERY_DIR;
  if (!std::filesystem::is_directory(gallery)) GTEST_SKIP() << "no gallery of definitions at " << gallery;
  int files = 0, expressions = 0;
  std::vector<std::string> failures;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(gallery)) {
    if (entry.path().extension() != ".ksy") continue;
    ++files;
    for (const Found& f : Scanner().Scan(ReadFile(entry.path()))) {
      ++expressions;
      try {
        ParseKsyExpression(f.text);
      } catch (const TKsyError& e) {
        failures.push_back(std::filesystem::relative(entry.path(), gallery).string() + ":" + std::to_string(f.line) +
                           " " + f.key + ": " + e.what());
      }
    }
  }
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  std::cout << files << " definitions, " << expressions << " expressions\n";
  // The gallery's 180 definitions hold thousands of expressions: a scan that finds few is broken.
  EXPECT_GE(files, 180);
  EXPECT_GE(expressions, 3000);
}

}  // namespace
}  // namespace dhe::ksy::test
