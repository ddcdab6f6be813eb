// The main window: layout, dialogs, shortcuts, dropped files and the error box.
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

#include <new>

#include "app/Unit2.h"
#include "app/Unit_About.h"
#include "app/Unit_Conf.h"
#include "app/Unit_find.h"
#include "app/InspectorPanel.h"
#include "appfixture.h"
#include "platform/system/kerrors.h"
#include "platform/qt/qtcontrolhost.h"

namespace apptest {
namespace {

using ::testing::ElementsAre;

// Builds the window with no document open and checks its geometry at the default size. The heights
// add up to the whole: 64 for the toolbar, 500 for the tabs and 23 for the status bar make 587. A
// change to one of them shifts the others, so these numbers have to be changed together.
TEST_F(AppTest, MainWindowLayout) {
  Start();
  app::TForm1& form = Form();
  form.ShowCentred();

  EXPECT_EQ(form.windowTitle(), "Dorvane Hex Editor");
  EXPECT_EQ(form.size(), QSize(959, 587));
  EXPECT_EQ(form.Panel1->geometry(), QRect(0, 0, 959, 64));

  // The order matters as much as the names: an entry's index is also the button's expected place,
  // so "Tools" at index 12 must start at 68 * 12 = 816.
  const std::pair<const char*, const char*> expected[] = {
      {"SpeedButton1", "Open"},  {"SpeedButton2", "Save as"},  {"SpeedButton15", "Export"}, {"SpeedButton11", "Undo"},
      {"SpeedButton13", "Redo"}, {"SpeedButton12", "Go to"},   {"SpeedButton3", "Find"},    {"SpeedButton5", "Template"},
      {"SpeedButton4", "Print"}, {"SpeedButton9", "Config"},   {"SpeedButton8", "Help"},
      // Beyond the eleven: saving in place, and the menu of the commands added since.
      {"SaveButton", "Save"},    {"ToolsButton", "Tools"},
  };
  // Direct children only, in the order they were added to the panel, which is what lets the loop
  // pair them with the table by index.
  const QList<QToolButton*> buttons = form.Panel1->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
  // An assertion rather than an expectation, because the loop below indexes both lists up to 12.
  ASSERT_EQ(buttons.size(), 13);
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE(expected[i].second);
    const QToolButton* button = buttons[i];
    EXPECT_EQ(button->objectName(), expected[i].first);
    EXPECT_EQ(button->text(), expected[i].second);
    EXPECT_EQ(button->geometry(), QRect(68 * i, 0, 68, 64)) << "packed against the left edge in order";
    EXPECT_EQ(button->iconSize(), QSize(30, 30));
    EXPECT_FALSE(button->icon().pixmap(30, 30).isNull());
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_TRUE(button->autoRaise());
  }

  EXPECT_EQ(form.PC->count(), 0);
  EXPECT_FALSE(form.PC->tabsClosable());
  // The value inspector is shown at first, at the tabs' right; the hidden template panel leaves
  // its room to the tabs, and so does the inspector once hidden.
  ASSERT_TRUE(form.InspectorPanel->isVisible());
  EXPECT_EQ(form.InspectorPanel->geometry(), QRect(959 - 250, 64, 250, 500));
  // The tabs sit over the lists of matches and marks, hidden until used: measured in the window.
  const auto inWindow = [&form](const QWidget* w) { return QRect(w->mapTo(&form, QPoint(0, 0)), w->size()); };
  // The tabs lie inside another widget, so their own geometry would be relative to that parent.
  // Mapping to the form gives x 0, y 64 and a width of 959 - 250 = 709.
  EXPECT_EQ(inWindow(form.PC), QRect(0, 64, 959 - 250, 500));
  // Asks for isHidden, which tells that the panel itself is hidden, where isVisible would also be
  // false because of a hidden parent.
  EXPECT_TRUE(form.ToolPanels->isHidden());
  form.Tools().InspectorClick();
  // Qt lays widgets out again through posted events, so the new width of the tabs can be measured
  // only after these have run.
  QApplication::processEvents();
  EXPECT_EQ(inWindow(form.PC), QRect(0, 64, 959, 500));
  // The same command toggles, so this second call brings the inspector back.
  form.Tools().InspectorClick();
  EXPECT_EQ(form.StatusBar1->geometry(), QRect(0, 564, 959, 23));
  EXPECT_TRUE(form.StatusBar1->currentMessage().isEmpty());
  EXPECT_TRUE(form.TemplatePanel->isHidden());
  EXPECT_EQ(form.TemplatePanel->width(), 215);

