// A control's window on the accessibility bus: a control that draws text of its own (the hex
// view) is given to screen readers as editable text, with its caret, its selection, the value at
// the caret and a description of it, and the events that tell a reader when any of them moved.
#pragma once

#include <QAccessibleWidget>
#include <QPointer>

#include "platform/window/kreadable.h"

namespace dhe {

class TQtControlHost;

// Installs, once, the factory that gives every control host this interface.
void InstallAccessibleControls();

class TQtAccessibleControl : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface,
                             public QAccessibleValueInterface {
 public:
  explicit TQtAccessibleControl(TQtControlHost* host);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  // QAccessibleEditableTextInterface: typing goes through the window's own key path.
  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

  // QAccessibleValueInterface: the byte at the caret, read only.
  QVariant currentValue() const override;
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return 255; }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }

 private:
  TQtControlHost* Host() const;
  TKReadableText Readable() const;
  void Select(int anchor, int caret);
  // Sends keys to the window as a person's keys arrive: through the application's filters.
  void SendKey(int key, const QString& text = {});
};

// What the bus last heard of a control, and the events that bring it up to date.
class TQtReadableEvents {
 public:
  explicit TQtReadableEvents(TQtControlHost* host) : host_(host) {}
  // Something may have moved: checked once, after the events being handled now.
  void Changed();

 private:
  void Tell();

  QPointer<TQtControlHost> host_;
  TKReadableText told_;
  bool toldAny_ = false;
  bool posted_ = false;
};

}  // namespace dhe
