#include "editor/document/ksy/kksyoperators.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace dhe::ksy {

namespace {

constexpr std::uint64_t kSignBit = std::uint64_t(1) << 63;

// An integer's exact value as sign and magnitude, so that a u8 past the signed range and a
// negative s8 compare and divide as the numbers they are.
struct TExact {
  bool Neg = false;
  std::uint64_t Mag = 0;
  bool Overflow = false;  // the exact result needs more than 64 bits
};

std::uint64_t Bits(const TKsyValue& v) { return std::uint64_t(v.AsInt()); }

TExact Exact(const TKsyValue& v) {
  const std::uint64_t bits = Bits(v);
  if (v.Unsigned() || v.AsInt() >= 0) return {false, bits};
  return {true, ~bits + 1};
}

TExact Negated(TExact e) {
  if (e.Mag != 0) e.Neg = !e.Neg;
  return e;
}

TExact AddExact(TExact a, TExact b) {
  if (a.Neg == b.Neg) {
    const std::uint64_t sum = a.Mag + b.Mag;
    return {a.Neg, sum, sum < a.Mag};
  }
  if (a.Mag >= b.Mag) return {a.Neg && a.Mag != b.Mag, a.Mag - b.Mag};
  return {b.Neg, b.Mag - a.Mag};
}

TExact MulExact(TExact a, TExact b) {
  const bool overflow = b.Mag != 0 && a.Mag > std::numeric_limits<std::uint64_t>::max() / b.Mag;
  const std::uint64_t product = a.Mag * b.Mag;
  return {product != 0 && a.Neg != b.Neg, product, overflow};
}

// Floor division and the modulo that goes with it: the remainder takes the divisor's sign.
void DivModExact(TExact a, TExact b, TExact& quotient, TExact& remainder) {
  std::uint64_t q = a.Mag / b.Mag, r = a.Mag % b.Mag;
  const bool negative = a.Neg != b.Neg;
  if (negative && r != 0) {
    ++q;  // rounding away from zero is rounding down here
    r = b.Mag - r;
  }
  quotient = {negative && q != 0, q};
  remainder = {b.Neg && r != 0, r};
}

bool AnyUnsigned(const TKsyValue& a, const TKsyValue& b) { return a.Unsigned() || b.Unsigned(); }

// The result of an integer operation. Signed operands give the wrapped 64 bits; with an unsigned
// one the exact value where 64 bits hold it (negative as signed, large as unsigned), else the
// bits read as unsigned, as in C.
TKsyValue IntResult(const TExact& exact, std::uint64_t wrapped, bool anyUnsigned) {
  if (!anyUnsigned) return TKsyValue::Int(std::int64_t(wrapped));
  if (!exact.Overflow && !exact.Neg) return TKsyValue::UInt(exact.Mag);
  if (!exact.Overflow && exact.Mag <= kSignBit) return TKsyValue::Int(std::int64_t(~exact.Mag + 1));
  return TKsyValue::UInt(wrapped);
}

std::uint64_t BitsOf(const TExact& e) { return e.Neg ? ~e.Mag + 1 : e.Mag; }

[[noreturn]] void CannotApply(TKsyOp op, const TKsyValue& a, const TKsyValue& b) {
  throw TKsyError(std::string("cannot apply \"") + KsyOpText(op) + "\" to " + TKsyValue::KindName(a.Kind()) + " and " +
                  TKsyValue::KindName(b.Kind()));
}

TKsyValue IntBinary(TKsyOp op, const TKsyValue& a, const TKsyValue& b) {
  const bool anyUnsigned = AnyUnsigned(a, b);
  const std::uint64_t x = Bits(a), y = Bits(b);
  switch (op) {
    case TKsyOp::Add: return IntResult(AddExact(Exact(a), Exact(b)), x + y, anyUnsigned);
    case TKsyOp::Sub: return IntResult(AddExact(Exact(a), Negated(Exact(b))), x - y, anyUnsigned);
    case TKsyOp::Mul: return IntResult(MulExact(Exact(a), Exact(b)), x * y, anyUnsigned);
    case TKsyOp::Div:
    case TKsyOp::Mod: {
      const TExact divisor = Exact(b);
      if (divisor.Mag == 0) throw TKsyError("division by zero");
      // The reference runtimes refuse a modulo by a negative number rather than pick a sign.
      if (op == TKsyOp::Mod && divisor.Neg)
        throw TKsyError("modulo by a negative number (" + std::to_string(b.AsInt()) + ")");
      TExact quotient, remainder;
      DivModExact(Exact(a), divisor, quotient, remainder);
      const TExact& result = op == TKsyOp::Div ? quotient : remainder;
      return IntResult(result, BitsOf(result), anyUnsigned);
    }
    case TKsyOp::BitAnd: return anyUnsigned ? TKsyValue::UInt(x & y) : TKsyValue::Int(std::int64_t(x & y));
    case TKsyOp::BitOr: return anyUnsigned ? TKsyValue::UInt(x | y) : TKsyValue::Int(std::int64_t(x | y));
    case TKsyOp::BitXor: return anyUnsigned ? TKsyValue::UInt(x ^ y) : TKsyValue::Int(std::int64_t(x ^ y));
    case TKsyOp::Shl:
    case TKsyOp::Shr: {
      const TExact count = Exact(b);
      if (count.Neg) throw TKsyError("shift by a negative count (" + std::to_string(b.AsInt()) + ")");
      // Shifting by 64 or more leaves nothing but the sign: no wrap of the count as in C.
      const bool all = count.Mag >= 64;
      const unsigned n = all ? 0 : unsigned(count.Mag);
      if (op == TKsyOp::Shl) {
        const std::uint64_t bits = all ? 0 : x << n;
        return a.Unsigned() ? TKsyValue::UInt(bits) : TKsyValue::Int(std::int64_t(bits));
      }
      if (a.Unsigned()) return TKsyValue::UInt(all ? 0 : x >> n);
      const std::int64_t s = a.AsInt();
      return TKsyValue::Int(all ? (s < 0 ? -1 : 0) : s >> n);
    }
    default: CannotApply(op, a, b);
  }
}

TKsyValue FloatBinary(TKsyOp op, const TKsyValue& a, const TKsyValue& b) {
  const double x = a.AsFloat(), y = b.AsFloat();
  switch (op) {
    case TKsyOp::Add: return TKsyValue::Float(x + y);
    case TKsyOp::Sub: return TKsyValue::Float(x - y);
    case TKsyOp::Mul: return TKsyValue::Float(x * y);
    case TKsyOp::Div: return TKsyValue::Float(x / y);  // IEEE: a float divided by zero is infinite
    case TKsyOp::Mod: return TKsyValue::Float(std::fmod(x, y));
    default: CannotApply(op, a, b);
  }
}

int Sign(int c) { return (c > 0) - (c < 0); }

int CompareExact(TExact a, TExact b) {
  if (a.Neg != b.Neg) return a.Neg ? -1 : 1;
  const int magnitude = (a.Mag > b.Mag) - (a.Mag < b.Mag);
  return a.Neg ? -magnitude : magnitude;
}

bool IsIntLike(const TKsyValue& v) { return v.Kind() == TKsyKind::Int || v.Kind() == TKsyKind::Enum; }

// -1, 0, 1; or 2 where the kinds have an equality but no order; throws where they have neither.
int Order(TKsyOp op, const TKsyValue& a, const TKsyValue& b) {
  const TKsyKind ka = a.Kind(), kb = b.Kind();
  if (IsIntLike(a) && IsIntLike(b)) return CompareExact(Exact(a), Exact(b));
  if (a.IsNumber() && b.IsNumber()) {
    const double x = a.AsFloat(), y = b.AsFloat();
    return (x > y) - (x < y);  // NaN is equal to nothing: see KsyCompare
  }
  if (ka == kb && (ka == TKsyKind::String || ka == TKsyKind::Bytes)) {
    // std::string compares its chars as unsigned bytes.
    return Sign(ka == TKsyKind::String ? a.AsString().compare(b.AsString()) : a.AsBytes().compare(b.AsBytes()));
  }
  if (op == TKsyOp::Eq || op == TKsyOp::Ne) {
    // A field that was not read (its `if` was false) equals nothing but another such: the
    // reference runtime compares it so.
    if (ka == TKsyKind::Null || kb == TKsyKind::Null) return ka == kb ? 0 : 2;
    if (ka == kb && ka == TKsyKind::Bool) return a.AsBool() == b.AsBool() ? 0 : 2;
    if (ka == kb && ka == TKsyKind::Object) return a.AsObject() == b.AsObject() ? 0 : 2;
    if (ka == kb && ka == TKsyKind::Stream) return a.AsStream() == b.AsStream() ? 0 : 2;
  }
  throw TKsyError(std::string("cannot compare ") + TKsyValue::KindName(ka) + " and " + TKsyValue::KindName(kb) +
                  " with \"" + KsyOpText(op) + "\"");
}

}  // namespace

