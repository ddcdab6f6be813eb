// Long work shows a progress dialog, and stopping it there leaves everything as it was: the
// selection after a search, the file after a save, no file after an export.
#include <QApplication>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

#include "app/ProgressGate.h"
#include "app/StatusLine.h"
#include "app/Unit_find.h"
#include "appfixture.h"

namespace apptest {
namespace {

class ProgressTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Every piece of work counts as long here, and shows its dialog at once.
    TProgressGate::SetThresholds(1, 0);
    original = std::string(std::size_t(40) << 20, 'q');
    file = MakeFile("big.bin", original);
    Start({file});
    Form().ShowCentred();
    QApplication::setActiveWindow(&Form());
  }
  void TearDown() override {
    TProgressGate::SetThresholds(std::int64_t(100) << 20, 500);
    AppTest::TearDown();
  }

  // Once the dialog shows, the user stops the work: with Escape, or by clicking Cancel.
  void StopWhenShown(bool escape) {
    shown = false;
    QTimer::singleShot(0, [this, escape] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible()) {
          shown = true;
          if (escape) {
            QTest::keyClick(dialog, Qt::Key_Escape);
          } else if (auto* cancel = dialog->findChild<QPushButton*>()) {
            QTest::mouseClick(cancel, Qt::LeftButton);
          }
        }
    });
  }

  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string original, file;
  bool shown = false;
};

TEST_F(ProgressTest, EscapeStopsASearchAndKeepsTheSelection) {
  Editor(0).SetSelStart({5, 0});
  Editor(0).SetSelEnd({9, 0});
  app::TFindDlg& find = *app::FindDlg();
  find.show();
  QApplication::setActiveWindow(&find);
  find.Edit1->setText("absent");
  StopWhenShown(true);
  QTest::keyClick(find.Edit1, Qt::Key_Return);
  EXPECT_TRUE(shown) << "no progress dialog";
  EXPECT_EQ(Form().StatusLine->Notice->text(), "Search cancelled");
  EXPECT_EQ(Editor(0).SelStart().Index, 5);
  EXPECT_EQ(Editor(0).SelEnd().Index, 9);
  // Without a stop the same search runs to its end.
  QTest::keyClick(find.Edit1, Qt::Key_Return);
  EXPECT_EQ(Form().StatusLine->Notice->text(), "Not found");
}

TEST_F(ProgressTest, CancelStopsASaveAndAnExportLeavingTheDiskAsItWas) {
  MarkChanged(Editor(0));
  const std::vector<std::string> before = FolderNames();

  StopWhenShown(false);
  Act([&] { Form().MenuItem9->trigger(); });  // "Save"
  EXPECT_TRUE(shown);
  EXPECT_EQ(ReadFile(file), original);
  EXPECT_EQ(FolderNames(), before) << "a temporary file or a backup was left behind";
  EXPECT_EQ(Form().PC->tabText(0).toStdString(), "big.bin *");
  EXPECT_TRUE(modal.Errors.empty()) << "a stop is no error";

  modal.ExportAnswers.push_back(Path("big.c"));
  StopWhenShown(false);
  Act([&] { Form().SpeedButton15Click(); });
  EXPECT_TRUE(shown);
  EXPECT_EQ(FolderNames(), before) << "a half-written export was left behind";
  EXPECT_TRUE(modal.Errors.empty());
}

}  // namespace
}  // namespace apptest
