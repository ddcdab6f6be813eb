// The processing a field's bytes may go through before they are read: zlib's inflate, XOR with a
// key, and rotation of each byte's bits.
#pragma once

#include <string>

#include "editor/document/ksy/kksyvalue.h"

namespace dhe::ksy {

// The bytes a zlib stream inflates to; a broken stream is a TKsyError.
std::string Inflate(const std::string& compressed);
// XOR with a byte (an integer key) or with a key of bytes repeated.
std::string XorBytes(std::string bytes, const TKsyValue& key);
// Each byte's bits rotated left by `left` (right for a negative count).
std::string RotateBytes(std::string bytes, int left);

}  // namespace dhe::ksy
