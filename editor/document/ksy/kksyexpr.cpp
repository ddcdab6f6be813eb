// The parser: recursive descent, one function per level of precedence, loosest first:
//   c ? a : b  /  or  /  and  /  not  /  < <= > >= == != (one, not chained)  /  |  /  ^  /  &  /
//   << >>  /  + -  /  * / %  /  unary - + ~  /  postfix . () [] .as<>  /  literals, names, a::b
// This is the order the reference compiler gives them (its grammar follows Python's): `a & 1 != 0`
// is `(a & 1) != 0`, and `not a == b` is `not (a == b)`.
#include "editor/document/ksy/kksyexpr.h"

#include <algorithm>
#include <utility>

#include "editor/document/ksy/kksyexprtree.h"
#include "editor/document/ksy/kksylexer.h"

namespace dhe::ksy {

namespace {

// Deeper trees than this are refused, so that walking one cannot exhaust the stack; the parser's
// own nesting (parentheses, unary operators) costs more stack per level and has a lower limit.
constexpr int kMaxDepth = 1000;
constexpr int kMaxNesting = 100;

using TNodePtr = std::unique_ptr<TKsyNode>;

struct TOpSpelling {
  std::string_view Text;
  TKsyOp Op;
};

constexpr TOpSpelling kComparisons[] = {{"<", TKsyOp::Lt},  {"<=", TKsyOp::Le}, {">", TKsyOp::Gt},
                                        {">=", TKsyOp::Ge}, {"==", TKsyOp::Eq}, {"!=", TKsyOp::Ne}};
constexpr TOpSpelling kBitOr[] = {{"|", TKsyOp::BitOr}};
constexpr TOpSpelling kBitXor[] = {{"^", TKsyOp::BitXor}};
constexpr TOpSpelling kBitAnd[] = {{"&", TKsyOp::BitAnd}};
constexpr TOpSpelling kShifts[] = {{"<<", TKsyOp::Shl}, {">>", TKsyOp::Shr}};
constexpr TOpSpelling kAdditive[] = {{"+", TKsyOp::Add}, {"-", TKsyOp::Sub}};
constexpr TOpSpelling kMultiplicative[] = {{"*", TKsyOp::Mul}, {"/", TKsyOp::Div}, {"%", TKsyOp::Mod}};
constexpr TOpSpelling kUnary[] = {{"-", TKsyOp::Neg}, {"+", TKsyOp::Plus}, {"~", TKsyOp::BitNot}};

class TParser {
 public:
  explicit TParser(std::string_view text) : lex_(text) {}

  TNodePtr ParseAll() {
    TNodePtr root = Ternary();
    if (lex_.Peek().Kind != TKsyTokenKind::End) lex_.Expected("an operator or the end");
    return root;
  }

 private:
  TNodePtr Make(TKsyNodeKind kind, int column, std::vector<TNodePtr> kids = {}) {
    auto node = std::make_unique<TKsyNode>();
    node->Kind = kind;
    node->Column = column;
    for (const TNodePtr& kid : kids) node->Depth = std::max(node->Depth, kid->Depth + 1);
    if (node->Depth > kMaxDepth) lex_.Fail(column, "the expression is nested too deeply");
    node->Kids = std::move(kids);
    return node;
  }

  TNodePtr Binary(TKsyOp op, int column, TNodePtr left, TNodePtr right) {
    std::vector<TNodePtr> kids;
    kids.push_back(std::move(left));
    kids.push_back(std::move(right));
    TNodePtr node = Make(TKsyNodeKind::Binary, column, std::move(kids));
    node->Op = op;
    return node;
  }

  // The operator of the table that stands at the current token, if one does.
  template <std::size_t N>
  TKsyOp OpHere(const TOpSpelling (&ops)[N]) const {
    for (const TOpSpelling& o : ops) {
      if (lex_.IsPunct(o.Text)) return o.Op;
    }
    return TKsyOp::None;
  }

  // A left-associative level: operands of the next tighter level joined by its operators.
  template <std::size_t N>
  TNodePtr LeftAssoc(const TOpSpelling (&ops)[N], TNodePtr (TParser::*tighter)()) {
    TNodePtr left = (this->*tighter)();
    for (TKsyOp op = OpHere(ops); op != TKsyOp::None; op = OpHere(ops)) {
      const int column = lex_.Peek().Column;
      lex_.Advance();
      left = Binary(op, column, std::move(left), (this->*tighter)());
    }
    return left;
  }

  void Expect(std::string_view punct) {
    if (!lex_.IsPunct(punct)) lex_.Expected("\"" + std::string(punct) + "\"");
    lex_.Advance();
  }

  std::string ExpectName() {
    if (lex_.Peek().Kind != TKsyTokenKind::Name) lex_.Expected("a name");
    std::string name = lex_.Peek().Text;
    lex_.Advance();
    return name;
  }

