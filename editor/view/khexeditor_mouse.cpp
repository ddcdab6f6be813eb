// The mouse, the wheel, the mouse cursor, focus and the scroll bars.
#include "editor/view/khexeditor.h"

namespace dhe {

void TKCustomHexEditor::FocusIfPossible() {
  if (HandleAllocated() && Host()->FormUsable() && Visible() && Enabled()) Host()->SetFocus();
}

void TKCustomHexEditor::MouseDown(TKMouseButton button, TKShiftState shift, int x, int y) {
  TKCustomControl::MouseDown(button, shift, x, y);
  if (button != TKMouseButton::mbLeft || (shift & ssDouble) || !Enabled()) return;
  FocusIfPossible();
  TKPoint point{x, y};
  if (ExecuteCommand((shift & ssShift) ? ecSelGotoXY : ecGotoXY, &point)) SetState(elMouseSelecting, true);
}

void TKCustomHexEditor::MouseMove(TKShiftState shift, int x, int y) {
  TKCustomControl::MouseMove(shift, x, y);
  if (!HasState(elMouseSelecting)) return;
  const TKPoint point{x, y};
  const TKRect r = CellsRect();
  if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
    MoveCaretToPoint(point, false);
  else if (!scrollTimer_.Enabled())
    ScrollTowardPoint(point, true, false);
}

void TKCustomHexEditor::MouseUp(TKMouseButton button, TKShiftState shift, int x, int y) {
  TKCustomControl::MouseUp(button, shift, x, y);
  SetState(elMouseSelecting, false);  // the timer stops itself at its next tick
}

bool TKCustomHexEditor::MouseWheel(TKShiftState shift, int delta, TKPoint pos) {
  if (TKCustomControl::MouseWheel(shift, delta, pos)) return true;
  const std::int64_t lines = (shift & ssCtrl) ? VisibleLines() : 3;
  wheelAccumulator_ += delta;
  const std::int32_t notches = wheelAccumulator_ / 120;
  wheelAccumulator_ %= 120;
  ScrollBy(0, -notches * lines, true);
  return true;
}

void TKCustomHexEditor::FocusGot() {
  TKCustomControl::FocusGot();
  ExecuteCommand(ecGotFocus);
}

void TKCustomHexEditor::FocusLost() {
  TKCustomControl::FocusLost();
  ExecuteCommand(ecLostFocus);
}

void TKCustomHexEditor::ScrollBarAction(TKScrollBarKind bar, TKScrollCode code, int pos) {
  FocusIfPossible();
  ScrollTo(bar, code, pos, true);
}

void TKCustomHexEditor::SetMouseCursorAt(int x, int y) {
  TKHexEditorArea area = eaNone;
  TKHexEditorSelection sel;
  PointToSelection(sel, {x, y}, false, area);
  TKCursor cursor = crDefault;
  if (x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight()) {
    if (area == eaAddress)
      cursor = settings_.AddressCursor;
    else if (area == eaDigits || area == eaText)
      cursor = crIBeam;
  }
  SetCursor(cursor);
}

void TKCustomHexEditor::UpdateMouseCursor() {
  if (!HandleAllocated()) return;
  const TKPoint p = Host()->MousePos();
  SetMouseCursorAt(int(p.X), int(p.Y));
}

}  // namespace dhe
