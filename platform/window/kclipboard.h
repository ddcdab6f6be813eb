// The system clipboard as text. One byte travels as one code point 0..255.
#pragma once

#include <string>

namespace dhe {

class TKClipboard {
 public:
  virtual ~TKClipboard() = default;
  virtual bool HasFormat() const = 0;  // the clipboard holds at least one format
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& bytes) = 0;
};

}  // namespace dhe