  // Counts the parser's own nesting, for `((((...` and `- - - -...`.
  class TNesting {
   public:
    explicit TNesting(TParser& parser) : parser_(parser) {
      if (++parser_.nesting_ > kMaxNesting)
        parser_.lex_.Fail(parser_.lex_.Peek().Column, "the expression is nested too deeply");
    }
    ~TNesting() { --parser_.nesting_; }
    TNesting(const TNesting&) = delete;
    TNesting& operator=(const TNesting&) = delete;

   private:
    TParser& parser_;
  };

  TNodePtr Ternary() {
    const TNesting nesting(*this);
    TNodePtr condition = Or();
    if (!lex_.IsPunct("?")) return condition;
    const int column = lex_.Peek().Column;
    lex_.Advance();
    std::vector<TNodePtr> kids;
    kids.push_back(std::move(condition));
    kids.push_back(Ternary());
    Expect(":");
    kids.push_back(Ternary());
    return Make(TKsyNodeKind::Ternary, column, std::move(kids));
  }

  TNodePtr Logical(std::string_view word, TKsyOp op, TNodePtr (TParser::*tighter)()) {
    TNodePtr left = (this->*tighter)();
    while (lex_.IsName(word)) {
      const int column = lex_.Peek().Column;
      lex_.Advance();
      left = Binary(op, column, std::move(left), (this->*tighter)());
    }
    return left;
  }

  TNodePtr Or() { return Logical("or", TKsyOp::Or, &TParser::And); }
  TNodePtr And() { return Logical("and", TKsyOp::And, &TParser::Not); }

  TNodePtr Not() {
    if (!lex_.IsName("not")) return Comparison();
    const TNesting nesting(*this);
    const int column = lex_.Peek().Column;
    lex_.Advance();
    std::vector<TNodePtr> kids;
    kids.push_back(Not());
    TNodePtr node = Make(TKsyNodeKind::Unary, column, std::move(kids));
    node->Op = TKsyOp::Not;
    return node;
  }

  TNodePtr Comparison() {
    TNodePtr left = BitOr();
    const TKsyOp op = OpHere(kComparisons);
    if (op == TKsyOp::None) return left;
    const int column = lex_.Peek().Column;
    lex_.Advance();
    TNodePtr node = Binary(op, column, std::move(left), BitOr());
    if (OpHere(kComparisons) != TKsyOp::None) {
      lex_.Fail(lex_.Peek().Column, "comparisons do not chain: join them with \"and\"");
    }
    return node;
  }

  TNodePtr BitOr() { return LeftAssoc(kBitOr, &TParser::BitXor); }
  TNodePtr BitXor() { return LeftAssoc(kBitXor, &TParser::BitAnd); }
  TNodePtr BitAnd() { return LeftAssoc(kBitAnd, &TParser::Shift); }
  TNodePtr Shift() { return LeftAssoc(kShifts, &TParser::Additive); }
  TNodePtr Additive() { return LeftAssoc(kAdditive, &TParser::Multiplicative); }
  TNodePtr Multiplicative() { return LeftAssoc(kMultiplicative, &TParser::Unary); }

  TNodePtr Unary() {
    const TKsyOp op = OpHere(kUnary);
    if (op == TKsyOp::None) return Postfix();
    const TNesting nesting(*this);
    const int column = lex_.Peek().Column;
    lex_.Advance();
    std::vector<TNodePtr> kids;
    kids.push_back(Unary());
    TNodePtr node = Make(TKsyNodeKind::Unary, column, std::move(kids));
    node->Op = op;
    return node;
  }

  TNodePtr Postfix() {
    TNodePtr node = Primary();
    for (;;) {
      const int column = lex_.Peek().Column;
      if (lex_.IsPunct("[")) {
        lex_.Advance();
        std::vector<TNodePtr> kids;
        kids.push_back(std::move(node));
        kids.push_back(Ternary());
        Expect("]");
        node = Make(TKsyNodeKind::Index, column, std::move(kids));
        continue;
      }
      if (!lex_.IsPunct(".")) return node;
      lex_.Advance();
      std::string name = ExpectName();
      std::vector<TNodePtr> kids;
      kids.push_back(std::move(node));
      if (name == "as" && lex_.IsPunct("<")) {
        node = Make(TKsyNodeKind::Cast, column, std::move(kids));
        node->Text = lex_.ReadTypeName();
        continue;
      }
      TKsyNodeKind kind = TKsyNodeKind::Member;
      if (lex_.IsPunct("(")) {
        kind = TKsyNodeKind::Call;
        lex_.Advance();
        ListUntil(")", kids);
      }
      node = Make(kind, column, std::move(kids));
      node->Text = std::move(name);
    }
  }

  // Items separated by commas up to the closing punctuation, a trailing comma allowed.
  void ListUntil(std::string_view close, std::vector<TNodePtr>& items) {
    while (!lex_.IsPunct(close)) {
      items.push_back(Ternary());
      if (!lex_.IsPunct(",")) break;
      lex_.Advance();
    }
    Expect(close);
  }