  // Separators are written as "-", so that the grouping of the commands is compared along with
  // their texts and order.
  QStringList tabMenu, editorMenu;
  for (const QAction* a : form.PopupMenu2->actions()) tabMenu << (a->isSeparator() ? "-" : a->text());
  for (const QAction* a : form.PopupMenu1->actions()) editorMenu << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(tabMenu, QStringList({"Save", "-", "Close tab", "Close all tabs", "Close other tabs"}));
  EXPECT_EQ(editorMenu, QStringList({"Copy as hex", "Copy as text", "-", "Paste as hex", "Paste as text", "-", "Select All"}));
}

TEST_F(AppTest, DialogsAreSingleHiddenWindowsWithTheirCaptionAndSize) {
  Start();
  // The last column tells whether the user is kept from resizing the dialog. Qt has no flag for
  // that: a widget is fixed when its minimum and maximum sizes are equal, and by default they
  // differ.
  const std::tuple<QWidget*, const char*, QSize, bool> dialogs[] = {
      {app::ConfigDlg(), "Config", {264, 149}, true},
      {app::AboutDlg(), "About", {544, 432}, true},
      {app::FindDlg(), "Find", {319, 195}, false},
      {app::GotoDlg(), "Go to", {264, 132}, false},
  };
  for (const auto& [dialog, caption, size, fixed] : dialogs) {
    ASSERT_NE(dialog, nullptr);
    SCOPED_TRACE(caption);
    EXPECT_EQ(dialog->windowTitle(), caption);
    EXPECT_EQ(dialog->size(), size);
    EXPECT_EQ(dialog->minimumSize() == dialog->maximumSize(), fixed);
    EXPECT_FALSE(dialog->isVisible());
  }
}

// Each button is clicked twice without closing the dialog in between. The second click can come
// only because the first returns with the dialog still open.
TEST_F(AppTest, ToolbarShowsTheSameDialogEachTime) {
  Start({MakeFile("a.bin", "a")});
  Form().ShowCentred();
  const std::pair<QToolButton*, QWidget*> cases[] = {
      {Form().SpeedButton9, app::ConfigDlg()},
      {Form().SpeedButton8, app::AboutDlg()},
      {Form().SpeedButton12, app::GotoDlg()},
      {Form().SpeedButton3, app::FindDlg()},
  };
  for (const auto& [button, dialog] : cases) {
    SCOPED_TRACE(button->text().toStdString());
    button->click();
    button->click();
    EXPECT_TRUE(dialog->isVisible());
    // Counts visible top-level windows by caption, since a second copy of the dialog would carry
    // the same one and bring the count to 2.
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == dialog->windowTitle()) ++shown;
    EXPECT_EQ(shown, 1);
    // Closing must only hide the dialog: the pointer is read again on the next line.
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
  }
  EXPECT_TRUE(modal.Errors.empty());
}

// ---- Shortcuts ----

TEST_F(AppTest, ShortcutHandlerLooksAtCtrlOnly) {
  // Calls the handler directly, without Qt's event delivery, so that the returned value, which
  // tells whether the key was taken, can be checked for each shift state.
  Start();
  struct Case {
    std::uint16_t key;
    dhe::TKShiftState shift;
    bool opens;
  };
  const Case cases[] = {
      {'O', dhe::ssCtrl, true},
      {'O', dhe::ssCtrl | dhe::ssShift, true},
      {'O', dhe::ssCtrl | dhe::ssAlt, true},
      {'O', dhe::ssShift, false},
      {'O', 0, false},
  };
  for (const Case& c : cases) {
    modal.OpenDialogs = 0;
    // An empty answer stands for a dialog left without choosing a file. It is queued only where a
    // dialog is expected, so no unused answer is left for a later case.
    if (c.opens) modal.OpenAnswers.push_back({});
    const bool taken = Form().FormKeyDown(c.key, c.shift);
    EXPECT_EQ(taken, c.opens) << "shift " << c.shift;
    EXPECT_EQ(modal.OpenDialogs, c.opens ? 1 : 0) << "shift " << c.shift;
  }
}

// Records the keys other than modifiers that reach a widget after the window's shortcut handler.
class KeySpy : public QObject {
 public:
  std::vector<int> Keys;

 protected:
  // Returns false for each event, so the spy only listens and the editor still gets its keys.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // QTest::keyClick sends presses of the modifier keys themselves too, and these would otherwise
    // show up beside the letter.
    if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt) Keys.push_back(key);
    return false;
  }
};

class ShortcutRoutingTest : public AppTest {
 protected:
  // Opens two documents and focuses the editor of the second.
  dhe::TQtControlHost* FocusedEditor() {
    Start({MakeFile("a.bin", "a"), MakeFile("b.bin", "b")});
    Form().ShowCentred();
    // Keyboard focus belongs to the active window, so without this the editor might not become
    // QApplication's focus widget, which the tests assert first.
    QApplication::setActiveWindow(&Form());
    dhe::TQtControlHost* host = Form().Tabs().HostOfPage(Form().PC->currentWidget());
    host->setFocus();
    host->installEventFilter(&spy);
    return host;
  }
  // A member, so that it outlives the helper that installs it and the test can read it afterwards.
  KeySpy spy;
};

