// The system clipboard through QClipboard. One byte is one code point 0..255 (Latin-1) both
// ways; a code point beyond Latin-1 reads as '?'.
#pragma once

#include "platform/kclipboard.h"

namespace dhe {

class TQtClipboard : public TKClipboard {
 public:
  bool HasFormat() const override;
  std::string Text() const override;
  void SetText(const std::string& bytes) override;
};

}  // namespace dhe
