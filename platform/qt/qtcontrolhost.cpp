/*
 * Joins a toolkit-neutral control to a Qt scroll area: Qt events are translated and passed to the
 * control, and the control calls back to repaint, place its caret and set its scroll bars. The
 * control decides the scroll position; the bars report what the user asked for and are then placed
 * by it. The caret is kept here as a rectangle with its own blink timer and is drawn over the
 * finished paint. The painting_ flag ties these together, keeping caret calls made during a paint
 * from disturbing the blink.
 */
#include "platform/qt/qtcontrolhost.h"

#include <QVariant>

#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QToolTip>
#include <QWheelEvent>

#include "platform/qt/qtcanvas.h"
#include "platform/qt/qtcaret.h"
#include "platform/qt/qtkeys.h"

namespace dhe {

namespace {

// A scroll bar whose range is Min..Max with a page of Page lets the user reach the positions
// Min..Max - Page + 1; Qt counts its maximum as the last reachable position.
int QtMaximum(int min, int max, int page) {
  // Min 0, Max 99 and Page 10 give 90. A page of 0 reaches Max itself, and a page larger than the
  // range falls back to Min. The arithmetic is 64-bit because the limits may lie near the ends of
  // int.
  const std::int64_t last = page > 0 ? std::int64_t(max) - page + 1 : std::int64_t(max);
  return int(std::max<std::int64_t>(min, last));
}

// On false the button is left unset, so callers must return without reading it.
bool MouseButtonOf(Qt::MouseButton qt, TKMouseButton& button) {
  switch (qt) {
    case Qt::LeftButton: button = TKMouseButton::mbLeft; return true;
    case Qt::RightButton: button = TKMouseButton::mbRight; return true;
    case Qt::MiddleButton: button = TKMouseButton::mbMiddle; return true;
    default: return false;
  }
}

}  // namespace

TQtControlHost::TQtControlHost(std::unique_ptr<TKCustomControl> control, QWidget* parent)
    : QAbstractScrollArea(parent), control_(std::move(control)) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without tracking, Qt would report moves only while a button is held.
  viewport()->setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_InputMethodEnabled, false);
  for (const TKScrollBarKind kind : {sbHorizontal, sbVertical}) {
    QScrollBar* bar = Bar(kind);
    bar->setSingleStep(1);
    bar->setRange(0, 0);
    bar->installEventFilter(this);
    // actionTriggered arrives before the bar's value changes, which lets BarAction replace the
    // position Qt is about to take.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, kind](int action) { BarAction(kind, action); });
    connect(bar, &QAbstractSlider::sliderReleased, this, [this, kind] { BarReleased(kind); });
  }
  blinkTimer_.setParent(this);
  connect(&blinkTimer_, &QTimer::timeout, this, &TQtControlHost::Blink);
  // Attached after the bars and the timer are set up, since the control may use its host from here
  // on.
  control_->AttachHost(this);
  InstallAccessibleControls();
}

TQtControlHost::~TQtControlHost() {
  // Set first, so that FormUsable answers false to anything the control asks while it is let go.
  // The control is then destroyed here, while the viewport and the bars still exist.
  destroying_ = true;
  control_->DetachHost();
  control_.reset();
}

QScrollBar* TQtControlHost::Bar(TKScrollBarKind kind) const {
  return kind == sbHorizontal ? horizontalScrollBar() : verticalScrollBar();
}

// ---- Size and painting ----

int TQtControlHost::ClientWidth() const { return viewport()->width(); }
int TQtControlHost::ClientHeight() const { return viewport()->height(); }

void TQtControlHost::InvalidateWindow() {
  viewport()->update();
  readable_.Changed();
}

void TQtControlHost::PostLateUpdate() {
  if (lateUpdatePosted_) return;
  lateUpdatePosted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the call, so a request made from inside LateUpdate queues another round
        // instead of being lost. Requests made earlier share this one.
        lateUpdatePosted_ = false;
        control_->LateUpdate();
      },
      Qt::QueuedConnection);
}

