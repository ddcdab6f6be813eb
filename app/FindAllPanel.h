// The list of every match of a find-all: offset, length and a few bytes around each, over a
// count that runs while the search does. The search goes a slice at a time between events, so
// the window stays live, and can be cancelled, keeping what was found. A click on a row
// selects that match.
#pragma once

#include <QFrame>

#include <cstdint>
#include <functional>
#include <memory>

#include "app/core/findall.h"

class QLabel;
class QPushButton;
class QTableView;
class QTimer;

namespace app {

class TMatchTableModel;

class TFindAllPanel : public QFrame {
  Q_OBJECT

 public:
  explicit TFindAllPanel(QWidget* parent = nullptr);
  ~TFindAllPanel() override;

  // Shows a run (the active document's), and searches on while it runs; null for none. The run
  // belongs to its document: Show(nullptr) before it goes.
  void Show(TFindAllRun* run);
  void Cancel();

  // The run shown, or null.
  const TFindAllRun* Run() const { return run_; }

  // Told the document and the match a row stands for, when the user picks it.
  std::function<void(const std::shared_ptr<dhe::TKHexDocument>&, dhe::TKMatch)> OnPick;

  // Shows the count, the state of the run and its rows as they are now.
  void Refresh();

  QLabel* Summary = nullptr;
  QPushButton* CancelButton = nullptr;
  QTableView* Table = nullptr;

 private:
  void Tick();

  TFindAllRun* run_ = nullptr;
  TMatchTableModel* model_ = nullptr;
  QTimer* ticker_ = nullptr;
};

}  // namespace app
