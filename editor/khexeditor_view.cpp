// The view: font metrics, column widths, view properties, the point/position conversions,
// the scroll position and scroll bars, the caret, and the window hooks.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "editor/khexeditor.h"
#include "platform/kscreen.h"

namespace dhe {

namespace {

// Line numbers and pixel positions are 64-bit here, while the host's scroll bar and caret calls
// are given int, so a value out of range is pinned to the nearest limit instead of wrapping.
int ClampToInt(std::int64_t v) { return int(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// Division rounding towards minus infinity.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  // C++ division cuts towards zero, so -3 / 8 gives 0. The remainder is not zero and the signs
  // differ, so the result becomes -1, and a pointer 3 pixels left of the view still scrolls by one
  // column.
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

TKEditCharMapping DefaultCharMapping() {
  TKEditCharMapping m;
  // Values 32 to 127 map to themselves, and every other byte shows as a dot.
  for (int i = 0; i < 256; ++i) m[std::size_t(i)] = (i >= 32 && i <= 127) ? char(i) : '.';
  return m;
}

// ---- Metrics and widths ----

void TKCustomHexEditor::MeasureFont() {
  // An odd average width gets one extra pixel, so charWidth_ comes out even and half a cell is a
  // whole number of pixels. A width of 7 with spacing 1 gives an extra of 3 and cells of 10.
  // Setters that change the font, spacing or line height call this before AdjustScrollBars, which
  // computes with the results.
  const TKFontMetrics m = Screen().MeasureFont(font_);
  charExtra_ = 2 * charSpacing_ + (m.AveCharWidth % 2 != 0 ? 1 : 0);
  charWidth_ = m.AveCharWidth + charExtra_;
  lineHeight_ = lineHeightPercent_ * m.Height / 100;
  fontEmHeight_ = m.EmHeight;
}

// Widths are counted in character cells, not pixels. A hidden area keeps zero in its fields, so
// callers can add them up without checking the draw styles.
void TKCustomHexEditor::GetColumnWidths(TKHexEditorColumnWidths& w) const {
  const bool address = HasDrawStyle(edAddress), digits = HasDrawStyle(edDigits), text = HasDrawStyle(edText);
  w = {};
  if (address) w.AddressChars = std::int32_t(addressPrefix_.size()) + addressSize_;
  if (address && (digits || text)) w.AddressRightSpacing = areaSpacing_;
  if (digits) {
    // Two cells for each byte plus one gap between groups, with no gap after the last group. For
    // 16 bytes in groups of 2 that is 32 + 8 - 1 = 39; in groups of 5 it is 32 + 3 = 35, since the
    // short last group leaves all three gaps inside the line.
    w.DigitChars = 2 * lineSize_ + lineSize_ / digitGrouping_ - (lineSize_ % digitGrouping_ == 0 ? 1 : 0);
    if (address) w.DigitsLeftSpacing = areaSpacing_;
    if (text) w.DigitsRightSpacing = areaSpacing_;
  }
  if (text) {
    w.TextChars = lineSize_;
    if (address || digits) w.TextLeftSpacing = areaSpacing_;
  }
  w.TotalChars = w.AddressChars + w.AddressRightSpacing + w.DigitsLeftSpacing + w.DigitChars +
                 w.DigitsRightSpacing + w.TextChars + w.TextLeftSpacing;
  w.Lines = (address || digits || text) ? LineCount() : 0;
}

TKHexEditorColumnWidths TKCustomHexEditor::ColumnWidths() const {
  TKHexEditorColumnWidths w;
  GetColumnWidths(w);
  return w;
}

// The position after the last byte needs a line as well, so the result is at least 1. With 16
// bytes to a line, 15 bytes take one line and 16 bytes take two.
std::int64_t TKCustomHexEditor::LineCount() const { return (block_.Size() + lineSize_) / lineSize_; }

// ---- View properties ----

void TKCustomHexEditor::SetFont(const TKFontDesc& value) {
  TKFontDesc f = value;
  // Each column position is a multiple of one charWidth_, so the pitch is forced to fixed whatever
  // the caller asked for. A negative size passes unclamped.
  f.Pitch = fpFixed;
  if (f.Size >= 0) f.Size = std::clamp(f.Size, 8, 100);
  if (f == font_) return;
  font_ = f;
  MeasureFont();
  AdjustScrollBars();
}

void TKCustomHexEditor::SetAddressCursor(TKCursor value) {
  if (value == addressCursor_) return;
  addressCursor_ = value;
  UpdateMouseCursor();
}

void TKCustomHexEditor::SetAddressMode(TKHexEditorAddressMode value) {
  if (value == addressMode_) return;
  addressMode_ = value;
  // The mode and the offset do not enter the column widths, so a repaint is enough; the prefix and
  // the address size do, and go through AdjustScrollBars.
  Invalidate();
}

void TKCustomHexEditor::SetAddressOffset(std::int32_t value) {
  if (value == addressOffset_) return;
  addressOffset_ = value;
  Invalidate();
}

void TKCustomHexEditor::SetAddressPrefix(const std::string& value) {
  if (value == addressPrefix_) return;
  addressPrefix_ = value;
  AdjustScrollBars();
}

void TKCustomHexEditor::SetAddressSize(std::int32_t value) {
  // Clamping comes before the comparison, so an out-of-range value that ends up at the current
  // setting causes no work.
  value = std::clamp(value, 2, 10);
  if (value == addressSize_) return;
  addressSize_ = value;
  AdjustScrollBars();
}

void TKCustomHexEditor::SetCharSpacing(std::int32_t value) {
  value = std::clamp(value, 0, 100);
  if (value == charSpacing_) return;
  charSpacing_ = value;
  MeasureFont();
  AdjustScrollBars();
}

void TKCustomHexEditor::SetDigitGrouping(std::int32_t value) {
  // The lower bound of 1 matters because the width and position formulas divide by the grouping.
  value = std::clamp(value, 1, std::min(8, lineSize_));
  if (value == digitGrouping_) return;
  digitGrouping_ = value;
  AdjustScrollBars();
}

void TKCustomHexEditor::SetDisabledDrawStyle(TKEditDisabledDrawStyle value) {
  if (value == disabledDrawStyle_) return;
  disabledDrawStyle_ = value;
  if (!Enabled()) Invalidate();
}

void TKCustomHexEditor::SetDrawStyles(TKHexEditorDrawStyles value) {
  if (value == drawStyles_) return;
  drawStyles_ = value;
  // AdjustScrollBars also places the caret from the edit area and the selection, so both are
  // brought in line with the new styles first.
  ValidateEditArea();
  KeepSelectionInArea();
  AdjustScrollBars();
}

void TKCustomHexEditor::SetLineHeightPercent(std::int32_t value) {
  value = std::clamp(value, 10, 1000);
  if (value == lineHeightPercent_) return;
  lineHeightPercent_ = value;
  MeasureFont();
  AdjustScrollBars();
}

void TKCustomHexEditor::SetLineSize(std::int32_t value) {
  // LineCount and SelectionToPoint divide by the line size, so it must not fall below 1.
  value = std::clamp(value, 1, 128);
  if (value == lineSize_) return;
  lineSize_ = value;
  AdjustScrollBars();
}

void TKCustomHexEditor::SetScrollBars(TScrollStyle value) {
  if (value == scrollBars_) return;
  scrollBars_ = value;
  AdjustScrollBars();
}

void TKCustomHexEditor::SetScrollSpeed(std::uint32_t value) {
  value = std::clamp<std::uint32_t>(value, 50, 1000);
  if (value == scrollSpeed_) return;
  scrollSpeed_ = value;
  // The timer is stopped before its interval changes. ScrollTowardPoint enables it again when a
  // tick scrolls the view.
  scrollTimer_.SetEnabled(false);
  scrollTimer_.SetInterval(value);
}

void TKCustomHexEditor::SetCharMapping(const TKEditCharMapping& value) {
  if (value == charMapping_) return;
  charMapping_ = value;
  if (HasDrawStyle(edText)) Invalidate();
}

void TKCustomHexEditor::SetColors(const TKHexEditorColors& value) {
  if (&value != colors_.get()) colors_->Assign(value);
}

// ---- Points and positions ----

void TKCustomHexEditor::PointToSelection(TKHexEditorSelection& sel, TKPoint point, bool keepArea,
                                         TKHexEditorArea& area) const {
  // With keepArea the caller's area is kept and a point outside it is drawn to the line's start or
  // end, as dragging needs. Without it the areas are tried from left to right and the one under
  // the point is returned in area. The arithmetic is 64-bit because line times line size can
  // exceed an int.
  const std::int64_t cw = charWidth_, lh = lineHeight_, ls = lineSize_, dg = digitGrouping_;
  const std::int64_t half = cw / 2;
  const TKHexEditorColumnWidths w = ColumnWidths();
  // An index of -1 stands for no position; MoveCaretToPoint tests for it.
  sel = {-1, 0};
  // From here on x is measured from the start of the line, not from the left edge of the view, so
  // it can be compared with the column widths directly.
  const std::int64_t x = point.X + std::int64_t(leftChar_) * cw;
  std::int64_t line = point.Y / lh + topLine_;
  if (keepArea)
    line = std::clamp<std::int64_t>(line, 0, LineCount() - 1);
  else
    area = eaNone;

  // The lambda lets each area return early while ValidateSelection below still runs on every path.
  [&] {
    if (line >= LineCount()) return;
    std::int64_t left = 0;
    // Address area.
    if (HasDrawStyle(edAddress)) {
      const std::int64_t end = left + std::int64_t(w.AddressChars + w.AddressRightSpacing) * cw;
      if (!keepArea || area == eaAddress) {
        if (left <= x && x < end) {
          sel = {line * ls, 0};
          area = eaAddress;
        } else if (area == eaAddress) {
          // Past the right edge the index is the first one of the next line, which is also the
          // position after this line's last byte.
          sel.Index = line * ls + (x >= end ? ls : 0);
        }
      }
      left = end;
      // The point lay inside the area just tested, so the areas further right cannot contain it.
      if (x < left && !keepArea) return;
    }
    // Digits area: a byte owns its two cells and the left half of the gap after it.
    if (HasDrawStyle(edDigits)) {
      const std::int64_t end = left + std::int64_t(w.DigitsLeftSpacing + w.DigitChars + w.DigitsRightSpacing) * cw;
      if (!keepArea || area == eaDigits) {
        if (left <= x && x < end) {
          std::int64_t c = left + std::int64_t(w.DigitsLeftSpacing) * cw;
          // Walks the bytes until x falls before c, the right limit of the current byte. The last
          // byte also takes the right spacing, which brings c exactly to end, so each x below end
          // finds a byte.
          for (std::int64_t i = 0; i < ls; ++i) {
            const bool groupEnd = i < ls - 1 && (i + 1) % dg == 0;
            const std::int64_t s = c;
            c += 2 * cw;
            if (groupEnd)
              c += half;
            else if (i == ls - 1)
              c += std::int64_t(w.DigitsRightSpacing) * cw;
            if (x < c) {
              // Rounds to the nearest digit boundary. With cells of 10 pixels, 13 pixels into a
              // byte gives (13 + 5) / 10 = 1, the second digit, while 17 gives 2, which the next
              // step turns into the first digit of the following byte. A point in the left spacing
              // counts as offset 0.
              const std::int64_t d = (std::max<std::int64_t>(0, x - s) + half) / cw;
              TKHexEditorSelection cand{line * ls + i, std::int32_t(d)};
              if (d >= 2 && cand.Index < block_.Size()) cand = {cand.Index + 1, 0};
              // A fresh click past the end of the data is refused and leaves no area; a kept area
              // accepts the index and leaves it to ValidateSelection.
              if (cand.Index <= block_.Size() || keepArea) {
                sel = cand;
                area = eaDigits;
              }
              break;
            }
            // The other half of the gap is skipped only now, so it belongs to the byte that
            // follows.
            if (groupEnd) c += half;
          }
        } else if (area == eaDigits) {
          sel.Index = line * ls + (x >= end ? ls : 0);
        }
      }
      left = end;
      if (x < left && !keepArea) return;
    }
    // Text area: the right half of a character means the position after it.
    if (HasDrawStyle(edText)) {
      const std::int64_t end = left + std::int64_t(w.TextLeftSpacing + w.TextChars) * cw;
      if (!keepArea || area == eaText) {
        if (left <= x && x < end) {
          const std::int64_t c = left + std::int64_t(w.TextLeftSpacing) * cw;
          const std::int64_t o = std::max<std::int64_t>(0, x - c);
          // The cell just after the last byte is not rounded up. With 20 bytes, 16 to a line and
          // cells of 10 pixels, offset 47 on the second line stays at 20; rounding would give 21,
          // which a fresh click refuses.
          const std::int64_t index = line * ls + o / cw == block_.Size() ? block_.Size() : line * ls + (o + half) / cw;
          if (index <= block_.Size() || keepArea) {
            sel = {index, 0};
            area = eaText;
          }
        } else if (area == eaText) {
          sel.Index = line * ls + (x >= end ? ls : 0);
        }
      }
    }
  }();
  ValidateSelection(sel, area);
}

void TKCustomHexEditor::SelectionToPoint(TKPoint& point, TKHexEditorSelection sel, TKHexEditorArea area) const {
  // The result is relative to the scrolled view and can lie outside it, even at negative
  // coordinates; CaretInView relies on that.
  ValidateSelection(sel, area);
  const TKHexEditorColumnWidths w = ColumnWidths();
  std::int64_t c = 0;
  if (area == eaDigits && HasDrawStyle(edDigits)) {
    const std::int64_t col = sel.Index % lineSize_;
    // Each full group before the byte takes two cells per byte and one for its gap. In groups of
    // 2, column 5 with digit 1 gives 2 * 5 + 1 * 2 + 1 = cell 13, before the left spacing is
    // added.
    c = (col / digitGrouping_) * (2 * digitGrouping_ + 1) + (col % digitGrouping_) * 2 + sel.Digit +
        w.DigitsLeftSpacing;
  } else if (area == eaText && HasDrawStyle(edText)) {
    c = sel.Index % lineSize_ + w.DigitsLeftSpacing + w.DigitChars + w.DigitsRightSpacing + w.TextLeftSpacing;
  } else if (area == eaAddress) {
    // The address area has no caret cell of its own, so the position falls on the first cell of
    // the next visible area.
    c = HasDrawStyle(edDigits) ? w.DigitsLeftSpacing : HasDrawStyle(edText) ? w.TextLeftSpacing : 0;
  }
  point.X = (c + w.AddressChars + w.AddressRightSpacing - leftChar_) * charWidth_;
  point.Y = (sel.Index / lineSize_ - topLine_) * lineHeight_;
}

void TKCustomHexEditor::MoveCaretToPoint(TKPoint point, bool clipToView) {
  if (clipToView) {
    TKRect r = CellsRect();
    // The limits become the left and top edges of the last whole cell, so a point pulled to them
    // still names a cell inside the view.
    r.Right -= charWidth_;
    r.Bottom -= lineHeight_;
    // Pull a coordinate into the view only where the view can still scroll that way.
    if (leftChar_ > 0 && point.X < r.Left)
      point.X = r.Left;
    else if (leftChar_ < MaxLeftChar() && point.X > r.Right)
      point.X = r.Right;
    if (topLine_ > 0 && point.Y < r.Top)
      point.Y = r.Top;
    else if (topLine_ < MaxTopLine() && point.Y > r.Bottom)
      point.Y = r.Bottom;
  }
  // Only the caret end of the selection moves; selStart_ stays, so the selection grows or shrinks.
  // A point left outside the view at a scroll limit reaches the start or end of the line through
  // keepArea.
  TKHexEditorArea area = editArea_;
  TKHexEditorSelection sel;
  PointToSelection(sel, point, true, area);
  if (sel.Index == -1) return;
  if (sel != selEnd_) {
    selEnd_ = sel;
    UpdateCaret(false);
    Invalidate();
  }
}

void TKCustomHexEditor::ScrollTowardPoint(TKPoint point, bool fromTimer, bool forceHorizontal) {
  // With the caret at the start of a line or at the end of the data, sideways scrolling needs
  // forceHorizontal. With 16 bytes to a line, index 32 at digit 0 does not allow it, index 33 does
  // if more data follows.
  const bool allowH = forceHorizontal || selEnd_.Digit > 0 || (selEnd_.Index % lineSize_ != 0 && selEnd_.Index < block_.Size());
  const TKRect r = CellsRect();
  scrollDeltaX_ = 0;
  if (allowH) {
    // The distance outside the view sets the speed. With cells of 8 pixels, X = -3 scrolls one
    // column left; at the right, a point exactly on the edge scrolls one column and one 8 pixels
    // further scrolls two.
    if (point.X < r.Left)
      scrollDeltaX_ = ClampToInt(FloorDiv(point.X, charWidth_));
    else if (point.X >= r.Right)
      scrollDeltaX_ = ClampToInt((point.X - r.Right) / charWidth_ + 1);
  }
  scrollDeltaY_ = 0;
  if (point.Y < r.Top)
    scrollDeltaY_ = ClampToInt(FloorDiv(point.Y, lineHeight_));
  else if (point.Y >= r.Bottom)
    scrollDeltaY_ = ClampToInt((point.Y - r.Bottom) / lineHeight_ + 1);
  if (scrollDeltaX_ != 0 || scrollDeltaY_ != 0) {
    if (fromTimer) {
      ScrollBy(scrollDeltaX_, scrollDeltaY_, false);
      // Keeps the ticks coming while the pointer stays outside; ScrollTimerTick switches the timer
      // off.
      scrollTimer_.SetEnabled(true);
    } else {
      // The old position is kept to measure how far the view really moved. If three lines were
      // asked for, two were possible and lines are 20 pixels high, Y drops by 40, not 60.
      const std::int32_t oldLeft = leftChar_;
      const std::int64_t oldTop = topLine_;
      ScrollBy(scrollDeltaX_, scrollDeltaY_, true);
      // The point was the caret's before the view moved; where the view could not move as far
      // as asked (the last column of a line), the old point would name another position and
      // the caret would jump, selecting a byte that the next keystroke replaces.
      point.X -= std::int64_t(leftChar_ - oldLeft) * charWidth_;
      point.Y -= (topLine_ - oldTop) * lineHeight_;
    }
  }
  MoveCaretToPoint(point, true);
}

// ---- Scrolling ----

std::int32_t TKCustomHexEditor::VisibleLines() const { return ClientHeight() / lineHeight_; }
std::int32_t TKCustomHexEditor::VisibleChars() const { return ClientWidth() / charWidth_; }

TKRect TKCustomHexEditor::CellsRect() const {
  // Partly visible cells at the right and bottom edges lie outside this rectangle, so a caret
  // there counts as out of view.
  return {0, 0, VisibleChars() * charWidth_, VisibleLines() * lineHeight_};
}

std::int64_t TKCustomHexEditor::MaxTopLine(std::int64_t totalLines) const {
  // A count below 1 means that the caller has none at hand; AdjustScrollBars passes its own to
  // save computing the widths again.
  if (totalLines < 1) totalLines = ColumnWidths().Lines;
  return std::max<std::int64_t>(0, totalLines - VisibleLines());
}

std::int32_t TKCustomHexEditor::MaxLeftChar(std::int32_t totalChars) const {
  if (totalChars < 1) totalChars = ColumnWidths().TotalChars;
  return std::max(0, totalChars - VisibleChars());
}

std::int32_t TKCustomHexEditor::HorzPageBytes() const {
  switch (editArea_) {
    // A group of n bytes takes 2n + 1 cells. With groups of 2 and cells of 10 pixels, a width of
    // 400 holds 400 * 2 / 50 = 16 bytes.
    case eaDigits: return ClientWidth() * digitGrouping_ / ((2 * digitGrouping_ + 1) * charWidth_);
    case eaText: return ClientWidth() / charWidth_;
    default: return 0;
  }
}

void TKCustomHexEditor::ScrollTo(TKScrollBarKind bar, std::int32_t code, std::int64_t amount, bool update) {
  const bool hasBar = (bar == sbHorizontal && scrollBars_ == ssHorizontal) ||
                      (bar == sbVertical && scrollBars_ == ssVertical) || scrollBars_ == ssBoth;
  std::int64_t page = 0, track = 0;
  if (hasBar && HandleAllocated()) {
    const TKScrollBarInfo info = Host()->ScrollBar(bar);
    page = info.Page;
    track = info.TrackPos;
  }
  const std::int64_t old = bar == sbHorizontal ? leftChar_ : topLine_;
  const std::int64_t max = bar == sbHorizontal ? MaxLeftChar() : MaxTopLine();
  std::int64_t pos = old;
  // Code -2 moves by amount and is what ScrollBy uses. Codes 0 and 1 step by one, 2 and 3 by the
  // host bar's page, and 4 and 5 go to its tracked position. Other codes leave the position alone.
  switch (code) {
    case -2: pos = old + amount; break;
    case 0: pos = old - 1; break;
    case 1: pos = old + 1; break;
    case 2: pos = old - page; break;
    case 3: pos = old + page; break;
    case 4: case 5: pos = track; break;
    default: break;
  }
  pos = std::clamp<std::int64_t>(pos, 0, max);
  // The comparison follows the clamp, so scrolling against either end costs no repaint.
  if (pos == old) return;
  if (hasBar && HandleAllocated()) Host()->SetScrollBarPos(bar, ClampToInt(pos));
  if (bar == sbHorizontal)
    leftChar_ = std::int32_t(pos);
  else
    topLine_ = pos;
  // Without update, the caller has to see to the caret and the repaint.
  if (update) {
    UpdateCaret(false);
    Invalidate();
  }
}

void TKCustomHexEditor::ScrollBy(std::int64_t columns, std::int64_t lines, bool update) {
  if (columns != 0) ScrollTo(sbHorizontal, -2, columns, update);
  if (lines != 0) ScrollTo(sbVertical, -2, lines, update);
}

void TKCustomHexEditor::SetTopLine(std::int64_t value) {
  value = std::clamp<std::int64_t>(value, 0, MaxTopLine());
  if (value != topLine_) ScrollBy(0, value - topLine_, true);
}

bool TKCustomHexEditor::CaretInView() const {
  TKPoint p;
  // Measures the caret end of the selection. ExecuteUndo and ExecuteRedo use the answer to centre
  // the view only when the caret has left it.
  SelectionToPoint(p, selEnd_, editArea_);
  const TKRect r = CellsRect();
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

void TKCustomHexEditor::AdjustScrollBars() {
  // Settings made before the window exists stop here; WindowCreated calls this again to apply
  // them.
  if (!HandleAllocated()) return;
  // Showing or hiding a bar can change the client size and lead back here through
  // ClientSizeChanged. The nested call only asks for a late update, so the outer one finishes with
  // the widths it started from.
  if (scrollBarsBusy_) {
    PostLateUpdate();
    return;
  }
  scrollBarsBusy_ = true;
  const TKHexEditorColumnWidths w = ColumnWidths();
  // Fewer lines, narrower columns or a larger window can leave the old scroll position past the
  // new limit, so both are pulled back before the bars are set.
  leftChar_ = std::max(0, std::min(leftChar_, MaxLeftChar(w.TotalChars)));
  topLine_ = std::max<std::int64_t>(0, std::min(topLine_, MaxTopLine(w.Lines)));
  ControlHost& host = *Host();
  if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) {
    const int page = std::max(1, VisibleChars());
    const bool show = w.TotalChars > page;
    host.SetScrollBarVisible(sbHorizontal, show);
    if (show) {
      host.SetScrollBarRange(sbHorizontal, 0, w.TotalChars, page);
      host.SetScrollBarPos(sbHorizontal, leftChar_);
    }
  } else if (scrollBars_ == ssVertical) {
    host.SetScrollBarVisible(sbHorizontal, false);
  }
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) {
    const int page = std::max(1, VisibleLines());
    const bool show = w.Lines > page;
    host.SetScrollBarVisible(sbVertical, show);
    if (show) {
      host.SetScrollBarRange(sbVertical, 0, ClampToInt(w.Lines), page);
      host.SetScrollBarPos(sbVertical, ClampToInt(topLine_));
    }
  } else if (scrollBars_ == ssHorizontal) {
    host.SetScrollBarVisible(sbVertical, false);
  }
  // The caret is made anew because a change of font, spacing or line height alters its size, not
  // just its place.
  UpdateCaret(true);
  Invalidate();
  scrollBarsBusy_ = false;
}

// ---- Caret ----

void TKCustomHexEditor::UpdateCaret(bool recreate) {
  SetState(elCaretUpdating, true);
  // The caret exists only while all of these hold. If one fails, the branch below destroys it, so
  // callers can simply call this after any change of focus, area or options.
  const bool wanted = Enabled() && HandleAllocated() && Host()->Focused() &&
                      (editArea_ == eaDigits || editArea_ == eaText) && !Designing() &&
                      !HasOption(eoDisableCaret);
  if (wanted) {
    if (!HasState(elCaretCreated) || recreate) {
      // Overwrite mode covers a whole cell and insert mode shows a thin bar of at least 2 pixels:
      // an em height of 16 gives 32 / 25 = 1, raised to 2, and 50 gives 4.
      const int width = OverwriteMode() ? charWidth_ : std::max(2, 2 * fontEmHeight_ / 25);
      // With horizontal lines drawn, the caret stays clear of them: a line height of 20 loses one
      // pixel. The 2 taken off below, with the one-pixel shift in PlaceCaret, leave a pixel free
      // above and below.
      const int h = HasDrawStyle(edHorzLines) ? lineHeight_ - std::max(1, lineHeight_ / 25) : lineHeight_;
      Host()->CreateCaret(width, h - 2);
      SetState(elCaretCreated, true);
      Invalidate();
    }
    if (HasState(elCaretCreated)) PlaceCaret();
  } else if (HasState(elCaretCreated)) {
    SetState(elCaretCreated, false);
    HideCaretNow();
    if (HandleAllocated()) Host()->DestroyCaret();
  }
  SetState(elCaretUpdating, false);
}

void TKCustomHexEditor::PlaceCaret() {
  if (!HandleAllocated()) return;
  TKPoint p;
  SelectionToPoint(p, selEnd_, editArea_);
  Host()->SetCaretPos(ClampToInt(p.X), ClampToInt(p.Y + 1));
  Host()->ShowCaret();
}

void TKCustomHexEditor::HideCaretNow() {
  if (HandleAllocated()) Host()->HideCaret();
}

// ---- Window hooks ----

void TKCustomHexEditor::WindowCreated() {
  // The timer needs the host's scheduler, which is reachable only once the window exists.
  scrollTimer_.SetScheduler(&Host()->TimerScheduler());
  if (HasOption(eoDropFiles) && !Designing()) Host()->RegisterDropFiles(true);
  AdjustScrollBars();
}

void TKCustomHexEditor::WindowDestroying() {
  if (HasOption(eoDropFiles) && !Designing()) Host()->RegisterDropFiles(false);
  // The state is cleared along with the host's caret, so UpdateCaret creates a new one if the
  // window is made again.
  if (HasState(elCaretCreated)) {
    SetState(elCaretCreated, false);
    Host()->DestroyCaret();
  }
  // The timer is stopped while it still has its scheduler, and only then detached.
  scrollTimer_.SetEnabled(false);
  scrollTimer_.SetScheduler(nullptr);
}

void TKCustomHexEditor::ClientSizeChanged() { AdjustScrollBars(); }

void TKCustomHexEditor::LateUpdate() { AdjustScrollBars(); }

void TKCustomHexEditor::SystemColorsChanged() {
  colors_->ClearBrightColors();  // computed from values that are gone
  Invalidate();
}

void TKCustomHexEditor::EnabledChanged() {
  // Enabled() is one of the conditions for the caret, so this call creates or destroys it to
  // match.
  UpdateCaret(false);
  Invalidate();
}

void TKCustomHexEditor::ScrollTimerTick() {
  if (!HandleAllocated()) {
    scrollTimer_.SetEnabled(false);
    return;
  }
  const TKPoint p = Host()->MousePos();
  const TKRect r = CellsRect();
  // Uses the same whole-cell rectangle as ScrollTowardPoint. With 6 whole lines of 16 pixels in a
  // height of 100, a pointer at Y = 97 is outside and keeps scrolling.
  const bool inside = p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
  // Scrolling goes on only during a mouse selection with the pointer outside and no drag under
  // way; otherwise the timer stops itself.
  if (HasState(elMouseSelecting) && !Host()->DragActive() && !inside)
    ScrollTowardPoint(p, true, false);
  else
    scrollTimer_.SetEnabled(false);
}

}  // namespace dhe
