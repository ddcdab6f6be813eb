// Every command without a mouse: only key events, each sent where the keyboard is (the open
// menu, else the focused widget, else the active window), through the real windows. And the
// names, buddies and tab orders that assistive technology reads.
#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "app/FindAllPanel.h"
#include "app/HashDialog.h"
#include "app/InspectorPanel.h"
#include "app/KeyboardAccess.h"
#include "app/MarksPanel.h"
#include "app/StatusLine.h"
#include "app/TemplatePanel.h"
#include "app/Unit2.h"
#include "app/Unit_About.h"
#include "app/Unit_Conf.h"
#include "app/Unit_find.h"
#include "appfixture.h"
#include "platform/qt/qtcontrolhost.h"

namespace apptest {
namespace {

class KeyboardTest : public AppTest {
 protected:
  // Where a key goes now.
  static QWidget* KeyboardTarget() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    return QApplication::activeWindow();
  }
  // One key, pressed and released where the keyboard is; then the events it posted run (a
  // window that comes to the front, a queued tab switch).
  static void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* target = KeyboardTarget();
    ASSERT_NE(target, nullptr) << "the keyboard goes nowhere";
    QTest::keyClick(target, Qt::Key(key), modifiers);
    QApplication::processEvents();
  }
  static void Type(const char* text) {
    QWidget* target = KeyboardTarget();
    ASSERT_NE(target, nullptr) << "the keyboard goes nowhere";
    QTest::keyClicks(target, QString::fromLatin1(text));
    QApplication::processEvents();
  }
  static QWidget* Focus() { return QApplication::focusWidget(); }
  dhe::TQtControlHost* Host() const { return Form().Tabs().HostOfPage(Form().PC->currentWidget()); }
  // The window wholly on the offscreen screen, so that no menu is moved to fit it.
  void StartAtOrigin(const std::vector<std::string>& arguments) {
    StartShown(arguments);
    Form().move(0, 0);
    QApplication::processEvents();
  }
  bool ButtonsTakeFocus() const {
    for (QToolButton* button : Form().Keys().ToolbarButtons())
      if (button->focusPolicy() != Qt::NoFocus) return true;
    return false;
  }
};

