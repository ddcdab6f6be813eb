/*
 * Translates a Qt key press or mouse state into virtual key codes, shift state bits and typed code
 * points. The functions keep no state; the mouse shift state is built on the keyboard one. A key
 * and the text it types are separate answers: for Ctrl+A the key code is that of 'A', while the
 * typed character is 1.
 */
#include "platform/qt/qtkeys.h"

#include <QList>

namespace dhe {

std::uint16_t VirtualKeyOf(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return std::uint16_t(qtKey);  // 'A'..'Z'
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return std::uint16_t(qtKey);  // '0'..'9'
  // Qt numbers F1 to F24 consecutively, as the virtual key codes do from 112, so F5 gives 112 + 4
  // = 116.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return std::uint16_t(112 + (qtKey - Qt::Key_F1));
  switch (qtKey) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; the shift state still tells the two apart.
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_Alt: return vk::Menu;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_Menu: return 93;
    // The punctuation keys of a US keyboard have the codes Windows gives them.
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 0xBA;
    // Qt names a key by the character it gives, so the plain and the shifted character of one key
    // share a code.
    case Qt::Key_Equal: case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Comma: case Qt::Key_Less: return 0xBC;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 0xBD;
    case Qt::Key_Period: case Qt::Key_Greater: return 0xBE;
    case Qt::Key_Slash: case Qt::Key_Question: return 0xBF;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 0xC0;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 0xDB;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 0xDC;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 0xDD;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 0xDE;
    default: return 0;
  }
}

TKShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  TKShiftState shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  return shift;
}

TKShiftState MouseShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TKShiftState shift = ShiftStateOf(modifiers);
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

std::u32string TypedCharacters(const QString& text, Qt::KeyboardModifiers modifiers, char32_t highest) {
  // Ctrl+Alt is left out because AltGr arrives that way on Windows, and its characters must be
  // typed as they are.
  const bool controlCodes = (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier);
  std::u32string typed;
  // Whole code points: a character beyond the Basic Multilingual Plane comes as two QChars.
  for (const uint ch : text.toUcs4()) {
    char32_t code = char32_t(ch);
    if (code > highest || code == 0x7F) continue;
    if (controlCodes && code >= 0x20) {
      // Keeping the low five bits maps 'a' (0x61) and 'A' (0x41) to 1 and '[' (0x5B) to 0x1B.
      // Other printable characters, such as digits, type nothing with Ctrl.
      if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '[' && code <= '_'))
        code &= 0x1F;
      else
        continue;
    }
    typed.push_back(code);
  }
  return typed;
}

}  // namespace dhe
