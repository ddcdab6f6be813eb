// The view: font metrics, the view properties, the geometry of the view as it stands (worked
// out by TKHexEditorLayout), the scroll position and scroll bars, the caret, and the window hooks.
#include <algorithm>
#include <climits>

#include "editor/view/khexeditor.h"
#include "platform/window/kscreen.h"

namespace dhe {

namespace {

int ClampToInt(std::int64_t v) { return int(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

// ---- Metrics and widths ----

void TKCustomHexEditor::MeasureFont() {
  const TKFontMetrics m = Screen().MeasureFont(settings_.Font);
  charExtra_ = 2 * settings_.CharSpacing + (m.AveCharWidth % 2 != 0 ? 1 : 0);
  charWidth_ = std::max(1, m.AveCharWidth + charExtra_);  // a font of no width still gets cells
  // Lines lower than one pixel would leave nothing to scroll or hit by.
  lineHeight_ = std::max(1, settings_.LineHeightPercent * m.Height / 100);
  fontEmHeight_ = m.EmHeight;
}

const TKHexEditorLayout& TKCustomHexEditor::Layout() const {
  TKHexEditorGrid g;
  g.LineSize = settings_.LineSize;
  g.DigitGrouping = settings_.DigitGrouping;
  g.AddressChars = std::int32_t(settings_.AddressPrefix.size()) + settings_.AddressSize;
  g.AreaSpacing = settings_.AreaSpacing;
  g.DrawStyles = settings_.DrawStyles;
  g.CharWidth = charWidth_;
  g.LineHeight = lineHeight_;
  g.DataSize = Bytes().Size();
  g.TopLine = topLine_;
  g.LeftChar = leftChar_;
  g.ClientWidth = ClientWidth();
  g.ClientHeight = ClientHeight();
  g.Gaps = rowGaps_ && !rowGaps_->Empty() ? rowGaps_.get() : nullptr;
  if (!layout_ || !(layout_->Grid() == g)) layout_.emplace(g);
  return *layout_;
}

TKHexEditorCell TKCustomHexEditor::CellOf(TKHexEditorSelection sel) const {
  ValidateSelection(sel, editArea_);
  return Layout().CellOf(sel, editArea_);
}

void TKCustomHexEditor::GetColumnWidths(TKHexEditorColumnWidths& w) const { w = Layout().Widths(); }

TKHexEditorColumnWidths TKCustomHexEditor::ColumnWidths() const {
  TKHexEditorColumnWidths w;
  GetColumnWidths(w);
  return w;
}

std::int64_t TKCustomHexEditor::LineCount() const { return Layout().LineCount(); }

// ---- View properties ----

void TKCustomHexEditor::SetViewSettings(const TKHexEditorViewSettings& value) {
  const TKHexEditorViewSettings next = ClampedSettings(value);
  if (next == settings_) return;
  const TKHexEditorSettingsChange change = SettingsChange(settings_, next);
  settings_ = next;
  if (change.Remeasure) MeasureFont();
  if (change.EditAreas) {
    ValidateEditArea();
    KeepSelectionInArea();
  }
  if (change.ScrollTimer) {
    scrollTimer_.SetEnabled(false);
    scrollTimer_.SetInterval(settings_.ScrollSpeed);
  }
  if (change.MouseCursor) UpdateMouseCursor();
  if (change.Geometry)
    AdjustScrollBars();
  else if (change.Repaint || (change.RepaintIfDisabled && !Enabled()) || (change.RepaintIfText && HasDrawStyle(edText)))
    Invalidate();
}

void TKCustomHexEditor::SetDigitGrouping(std::int32_t value) {
  SetSetting(&TKHexEditorViewSettings::DigitGrouping, std::clamp(value, 1, std::min(8, settings_.LineSize)));
}

void TKCustomHexEditor::SetColors(const TKHexEditorColors& value) {
  if (&value != colors_.get()) colors_->Assign(value);
}

// ---- Points and positions ----

void TKCustomHexEditor::PointToSelection(TKHexEditorSelection& sel, TKPoint point, bool keepArea,
                                         TKHexEditorArea& area) const {
  sel = Layout().PointToSelection(point, keepArea, area);
  ValidateSelection(sel, area);
}

void TKCustomHexEditor::SelectionToPoint(TKPoint& point, TKHexEditorSelection sel, TKHexEditorArea area) const {
  ValidateSelection(sel, area);
  point = Layout().SelectionToPoint(sel, area);
}

void TKCustomHexEditor::MoveCaretToPoint(TKPoint point, bool clipToView) {
  if (clipToView) {
    TKRect r = CellsRect();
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
  const bool allowH = forceHorizontal || selEnd_.Digit > 0 || (selEnd_.Index % settings_.LineSize != 0 && selEnd_.Index < Bytes().Size());
  const TKPoint step = Layout().ScrollStepToward(point);
  scrollDeltaX_ = allowH ? step.X : 0;
  scrollDeltaY_ = step.Y;
  if (scrollDeltaX_ != 0 || scrollDeltaY_ != 0) {
    if (fromTimer) {
      ScrollBy(scrollDeltaX_, scrollDeltaY_, false);
      scrollTimer_.SetEnabled(true);
    } else {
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

void TKCustomHexEditor::ScrollCaretIntoView() {
  const TKHexEditorCell cell = CellOf(selEnd_);
  const TKPoint step = Layout().StepsToShow(cell);
  scrollDeltaX_ = step.X;
  scrollDeltaY_ = step.Y;
  if (step.X != 0 || step.Y != 0) ScrollBy(step.X, step.Y, true);
  // A shown cell of the digits or the text is the caret's own: nothing moves. Elsewhere the
  // position under the nearest shown point takes the caret.
  if ((editArea_ == eaDigits || editArea_ == eaText) && Layout().CellShown(cell)) return;
  TKPoint p;
  SelectionToPoint(p, selEnd_, editArea_);
  MoveCaretToPoint(p, true);
}

// ---- Scrolling ----

std::int32_t TKCustomHexEditor::VisibleLines() const { return Layout().VisibleLines(); }
std::int32_t TKCustomHexEditor::VisibleChars() const { return Layout().VisibleChars(); }
TKRect TKCustomHexEditor::CellsRect() const { return Layout().CellsRect(); }

std::int64_t TKCustomHexEditor::MaxTopLine(std::int64_t totalLines) const {
  return Layout().MaxTopLine(totalLines < 1 ? ColumnWidths().Lines : totalLines);
}

std::int32_t TKCustomHexEditor::MaxLeftChar(std::int32_t totalChars) const {
  return Layout().MaxLeftChar(totalChars < 1 ? ColumnWidths().TotalChars : totalChars);
}

std::int32_t TKCustomHexEditor::HorzPageBytes() const { return Layout().HorzPageBytes(editArea_); }

void TKCustomHexEditor::ScrollTo(TKScrollBarKind bar, TKScrollCode code, std::int64_t amount, bool update) {
  const bool hasBar = (bar == sbHorizontal && settings_.ScrollBars == ssHorizontal) ||
                      (bar == sbVertical && settings_.ScrollBars == ssVertical) || settings_.ScrollBars == ssBoth;
  std::int64_t page = 0, track = 0;
  const bool scaled = bar == sbVertical && LinesPerBarStep() > 1;
  if (hasBar && HandleAllocated()) {
    const TKScrollBarInfo info = Host()->ScrollBar(bar);
    page = scaled ? std::max(1, VisibleLines()) : info.Page;
    track = bar == sbVertical ? BarToLine(info.TrackPos) : info.TrackPos;
  }
  const std::int64_t old = bar == sbHorizontal ? leftChar_ : topLine_;
  const std::int64_t max = bar == sbHorizontal ? MaxLeftChar() : MaxTopLine();
  std::int64_t pos = old;
  switch (code) {
    case skByAmount: pos = old + amount; break;
    case skLineUp: pos = old - 1; break;
    case skLineDown: pos = old + 1; break;
    case skPageUp: pos = old - page; break;
    case skPageDown: pos = old + page; break;
    case skThumbPosition: case skThumbTrack: pos = track; break;
    default: break;  // an unknown code leaves the view where it is
  }
  pos = std::clamp<std::int64_t>(pos, 0, max);
  if (pos == old) return;
  if (hasBar && HandleAllocated()) Host()->SetScrollBarPos(bar, bar == sbVertical ? LineToBar(pos) : ClampToInt(pos));
  if (bar == sbHorizontal)
    leftChar_ = std::int32_t(pos);
  else
    topLine_ = pos;
  if (update) {
    UpdateCaret(false);
    Invalidate();
  }
  if (bar == sbVertical && OnScroll) OnScroll(*this);
}

void TKCustomHexEditor::ScrollBy(std::int64_t columns, std::int64_t lines, bool update) {
  if (columns != 0) ScrollTo(sbHorizontal, skByAmount, columns, update);
  if (lines != 0) ScrollTo(sbVertical, skByAmount, lines, update);
}

std::int64_t TKCustomHexEditor::LinesPerBarStep() const {
  const std::int64_t limit = HandleAllocated() ? std::max(1, Host()->ScrollBarLimit()) : INT_MAX;
  return std::max<std::int64_t>(1, (LineCount() + limit - 1) / limit);
}

int TKCustomHexEditor::LineToBar(std::int64_t line) const {
  const std::int64_t step = LinesPerBarStep();
  if (step == 1) return ClampToInt(line);
  // The last top line shows as the thumb at the end of its track.
  const TKScrollBarInfo info = Host()->ScrollBar(sbVertical);
  if (line >= MaxTopLine()) return info.Max - info.Page + 1;
  return ClampToInt(line / step);
}

std::int64_t TKCustomHexEditor::BarToLine(int pos) const {
  const std::int64_t step = LinesPerBarStep();
  if (step == 1) return pos;
  const TKScrollBarInfo info = Host()->ScrollBar(sbVertical);
  if (pos >= info.Max - info.Page + 1) return MaxTopLine();
  return std::min(std::int64_t(pos) * step, MaxTopLine());
}

void TKCustomHexEditor::SetTopLine(std::int64_t value) {
  value = std::clamp<std::int64_t>(value, 0, MaxTopLine());
  if (value != topLine_) ScrollBy(0, value - topLine_, true);
}

void TKCustomHexEditor::SetRowGaps(std::shared_ptr<const TKRowGaps> gaps) {
  const std::int64_t topLine = Layout().FirstLineShown();
  rowGaps_ = std::move(gaps);
  // A new set of gaps may sit where the last one was freed: the geometry is built again.
  layout_.reset();
  topLine_ = Layout().RowOf(topLine);
  AdjustScrollBars();
  Invalidate();
}

bool TKCustomHexEditor::CaretInView() const { return Layout().CellShown(CellOf(selEnd_)); }

void TKCustomHexEditor::AdjustScrollBars() {
  if (!HandleAllocated()) return;
  if (scrollBarsBusy_) {
    PostLateUpdate();
    return;
  }
  scrollBarsBusy_ = true;
  const TKHexEditorColumnWidths w = ColumnWidths();
  leftChar_ = std::max(0, std::min(leftChar_, MaxLeftChar(w.TotalChars)));
  topLine_ = std::max<std::int64_t>(0, std::min(topLine_, MaxTopLine(w.Lines)));
  ControlHost& host = *Host();
  if (settings_.ScrollBars == ssHorizontal || settings_.ScrollBars == ssBoth) {
    const int page = std::max(1, VisibleChars());
    const bool show = w.TotalChars > page;
    host.SetScrollBarVisible(sbHorizontal, show);
    if (show) {
      host.SetScrollBarRange(sbHorizontal, 0, w.TotalChars, page);
      host.SetScrollBarPos(sbHorizontal, leftChar_);
    }
  } else if (settings_.ScrollBars == ssVertical) {
    host.SetScrollBarVisible(sbHorizontal, false);
  }
  if (settings_.ScrollBars == ssVertical || settings_.ScrollBars == ssBoth) {
    const int page = std::max(1, VisibleLines());
    const bool show = w.Lines > page;
    host.SetScrollBarVisible(sbVertical, show);
    if (show) {
      const std::int64_t step = LinesPerBarStep();
      host.SetScrollBarRange(sbVertical, 0, ClampToInt((w.Lines + step - 1) / step), std::max<int>(1, int(page / step)));
      host.SetScrollBarPos(sbVertical, LineToBar(topLine_));
    }
  } else if (settings_.ScrollBars == ssHorizontal) {
    host.SetScrollBarVisible(sbVertical, false);
  }
  UpdateCaret(true);
  Invalidate();
  scrollBarsBusy_ = false;
}

// ---- Caret ----

void TKCustomHexEditor::UpdateCaret(bool recreate) {
  SetState(elCaretUpdating, true);
  const bool wanted = Enabled() && HandleAllocated() && Host()->Focused() &&
                      (editArea_ == eaDigits || editArea_ == eaText) && !Designing() &&
                      !HasOption(eoDisableCaret);
  if (wanted) {
    if (!HasState(elCaretCreated) || recreate) {
      const int width = OverwriteMode() ? charWidth_ : std::max(2, 2 * fontEmHeight_ / 25);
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
  MeasureFont();  // on the window's own screen
  scrollTimer_.SetScheduler(&Host()->TimerScheduler());
  if (HasOption(eoDropFiles) && !Designing()) Host()->RegisterDropFiles(true);
  AdjustScrollBars();
}

void TKCustomHexEditor::WindowDestroying() {
  if (HasOption(eoDropFiles) && !Designing()) Host()->RegisterDropFiles(false);
  if (HasState(elCaretCreated)) {
    SetState(elCaretCreated, false);
    Host()->DestroyCaret();
  }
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
  const bool inside = p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
  if (HasState(elMouseSelecting) && !Host()->DragActive() && !inside)
    ScrollTowardPoint(p, true, false);
  else
    scrollTimer_.SetEnabled(false);
}

}  // namespace dhe
