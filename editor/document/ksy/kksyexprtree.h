// The tree a parsed expression is kept as: what the parser builds and the evaluator walks. Not
// for use beyond those two.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/document/ksy/kksyexpr.h"
#include "editor/document/ksy/kksyvalue.h"

namespace dhe::ksy {

enum class TKsyNodeKind : std::uint8_t {
  Literal,     // Value
  ArrayLit,    // Kids: the items; Bytes when every item is an integer literal 0..255
  Name,        // Text
  EnumMember,  // Path: the enum as written, Text: the member
  Unary,       // Op, Kids[0]
  Binary,      // Op, Kids[0], Kids[1]; `and` and `or` too, which evaluate their right side lazily
  Ternary,     // Kids: condition, then, else
  Member,      // Kids[0].Text
  Call,        // Kids[0].Text(Kids[1..])
  Index,       // Kids[0][Kids[1]]
  Cast,        // Kids[0].as<Text>
  SizeOf,      // sizeof<Text>, or bitsizeof<Text> with Bits
};

// The operators: unary, then binary from the tightest binding to the loosest.
enum class TKsyOp : std::uint8_t {
  None,
  Neg,
  Plus,
  BitNot,
  Not,
  Mul,
  Div,
  Mod,
  Add,
  Sub,
  Shl,
  Shr,
  BitAnd,
  BitXor,
  BitOr,
  Lt,
  Le,
  Gt,
  Ge,
  Eq,
  Ne,
  And,
  Or
};

const char* KsyOpText(TKsyOp op);

struct TKsyNode {
  TKsyNodeKind Kind = TKsyNodeKind::Literal;
  TKsyOp Op = TKsyOp::None;
  int Column = 0;  // 1-based, where the node's operator or first token stands
  int Depth = 0;   // of the tree below it
  bool Bits = false;
  bool Bytes = false;
  TKsyValue Value;
  std::string Text;
  std::vector<std::string> Path;
  std::vector<std::unique_ptr<TKsyNode>> Kids;
};

class TKsyExpr {
 public:
  TKsyExpr(std::string text, std::unique_ptr<TKsyNode> root) : text_(std::move(text)), root_(std::move(root)) {}
  const std::string& Text() const { return text_; }
  const TKsyNode& Root() const { return *root_; }

 private:
  std::string text_;
  std::unique_ptr<TKsyNode> root_;
};

}  // namespace dhe::ksy
