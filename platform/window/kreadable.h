// What assistive technology reads of a control that shows text of its own drawing: a window of
// its text around the caret, the caret and selection as offsets into that text, and what to say
// of the position at the caret. Offsets count UTF-16 units, one per character of the text.
#pragma once

#include <string>

namespace dhe {

struct TKReadableText {
  std::u16string Text;
  int Caret = 0;
  int Anchor = 0;  // the other end of the selection; equal to Caret when nothing is selected
  // Said of the caret's position when it moves, in UTF-8.
  std::string CaretDescription;
  // The number at the caret (a byte's value), or -1 where there is none.
  int Value = -1;
  bool ReadOnly = false;
  friend bool operator==(const TKReadableText&, const TKReadableText&) = default;
};

}  // namespace dhe