// The whole walk: open, find from the toolbar, go to, the tab menu, the view's menu, save.
TEST_F(KeyboardTest, AWalkThroughTheCommandsWithKeysOnly) {
  std::string contents(64, '.');
  contents.replace(40, 3, "KEY");
  const std::string file = MakeFile("walk.bin", contents);
  const std::string copy = Path("copy.bin");
  StartAtOrigin({});

  // Open by its key, the dialog's answer scripted.
  modal.OpenAnswers.push_back({file});
  Key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(FileNames(), (std::vector<std::string>{file}));
  dhe::TQtControlHost* host = Host();
  ASSERT_EQ(Focus(), host);

  // F10, six steps right to Find, Return.
  Key(Qt::Key_F10);
  ASSERT_EQ(Focus(), Form().SpeedButton1);
  for (int i = 0; i < 6; ++i) Key(Qt::Key_Right);
  ASSERT_EQ(Focus(), Form().SpeedButton3);
  Key(Qt::Key_Return);
  app::TFindDlg& find = *app::FindDlg();
  ASSERT_TRUE(find.isVisible());
  ASSERT_EQ(Focus(), find.Edit1) << "the dialog has the keyboard, on its field";
  EXPECT_FALSE(ButtonsTakeFocus()) << "running a button gave the keyboard back";

  // The pattern and Return (the dialog's default button): the match is selected, the keys go
  // back to the bytes.
  Type("key");
  Key(Qt::Key_Return);
  EXPECT_EQ(Editor(0).SelectionStartOrdered().Index, 40);
  EXPECT_EQ(Editor(0).SelLength().Index, 3);
  ASSERT_EQ(Focus(), host);

  // Go to by its key: decimal 21.
  Key(Qt::Key_G, Qt::ControlModifier);
  ASSERT_EQ(Focus(), app::GotoDlg()->Edit1);
  Type("21");
  Key(Qt::Key_Return);
  ASSERT_EQ(Focus(), host);
  EXPECT_EQ(Editor(0).SelEnd().Index, 21);
  EXPECT_EQ(Editor(0).SelLength().Index, 0);

  // A byte typed at the caret, then the tab menu: F10, Tab to the tab strip, Shift+F10.
  Type("ab");
  ASSERT_EQ(Bytes(Editor(0)), contents.substr(0, 21) + "\xAB" + contents.substr(21));
  Key(Qt::Key_F10);
  Key(Qt::Key_Tab);
  QTabBar* bar = Form().PC->tabBar();
  ASSERT_EQ(Focus(), bar);
  EXPECT_FALSE(ButtonsTakeFocus());
  Key(Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::activePopupWidget(), Form().PopupMenu2);
  EXPECT_EQ(Form().PopupMenu2->pos(), bar->mapToGlobal(bar->tabRect(0).bottomLeft())) << "at the active tab";
  EXPECT_EQ(Form().PopupMenu2->activeAction(), Form().MenuItem9) << "Save, the first entry, is ready";
  Key(Qt::Key_Return);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(ReadFile(file), Bytes(Editor(0))) << "the tab menu's Save wrote the file";
  EXPECT_EQ(ReadFile(file + ".bak"), contents);

  // Escape on the tab strip: back to the bytes. Then the view's menu, at its caret.
  ASSERT_EQ(Focus(), bar);
  Key(Qt::Key_Escape);
  ASSERT_EQ(Focus(), host);
  ASSERT_TRUE(host->CaretVisible());
  const QRect caret(host->viewport()->mapToGlobal(host->CaretRect().topLeft()), host->CaretRect().size());
  Key(Qt::Key_F10, Qt::ShiftModifier);
  QMenu* menu = Form().PopupMenu1;
  ASSERT_EQ(QApplication::activePopupWidget(), menu);
  EXPECT_EQ(menu->pos().x(), caret.left());
  EXPECT_GE(menu->pos().y(), caret.bottom()) << "under the caret";
  EXPECT_LE(menu->pos().y(), caret.top() + Editor(0).LineHeight());
  Key(Qt::Key_Escape);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  ASSERT_EQ(Focus(), host) << "Escape gave the keyboard back to the bytes";

  // The Menu key opens it too; its last entry, Select All, runs on this view.
  Key(Qt::Key_Menu);
  ASSERT_EQ(QApplication::activePopupWidget(), menu);
  Key(Qt::Key_Up);  // from the first entry round to the last
  ASSERT_EQ(menu->activeAction(), Form().MenuItem5);
  Key(Qt::Key_Return);
  EXPECT_EQ(Editor(0).SelLength().Index, Editor(0).DataSize());

  // A byte typed at the end, and Save as by its key.
  const std::string before = Bytes(Editor(0));
  Key(Qt::Key_Left);  // off the selection; at the end already, Ctrl+End would have nothing to do
  Key(Qt::Key_End, Qt::ControlModifier);
  Type("cd");
  const std::string typed = Bytes(Editor(0));
  ASSERT_EQ(typed, before + "\xCD");
  modal.SaveAnswers.push_back(copy);
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadFile(copy), typed);
  EXPECT_TRUE(modal.Errors.empty());
}

// F10 and a lone Alt put the keyboard on the toolbar; Escape, F10 and Alt give it back.
TEST_F(KeyboardTest, TheToolbarIsReachedAndLeftByKey) {
  StartAtOrigin({MakeFile("a.bin", "a")});
  dhe::TQtControlHost* host = Host();
  ASSERT_EQ(Focus(), host);
  EXPECT_FALSE(ButtonsTakeFocus()) << "outside the keyboard mode the tab order has no toolbar";
  struct Way {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
  };
  const Way in[] = {{"F10", Qt::Key_F10, {}}, {"Alt", Qt::Key_Alt, {}}};
  const Way out[] = {{"Escape", Qt::Key_Escape, {}}, {"F10", Qt::Key_F10, {}}, {"Alt", Qt::Key_Alt, {}}};
  for (const Way& enter : in) {
    for (const Way& leave : out) {
      SCOPED_TRACE(std::string(enter.name) + " then " + leave.name);
      Key(enter.key, enter.modifiers);
      ASSERT_EQ(Focus(), Form().SpeedButton1);
      EXPECT_TRUE(Form().Keys().ToolbarKeysOn());
      Key(leave.key, leave.modifiers);
      EXPECT_EQ(Focus(), host);
      EXPECT_FALSE(Form().Keys().ToolbarKeysOn());
      EXPECT_FALSE(ButtonsTakeFocus());
    }
  }
}

