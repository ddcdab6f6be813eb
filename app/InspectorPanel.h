// The value inspector beside the bytes: what the bytes at the caret mean as each common type,
// with one byte-order switch. A number row can be typed into; the typed value is checked here
// and handed on as the bytes to write, or refused with its reason below the table.
#pragma once

#include <QFrame>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/core/valueinspector.h"

class QCheckBox;
class QLabel;
class QTableWidget;
class QTableWidgetItem;

namespace dhe {
class TKHexDocument;
}

namespace app {

class TInspectorPanel : public QFrame {
  Q_OBJECT

 public:
  explicit TInspectorPanel(QWidget* parent = nullptr);

  // The values of the bytes at offset, read through the document; none shows an empty table.
  // Runs on every caret move and edit: it reads at most 16 bytes and touches only cells whose
  // text changed.
  void ShowAt(const dhe::TKHexDocument* document, std::int64_t offset, bool readOnly);
  // How many times ShowAt ran: the window shows what one event changed once.
  std::uint64_t Refreshes() const { return refreshes_; }
  std::int64_t Offset() const { return offset_; }

  bool BigEndian() const;
  void SetBigEndian(bool value);

  // The row's value as shown; empty for a row the panel lacks.
  QString ValueText(TInspectorRow row) const;
  // What the user typed into a row, as when they edit its cell and press Return.
  void TypeValue(TInspectorRow row, const QString& text);

  // Asked to write a typed value's bytes at the offset shown; false when they could not be written.
  std::function<bool(std::int64_t offset, const std::string& bytes)> OnWrite;
  // The byte order was switched by the user.
  std::function<void(bool bigEndian)> OnByteOrderChanged;

  QCheckBox* BigEndianBox = nullptr;
  QTableWidget* Table = nullptr;
  QLabel* Message = nullptr;  // the reason the last typed value was refused

 private:
  void Refresh();
  void ItemEdited(QTableWidgetItem* item);

  const dhe::TKHexDocument* document_ = nullptr;
  std::int64_t offset_ = 0;
  std::uint64_t refreshes_ = 0;
  bool readOnly_ = false;
  bool filling_ = false;  // the panel itself is writing the cells
  std::vector<TInspectorValue> values_;
};

}  // namespace app
