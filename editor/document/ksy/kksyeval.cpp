// The evaluator: walks the tree, leaving names, members of objects and streams, enum members,
// user types' sizes and casts to the scope.
#include <optional>
#include <string>

#include "editor/document/ksy/kksyexpr.h"
#include "editor/document/ksy/kksyexprtree.h"
#include "editor/document/ksy/kksymethods.h"
#include "editor/document/ksy/kksyoperators.h"

namespace dhe::ksy {

namespace {

bool Condition(const TKsyValue& value, const char* what) {
  if (value.Kind() != TKsyKind::Bool) {
    throw TKsyError(std::string(what) + " needs a boolean, not " + TKsyValue::KindName(value.Kind()));
  }
  return value.AsBool();
}

std::size_t IndexOf(const TKsyValue& index, std::size_t size, const TKsyValue& container) {
  if (!index.IsInt())
    throw TKsyError(std::string("an index must be an integer, not ") + TKsyValue::KindName(index.Kind()));
  const std::int64_t i = index.AsInt();
  if (index.Unsigned() || i < 0 || std::uint64_t(i) >= size) {
    throw TKsyError("index " + std::to_string(i) + " is out of range for " + TKsyValue::KindName(container.Kind()) +
                    " of " + std::to_string(size));
  }
  return std::size_t(i);
}

class TEvaluator {
 public:
  explicit TEvaluator(TKsyScope& scope) : scope_(scope) {}

  TKsyValue Eval(const TKsyNode& node) {
    switch (node.Kind) {
      case TKsyNodeKind::Literal: return node.Value;
      case TKsyNodeKind::ArrayLit: return ArrayLiteral(node);
      case TKsyNodeKind::Name: return scope_.Name(node.Text);
      case TKsyNodeKind::EnumMember: return scope_.EnumMember(node.Path, node.Text);
      case TKsyNodeKind::Unary: return KsyUnary(node.Op, Eval(*node.Kids[0]));
      case TKsyNodeKind::Binary: return Binary(node);
      case TKsyNodeKind::Ternary:
        return Eval(*node.Kids[Condition(Eval(*node.Kids[0]), "the condition of \"?\"") ? 1 : 2]);
      case TKsyNodeKind::Member:
      case TKsyNodeKind::Call: return Member(node);
      case TKsyNodeKind::Index: return Index(node);
      case TKsyNodeKind::Cast: {
        const TKsyValue value = Eval(*node.Kids[0]);
        if (std::optional<TKsyValue> cast = KsyBuiltinCast(value, node.Text)) return *cast;
        return scope_.Cast(value, node.Text);
      }
      case TKsyNodeKind::SizeOf: {
        const std::optional<std::int64_t> size = KsyBuiltinSizeOf(node.Text, node.Bits);
        return TKsyValue::Int(size ? *size : scope_.SizeOf(node.Text, node.Bits));
      }
    }
    throw TKsyError("unknown expression node");
  }

 private:
  TKsyValue Binary(const TKsyNode& node) {
    const TKsyValue left = Eval(*node.Kids[0]);
    if (node.Op == TKsyOp::And || node.Op == TKsyOp::Or) {
      const bool l = Condition(left, node.Op == TKsyOp::And ? "\"and\"" : "\"or\"");
      if (l == (node.Op == TKsyOp::Or)) return TKsyValue::Bool(l);  // decided without the right side
      return TKsyValue::Bool(Condition(Eval(*node.Kids[1]), node.Op == TKsyOp::And ? "\"and\"" : "\"or\""));
    }
    const TKsyValue right = Eval(*node.Kids[1]);
    switch (node.Op) {
      case TKsyOp::Lt:
      case TKsyOp::Le:
      case TKsyOp::Gt:
      case TKsyOp::Ge:
      case TKsyOp::Eq:
      case TKsyOp::Ne: return TKsyValue::Bool(KsyCompare(node.Op, left, right));
      default: return KsyBinary(node.Op, left, right);
    }
  }

  TKsyValue ArrayLiteral(const TKsyNode& node) {
    if (node.Bytes) {
      std::string bytes;
      for (const auto& kid : node.Kids) bytes += char(kid->Value.AsInt());
      return TKsyValue::Bytes(std::move(bytes));
    }
    std::vector<TKsyValue> items;
    items.reserve(node.Kids.size());
    for (const auto& kid : node.Kids) {
      items.push_back(Eval(*kid));
      const TKsyValue& first = items.front();
      const TKsyValue& item = items.back();
      const bool alike = item.Kind() == first.Kind() || (item.IsNumber() && first.IsNumber());
      if (!alike) {
        throw TKsyError(std::string("an array cannot hold both ") + TKsyValue::KindName(first.Kind()) + " and " +
                        TKsyValue::KindName(item.Kind()));
      }
    }
    return TKsyValue::Array(std::move(items));
  }

  TKsyValue Member(const TKsyNode& node) {
    // `field._sizeof` is the size of the field named, whatever its value.
    if (node.Kind == TKsyNodeKind::Member && node.Text == "_sizeof") {
      const TKsyNode& named = *node.Kids[0];
      std::optional<std::int64_t> size;
      if (named.Kind == TKsyNodeKind::Name) {
        size = scope_.FieldSize(nullptr, named.Text);
      } else if (named.Kind == TKsyNodeKind::Member) {
        const TKsyValue holder = Eval(*named.Kids[0]);
        if (holder.Kind() == TKsyKind::Object) size = scope_.FieldSize(&holder, named.Text);
      }
      if (size) return TKsyValue::Int(*size);
    }
    const TKsyValue owner = Eval(*node.Kids[0]);
    const bool call = node.Kind == TKsyNodeKind::Call;
    if (owner.Kind() == TKsyKind::Object || owner.Kind() == TKsyKind::Stream) {
      if (call) throw TKsyError("\"" + node.Text + "\" of " + TKsyValue::KindName(owner.Kind()) + " cannot be called");
      return scope_.Member(owner, node.Text);
    }
    std::vector<TKsyValue> args;
    for (std::size_t i = 1; i < node.Kids.size(); ++i) args.push_back(Eval(*node.Kids[i]));
    return KsyMethod(owner, node.Text, args);
  }

  TKsyValue Index(const TKsyNode& node) {
    const TKsyValue container = Eval(*node.Kids[0]);
    const TKsyValue index = Eval(*node.Kids[1]);
    if (container.Kind() == TKsyKind::Array) {
      const std::vector<TKsyValue>& items = container.AsArray();
      return items[IndexOf(index, items.size(), container)];
    }
    if (container.Kind() == TKsyKind::Bytes) {
      const std::string& bytes = container.AsBytes();
      return TKsyValue::Int(std::uint8_t(bytes[IndexOf(index, bytes.size(), container)]));
    }
    throw TKsyError(std::string("cannot index ") + TKsyValue::KindName(container.Kind()));
  }

  TKsyScope& scope_;
};

}  // namespace

TKsyValue Evaluate(const TKsyExpr& expr, TKsyScope& scope) {
  TEvaluator evaluator(scope);
  return evaluator.Eval(expr.Root());
}

}  // namespace dhe::ksy
