// The Hashes window over the real windows: every value with its name, what was hashed, each Copy
// button putting its value on the clipboard; long hashing shows progress, and Cancel shows no
// window.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include "app/HashDialog.h"
#include "app/ProgressGate.h"
#include "appfixture.h"

namespace apptest {
namespace {

class HashesTest : public AppTest {
 protected:
  void TearDown() override {
    TProgressGate::SetThresholds(std::int64_t(100) << 20, 500);
    AppTest::TearDown();
  }
  app::THashDlg* Show(std::int64_t offset, std::int64_t length, app::THashScope scope) {
    return app::ShowHashes(&Form(), Editor(0).Document(), offset, length, scope);
  }
};

TEST_F(HashesTest, ShowsEachValueAndCopiesIt) {
  Start({MakeFile("data.bin", "--abc--")});
  QPointer<app::THashDlg> dialog = Show(2, 3, app::THashScope::Selection);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), "Hashes");
  EXPECT_EQ(dialog->RangeLabel->text(), "Selection: 3 bytes from 0x2");

  const std::pair<const char*, const char*> abc[] = {
      {"CRC-32", "352441c2"},
      {"MD5", "900150983cd24fb0d6963f7d28e17f72"},
      {"SHA-1", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"SHA-256", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"SHA-512",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a"
       "9ac94fa54ca49f"},
  };
  ASSERT_EQ(dialog->Rows.size(), std::size(abc));
  for (std::size_t i = 0; i < std::size(abc); ++i) {
    const app::THashDlg::TRow& row = dialog->Rows[i];
    SCOPED_TRACE(abc[i].first);
    EXPECT_EQ(row.Name->text(), abc[i].first);
    EXPECT_EQ(row.Value->text(), abc[i].second);
    EXPECT_TRUE(row.Value->isReadOnly());
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(row.Copy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), abc[i].second);
  }

  QTest::mouseClick(dialog->CloseButton, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(dialog) << "a closed Hashes window stays behind";
}

TEST_F(HashesTest, TheWholeFile) {
  Start({MakeFile("data.bin", "abc")});
  app::THashDlg* dialog = Show(0, 3, app::THashScope::WholeFile);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->RangeLabel->text(), "Whole file: 3 bytes");
  ASSERT_EQ(dialog->Rows.size(), 5u);
  EXPECT_EQ(dialog->Rows[3].Value->text(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(HashesTest, CancelInTheProgressDialogShowsNoWindow) {
  // Every piece of work counts as long here, and shows its dialog at once.
  TProgressGate::SetThresholds(1, 0);
  Start({MakeFile("big.bin", std::string(std::size_t(40) << 20, 'q'))});
  Form().ShowCentred();
  QApplication::setActiveWindow(&Form());
  bool shown = false;
  QTimer::singleShot(0, [&shown] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* progress = qobject_cast<QProgressDialog*>(w); progress && progress->isVisible()) {
        shown = true;
        if (auto* cancel = progress->findChild<QPushButton*>()) QTest::mouseClick(cancel, Qt::LeftButton);
      }
  });
  const std::int64_t size = Editor(0).Document().Size();
  EXPECT_EQ(Show(0, size, app::THashScope::WholeFile), nullptr);
  EXPECT_TRUE(shown) << "no progress dialog";
  EXPECT_EQ(Form().findChild<app::THashDlg*>(), nullptr);
  // Without a stop the same work runs to its end.
  EXPECT_NE(Show(0, size, app::THashScope::WholeFile), nullptr);
}

}  // namespace
}  // namespace apptest
