#include "platform/qt/qtaccessiblecontrol.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

#include "platform/qt/qtcontrolhost.h"

namespace dhe {

namespace {

QString ToQString(const std::u16string& text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

QAccessibleInterface* ControlFactory(const QString& className, QObject* object) {
  if (className != QLatin1String(TQtControlHost::staticMetaObject.className())) return nullptr;
  auto* host = qobject_cast<TQtControlHost*>(object);
  TKReadableText probe;
  if (!host || !host->Control().GetReadableText(probe)) return nullptr;
  return new TQtAccessibleControl(host);  // Qt's cache owns the interface
}

}  // namespace

void InstallAccessibleControls() {
  static const bool installed = [] {
    QAccessible::installFactory(ControlFactory);
    return true;
  }();
  (void)installed;
}

// ---- The interface ----

TQtAccessibleControl::TQtAccessibleControl(TQtControlHost* host)
    : QAccessibleWidget(host, QAccessible::EditableText) {}

TQtControlHost* TQtAccessibleControl::Host() const { return static_cast<TQtControlHost*>(widget()); }

TKReadableText TQtAccessibleControl::Readable() const {
  TKReadableText r;
  Host()->Control().GetReadableText(r);
  return r;
}

void* TQtAccessibleControl::interface_cast(QAccessible::InterfaceType type) {
  switch (type) {
    case QAccessible::TextInterface: return static_cast<QAccessibleTextInterface*>(this);
    case QAccessible::EditableTextInterface: return static_cast<QAccessibleEditableTextInterface*>(this);
    case QAccessible::ValueInterface: return static_cast<QAccessibleValueInterface*>(this);
    default: return QAccessibleWidget::interface_cast(type);
  }
}

QString TQtAccessibleControl::text(QAccessible::Text t) const {
  switch (t) {
    case QAccessible::Name: {
      const QString name = widget()->accessibleName();
      return name.isEmpty() ? QStringLiteral("Hex view") : name;
    }
    case QAccessible::Description:
    case QAccessible::Value: return QString::fromStdString(Readable().CaretDescription);
    default: return QAccessibleWidget::text(t);
  }
}

QAccessible::State TQtAccessibleControl::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.multiLine = true;
  s.selectableText = true;
  s.readOnly = Readable().ReadOnly;
  s.editable = !s.readOnly;
  return s;
}

// ---- Text ----

void TQtAccessibleControl::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (selectionIndex != 0) return;
  const TKReadableText r = Readable();
  if (r.Anchor == r.Caret) return;
  *startOffset = std::min(r.Anchor, r.Caret);
  *endOffset = std::max(r.Anchor, r.Caret);
}

int TQtAccessibleControl::selectionCount() const {
  const TKReadableText r = Readable();
  return r.Anchor == r.Caret ? 0 : 1;
}

void TQtAccessibleControl::Select(int anchor, int caret) {
  const int count = characterCount();
  Host()->Control().SetReadableSelection(std::clamp(anchor, 0, count), std::clamp(caret, 0, count));
}

void TQtAccessibleControl::addSelection(int startOffset, int endOffset) { Select(startOffset, endOffset); }

void TQtAccessibleControl::removeSelection(int selectionIndex) {
  if (selectionIndex != 0) return;
  const int caret = cursorPosition();
  Select(caret, caret);
}

void TQtAccessibleControl::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex == 0) Select(startOffset, endOffset);
}

int TQtAccessibleControl::cursorPosition() const { return Readable().Caret; }

void TQtAccessibleControl::setCursorPosition(int position) { Select(position, position); }

QString TQtAccessibleControl::text(int startOffset, int endOffset) const {
  const QString all = ToQString(Readable().Text);
  startOffset = std::clamp(startOffset, 0, int(all.size()));
  endOffset = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, startOffset, int(all.size()));
  return all.mid(startOffset, endOffset - startOffset);
}

int TQtAccessibleControl::characterCount() const { return int(Readable().Text.size()); }

QRect TQtAccessibleControl::characterRect(int offset) const {
  const TKRect r = Host()->Control().ReadableCharRect(offset);
  const QPoint topLeft = Host()->viewport()->mapToGlobal(QPoint(r.Left, r.Top));
  return {topLeft, QSize(r.Width(), r.Height())};
}

