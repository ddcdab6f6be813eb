#include "platform/headless/recordingcanvas.h"

#include <cstdint>
#include <utility>

namespace dhe {

void TRecordingCanvas::TextOut(int x, int y, const std::string& text) {
  std::u32string chars(text.size(), U'\0');
  for (std::size_t i = 0; i < text.size(); ++i) chars[i] = char32_t(std::uint8_t(text[i]));
  texts.push_back({x, y, text, fontColor_, brushColor_, brushStyle_, charExtra_, std::move(chars)});
}

void TRecordingCanvas::TextOut(int x, int y, const std::u32string& text) {
  std::string utf8;
  for (char32_t ch : text) {
    if (ch < 0x80) {
      utf8 += char(ch);
      continue;
    }
    constexpr char32_t kLead[] = {0, 0xC0, 0xE0, 0xF0};
    const int extra = ch < 0x800 ? 1 : ch < 0x10000 ? 2 : 3;
    utf8 += char(kLead[extra] | (ch >> (6 * extra)));
    for (int k = extra - 1; k >= 0; --k) utf8 += char(0x80 | ((ch >> (6 * k)) & 0x3F));
  }
  texts.push_back({x, y, std::move(utf8), fontColor_, brushColor_, brushStyle_, charExtra_, text});
}

}  // namespace dhe
