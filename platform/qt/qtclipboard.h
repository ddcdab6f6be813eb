// The system clipboard through QClipboard. One byte is one code point 0..255 (Latin-1) both
// ways. A text holding a code point beyond Latin-1 stands for no bytes: reading it raises
// EKError, so that nothing is pasted in its place.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/kclipboard.h"

namespace dhe {

// The error text for a clipboard text whose character, at the 1-based position, is no byte.
std::string UnpastableCharacterMessage(char32_t character, std::int64_t position);

class TQtClipboard : public TKClipboard {
 public:
  bool HasFormat() const override;
  std::string Text() const override;
  void SetText(const std::string& bytes) override;
};

}  // namespace dhe
