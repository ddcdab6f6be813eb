/*
 * Builds the texts of the status bar from offsets, sizes and selections.
 */
#include "app/core/statustext.h"

#include <algorithm>
#include <cstdio>

namespace app {

namespace {

std::string Bytes(std::int64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

}  // namespace

std::string OffsetStatus(const std::string& prefix, std::int32_t size, dhe::TKHexEditorAddressMode mode,
                         std::int64_t offset) {
  return "Offset: " + dhe::FormatAddress(prefix, size, mode, offset) + " (" + std::to_string(offset) + ")";
}

std::int64_t SelectedBytes(dhe::TKHexEditorSelection a, dhe::TKHexEditorSelection b) {
  if (a == b) return 0;
  // The two ends may come in either order, as when selecting backwards. From index 4 digit 0 to
  // index 6 digit 0 counts 2 bytes; with digit 1 at the end, byte 6 is touched as well and the
  // count is 3.
  const dhe::TKHexEditorSelection& first = (b.Index < a.Index || (b.Index == a.Index && b.Digit < a.Digit)) ? b : a;
  const dhe::TKHexEditorSelection& last = &first == &a ? b : a;
  // A selection that ends inside a byte touches that byte too.
  return last.Index - first.Index + (last.Digit > 0 ? 1 : 0);
}

std::int64_t FirstSelectedByte(dhe::TKHexEditorSelection a, dhe::TKHexEditorSelection b) {
  return std::min(a.Index, b.Index);
}

std::string SelectionStatus(std::int64_t first, std::int64_t bytes, const std::string& prefix,
                            dhe::TKHexEditorAddressMode mode) {
  if (bytes <= 0) return {};
  auto address = [&](std::int64_t at) {
    char digits[32];
    std::snprintf(digits, sizeof digits, mode == dhe::eamDec ? "%lld" : "%llX", static_cast<long long>(at));
    return prefix + digits;
  };
  std::string text = "Selected: " + Bytes(bytes) + ", " + address(first);
  // The second address is that of the last byte selected, not the one after it: 3 bytes from 16
  // with prefix "0x" in hexadecimal read "Selected: 3 bytes, 0x10–0x12".
  if (bytes > 1) text += "\u2013" + address(first + bytes - 1);
  return text;
}

std::string SizeStatus(std::int64_t bytes) { return "Size: " + Bytes(bytes); }

std::string ModeStatus(bool overwrite) { return overwrite ? "OVR" : "INS"; }

}  // namespace app
