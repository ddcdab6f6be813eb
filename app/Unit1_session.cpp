// The files opened lately (under the Open button), the tabs of the last session, and tabs that
// are read-only: those of files the user may not write, and those the user made so.
#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include <filesystem>
#include <system_error>

#include "app/DocumentView.h"
#include "app/StatusLine.h"
#include "app/Unit1.h"
#include "app/core/fileidentity.h"
#include "platform/qt/qtcontrolhost.h"
#include "platform/system/kfilepath.h"
#include "platform/system/kfilewrite.h"

namespace app {

namespace {

bool FileExists(const std::string& fileName) {
  std::error_code error;
  return std::filesystem::is_regular_file(dhe::Utf8Path(fileName), error);
}

// Menu captions take '&' as a mnemonic mark; a file name shows it as it is.
QString MenuText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QLatin1Char('&'), QLatin1String("&&"));
  return shown;
}

}  // namespace

void TForm1::CreateOpenMenu() {
  OpenMenu = new QMenu(this);
  OpenMenu->setObjectName(QStringLiteral("OpenMenu"));
  // Filled each time it opens, so that a file removed meanwhile shows as missing.
  connect(OpenMenu, &QMenu::aboutToShow, this, [this] { FillOpenMenu(); });
  // A click opens the file dialog as ever; holding the button down shows the recent files.
  SpeedButton1->setMenu(OpenMenu);
  SpeedButton1->setPopupMode(QToolButton::DelayedPopup);
  ReopenSessionAction = new QAction(QStringLiteral("Reopen last session at start"), this);
  ReopenSessionAction->setObjectName(QStringLiteral("ReopenSessionAction"));
  ReopenSessionAction->setCheckable(true);
  ReopenSessionAction->setChecked(settings_.ReopenLastSession);
  connect(ReopenSessionAction, &QAction::toggled, this, [this](bool on) {
    settings_.ReopenLastSession = on;
    SaveSettings();
  });
  FillOpenMenu();
}

void TForm1::FillOpenMenu() {
  OpenMenu->clear();
  if (settings_.RecentFiles.empty()) {
    QAction* none = OpenMenu->addAction(QStringLiteral("No recent files"));
    none->setEnabled(false);
  }
  int n = 0;
  for (const std::string& name : settings_.RecentFiles) {
    ++n;
    const bool missing = !FileExists(name);
    QString caption = QStringLiteral("&%1 ").arg(n % 10) + MenuText(name);
    if (missing) caption += QStringLiteral("  (missing)");
    QAction* action = OpenMenu->addAction(caption);
    action->setObjectName(QStringLiteral("RecentFile%1").arg(n));
    action->setData(QString::fromStdString(name));
    // A missing file stays listed until the user clears the list: it may be on a disk not
    // plugged in. Choosing it tells why nothing opened.
    connect(action, &QAction::triggered, this, [this, name] { OpenRecentFile(name); });
  }
  OpenMenu->addSeparator();
  QAction* clear = OpenMenu->addAction(QStringLiteral("Clear recent files"));
  clear->setObjectName(QStringLiteral("ClearRecentFiles"));
  clear->setEnabled(!settings_.RecentFiles.empty());
  connect(clear, &QAction::triggered, this, [this] {
    settings_.RecentFiles.clear();
    SaveSettings();
  });
  OpenMenu->addAction(ReopenSessionAction);
}

void TForm1::ShowOpenMenu() {
  FillOpenMenu();
  OpenMenu->popup(SpeedButton1->mapToGlobal(QPoint(0, SpeedButton1->height())));
}

void TForm1::OpenRecentFile(const std::string& fileName) {
  if (!FileExists(fileName)) {
    StatusLine->SetNotice("Missing: " + fileName);
    return;
  }
  OpenFile(fileName);
}

void TForm1::RememberRecentFile(const std::string& fileName) {
  // Listed by the name the file is kept under, as its marks are: each file once, by any name.
  AddRecentFile(settings_.RecentFiles, CanonicalFileName(fileName));
  SaveSettings();
}

void TForm1::SaveSettings() {
  if (!SaveUserSettings(settingsFile_, settings_)) StatusLine->SetNotice("The settings could not be saved");
}

void TForm1::RememberSession() {
  settings_.LastSession.clear();
  settings_.LastActiveTab = std::max(PC->currentIndex(), 0);
  for (int i = 0; i < PC->count(); ++i) {
    const TDocumentTab* document = DocumentOfPage(PC->widget(i));
    if (!document || document->Open->FileName().empty()) continue;
    TSessionTab tab;
    tab.FileName = CanonicalFileName(document->Open->FileName());
    tab.Caret = document->Views.front()->SelEnd().Index;
    tab.ReadOnly = document->Open->ReadOnly();
    settings_.LastSession.push_back(std::move(tab));
  }
  SaveSettings();
}

void TForm1::ReopenLastSession() {
  int missing = 0;
  const std::vector<TSessionTab> tabs = settings_.LastSession;
  for (const TSessionTab& tab : tabs) {
    if (!FileExists(tab.FileName)) {
      ++missing;
      continue;
    }
    OpenFile(tab.FileName);
    TDocumentTab* document = DocumentOfPage(PC->currentWidget());
    if (!document) continue;
    if (tab.ReadOnly) SetReadOnly(*document, true);
    TKHexEditor& editor = *document->Views.front();
    const std::int64_t caret = std::min(tab.Caret, editor.DataSize());
    editor.SetSelStart({caret, 0});
    editor.SetSelEnd({caret, 0});
    editor.ExecuteCommand(dhe::ecScrollCenter);
  }
  if (settings_.LastActiveTab < PC->count()) PC->setCurrentIndex(settings_.LastActiveTab);
  FocusActiveEditor();
  if (missing > 0)
    StatusLine->SetNotice(missing == 1 ? "1 file of the last session was not found"
                                       : std::to_string(missing) + " files of the last session were not found");
}

// ---- Read-only tabs ----

void TForm1::SetReadOnly(TDocumentTab& document, bool readOnly) {
  document.Open->SetReadOnly(readOnly);
  for (TKHexEditor* view : document.Views) view->SetReadOnly(readOnly);
  if (document.Page == PC->currentWidget()) {
    ReadOnlyAction->setChecked(readOnly);
    StatusLine->ShowEditor(ActiveEditor());
    RefreshInspector();
  }
}

void TForm1::ToolsReadOnlyClick() {
  TDocumentTab* document = DocumentOfPage(PC->currentWidget());
  if (!document) return;
  SetReadOnly(*document, !document->Open->ReadOnly());
  // Writable again, but still not the user's to write: saving in place will say so.
  if (!document->Open->ReadOnly() && !document->Open->FileName().empty() && !dhe::MayWriteFile(document->Open->FileName()))
    StatusLine->SetNotice("You may not write this file; use Save as");
}

}  // namespace app