int TQtAccessibleControl::offsetAtPoint(const QPoint& point) const {
  const QPoint local = Host()->viewport()->mapFromGlobal(point);
  return Host()->Control().ReadableOffsetAt({local.x(), local.y()});
}

void TQtAccessibleControl::scrollToSubstring(int startIndex, int) { Select(startIndex, startIndex); }

QString TQtAccessibleControl::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = std::max(offset, characterCount());
  return {};
}

// ---- Editing ----

void TQtAccessibleControl::SendKey(int key, const QString& text) {
  QWidget* target = Host();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &release);
}

void TQtAccessibleControl::deleteText(int startOffset, int endOffset) {
  Select(startOffset, endOffset);
  if (selectionCount() > 0) SendKey(Qt::Key_Delete);
}

void TQtAccessibleControl::insertText(int offset, const QString& text) {
  setCursorPosition(offset);
  for (const QChar ch : text) SendKey(0, QString(ch));
}

void TQtAccessibleControl::replaceText(int startOffset, int endOffset, const QString& text) {
  deleteText(startOffset, endOffset);
  for (const QChar ch : text) SendKey(0, QString(ch));
}

QVariant TQtAccessibleControl::currentValue() const {
  const int value = Readable().Value;
  return value < 0 ? QVariant() : QVariant(value);
}

// ---- Events ----

void TQtReadableEvents::Changed() {
  if (posted_ || !QAccessible::isActive() || !host_) return;
  posted_ = true;
  QMetaObject::invokeMethod(
      host_, [this] {
        posted_ = false;
        Tell();
      },
      Qt::QueuedConnection);
}

void TQtReadableEvents::Tell() {
  if (!host_ || !QAccessible::isActive()) return;
  TKReadableText now;
  if (!host_->Control().GetReadableText(now) || now == told_) return;
  const TKReadableText before = told_;
  const bool first = !toldAny_;
  told_ = now;
  toldAny_ = true;
  QObject* object = host_;
  // The first time, the reader reads the text itself: only where the caret is is news.
  if (now.Text != before.Text && !first) {
    // The least span that changed: a typed byte changes a few units, a scroll most of them.
    std::size_t head = 0;
    while (head < now.Text.size() && head < before.Text.size() && now.Text[head] == before.Text[head]) ++head;
    std::size_t tail = 0;
    while (tail < now.Text.size() - head && tail < before.Text.size() - head &&
           now.Text[now.Text.size() - 1 - tail] == before.Text[before.Text.size() - 1 - tail])
      ++tail;
    const QString removed = ToQString(before.Text.substr(head, before.Text.size() - head - tail));
    const QString inserted = ToQString(now.Text.substr(head, now.Text.size() - head - tail));
    QAccessibleTextUpdateEvent update(object, int(head), removed, inserted);
    QAccessible::updateAccessibility(&update);
  }
  const auto low = [](const TKReadableText& r) { return std::min(r.Anchor, r.Caret); };
  const auto high = [](const TKReadableText& r) { return std::max(r.Anchor, r.Caret); };
  const bool selected = now.Anchor != now.Caret, wasSelected = before.Anchor != before.Caret;
  if ((selected || wasSelected) && (low(now) != low(before) || high(now) != high(before))) {
    QAccessibleTextSelectionEvent selection(object, selected ? low(now) : -1, selected ? high(now) : -1);
    selection.setCursorPosition(now.Caret);
    QAccessible::updateAccessibility(&selection);
  }
  if (now.Caret != before.Caret || now.Text != before.Text) {
    QAccessibleTextCursorEvent cursor(object, now.Caret);
    QAccessible::updateAccessibility(&cursor);
  }
  if (now.Value != before.Value) {
    QAccessibleValueChangeEvent value(object, now.Value < 0 ? QVariant() : QVariant(now.Value));
    QAccessible::updateAccessibility(&value);
  }
  if (now.CaretDescription != before.CaretDescription) {
    QAccessibleEvent description(object, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
  }
  if (now.ReadOnly != before.ReadOnly) {
    QAccessible::State changed;
    changed.readOnly = true;
    changed.editable = true;
    QAccessibleStateChangeEvent state(object, changed);
    QAccessible::updateAccessibility(&state);
  }
}

}  // namespace dhe
