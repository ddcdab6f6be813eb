// What the program keeps of the user's between runs: the settings file with the files opened
// lately (under the Open button), whether and which tabs of the last session open again, and
// the view preferences.
#pragma once

#include <functional>
#include <string>

#include "app/core/usersettings.h"

class QAction;
class QMenu;
class QTabWidget;
class QToolButton;
class QWidget;

namespace app {

class TOpenTabs;
struct TDocumentTab;

class TUserSession {
 public:
  struct TCallbacks {
    std::function<void(const std::string& fileName)> Open;
    // A line for the status bar.
    std::function<void(const std::string& text)> Notice;
    std::function<void(TDocumentTab& tab, bool readOnly)> SetReadOnly;
    std::function<void()> FocusActiveView;
  };

  // Reads the settings kept in the file, or the defaults.
  TUserSession(std::string settingsFile, TCallbacks callbacks);

  const TUserSettings& Settings() const { return settings_; }
  TUserSettings& Settings() { return settings_; }
  // Writes the whole file; a failure is a notice.
  void SaveSettings();

  // The menu of recent files under the Open button, with the choice to reopen the last session.
  void CreateOpenMenu(QWidget& window, QToolButton& openButton);
  QMenu* OpenMenu() const { return openMenu_; }
  QAction* ReopenSessionAction() const { return reopenAction_; }
  void ShowOpenMenu();  // at the Open button
  void OpenRecentFile(const std::string& fileName);
  // Listed by the name the file is kept under, as its marks are: each file once, by any name.
  void RememberRecentFile(const std::string& fileName);

  // The open tabs in the strip's order, with their carets and read-only state, and which is active.
  void RememberSession(const QTabWidget& strip, const TOpenTabs& tabs);
  void ReopenLastSession(QTabWidget& strip, const TOpenTabs& tabs);

 private:
  void FillOpenMenu();

  std::string settingsFile_;
  TCallbacks callbacks_;
  TUserSettings settings_;
  QMenu* openMenu_ = nullptr;
  QToolButton* openButton_ = nullptr;
  QAction* reopenAction_ = nullptr;
};

}  // namespace app