void TQtControlHost::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  TQtCanvas canvas(painter, event->rect());
  // Reset by a destructor, so an exception from the control's Paint cannot leave the flag set and
  // freeze the blink.
  struct TPaintingFlag {
    bool& flag;
    explicit TPaintingFlag(bool& f) : flag(f) { flag = true; }
    ~TPaintingFlag() { flag = false; }
  } painting(painting_);
  control_->Paint(canvas);
  // Drawn after the control, because inverting works on the pixels already in the cells.
  if (CaretVisible() && caretBlinkOn_) PaintCaret(painter, caretRect_);
}

void TQtControlHost::resizeEvent(QResizeEvent*) { control_->ClientSizeChanged(); }

// ---- Caret ----

void TQtControlHost::RepaintCaret() {
  if (!caretRect_.isEmpty()) viewport()->update(caretRect_);
}

void TQtControlHost::RestartBlink() {
  caretBlinkOn_ = true;
  // The flash time covers one whole on-and-off cycle, so 1000 ms means a toggle every 500 ms. Zero
  // or less means a steady caret, and the timer stays off.
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (CaretVisible() && flash > 0)
    blinkTimer_.start(flash / 2);
  else
    blinkTimer_.stop();
}

void TQtControlHost::Blink() {
  caretBlinkOn_ = !caretBlinkOn_;
  RepaintCaret();
}

// The new caret starts hidden until ShowCaret. The old rectangle is repainted before its size
// changes, or the part outside the new one would stay on screen.
void TQtControlHost::CreateCaret(int width, int height) {
  if (CaretVisible()) RepaintCaret();
  caretExists_ = true;
  caretVisible_ = false;
  caretRect_.setSize(QSize(std::max(width, 0), std::max(height, 0)));
  readable_.Changed();
  RestartBlink();
}

void TQtControlHost::DestroyCaret() {
  if (CaretVisible()) RepaintCaret();
  caretExists_ = false;
  caretVisible_ = false;
  blinkTimer_.stop();
}

void TQtControlHost::SetCaretPos(int x, int y) {
  // Setting the same position again must not restart the blink.
  if (caretRect_.topLeft() == QPoint(x, y)) return;
  // Two repaints are needed: this one clears the old place, and the one after the move draws the
  // new.
  if (CaretVisible()) RepaintCaret();
  caretRect_.moveTopLeft(QPoint(x, y));
  readable_.Changed();
  if (!CaretVisible()) return;
  RepaintCaret();
  if (!painting_) RestartBlink();
}

void TQtControlHost::ShowCaret() {
  if (!caretExists_ || caretVisible_) return;
  caretVisible_ = true;
  // The paint hides and shows the caret around its drawing; that must not restart the blink.
  if (painting_) return;
  RestartBlink();
  RepaintCaret();
}

void TQtControlHost::HideCaret() {
  if (!caretVisible_) return;
  caretVisible_ = false;
  if (painting_) return;
  blinkTimer_.stop();
  RepaintCaret();
}

// ---- Scroll bars ----

void TQtControlHost::SetScrollBarVisible(TKScrollBarKind kind, bool visible) {
  if (bars_[kind].Visible == visible) return;
  bars_[kind].Visible = visible;
  const Qt::ScrollBarPolicy policy = visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (kind == sbHorizontal)
    setHorizontalScrollBarPolicy(policy);
  else
    setVerticalScrollBarPolicy(policy);
}

void TQtControlHost::SetScrollBarRange(TKScrollBarKind kind, int min, int max, int page) {
  TBarState& state = bars_[kind];
  state.Min = min;
  state.Max = std::max(min, max);
  // The page is held between 0 and the number of positions: for 0..99 a page of 500 becomes 100,
  // which leaves the bar nothing to scroll. The count is taken in 64 bits because a full int range
  // would overflow.
  state.Page = int(std::clamp<std::int64_t>(page, 0, std::int64_t(state.Max) - state.Min + 1));
  QScrollBar* bar = Bar(kind);
  bar->setRange(min, QtMaximum(state.Min, state.Max, state.Page));
  bar->setPageStep(state.Page);
}

