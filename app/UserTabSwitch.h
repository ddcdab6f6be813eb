// Tells apart a tab switch the user makes (a click, the wheel or a key on the tab strip) from one
// the program makes (opening a file, closing a tab): only the first is reported.
#pragma once

#include <QObject>

class QTabWidget;

namespace app {

class TUserTabSwitch : public QObject {
  Q_OBJECT

 public:
  explicit TUserTabSwitch(QTabWidget* tabs);

 signals:
  // The user made another tab the active one.
  void Switched();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CurrentChanged();

  QTabWidget* tabs_;
  // Set while the user's input reaches the tab strip; a change of tab meanwhile is theirs.
  bool userInput_ = false;
};

}  // namespace app