// Alt with another key is that key's chord, never the toolbar.
TEST_F(KeyboardTest, AltChordsKeepTheirMeaning) {
  StartAtOrigin({MakeFile("a.bin", "\x10")});
  dhe::TQtControlHost* host = Host();
  Type("77");
  ASSERT_EQ(Bytes(Editor(0)), "\x77\x10");
  Key(Qt::Key_Backspace, Qt::AltModifier);  // the control's undo
  EXPECT_EQ(Bytes(Editor(0)), "\x10");
  EXPECT_EQ(Focus(), host);
  EXPECT_FALSE(Form().Keys().ToolbarKeysOn());

  modal.OpenAnswers.push_back({});
  Key(Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);  // the window's Open, Alt or not
  EXPECT_EQ(modal.OpenDialogs, 1);
  EXPECT_FALSE(Form().Keys().ToolbarKeysOn());
  EXPECT_EQ(Focus(), host);
}

// Along the toolbar: the arrows go round, Home and End go to its ends, Down opens a button's
// menu, Return opens the Tools menu, and a command chosen there gives the keyboard back.
TEST_F(KeyboardTest, AlongTheToolbarAndIntoItsMenus) {
  StartAtOrigin({MakeFile("a.bin", "a")});
  dhe::TQtControlHost* host = Host();
  Key(Qt::Key_F10);
  Key(Qt::Key_Left);
  EXPECT_EQ(Focus(), Form().ToolsButton) << "left of the first is the last";
  Key(Qt::Key_Right);
  EXPECT_EQ(Focus(), Form().SpeedButton1);
  Key(Qt::Key_End);
  EXPECT_EQ(Focus(), Form().ToolsButton);
  Key(Qt::Key_Home);
  EXPECT_EQ(Focus(), Form().SpeedButton1);

  Key(Qt::Key_Down);
  EXPECT_EQ(QApplication::activePopupWidget(), Form().OpenMenu);
  Key(Qt::Key_Escape);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(Focus(), Form().SpeedButton1) << "closing the menu leaves the keyboard on its button";
  EXPECT_TRUE(Form().Keys().ToolbarKeysOn());

  const bool shown = Form().InspectorPanel->isVisible();
  Key(Qt::Key_End);
  Key(Qt::Key_Return);
  ASSERT_EQ(QApplication::activePopupWidget(), Form().ToolsMenu);
  ASSERT_EQ(Form().ToolsMenu->activeAction(), Form().InspectorAction);
  Key(Qt::Key_Return);
  EXPECT_EQ(Form().InspectorPanel->isVisible(), !shown);
  EXPECT_FALSE(Form().Keys().ToolbarKeysOn());
  EXPECT_EQ(Focus(), host);
}

// Tab goes on from the tab strip through the panels, no table holding it, to the template
// panel's pictures, which Return presses.
TEST_F(KeyboardTest, TabReachesThePanelsAndTheTemplatePictures) {
  StartAtOrigin({MakeFile("a.bin", "BM")});
  modal.TemplateAnswers.push_back(std::string(DHE_TEMPLATES_DIR) + "/bmp.ini");
  Key(Qt::Key_T, Qt::ControlModifier);
  app::TTemplatePanel& panel = *Form().TemplatePanel;
  ASSERT_TRUE(panel.isVisible());
  ASSERT_TRUE(Form().InspectorPanel->isVisible());

  Key(Qt::Key_F10);
  Key(Qt::Key_Tab);
  ASSERT_EQ(Focus(), Form().PC->tabBar());
  const std::vector<QWidget*> stops = {Form().InspectorPanel->BigEndianBox, Form().InspectorPanel->Table, panel.Image1,
                                       panel.Image2};
  std::vector<QWidget*> walked;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    Key(Qt::Key_Tab);
    walked.push_back(Focus());
  }
  EXPECT_EQ(walked, stops);
  Key(Qt::Key_Return);
  EXPECT_FALSE(panel.isVisible()) << "Return on the close picture hides the panel";
}

