/*
 * Keeps the colours in a vector sized by the subclass's MaxIndex. A change is stored first, then
 * told to ColorChanged and last to OnChanged, so both see the new value.
 */
#include "platform/window/kcustomcolors.h"

namespace dhe {

// Needs the subclass's MaxIndex and ColorSpec, so the base constructor cannot call it. Until it
// has run, StoredColor answers clNone and SetColor does nothing.
void TKCustomColors::Initialize() {
  colors_.assign(std::size_t(MaxIndex()) + 1, clNone);
  for (int i = 0; i <= MaxIndex(); ++i) colors_[std::size_t(i)] = ColorSpec(i).Default;
}

TKColor TKCustomColors::StoredColor(int index) const {
  if (index < 0 || index >= int(colors_.size())) return clNone;
  return colors_[std::size_t(index)];
}

void TKCustomColors::SetColor(int index, TKColor value) {
  if (index < 0 || index >= int(colors_.size()) || colors_[std::size_t(index)] == value) return;
  colors_[std::size_t(index)] = value;
  ColorChanged(index);
  if (OnChanged) OnChanged();
}

void TKCustomColors::Assign(const TKCustomColors& source) {
  if (&source == this) return;
  // Only indexes that both sets have are copied; OnChanged follows once for the whole set.
  for (int i = 0; i <= MaxIndex() && i <= source.MaxIndex(); ++i) {
    colors_[std::size_t(i)] = source.StoredColor(i);
    ColorChanged(i);
  }
  if (OnChanged) OnChanged();
}

void TKCustomColors::ColorChanged(int) {}

}  // namespace dhe
