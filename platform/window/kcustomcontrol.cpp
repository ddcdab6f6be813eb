/*
 * Passes window requests to the attached host and drops them when there is none, while size,
 * colour and flags stay in the control's own fields. Attaching and detaching bracket the window's
 * life with WindowCreated and WindowDestroying. Changes reach a subclass through virtual hooks,
 * many of which do nothing or only repaint here. A counted update lock holds repaints back until
 * its last release.
 */
#include "platform/window/kcustomcontrol.h"

namespace dhe {

TKCustomControl::TKCustomControl() = default;

TKCustomControl::~TKCustomControl() {
  // The derived part is gone already; just let go of the window.
  host_ = nullptr;
}

void TKCustomControl::AttachHost(ControlHost* host) {
  if (host == host_) return;
  // The old window is let go in full first, so WindowDestroying still sees the old host and
  // WindowCreated the new one.
  if (host_) DetachHost();
  host_ = host;
  if (host_) WindowCreated();
}

void TKCustomControl::DetachHost() {
  if (!host_) return;
  // Runs while host_ is still set, so an override can still use the window, for example to destroy
  // its caret.
  WindowDestroying();
  host_ = nullptr;
}

void TKCustomControl::LockUpdate() { ++updateLock_; }

void TKCustomControl::UnlockUpdate() {
  if (updateLock_ <= 0) return;
  // Locks nest: after two LockUpdate calls the first unlock leaves 1 and does nothing, and the
  // second reaches 0 and notifies. Repaints dropped meanwhile are made up for by the one
  // Invalidate in UpdateUnlockedNotify.
  if (--updateLock_ == 0) UpdateUnlockedNotify();
}

void TKCustomControl::Invalidate() {
  if (host_ && updateLock_ == 0) host_->InvalidateWindow();
}

void TKCustomControl::PostLateUpdate() {
  // Unlike Invalidate, this goes through even while the update lock is held.
  if (host_) host_->PostLateUpdate();
}

void TKCustomControl::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  EnabledChanged();
}

void TKCustomControl::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  Invalidate();
}

void TKCustomControl::SetBounds(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  // The size is kept even so, and ClientWidth and ClientHeight answer with it once the host is
  // gone.
  if (!host_) return;  // a window reports its own client size
  ClientSizeChanged();
}

int TKCustomControl::ClientWidth() const { return host_ ? host_->ClientWidth() : width_; }
int TKCustomControl::ClientHeight() const { return host_ ? host_->ClientHeight() : height_; }

void TKCustomControl::SetColor(TKColor value) {
  if (value == color_) return;
  color_ = value;
  // A colour set explicitly ends following the parent; setting the colour it already has returns
  // earlier and leaves the flag alone.
  parentColor_ = false;
  Invalidate();
}

void TKCustomControl::SetCursor(TKCursor value) {
  cursor_ = value;
  if (host_) host_->SetCursor(value);
}

TKPrintPageSetup& TKCustomControl::PageSetup() {
  if (!pageSetup_) pageSetup_ = std::make_unique<TKPrintPageSetup>(*this);
  return *pageSetup_;
}

void TKCustomControl::Paint(Canvas&) {}
void TKCustomControl::MeasurePages(TKPrintMeasureData&) {}
void TKCustomControl::PaintPage() {}

void TKCustomControl::KeyDown(std::uint16_t& key, TKShiftState shift) {
  // The key goes by reference, so a handler can change it for the code that runs after this call.
  if (OnKeyDown) OnKeyDown(*this, key, shift);
}

void TKCustomControl::KeyPress(char32_t& key) {
  if (OnKeyPress) OnKeyPress(*this, key);
}

void TKCustomControl::MouseDown(TKMouseButton, TKShiftState, int, int) {}
void TKCustomControl::MouseMove(TKShiftState shift, int x, int y) {
  // The pointer's shape is left alone while a button is held, so it does not change in the middle
  // of a drag.
  if (!(shift & (ssLeft | ssRight | ssMiddle))) SetMouseCursorAt(x, y);
}
void TKCustomControl::MouseUp(TKMouseButton, TKShiftState, int, int) {}
bool TKCustomControl::MouseWheel(TKShiftState, int, TKPoint) { return false; }
void TKCustomControl::FocusGot() {}
void TKCustomControl::FocusLost() {}
void TKCustomControl::ScrollBarAction(TKScrollBarKind, TKScrollCode, int) {}
void TKCustomControl::SetMouseCursorAt(int, int) {}
void TKCustomControl::ClientSizeChanged() {}
void TKCustomControl::LateUpdate() {}
void TKCustomControl::SystemColorsChanged() { Invalidate(); }
std::string TKCustomControl::HintAt(int, int) const { return {}; }
bool TKCustomControl::GetReadableText(TKReadableText&) const { return false; }
void TKCustomControl::SetReadableSelection(int, int) {}
TKRect TKCustomControl::ReadableCharRect(int) const { return {}; }
int TKCustomControl::ReadableOffsetAt(TKPoint) const { return -1; }
void TKCustomControl::WindowCreated() {}
void TKCustomControl::WindowDestroying() {}
void TKCustomControl::UpdateUnlockedNotify() { Invalidate(); }
void TKCustomControl::EnabledChanged() { Invalidate(); }

}  // namespace dhe
