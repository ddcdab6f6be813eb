// Value types shared by the control, its hosts and its canvases.
#pragma once

#include <cstdint>
#include <string>

namespace dhe {

// $00BBGGRR for a plain colour, $80000000 + n for system colour n.
using TKColor = std::uint32_t;
constexpr TKColor clSystemColorBase = 0x80000000u;
constexpr bool IsSystemColor(TKColor c) { return (c & 0xFF000000u) == clSystemColorBase; }
constexpr TKColor RGBColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TKColor(r) | (TKColor(g) << 8) | (TKColor(b) << 16);
}

// System colour indices (the positions of the platform's system colour table).
enum TKSystemColor : int {
  scScrollBar = 0, scBackground = 1, scActiveCaption = 2, scInactiveCaption = 3, scMenu = 4,
  scWindow = 5, scWindowFrame = 6, scMenuText = 7, scWindowText = 8, scCaptionText = 9,
  scActiveBorder = 10, scInactiveBorder = 11, scAppWorkSpace = 12, scHighlight = 13,
  scHighlightText = 14, scBtnFace = 15, scBtnShadow = 16, scGrayText = 17, scBtnText = 18,
  scInactiveCaptionText = 19, scBtnHighlight = 20,
};
constexpr TKColor SystemColor(TKSystemColor n) { return clSystemColorBase + TKColor(n); }

// Points between operations are 64-bit client pixels.
struct TKPoint {
  std::int64_t X = 0;
  std::int64_t Y = 0;
  friend bool operator==(const TKPoint&, const TKPoint&) = default;
};

struct TKRect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TKRect&, const TKRect&) = default;
  std::int32_t Width() const { return Right - Left; }
  std::int32_t Height() const { return Bottom - Top; }
};

// Shift state: Shift bit 0, Alt bit 1, Ctrl bit 2; the mouse buttons follow as in the platform.
using TKShiftState = std::uint32_t;
constexpr TKShiftState ssShift = 1u << 0;
constexpr TKShiftState ssAlt = 1u << 1;
constexpr TKShiftState ssCtrl = 1u << 2;
constexpr TKShiftState ssLeft = 1u << 3;
constexpr TKShiftState ssRight = 1u << 4;
constexpr TKShiftState ssMiddle = 1u << 5;
constexpr TKShiftState ssDouble = 1u << 6;
constexpr TKShiftState ssKeyMask = ssShift | ssAlt | ssCtrl;

enum class TKMouseButton { mbLeft, mbRight, mbMiddle };

// Virtual key codes of the key table.
namespace vk {
constexpr std::uint16_t Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18,
                        Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36,
                        Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46;
constexpr std::uint16_t Letter(char c) { return std::uint16_t(c); }  // 'A'..'Z' = 65..90
}  // namespace vk

// Mouse cursors.
using TKCursor = int;
constexpr TKCursor crDefault = 0;
constexpr TKCursor crArrow = -2;
constexpr TKCursor crIBeam = -4;
constexpr TKCursor crHandPoint = -21;

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth, ssAutoHorizontal, ssAutoVertical, ssAutoBoth };

// A font as the control describes it; the screen measures it.
enum TKFontPitch { fpDefault, fpVariable, fpFixed };
using TKFontStyles = std::uint8_t;
constexpr TKFontStyles fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

struct TKFontDesc {
  std::string Name = "Courier New";
  int Size = 11;  // points; a negative value is a character height in pixels
  TKFontStyles Style = 0;
  TKFontPitch Pitch = fpFixed;
  TKColor Color = SystemColor(scWindowText);
  friend bool operator==(const TKFontDesc&, const TKFontDesc&) = default;
};

struct TKFontMetrics {
  int AveCharWidth = 0;
  int Height = 0;     // ascent + descent
  int Ascent = 0;
  int EmHeight = 0;   // height of the characters without internal leading, in device pixels
};

}  // namespace dhe
