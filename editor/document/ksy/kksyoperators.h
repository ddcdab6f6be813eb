// The operators of the expression language on values already evaluated: arithmetic, bitwise,
// comparisons and the unary ones. `and`, `or` and `c ? a : b` evaluate lazily and stay in the
// evaluator.
#pragma once

#include "editor/document/ksy/kksyexprtree.h"
#include "editor/document/ksy/kksyvalue.h"

namespace dhe::ksy {

// Integers: + - * and the bitwise operators wrap in 64 bits; / rounds toward negative infinity
// and % takes the sign of its positive divisor, as the reference runtimes define them. With a u8
// past the signed range among the operands, a result that 64 bits can hold exactly is kept
// exact. An integer with a float is a float. + also joins strings.
TKsyValue KsyBinary(TKsyOp op, const TKsyValue& left, const TKsyValue& right);

// - + ~ not
TKsyValue KsyUnary(TKsyOp op, const TKsyValue& operand);

// Numbers with numbers, enums with enums and integers, strings and byte arrays byte by byte,
// booleans (== and != only), objects and streams by identity (== and != only).
bool KsyCompare(TKsyOp op, const TKsyValue& left, const TKsyValue& right);

// -1, 0 or 1: the order min and max go by, the one < gives.
int KsyOrder(const TKsyValue& left, const TKsyValue& right);

}  // namespace dhe::ksy
