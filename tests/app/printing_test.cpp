// Printing from the toolbar to a PDF file.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "appfixture.h"
#include "platform/qt/qtprint.h"

namespace apptest {
namespace {

TEST_F(AppTest, PrintWritesThePagesToAPdfFile) {
  std::string data(1024, '\0');
  // Multiplying by 7 and keeping the low byte runs through all 256 values in each 256 bytes, so
  // unprintable ones are printed too: index 37 gives 259, stored as 3.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7);
  Start({MakeFile("kib.bin", data)});
  const std::string pdf = Path("out.pdf");
  modal.PrintConfirmed = true;
  // Fills in the real dialog in the user's place; PrintConfirmed then decides whether it counts as
  // accepted.
  modal.PrintSetup = [&](dhe::TKPrintSetupDialog& dialog) {
    EXPECT_FALSE(dialog.RangeSelection->isEnabled()) << "nothing is selected";
    dialog.PrinterBox->setCurrentText(QString::fromUtf8(dhe::TKPrintSetupDialog::kPdfPrinter));
    dialog.PdfFile->setText(QString::fromStdString(pdf));
    dialog.Title->setText("kib.bin");
  };
  Act([&] { Form().SpeedButton4->click(); });
  EXPECT_TRUE(modal.Errors.empty()) << (modal.Errors.empty() ? "" : modal.Errors.front());
  const std::optional<std::string> written = ReadFile(pdf);
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(written->substr(0, 5), "%PDF-");
  EXPECT_EQ(Editor(0).PageSetup().PageCount(), 2) << "65 lines on A4 at 100 %";

  // A selection can be printed on its own; cancelling prints nothing.
  Editor(0).SetSelStart({20, 0});
  Editor(0).SetSelEnd({40, 0});
  // The first print left this file behind, and it would hide whether the cancelled one wrote
  // anything.
  std::remove(pdf.c_str());
  modal.PrintConfirmed = false;
  modal.PrintSetup = [&](dhe::TKPrintSetupDialog& dialog) {
    EXPECT_TRUE(dialog.RangeSelection->isEnabled());
    dialog.RangeSelection->setChecked(true);
  };
  Act([&] { Form().SpeedButton4->click(); });
  EXPECT_FALSE(ReadFile(pdf).has_value());
  // Counts both runs, which shows that the cancelled print did get as far as the dialog.
  EXPECT_EQ(modal.PrintSetups, 2);
}

// Many pages do not hold the event loop up: a timer set before printing runs while the
// pages are drawn, and the PDF is complete all the same.
TEST_F(AppTest, PrintingManyPagesLetsTheEventLoopComeRound) {
  // 64 << 10 is 65536 bytes, 64 times the data that took two pages in the test above.
  Start({MakeFile("big.bin", std::string(std::size_t(64) << 10, 'x'))});
  const std::string pdf = Path("many.pdf");
  modal.PrintConfirmed = true;
  modal.PrintSetup = [&](dhe::TKPrintSetupDialog& dialog) {
    dialog.PrinterBox->setCurrentText(QString::fromUtf8(dhe::TKPrintSetupDialog::kPdfPrinter));
    dialog.PdfFile->setText(QString::fromStdString(pdf));
  };
  bool fired = false, firedWhilePrinting = false;
  // A zero timer fires only when the event loop runs. It is set as printing begins and its flag is
  // copied as printing ends, because a timer that fired after the last page would set the first
  // flag just the same.
  Editor(0).OnPrintNotify = [&](dhe::TKCustomControl&, dhe::TKPrintStatus status, bool&) {
    if (status == dhe::epsBegin) QTimer::singleShot(0, [&] { fired = true; });
    if (status == dhe::epsEnd) firedWhilePrinting = fired;
  };
  Act([&] { Form().SpeedButton4->click(); });
  EXPECT_TRUE(modal.Errors.empty()) << (modal.Errors.empty() ? "" : modal.Errors.front());
  EXPECT_GT(Editor(0).PageSetup().PageCount(), 60);
  EXPECT_TRUE(firedWhilePrinting);
  const std::optional<std::string> written = ReadFile(pdf);
  ASSERT_TRUE(written.has_value());
  // This marker closes a PDF, so a file cut short would lack it.
  EXPECT_NE(written->find("%%EOF"), std::string::npos);
}

TEST_F(AppTest, PrintingToAPdfWithoutAFileNameIsAnError) {
  Start({MakeFile("a.bin", "abc")});
  // The dialog is accepted, so the error comes from the empty name and not from a cancelled print.
  modal.PrintConfirmed = true;
  modal.PrintSetup = [](dhe::TKPrintSetupDialog& dialog) {
    dialog.PrinterBox->setCurrentText(QString::fromUtf8(dhe::TKPrintSetupDialog::kPdfPrinter));
    dialog.PdfFile->clear();
  };
  Act([&] { Form().SpeedButton4->click(); });
  EXPECT_EQ(modal.Errors, std::vector<std::string>{"Choose the PDF file to print to"});
}

}  // namespace
}  // namespace apptest
