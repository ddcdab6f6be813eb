// Hexadecimal digit text, as the search converts it and as the editor inserts it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/view/khexeditor.h"

namespace {

bool IsDigitText(const std::string& s, std::size_t& digits) {
  digits = 0;
  for (char c : s) {
    if (c == ' ' || c == '\t') continue;
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    ++digits;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte places the caret, the second chooses the start bytes, the rest is the text.
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  std::size_t digits = 0;
  const bool valid = IsDigitText(text, digits);

  std::string bytes;
  if (dhe::DigitsToBytes(text, bytes) != valid) std::abort();
  if (valid && bytes.size() != (digits == 1 ? 1 : (digits + 1) / 2)) std::abort();

  std::vector<std::uint8_t> start(data[1] % 40);
  for (std::size_t i = 0; i < start.size(); ++i) start[i] = std::uint8_t(i * 37);
  dhe::TKHexEditor e;
  e.SetData({start.data(), std::int64_t(start.size())});
  const dhe::TKHexEditorSelection caret{std::int64_t(data[0] >> 1) % std::int64_t(start.size() + 1), data[0] & 1};
  e.SetSelStart(caret);
  e.SetSelEnd(caret);
  const dhe::TKHexEditorSelection at = e.SelEnd();
  std::string argument = text;
  const bool ran = e.ExecuteCommand(dhe::ecInsertDigits, &argument);
  if (ran != (valid && digits > 0)) std::abort();
  const std::int64_t grown = e.DataSize() - std::int64_t(start.size());
  if (ran) {
    // One digit lands in the byte at the caret (a new one at the end); more insert whole bytes.
    const std::int64_t expected =
        digits == 1 ? (at.Index == std::int64_t(start.size()) ? 1 : 0) : std::int64_t(digits / 2);
    if (grown != expected) std::abort();
    e.ExecuteCommand(dhe::ecUndo);
  } else if (grown != 0) {
    std::abort();
  }
  const dhe::TKDataBlock block = e.Data();
  if (block.Size != std::int64_t(start.size())) std::abort();
  for (std::size_t i = 0; i < start.size(); ++i)
    if (block.Data[i] != start[i]) std::abort();
  return 0;
}