// setValue does not emit actionTriggered, so placing the bar from the control does not come back
// as a scroll action.
void TQtControlHost::SetScrollBarPos(TKScrollBarKind kind, int pos) { Bar(kind)->setValue(pos); }

TKScrollBarInfo TQtControlHost::ScrollBar(TKScrollBarKind kind) const {
  const QScrollBar* bar = Bar(kind);
  TKScrollBarInfo info;
  info.Min = bars_[kind].Min;
  info.Max = bars_[kind].Max;
  info.Page = bars_[kind].Page;
  info.Pos = bar->value();
  // While a bar action is handled the two differ: the value is still the old position and the
  // slider position is the requested one.
  info.TrackPos = bar->sliderPosition();
  info.Visible = bars_[kind].Visible;
  return info;
}

void TQtControlHost::BarAction(TKScrollBarKind kind, int action) {
  QScrollBar* bar = Bar(kind);
  TKScrollCode code = skLineUp;
  int pos = bar->sliderPosition();
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = skLineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = skLineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = skPageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = skPageDown; break;
    // A move with the slider held down is a drag in progress; any other move is a finished jump.
    case QAbstractSlider::SliderMove: code = bar->isSliderDown() ? skThumbTrack : skThumbPosition; break;
    case QAbstractSlider::SliderToMinimum: code = skThumbPosition; pos = bar->minimum(); break;
    case QAbstractSlider::SliderToMaximum: code = skThumbPosition; pos = bar->maximum(); break;
    default: return;
  }
  // The control places the bar itself. Line and page steps leave the thumb where it is; for a
  // thumb position the control reads the target as the track position.
  bar->setSliderPosition(code == skThumbPosition || code == skThumbTrack ? pos : bar->value());
  // When the handler returns, Qt takes the slider position as the bar's value, so a position the
  // control sets during this call is the one that stays.
  control_->ScrollBarAction(kind, code, pos);
}

void TQtControlHost::BarReleased(TKScrollBarKind kind) {
  // Ends a drag: the moves before it were sent as skThumbTrack, and this gives the control the
  // final position.
  control_->ScrollBarAction(kind, skThumbPosition, Bar(kind)->sliderPosition());
}

bool TQtControlHost::viewportEvent(QEvent* event) {
  // A pointer resting over the bytes shows what the control has to say about them.
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const std::string hint = control_->HintAt(help->pos().x(), help->pos().y());
    if (hint.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), QString::fromUtf8(hint.data(), qsizetype(hint.size())), viewport());
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

