// Qt keys and modifiers in the terms of the key table: virtual key codes and shift states.
#pragma once

#include <Qt>
#include <QString>

#include <cstdint>
#include <string>

#include "platform/window/ktypes.h"

namespace dhe {

// The virtual key code of a Qt key, or 0 for a key that has none (accented letters, say).
std::uint16_t VirtualKeyOf(int qtKey);

// Shift bit 0, Alt bit 1, Ctrl bit 2.
TKShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);

// The shift state of a mouse event: the modifiers and the buttons held.
TKShiftState MouseShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

// The characters a key press types, as code points up to highest (Latin-1 unless asked for
// more). Ctrl with a letter types its control code (Ctrl+A = 1), as a Windows keyboard does;
// characters beyond highest and Delete type nothing.
std::u32string TypedCharacters(const QString& text, Qt::KeyboardModifiers modifiers, char32_t highest = 0xFF);

}  // namespace dhe