  TNodePtr Primary() {
    const TKsyToken& token = lex_.Peek();
    const int column = token.Column;
    switch (token.Kind) {
      case TKsyTokenKind::Number: {
        TNodePtr node = Make(TKsyNodeKind::Literal, column);
        node->Value = token.Value;
        lex_.Advance();
        return node;
      }
      case TKsyTokenKind::String: {
        // Strings side by side are one: "ab" "cd" is "abcd".
        std::string text;
        while (lex_.Peek().Kind == TKsyTokenKind::String) {
          text += lex_.Peek().Text;
          lex_.Advance();
        }
        TNodePtr node = Make(TKsyNodeKind::Literal, column);
        node->Value = TKsyValue::String(std::move(text));
        return node;
      }
      case TKsyTokenKind::Name: return NameOrPath();
      case TKsyTokenKind::Punct: break;
      case TKsyTokenKind::End: lex_.Expected("a value");
    }
    if (lex_.IsPunct("(")) {
      lex_.Advance();
      TNodePtr inner = Ternary();
      Expect(")");
      return inner;
    }
    if (lex_.IsPunct("[")) {
      lex_.Advance();
      std::vector<TNodePtr> items;
      ListUntil("]", items);
      // A list of byte-sized integer literals is a byte array, as the reference compiler types it.
      const bool bytes = !items.empty() && std::all_of(items.begin(), items.end(), [](const TNodePtr& item) {
        return item->Kind == TKsyNodeKind::Literal && item->Value.IsInt() && !item->Value.Unsigned() &&
               item->Value.AsInt() >= 0 && item->Value.AsInt() <= 255;
      });
      TNodePtr node = Make(TKsyNodeKind::ArrayLit, column, std::move(items));
      node->Bytes = bytes;
      return node;
    }
    lex_.Expected("a value");
  }

  TNodePtr NameOrPath() {
    const int column = lex_.Peek().Column;
    std::string name = lex_.Peek().Text;
    lex_.Advance();
    if (name == "true" || name == "false") {
      TNodePtr node = Make(TKsyNodeKind::Literal, column);
      node->Value = TKsyValue::Bool(name == "true");
      return node;
    }
    if ((name == "sizeof" || name == "bitsizeof") && lex_.IsPunct("<")) {
      TNodePtr node = Make(TKsyNodeKind::SizeOf, column);
      node->Bits = name == "bitsizeof";
      node->Text = lex_.ReadTypeName();
      return node;
    }
    if (name == "and" || name == "or" || name == "not") lex_.Fail(column, "expected a value, found \"" + name + "\"");
    if (!lex_.IsPunct("::")) {
      TNodePtr node = Make(TKsyNodeKind::Name, column);
      node->Text = std::move(name);
      return node;
    }
    // enum::member, or type::enum::member: the last name is the member.
    TNodePtr node = Make(TKsyNodeKind::EnumMember, column);
    node->Path.push_back(std::move(name));
    while (lex_.IsPunct("::")) {
      lex_.Advance();
      node->Path.push_back(ExpectName());
    }
    node->Text = std::move(node->Path.back());
    node->Path.pop_back();
    return node;
  }

  TKsyLexer lex_;
  int nesting_ = 0;
};

}  // namespace

const char* KsyOpText(TKsyOp op) {
  switch (op) {
    case TKsyOp::None: return "";
    case TKsyOp::Neg: return "-";
    case TKsyOp::Plus: return "+";
    case TKsyOp::BitNot: return "~";
    case TKsyOp::Not: return "not";
    case TKsyOp::Mul: return "*";
    case TKsyOp::Div: return "/";
    case TKsyOp::Mod: return "%";
    case TKsyOp::Add: return "+";
    case TKsyOp::Sub: return "-";
    case TKsyOp::Shl: return "<<";
    case TKsyOp::Shr: return ">>";
    case TKsyOp::BitAnd: return "&";
    case TKsyOp::BitXor: return "^";
    case TKsyOp::BitOr: return "|";
    case TKsyOp::Lt: return "<";
    case TKsyOp::Le: return "<=";
    case TKsyOp::Gt: return ">";
    case TKsyOp::Ge: return ">=";
    case TKsyOp::Eq: return "==";
    case TKsyOp::Ne: return "!=";
    case TKsyOp::And: return "and";
    case TKsyOp::Or: return "or";
  }
  return "?";
}

std::shared_ptr<const TKsyExpr> ParseKsyExpression(std::string_view text) {
  TParser parser(text);
  TNodePtr root = parser.ParseAll();
  return std::make_shared<const TKsyExpr>(std::string(text), std::move(root));
}

const std::string& ExpressionText(const TKsyExpr& expr) { return expr.Text(); }

}  // namespace dhe::ksy