bool TQtControlHost::eventFilter(QObject* watched, QEvent* event) {
  // The wheel over a scroll bar scrolls the view as it does over the view itself.
  if (event->type() == QEvent::Wheel && (watched == horizontalScrollBar() || watched == verticalScrollBar())) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    return true;
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

// ---- Cursor, mouse, wheel ----

void TQtControlHost::SetCursor(TKCursor cursor) {
  switch (cursor) {
    case crIBeam: viewport()->setCursor(Qt::IBeamCursor); break;
    case crHandPoint: viewport()->setCursor(Qt::PointingHandCursor); break;
    default: viewport()->setCursor(Qt::ArrowCursor); break;
  }
}

TKPoint TQtControlHost::MousePos() const {
  // The result can be negative or beyond the client size when the pointer is outside the viewport.
  const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
  return {p.x(), p.y()};
}

void TQtControlHost::MouseButtonDown(QMouseEvent* event, TKShiftState extra) {
  TKMouseButton button;
  if (!MouseButtonOf(event->button(), button)) return;
  const QPoint p = event->position().toPoint();
  control_->MouseDown(button, MouseShiftStateOf(event->modifiers(), event->buttons()) | extra, p.x(), p.y());
}

void TQtControlHost::mousePressEvent(QMouseEvent* event) { MouseButtonDown(event, 0); }

// Qt sends the second press of a double click as this event in place of a press, so it must reach
// MouseDown too, marked with ssDouble.
void TQtControlHost::mouseDoubleClickEvent(QMouseEvent* event) { MouseButtonDown(event, ssDouble); }

void TQtControlHost::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  control_->MouseMove(MouseShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TQtControlHost::mouseReleaseEvent(QMouseEvent* event) {
  TKMouseButton button;
  if (!MouseButtonOf(event->button(), button)) return;
  const QPoint p = event->position().toPoint();
  // buttons() no longer includes the button just released, whereas on a press it includes the one
  // just pressed.
  control_->MouseUp(button, MouseShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TQtControlHost::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // A purely horizontal turn is left for the parent widget.
  if (delta == 0) {
    event->ignore();
    return;
  }
  // The event may have come through the filter from a scroll bar, whose local coordinates are not
  // the viewport's; the global point is right for both.
  const QPoint p = viewport()->mapFromGlobal(event->globalPosition().toPoint());
  if (control_->MouseWheel(ShiftStateOf(event->modifiers()), delta, TKPoint{p.x(), p.y()}))
    event->accept();
  else
    event->ignore();
}

void TQtControlHost::contextMenuEvent(QContextMenuEvent* event) {
  if (!popupMenu_) {
    event->ignore();
    return;
  }
  // The menu's items find the control they were opened on through this property.
  popupMenu_->setProperty("PopupComponent", QVariant::fromValue(static_cast<QObject*>(this)));
  // popup returns at once, so the property above has to be in place before the menu opens.
  popupMenu_->popup(event->globalPos());
  event->accept();
}

// ---- Keys and focus ----

bool TQtControlHost::event(QEvent* event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
    control_->SystemColorsChanged();

  // Keys such as Tab and the arrows belong to the control; Qt must not take them for shortcuts.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Accepting the override makes Qt deliver the key as an ordinary press. Combinations with Ctrl
    // or Alt are left alone, so menu shortcuts keep working.
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && VirtualKeyOf(key->key()) != 0) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void TQtControlHost::keyPressEvent(QKeyEvent* event) {
  // Every character goes to the control, which knows the character set it can take them in.
  const std::u32string typed = TypedCharacters(event->text(), event->modifiers(), 0x10FFFF);
  // Every press reaches the key hook, with 0 for a key that has no code: only the character of
  // the very key that ran a command may be swallowed.
  std::uint16_t key = VirtualKeyOf(event->key());
  // The key comes before its characters, so the control can act on the press first. One press may
  // carry several characters or none.
  control_->KeyDown(key, ShiftStateOf(event->modifiers()));
  for (char32_t ch : typed) control_->KeyPress(ch);
  event->accept();
}

bool TQtControlHost::Focused() const { return hasFocus(); }

void TQtControlHost::SetFocus() { setFocus(Qt::OtherFocusReason); }

void TQtControlHost::focusInEvent(QFocusEvent* event) {
  // The base class handles the change first, so the control is told once Qt's own focus work is
  // done; losing focus follows the same order.
  QAbstractScrollArea::focusInEvent(event);
  control_->FocusGot();
}

void TQtControlHost::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  control_->FocusLost();
}

bool TQtControlHost::FormUsable() const {
  const QWidget* form = window();
  return !destroying_ && form && form->isVisible() && form->isEnabled();
}

bool TQtControlHost::FormActive() const {
  const QWidget* form = window();
  // A window remembers its focus widget while inactive, so both tests are needed.
  return form && form->isActiveWindow() && form->focusWidget() == this;
}

void TQtControlHost::RegisterDropFiles(bool accept) { setAcceptDrops(accept); }

}  // namespace dhe
