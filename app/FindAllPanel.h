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

  // Starts a new search of the document, replacing the last one.
  void Start(std::shared_ptr<dhe::TKHexDocument> document, dhe::TKPattern pattern);
  void Cancel();
  // The document is closing: its list goes.
  void Forget(const dhe::TKHexDocument& document);

  // The run shown, or null.
  const TFindAllRun* Run() const { return run_.get(); }
  // Adds the matches among the bytes [from, to) of the document, as ranges to tint.
  void TintsOf(const dhe::TKHexDocument& document, std::int64_t from, std::int64_t to,
               std::vector<std::pair<std::int64_t, std::int64_t>>& ranges) const;

  // Told the document and the match a row stands for, when the user picks it.
  std::function<void(const std::shared_ptr<dhe::TKHexDocument>&, dhe::TKMatch)> OnPick;
  // Told whenever the matches shown change, so the views repaint their tints.
  std::function<void()> OnMatchesChanged;

  // Shows the count and the state of the run as they are now.
  void Refresh();

  QLabel* Summary = nullptr;
  QPushButton* CancelButton = nullptr;
  QTableView* Table = nullptr;

 private:
  void Tick();

  std::unique_ptr<TFindAllRun> run_;
  TMatchTableModel* model_ = nullptr;
  QTimer* ticker_ = nullptr;
};

}  // namespace app
