// The ISO-8859 parts beyond Latin-1, as tables of their upper halves (generated: see
// scripts/gen_ksy_encoding_tables.py).
#pragma once

#include <array>

#include "editor/document/ktextcharset.h"

namespace dhe::ksy {

struct TKsyUpperHalf {
  int Part;                         // ISO-8859-<Part>
  std::array<char32_t, 96> Points;  // bytes 0xA0..0xFF; kNoCodePoint where undefined
};

extern const std::array<TKsyUpperHalf, 14> kIso8859UpperHalves;

}  // namespace dhe::ksy