TEST_F(ShortcutRoutingTest, CtrlZGoesToTheWindowAndCtrlShiftZToTheEditor) {
  dhe::TQtControlHost* host = FocusedEditor();
  ASSERT_EQ(QApplication::focusWidget(), host);
  QTest::keyClick(host, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(spy.Keys.empty()) << "the window took Ctrl+Z";
  // The spy is not cleared between the steps, so its list grows: empty after Ctrl+Z, then Z, then
  // Z and Right.
  QTest::keyClick(host, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_THAT(spy.Keys, ElementsAre(Qt::Key_Z));
  QTest::keyClick(host, Qt::Key_Right);
  EXPECT_THAT(spy.Keys, ElementsAre(Qt::Key_Z, Qt::Key_Right));
}

TEST_F(ShortcutRoutingTest, CtrlWClosesTheActiveTabAndTheKeyGoesNoFurther) {
  dhe::TQtControlHost* host = FocusedEditor();
  ASSERT_EQ(QApplication::focusWidget(), host);
  QTest::keyClick(host, Qt::Key_W, Qt::ControlModifier);
  // The second document was the active one, so only a.bin is left. The host belonged to the closed
  // tab and must not be used from here on.
  EXPECT_EQ(FileNames(), (std::vector<std::string>{Path("a.bin")}));
  EXPECT_TRUE(spy.Keys.empty());

  Form().MenuItem7->trigger();
  EXPECT_TRUE(Form().FormKeyDown('W', dhe::ssCtrl)) << "Ctrl+W with no tab is taken and does nothing";
  EXPECT_EQ(Form().PC->count(), 0);
  EXPECT_TRUE(modal.Errors.empty());
}

// ---- Dropped files and the error box ----

TEST_F(AppTest, DroppedFilesOpenInTheOrderOfTheDrop) {
  // b.bin comes before a.bin in the drop, so sorting the names would give a different result from
  // keeping their order.
  const std::string b = MakeFile("b.bin", "b"), a = MakeFile("a.bin", "a");
  const std::string missing = Path("missing.bin"), after = MakeFile("after.bin", "z");
  Start();
  Form().ShowCentred();

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(b)), QUrl("https://example.org/x.bin"),
                QUrl::fromLocalFile(QString::fromStdString(a)), QUrl::fromLocalFile(QString::fromStdString(missing)),
                QUrl::fromLocalFile(QString::fromStdString(after))});
  QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&Form(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&Form(), &drop);

  // The web address is passed over without an error, while the missing file ends the drop:
  // after.bin exists but comes later in the list, so it is not opened.
  EXPECT_EQ(FileNames(), (std::vector<std::string>{b, a}));
  // The file opened last is the current tab, here a.bin at index 1.
  EXPECT_EQ(Form().PC->currentIndex(), 1);
  ASSERT_EQ(modal.Errors.size(), 1u);
  EXPECT_NE(modal.Errors[0].find(missing), std::string::npos);
}

// A file manager deletes the source of a drop taken as a move: files are only ever taken as a copy.
TEST_F(AppTest, DroppedFilesAreTakenAsACopyNeverAsAMove) {
  const std::string a = MakeFile("a.bin", "a");
  Start();
  Form().ShowCentred();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a))});

  QDragEnterEvent moveOnly(QPoint(400, 300), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  // The event starts out refused, so it can end up accepted only if the window accepts it.
  moveOnly.ignore();
  QCoreApplication::sendEvent(&Form(), &moveOnly);
  EXPECT_FALSE(moveOnly.isAccepted()) << "a drag that offers no copy";

  // The file manager proposes a move (no modifier held between two folders of one disk).
  QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Starting from a move makes the copy read back below the window's own choice. The same is done
  // for the move and drop events, as each carries its own action.
  enter.setDropAction(Qt::MoveAction);
  QCoreApplication::sendEvent(&Form(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
  QDragMoveEvent move(QPoint(410, 300), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  move.setDropAction(Qt::MoveAction);
  QCoreApplication::sendEvent(&Form(), &move);
  EXPECT_EQ(move.dropAction(), Qt::CopyAction);
  QDropEvent drop(QPointF(410, 300), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  drop.setDropAction(Qt::MoveAction);
  QCoreApplication::sendEvent(&Form(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{a}));
  EXPECT_EQ(ReadFile(a), "a");
}

TEST_F(AppTest, ADragWithoutLocalFilesIsRefused) {
  Start();
  Form().ShowCentred();
  QMimeData data;
  // The same address is skipped when it comes among local files. Alone it leaves nothing to open,
  // so the drag is turned down on entry.
  data.setUrls({QUrl("https://example.org/x.bin")});
  QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  enter.ignore();
  QCoreApplication::sendEvent(&Form(), &enter);
  EXPECT_FALSE(enter.isAccepted());
}

TEST(ApplicationErrorBox, ShowsTheErrorOfAHandlerAndGoesOn) {
  ScriptedInteraction modal;
  // Perform catches what the handler throws and reports it. A file error is shown with its own
  // text, while bad_alloc gets a fixed message.
  dhe::TQtApplication::Perform([] { throw dhe::EKFileError("Unable to open file \"x\": reason"); });
  dhe::TQtApplication::Perform([] { throw std::bad_alloc(); });
  bool ranAfter = false;
  // A handler that throws nothing adds no error, so the list holds exactly two.
  dhe::TQtApplication::Perform([&] { ranAfter = true; });
  EXPECT_THAT(modal.Errors, ElementsAre("Unable to open file \"x\": reason", "Out of memory"));
  EXPECT_TRUE(ranAfter);
}

}  // namespace
}  // namespace apptest
