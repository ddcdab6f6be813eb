// Two open documents side by side, compared: a view of each, which scroll together by the
// alignment, the differences tinted in both, a summary that fills in while the compare runs,
// keys to go from one difference to the next (F7, Shift+F7) and to copy one across (F8 to the
// right, Shift+F8 to the left), each copy one step of undo. Each side stays an ordinary editable
// document; closing the window leaves both documents open as they are.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/comparesession.h"

class QCheckBox;
class QLabel;
class QTimer;

namespace dhe {
class TQtControlHost;
}

namespace app {

class TKHexEditor;

class TCompareWindow : public QWidget {
  Q_OBJECT

 public:
  struct TSideOf {
    std::shared_ptr<dhe::TKHexDocument> Document;
    std::string FileName;
    bool ReadOnly = false;
  };
  // prepare gives each view the user's view settings; range, when given, is the part of each
  // document compared (two selections).
  TCompareWindow(TSideOf a, TSideOf b, dhe::TKCompareOptions options, std::optional<dhe::TKCompareRange> range,
                 const std::function<void(TKHexEditor&)>& prepare, QWidget* parent);
  ~TCompareWindow() override;

  TCompareSession& Session() { return *session_; }
  TKHexEditor& View(TCompareSession::TSide side) const;
  dhe::TQtControlHost* Host(TCompareSession::TSide side) const { return side == TCompareSession::TSide::A ? hostA_ : hostB_; }
  QLabel* Summary() const { return summary_; }
  // "Difference 3 of 12" once F7 or Shift+F7 went to one, until the differences change.
  QLabel* Position() const { return position_; }
  bool Involves(const dhe::TKHexDocument& document) const;
  // The views of the document follow its tab's read-only state.
  void SetReadOnly(const dhe::TKHexDocument& document, bool readOnly);

  // Byte against byte at the same offsets, never realigning (for files of a fixed layout), or
  // finding insertions and deletions: the compare starts again.
  void SetBytewise(bool bytewise);
  QCheckBox* BytewiseBox() const { return bytewise_; }

  void NextDifference();
  void PreviousDifference();
  // The difference at the caret of the view with the keyboard (or the left one), copied across.
  void CopyToRight();
  void CopyToLeft();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  dhe::TQtControlHost* AddSide(const TSideOf& side, const std::function<void(TKHexEditor&)>& prepare);
  TCompareSession::TSide ActiveSide() const;
  // Shows difference i in both views, selected.
  void ShowDifference(std::size_t i);
  // The other view's first line follows this one's by the alignment.
  void Follow(TCompareSession::TSide leader);
  void StepCompare();
  // Blank rows in each view where the other has bytes it has not, once the runs or line sizes changed.
  void LineUpRows();
  void CopyAcross(TCompareSession::TSide from);

  // What the rows were last lined up for.
  struct TRowsFor {
    std::uint64_t Revision;
    std::int32_t LineSizeA, LineSizeB;
    friend bool operator==(const TRowsFor&, const TRowsFor&) = default;
  };

  std::shared_ptr<dhe::TKHexDocument> documentA_, documentB_;
  std::optional<dhe::TKCompareRange> range_;
  std::unique_ptr<TCompareSession> session_;
  QCheckBox* bytewise_ = nullptr;
  dhe::TQtControlHost* hostA_ = nullptr;
  dhe::TQtControlHost* hostB_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* position_ = nullptr;
  QTimer* stepper_ = nullptr;
  bool following_ = false;
  std::optional<TRowsFor> rowsFor_;
};

}  // namespace app
