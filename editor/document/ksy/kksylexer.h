// The tokens of the expression language: numbers, strings, names and operators, read one at a
// time so that the parser can read a type name (`u4`, `foo::bar`) between `<` and `>` itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "editor/document/ksy/kksyvalue.h"

namespace dhe::ksy {

enum class TKsyTokenKind : std::uint8_t { End, Number, String, Name, Punct };

struct TKsyToken {
  TKsyTokenKind Kind = TKsyTokenKind::End;
  std::string Text;  // a name, an operator, or a string literal's characters (UTF-8)
  TKsyValue Value;   // a number's value
  int Column = 1;    // 1-based
};

class TKsyLexer {
 public:
  explicit TKsyLexer(std::string_view text);

  const TKsyToken& Peek() const { return token_; }
  bool IsPunct(std::string_view op) const { return token_.Kind == TKsyTokenKind::Punct && token_.Text == op; }
  bool IsName(std::string_view name) const { return token_.Kind == TKsyTokenKind::Name && token_.Text == name; }
  void Advance();

  // With `<` the current token: the type name after it, as written without spaces, and past the
  // `>` that closes it.
  std::string ReadTypeName();

  // A syntax error at a column, naming the expression.
  [[noreturn]] void Fail(int column, const std::string& what) const;
  // "expected <what>" where the current token stands, saying what stands there.
  [[noreturn]] void Expected(const std::string& what) const;

 private:
  void LexNumber();
  void LexString();
  void SkipSpace();

  std::string_view text_;
  std::size_t pos_ = 0;  // where the token after the current one starts
  TKsyToken token_;
};

}  // namespace dhe::ksy
