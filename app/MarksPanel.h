// The marks of the active document as a list: name, where, how long, note. A click selects a
// mark's bytes; names and notes are edited in place (F2 or a double-click), the colour from the
// Colour button's menu, Delete removes; marks go out to and come in from JSON files.
#pragma once

#include <QFrame>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "editor/document/khexdocument.h"
#include "editor/document/kmarkset.h"

class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;

namespace app {

class TMarkTableModel;

// The colours a mark can take, as 0xRRGGBB with their names.
struct TMarkColor {
  const char* Name;
  std::uint32_t Rgb;
};
extern const TMarkColor kMarkColors[8];

class TMarksPanel : public QFrame, private dhe::TKHexDocumentListener {
  Q_OBJECT

 public:
  explicit TMarksPanel(QWidget* parent = nullptr);
  ~TMarksPanel() override;

  // The document whose marks show; null for none.
  void SetDocument(std::shared_ptr<dhe::TKHexDocument> document);
  const std::shared_ptr<dhe::TKHexDocument>& Document() const { return document_; }
  // Starts editing the name of the mark with this id (after Ctrl+B made it).
  void EditName(std::uint64_t id);
  // The marks as listed, by start.
  const std::vector<dhe::TKMark>& Shown() const;
  // The mark of the current row, or none.
  std::uint64_t CurrentId() const;
  void SetColorOfCurrent(std::uint32_t rgb);
  void RemoveCurrent();
  // Shows the marks as they are now.
  void Refresh();

  // Told the mark a row stands for, when the user picks it.
  std::function<void(const dhe::TKMark&)> OnPick;
  // The export and import buttons: the window asks for the file.
  std::function<void()> OnExport;
  std::function<void()> OnImport;
  // The name EditName asked for is typed (or given up): the keys may go back to the bytes.
  std::function<void()> OnNamed;
  // A mark of the document shown was added, changed or removed.
  std::function<void()> OnMarksChanged;

  QLabel* Summary = nullptr;
  QPushButton* ColorButton = nullptr;
  QMenu* ColorMenu = nullptr;
  QPushButton* RemoveButton = nullptr;
  QPushButton* ExportButton = nullptr;
  QPushButton* ImportButton = nullptr;
  QTableView* Table = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void DocumentChanged(const dhe::TKByteChange& change, bool replaced) override;
  void MarksChanged() override;
  void RefreshSoon();

  std::shared_ptr<dhe::TKHexDocument> document_;
  TMarkTableModel* model_ = nullptr;
  QTimer* refresh_ = nullptr;
  bool naming_ = false;  // EditName's editor is open
};

}  // namespace app
