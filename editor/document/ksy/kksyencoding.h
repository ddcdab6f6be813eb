// The encodings a format definition reads strings in, decoded to UTF-8. Names are matched as the
// definitions write them, case and dashes aside: "UTF-8", "ascii", "UTF-16LE", "ISO-8859-15",
// "windows-1252", "cp437"...
#pragma once

#include <string>
#include <string_view>

namespace dhe::ksy {

// The bytes as UTF-8 text. A sequence the encoding does not define reads as U+FFFD; a byte-order
// mark at the start of UTF-8, UTF-16 or UTF-32 text is dropped, as the reference runtime drops it.
// An encoding not known here (Shift_JIS and the other multi-byte East Asian sets among them) is a
// TKsyError naming it.
std::string DecodeKsyString(std::string_view bytes, std::string_view encoding);

}  // namespace dhe::ksy