TKsyValue KsyBinary(TKsyOp op, const TKsyValue& left, const TKsyValue& right) {
  if (left.IsInt() && right.IsInt()) return IntBinary(op, left, right);
  const bool bitwise =
      op == TKsyOp::BitAnd || op == TKsyOp::BitOr || op == TKsyOp::BitXor || op == TKsyOp::Shl || op == TKsyOp::Shr;
  if (left.IsNumber() && right.IsNumber() && !bitwise) return FloatBinary(op, left, right);
  if (op == TKsyOp::Add && left.Kind() == TKsyKind::String && right.Kind() == TKsyKind::String) {
    return TKsyValue::String(left.AsString() + right.AsString());
  }
  CannotApply(op, left, right);
}

TKsyValue KsyUnary(TKsyOp op, const TKsyValue& operand) {
  if (op == TKsyOp::Not && operand.Kind() == TKsyKind::Bool) return TKsyValue::Bool(!operand.AsBool());
  if (operand.IsInt()) {
    const std::uint64_t bits = Bits(operand);
    if (op == TKsyOp::Plus) return operand;
    if (op == TKsyOp::Neg) return IntResult(Negated(Exact(operand)), ~bits + 1, operand.Unsigned());
    if (op == TKsyOp::BitNot) return operand.Unsigned() ? TKsyValue::UInt(~bits) : TKsyValue::Int(std::int64_t(~bits));
  }
  if (operand.Kind() == TKsyKind::Float) {
    if (op == TKsyOp::Plus) return operand;
    if (op == TKsyOp::Neg) return TKsyValue::Float(-operand.AsFloat());
  }
  throw TKsyError(std::string("cannot apply \"") + KsyOpText(op) + "\" to " + TKsyValue::KindName(operand.Kind()));
}

bool KsyCompare(TKsyOp op, const TKsyValue& left, const TKsyValue& right) {
  const bool isFloat = left.Kind() == TKsyKind::Float || right.Kind() == TKsyKind::Float;
  const bool nan =
      isFloat && left.IsNumber() && right.IsNumber() && (std::isnan(left.AsFloat()) || std::isnan(right.AsFloat()));
  if (nan) return op == TKsyOp::Ne;
  const int order = Order(op, left, right);
  switch (op) {
    case TKsyOp::Eq: return order == 0;
    case TKsyOp::Ne: return order != 0;
    case TKsyOp::Lt: return order == -1;
    case TKsyOp::Le: return order == -1 || order == 0;
    case TKsyOp::Gt: return order == 1;
    case TKsyOp::Ge: return order == 1 || order == 0;
    default: throw TKsyError(std::string("\"") + KsyOpText(op) + "\" is not a comparison");
  }
}

int KsyOrder(const TKsyValue& left, const TKsyValue& right) { return Order(TKsyOp::Lt, left, right); }

}  // namespace dhe::ksy
