// The parts of the main window's status bar: where the caret is, what is selected, the data
// size, insert or overwrite, and a short notice after an action that changed nothing visible.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <string>

class QLabel;
class QStatusBar;

namespace dhe {
class TKCustomHexEditor;
}

namespace app {

class TStatusLine : public QObject {
  Q_OBJECT

 public:
  explicit TStatusLine(QStatusBar* bar);

  // Shows the editor's caret, selection, size and mode; with no editor the bar is empty. Runs
  // on every caret move and edit, so it only formats a few short texts and touches a label
  // only when its text changes.
  void ShowEditor(const dhe::TKCustomHexEditor* editor);
  // How many times ShowEditor ran: the window shows what one event changed once.
  std::uint64_t Refreshes() const { return refreshes_; }
  // Shown until ClearNotice.
  void SetNotice(const std::string& text);
  void ClearNotice();

  // The texts as shown, parts separated by " | ", empty parts left out.
  QString Text() const;

  QLabel* Offset = nullptr;
  QLabel* Selection = nullptr;
  QLabel* Size = nullptr;
  QLabel* Mode = nullptr;
  QLabel* Access = nullptr;  // "Read-only" for a view that takes no edits
  QLabel* Notice = nullptr;

 private:
  static void SetPart(QLabel* label, const std::string& text, const char* spoken = nullptr);

  std::uint64_t refreshes_ = 0;
};

}  // namespace app