// Every toolbar button, named as it reads; every dialog field named, labels bound to their
// fields, and each dialog's Tab order as its controls are placed.
TEST_F(KeyboardTest, NamesBuddiesAndTabOrders) {
  StartShown({MakeFile("a.bin", "abc")});
  for (QToolButton* button : Form().Keys().ToolbarButtons()) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_FALSE(button->text().isEmpty());
    EXPECT_EQ(button->accessibleName(), button->text());
    EXPECT_FALSE(button->accessibleDescription().isEmpty());
  }
  EXPECT_EQ(Form().Keys().ToolbarButtons().size(), 13u);
  EXPECT_EQ(Form().StatusLine->Mode->accessibleName(), "Insert mode");
  for (const QLabel* part : {Form().StatusLine->Offset, Form().StatusLine->Size})
    EXPECT_EQ(part->accessibleName(), part->text());

  app::TFindDlg& find = *app::FindDlg();
  app::TGotoDlg& go = *app::GotoDlg();
  app::TConfigDlg& config = *app::ConfigDlg();
  app::TAboutDlg& about = *app::AboutDlg();
  const std::vector<QWidget*> fields = {
      find.Edit1,     find.RadioButton1, find.RadioButton2, find.CheckBox1,      find.CheckBox2,
      find.CheckBox3, find.Button1,      find.Button2,      go.Edit1,            go.RadioButton1,
      go.RadioButton2, go.Button1,       config.Button1,    config.Button2,      about.Memo1,
      about.Image1,   Form().InspectorPanel->BigEndianBox,  Form().InspectorPanel->Table,
      Form().FindAllPanel->Table,        Form().FindAllPanel->CancelButton,       Form().MarksPanel->Table,
      Form().MarksPanel->RemoveButton,   Form().TemplatePanel->Image1,           Form().TemplatePanel->Image2,
  };
  for (const QWidget* field : fields)
    EXPECT_FALSE(field->accessibleName().isEmpty()) << field->objectName().toStdString();
  EXPECT_EQ(find.Label1->buddy(), find.Edit1);
  EXPECT_EQ(go.Label1->buddy(), go.Edit1);
  const auto* title = Form().InspectorPanel->findChild<QLabel*>(QStringLiteral("InspectorTitle"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->buddy(), Form().InspectorPanel->Table);

  // The hashes: each value named and labelled, each Copy saying what it copies.
  Act([&] { Form().Tools().HashesClick(); });
  auto* hashes = Form().findChild<app::THashDlg*>();
  ASSERT_NE(hashes, nullptr);
  ASSERT_FALSE(hashes->Rows.empty());
  for (const app::THashDlg::TRow& row : hashes->Rows) {
    EXPECT_EQ(row.Name->buddy(), row.Value);
    EXPECT_EQ(row.Value->accessibleName(), row.Name->text());
    EXPECT_EQ(row.Copy->accessibleName(), "Copy " + row.Name->text());
  }

  // Tab from the first field walks the controls in the order they are placed.
  struct Order {
    QDialog* dialog;
    std::vector<QWidget*> widgets;
  };
  std::vector<QWidget*> hashOrder;
  for (const app::THashDlg::TRow& row : hashes->Rows) hashOrder.insert(hashOrder.end(), {row.Value, row.Copy});
  hashOrder.push_back(hashes->CloseButton);
  const Order orders[] = {
      {&find,
       {find.Edit1, find.RadioButton1, find.RadioButton2, find.CheckBox1, find.CheckBox3, find.CheckBox2, find.Button2,
        find.Button1}},
      {&go, {go.Edit1, go.RadioButton1, go.RadioButton2, go.Button1}},
      {&config, {config.Button1, config.Button2}},
      {hashes, hashOrder},
  };
  for (const Order& order : orders) {
    SCOPED_TRACE(order.dialog->objectName().toStdString());
    order.dialog->show();
    order.widgets.front()->setFocus();
    std::vector<QWidget*> walked{order.dialog->focusWidget()};
    for (std::size_t i = 1; i < order.widgets.size(); ++i) {
      QTest::keyClick(order.dialog->focusWidget(), Qt::Key_Tab);
      walked.push_back(order.dialog->focusWidget());
    }
    EXPECT_EQ(walked, order.widgets);
    order.dialog->hide();
  }
}

// The bytes-per-row question names its number field, which its label is bound to.
TEST_F(KeyboardTest, TheBytesPerRowQuestionIsNamed) {
  StartShown({MakeFile("a.bin", "abc")});
  QString name;
  const QWidget* buddy = nullptr;
  const QWidget* field = nullptr;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    const auto* spin = dialog->findChild<QSpinBox*>();
    field = spin;
    if (spin) name = spin->accessibleName();
    for (const QLabel* label : dialog->findChildren<QLabel*>())
      if (label->buddy()) buddy = label->buddy();
    dialog->reject();
  });
  QAction* other = Form().RowLayoutMenu->findChild<QAction*>(QStringLiteral("LineSizeOther"));
  ASSERT_NE(other, nullptr);
  Act([&] { other->trigger(); });
  ASSERT_NE(field, nullptr) << "no bytes-per-row question was asked";
  EXPECT_EQ(name, "Bytes per row");
  EXPECT_EQ(buddy, field);
}

}  // namespace
}  // namespace apptest
