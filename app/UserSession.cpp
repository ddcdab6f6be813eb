/*
 * Keeps the recent files, the last session's tabs and the reopen choice in settings_, which is
 * loaded once and written back whole after a change. The Open menu is built from it, while opening
 * files, read-only state, focus and notices go through callbacks_. CreateOpenMenu has to run
 * before FillOpenMenu or ShowOpenMenu, which use the pointers it sets. RememberSession records the
 * tabs and ReopenLastSession replays them; the latter does not look at the ReopenLastSession
 * setting, so the caller decides.
 */
#include "app/UserSession.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/DocumentView.h"
#include "app/OpenTabs.h"
#include "app/core/fileidentity.h"
#include "platform/system/kfilepath.h"

namespace app {

namespace {

// The error_code overload does not throw: a path that cannot be examined counts as missing, and so
// does a directory.
bool FileExists(const std::string& fileName) {
  std::error_code error;
  return std::filesystem::is_regular_file(dhe::Utf8Path(fileName), error);
}

// Menu captions take '&' as a mnemonic mark; a file name shows it as it is.
QString MenuText(const std::string& text) {
  // "a&b.bin" becomes "a&&b.bin", which the menu draws with a single '&'.
  QString shown = QString::fromStdString(text);
  shown.replace(QLatin1Char('&'), QLatin1String("&&"));
  return shown;
}

}  // namespace

// settings_ loads from the member because the parameter has been moved from; settingsFile_ must
// therefore be declared before settings_.
TUserSession::TUserSession(std::string settingsFile, TCallbacks callbacks)
    : settingsFile_(std::move(settingsFile)),
      callbacks_(std::move(callbacks)),
      settings_(LoadUserSettings(settingsFile_)) {}

void TUserSession::CreateOpenMenu(QWidget& window, QToolButton& openButton) {
  openButton_ = &openButton;
  openMenu_ = new QMenu(&window);
  openMenu_->setObjectName(QStringLiteral("OpenMenu"));
  // Filled each time it opens, so that a file removed meanwhile shows as missing.
  QObject::connect(openMenu_, &QMenu::aboutToShow, openMenu_, [this] { FillOpenMenu(); });
  // A click opens the file dialog as ever; holding the button down shows the recent files.
  openButton.setMenu(openMenu_);
  openButton.setPopupMode(QToolButton::DelayedPopup);
  // Owned by the window, not the menu, so that openMenu_->clear() takes it out without deleting it
  // and FillOpenMenu can add it again.
  reopenAction_ = new QAction(QStringLiteral("Reopen last session at start"), &window);
  reopenAction_->setObjectName(QStringLiteral("ReopenSessionAction"));
  reopenAction_->setCheckable(true);
  // Set before toggled is connected, so restoring the stored choice does not cause a save.
  reopenAction_->setChecked(settings_.ReopenLastSession);
  QObject::connect(reopenAction_, &QAction::toggled, reopenAction_, [this](bool on) {
    settings_.ReopenLastSession = on;
    SaveSettings();
  });
  FillOpenMenu();
}

void TUserSession::FillOpenMenu() {
  openMenu_->clear();
  if (settings_.RecentFiles.empty()) {
    QAction* none = openMenu_->addAction(QStringLiteral("No recent files"));
    none->setEnabled(false);
  }
  int n = 0;
  for (const std::string& name : settings_.RecentFiles) {
    ++n;
    const bool missing = !FileExists(name);
    // The tenth file gets the key 0 and the eleventh 1 again. The name is appended after arg() has
    // run, so a "%1" in it stays untouched.
    QString caption = QStringLiteral("&%1 ").arg(n % 10) + MenuText(name);
    if (missing) caption += QStringLiteral("  (missing)");
    QAction* action = openMenu_->addAction(caption);
    action->setObjectName(QStringLiteral("RecentFile%1").arg(n));
    action->setData(QString::fromStdString(name));
    // A missing file stays listed until the user clears the list: it may be on a disk not
    // plugged in. Choosing it tells why nothing opened.
    QObject::connect(action, &QAction::triggered, openMenu_, [this, name] { OpenRecentFile(name); });
  }
  openMenu_->addSeparator();
  QAction* clear = openMenu_->addAction(QStringLiteral("Clear recent files"));
  clear->setObjectName(QStringLiteral("ClearRecentFiles"));
  clear->setEnabled(!settings_.RecentFiles.empty());
  QObject::connect(clear, &QAction::triggered, openMenu_, [this] {
    // The last session is kept. The menu is not rebuilt here; its next opening does that.
    settings_.RecentFiles.clear();
    SaveSettings();
  });
  openMenu_->addAction(reopenAction_);
}

void TUserSession::ShowOpenMenu() {
  FillOpenMenu();
  // popup() returns at once; the choice arrives later through the actions' triggered signals.
  openMenu_->popup(openButton_->mapToGlobal(QPoint(0, openButton_->height())));
}

void TUserSession::OpenRecentFile(const std::string& fileName) {
  // Checked again because the file may have gone since the menu was filled.
  if (!FileExists(fileName)) {
    callbacks_.Notice("Missing: " + fileName);
    return;
  }
  callbacks_.Open(fileName);
}

void TUserSession::RememberRecentFile(const std::string& fileName) {
  AddRecentFile(settings_.RecentFiles, CanonicalFileName(fileName));
  SaveSettings();
}

void TUserSession::SaveSettings() {
  // After a failed save the change still holds in memory, and the next save writes it again.
  if (!SaveUserSettings(settingsFile_, settings_)) callbacks_.Notice("The settings could not be saved");
}

void TUserSession::RememberSession(const QTabWidget& strip, const TOpenTabs& tabs) {
  settings_.LastSession.clear();
  // currentIndex() is -1 when there are no tabs; 0 is stored instead.
  settings_.LastActiveTab = std::max(strip.currentIndex(), 0);
  for (int i = 0; i < strip.count(); ++i) {
    const TDocumentTab* document = tabs.DocumentOfPage(strip.widget(i));
    // Without a file name there is nothing to reopen by, so such tabs are left out.
    if (!document || document->Open->FileName().empty()) continue;
    TSessionTab tab;
    tab.FileName = CanonicalFileName(document->Open->FileName());
    // Just the first view's position is kept, so each document needs at least one view.
    tab.Caret = document->Views.front()->SelEnd().Index;
    tab.ReadOnly = document->Open->ReadOnly();
    settings_.LastSession.push_back(std::move(tab));
  }
  SaveSettings();
}

void TUserSession::ReopenLastSession(QTabWidget& strip, const TOpenTabs& tabs) {
  int missing = 0;
  // Iterates over a copy, because the callbacks run other code that may change settings_
  // meanwhile.
  const std::vector<TSessionTab> last = settings_.LastSession;
  for (const TSessionTab& tab : last) {
    if (!FileExists(tab.FileName)) {
      ++missing;
      continue;
    }
    callbacks_.Open(tab.FileName);
    // Relies on Open leaving the file's tab active.
    TDocumentTab* document = tabs.Active();
    if (!document) continue;
    if (tab.ReadOnly) callbacks_.SetReadOnly(*document, true);
    TKHexEditor& editor = *document->Views.front();
    // The file may have shrunk: a caret stored at 5000 lands at 1200 in a file of 1200 bytes.
    const std::int64_t caret = std::min(tab.Caret, editor.DataSize());
    // Equal start and end leave a caret with nothing selected; the scroll comes after, once the
    // caret is in place.
    editor.SetSelStart({caret, 0});
    editor.SetSelEnd({caret, 0});
    editor.ExecuteCommand(dhe::ecScrollCenter);
  }
  // With fewer tabs than before the index can be out of range, as 4 with three tabs; the current
  // tab then stays.
  if (settings_.LastActiveTab < strip.count()) strip.setCurrentIndex(settings_.LastActiveTab);
  callbacks_.FocusActiveView();
  // Missing files are counted and told in one notice at the end instead of one for each.
  if (missing > 0)
    callbacks_.Notice(missing == 1 ? "1 file of the last session was not found"
                                   : std::to_string(missing) + " files of the last session were not found");
}

}  // namespace app
