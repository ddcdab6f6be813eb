// A parse written as JSON: each field a node with its name, offset and size, and its value, its
// fields (an object) or its items (a repeated field); the fields of the root's sequence only, in
// order, those read whole. Integers past 2^53 are written as decimal strings, byte arrays as hex
// (the first 64 bytes, then "..."), enum members as their integers.
#pragma once

#include <ostream>
#include <string>

#include "editor/document/ksy/kksyparse.h"

namespace dhe::ksy {

void WriteKsyJson(std::ostream& out, const TKsyParseResult& result);

}  // namespace dhe::ksy
