/*
 * Prints a control's pages through Qt and runs the dialog that chooses how. The dialog copies the
 * control's page setup into its fields, writes them back before printing or previewing, and passes
 * the setup and margins to PrintPages, which lays out the pages and has the control paint each
 * one. The page setup belongs to the control and is shared state: the layout figures, current page
 * and canvas are handed over through it. A control must be set first, since without one the
 * dialog's actions return at once. Failures to start or finish a print are thrown as EKError,
 * while a stopped one is reported by a false result.
 */
#include "platform/qt/qtprint.h"

#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/system/kerrors.h"
#include "platform/system/kfilewrite.h"
#include "platform/qt/qtcanvas.h"

namespace dhe {

// The printer list entry is recognised by this text, so filling the list and testing the choice
// must both use the constant.
const char* const TKPrintSetupDialog::kPdfPrinter = "Print to PDF file";

namespace {

// Page sizes in the setup are in these units whatever the printer's resolution: 4800 device pixels
// at 600 dpi are 768 units.
constexpr double kPageUnitsPerInch = 96.0;

// An inch is 25.4 mm, so 10 mm at 600 dpi is 236.2, rounded to 236 device pixels.
int MillimetresToDevice(double mm, int dpi) { return int(std::lround(mm * dpi / 25.4)); }

// A name as the file system's bytes.
std::string NativeFileName(const QString& name) { return QFile::encodeName(name).toStdString(); }

// Many pages take a while: between two pages the event loop comes round at least every 25 ms
// (the window paints, the program's timers run, what the user types waits), and once printing
// has taken half a second a dialog shows how far it has come, whose Cancel stops it.
class TPrintProgress {
 public:
  // The count is capped so that it fits the int range of the progress dialog.
  explicit TPrintProgress(std::size_t pages) : pages_(int(std::min<std::size_t>(pages, 1u << 30))) {
    started_.start();
    sinceEvents_.start();
  }

  // Whether printing goes on after done of the pages.
  bool Printed(std::size_t done) {
    // The dialog is made at most once, and not for a single page, where there is no pause between
    // pages in which to cancel.
    if (!dialog_ && started_.elapsed() >= kDialogAfterMs && pages_ > 1) {
      dialog_ = std::make_unique<QProgressDialog>(QStringLiteral("Printing..."), QStringLiteral("Cancel"), 0, pages_,
                                                  QApplication::activeWindow());
      dialog_->setWindowTitle(QCoreApplication::applicationName());
      dialog_->setWindowModality(Qt::ApplicationModal);
      // The half second has already been waited for here, so Qt's own delay is turned off.
      dialog_->setMinimumDuration(0);
      // Without automatic closing and resetting, the dialog stays up until it is cancelled or this
      // object goes.
      dialog_->setAutoClose(false);
      dialog_->setAutoReset(false);
      dialog_->show();
    }
    // Short pages skip the event loop, which would otherwise cost time after each one; the answer
    // then rests on the last events handled.
    if (sinceEvents_.elapsed() < kEventsEveryMs) return !Cancelled();
    if (dialog_) {
      dialog_->setValue(int(std::min<std::size_t>(done, std::size_t(pages_))));
      // The dialog is application modal, so user input can be let in here: it reaches Cancel but
      // not the program's other windows.
      QCoreApplication::processEvents();
    } else {
      // With no modal dialog up, a click or key could change the control in the middle of
      // printing, so input stays queued.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    sinceEvents_.restart();
    return !Cancelled();
  }

  bool Cancelled() const { return dialog_ && dialog_->wasCanceled(); }

 private:
  static constexpr int kEventsEveryMs = 25;
  static constexpr int kDialogAfterMs = 500;
  int pages_;
  QElapsedTimer started_, sinceEvents_;
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace

// Works in two steps: it fits the layout to the printer's paper and lists the pages in output
// order, then paints that list. The printer must already be configured. The printable size and
// layout written to setup stay there afterwards. Returns false if the user or a notify handler
// stopped the job.
bool PrintPages(QPrinter& printer, TKPrintPageSetup& setup, const TKPrintMargins& margins) {
  TKCustomControl& control = setup.Control();
  // Puts the painter's origin at the corner of the paper, so that the margins count from the
  // paper's edge and the captions can be drawn inside them.
  printer.setFullPage(true);
  const int dpi = printer.resolution();
  const QRect paper = printer.pageLayout().fullRectPixels(dpi);
  const QRect printable = paper.adjusted(MillimetresToDevice(margins.Left, dpi), MillimetresToDevice(margins.Top, dpi),
                                         -MillimetresToDevice(margins.Right, dpi),
                                         -MillimetresToDevice(margins.Bottom, dpi));
  // Margins larger than the paper give a size of 0, not a negative one.
  setup.PrintableWidth = std::max(0, printable.width()) * kPageUnitsPerInch / dpi;
  setup.PrintableHeight = std::max(0, printable.height()) * kPageUnitsPerInch / dpi;
  // Needs the printable size just set, and must come before the first and last page are read, so
  // that they belong to this layout.
  setup.UpdatePageLayout();

  std::vector<std::int32_t> pages;
  const std::int32_t first = setup.FirstPageToPrint(), last = setup.LastPageToPrint();
  const std::int32_t copies = std::max(1, setup.Copies);
  // Copies are made by repeating pages in the list. Pages 1 to 2 in two copies come out as 1 2 1 2
  // when collated and as 1 1 2 2 otherwise.
  if (setup.HasOption(poCollate)) {
    for (std::int32_t c = 0; c < copies; ++c)
      for (std::int32_t p = first; p <= last; ++p) pages.push_back(p);
  } else {
    for (std::int32_t p = first; p <= last; ++p)
      for (std::int32_t c = 0; c < copies; ++c) pages.push_back(p);
  }

  QPainter painter;
  // Throws before epsBegin is sent, so handlers hear nothing of a job that did not start.
  if (!painter.begin(&printer)) throw EKError("Unable to start printing on \"" + printer.printerName().toStdString() + "\"");
  bool abort = false;
  if (control.OnPrintNotify) control.OnPrintNotify(control, epsBegin, abort);
  const double deviceScale = dpi / kPageUnitsPerInch;
  QFont caption(QStringLiteral("Sans Serif"));
  // Ten points in device pixels, 83 at 600 dpi, because the captions are drawn before the painter
  // is scaled; 8 pixels is the least.
  caption.setPixelSize(std::max(8, int(10 * dpi / 72.0)));
  TPrintProgress progress(pages.size());
  for (std::size_t i = 0; i < pages.size() && !abort; ++i) {
    if (i > 0 && !progress.Printed(i)) {
      // Stopped by the user: the job goes, and a PDF file is not written.
      abort = true;
      printer.abort();
      break;
    }
    // The painter starts on the first page, so only later pages ask for a new one; otherwise the
    // job would open with a blank sheet.
    if (i > 0) printer.newPage();
    if (control.OnPrintNotify) control.OnPrintNotify(control, epsNewPage, abort);
    if (abort) break;
    const std::int32_t page = pages[i];
    // Title above and page number below the printable area.
    painter.setFont(caption);
    painter.setPen(Qt::black);
    if (setup.HasOption(poPrintTitle) && !setup.Title.empty())
      painter.drawText(QRect(printable.left(), paper.top(), printable.width(), printable.top() - paper.top()),
                       Qt::AlignCenter, QString::fromStdString(setup.Title));
    // The total is the setup's page count, not the length of the list, so extra copies do not
    // raise it.
    if (setup.HasOption(poPageNumbers))
      painter.drawText(QRect(printable.left(), printable.bottom(), printable.width(), paper.bottom() - printable.bottom()),
                       Qt::AlignCenter,
                       QStringLiteral("Page %1 of %2").arg(page).arg(setup.PageCount()));
    // The control paints in its own pixels, each spanning the current scale in page units.
    painter.save();
    // The move comes before the scaling because the margin offset is in device pixels. At 600 dpi
    // and a current scale of 0.5, one control pixel covers 6.25 * 0.5 = 3.125 device pixels, and
    // 768 page units hold 1536 control pixels, which again make 4800 device pixels.
    painter.translate(printable.topLeft());
    painter.scale(deviceScale * setup.CurrentScale, deviceScale * setup.CurrentScale);
    TQtCanvas canvas(painter, QRect(0, 0, int(setup.PrintableWidth / setup.CurrentScale),
                                    int(setup.PrintableHeight / setup.CurrentScale)));
    // The canvas lives for this page only. The setup points to it while the control and the
    // OnPrintPaint handler draw, and the pointer is cleared before the canvas goes.
    setup.PageCanvas = &canvas;
    setup.CurrentPage = page;
    control.PaintPage();
    if (control.OnPrintPaint) control.OnPrintPaint(control);
    setup.PageCanvas = nullptr;
    painter.restore();
  }
  // Sent for a stopped job too, so a handler can pair it with epsBegin; abort tells which case it
  // is.
  if (control.OnPrintNotify) control.OnPrintNotify(control, epsEnd, abort);
  // After a cancel the result of ending the painter is ignored, because the job was aborted on
  // purpose and must not be reported as an error.
  if (progress.Cancelled()) {
    painter.end();
    return false;
  }
  if (!painter.end()) throw EKError("Unable to finish printing on \"" + printer.printerName().toStdString() + "\"");
  return !abort;
}

// Builds the fields and connects them last, so filling them here sets off no recalculation.
// Widgets belong to their Qt parents. The fields tied to a control get their values in SetControl.
TKPrintSetupDialog::TKPrintSetupDialog(QWidget* parent)
    : QDialog(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setObjectName(QStringLiteral("KPrintDialog1"));
  setWindowTitle(QStringLiteral("Print"));
  setModal(true);

  auto* column = new QVBoxLayout(this);

  auto* printerGroup = new QGroupBox(QStringLiteral("Printer"), this);
  auto* printerGrid = new QGridLayout(printerGroup);
  PrinterBox = new QComboBox(printerGroup);
  for (const QString& name : QPrinterInfo::availablePrinterNames()) PrinterBox->addItem(name);
  // Added after the system's printers, so there is an entry to choose even where no printer is
  // installed.
  PrinterBox->addItem(QString::fromUtf8(kPdfPrinter));
  PdfFile = new QLineEdit(printerGroup);
  PdfBrowse = new QPushButton(QStringLiteral("Browse..."), printerGroup);
  printerGrid->addWidget(new QLabel(QStringLiteral("Name"), printerGroup), 0, 0);
  printerGrid->addWidget(PrinterBox, 0, 1, 1, 2);
  printerGrid->addWidget(new QLabel(QStringLiteral("PDF file"), printerGroup), 1, 0);
  printerGrid->addWidget(PdfFile, 1, 1);
  printerGrid->addWidget(PdfBrowse, 1, 2);
  column->addWidget(printerGroup);

  auto* rangeGroup = new QGroupBox(QStringLiteral("Print range"), this);
  auto* rangeGrid = new QGridLayout(rangeGroup);
  // The three buttons share a parent, which makes Qt treat them as one exclusive choice.
  RangeAll = new QRadioButton(QStringLiteral("All pages"), rangeGroup);
  RangePages = new QRadioButton(QStringLiteral("Pages"), rangeGroup);
  RangeSelection = new QRadioButton(QStringLiteral("Selection"), rangeGroup);
  FromPage = new QSpinBox(rangeGroup);
  ToPage = new QSpinBox(rangeGroup);
  Copies = new QSpinBox(rangeGroup);
  Copies->setRange(1, 999);
  Collate = new QCheckBox(QStringLiteral("Collate"), rangeGroup);
  rangeGrid->addWidget(RangeAll, 0, 0);
  rangeGrid->addWidget(RangePages, 1, 0);
  rangeGrid->addWidget(FromPage, 1, 1);
  rangeGrid->addWidget(new QLabel(QStringLiteral("to"), rangeGroup), 1, 2);
  rangeGrid->addWidget(ToPage, 1, 3);
  rangeGrid->addWidget(RangeSelection, 2, 0);
  rangeGrid->addWidget(new QLabel(QStringLiteral("Copies"), rangeGroup), 0, 4);
  rangeGrid->addWidget(Copies, 0, 5);
  rangeGrid->addWidget(Collate, 1, 4, 1, 2);
  column->addWidget(rangeGroup);

  auto* optionsGroup = new QGroupBox(QStringLiteral("Options"), this);
  auto* optionsGrid = new QGridLayout(optionsGroup);
  FitToPage = new QCheckBox(QStringLiteral("Fit to page"), optionsGroup);
  PaintSelection = new QCheckBox(QStringLiteral("Paint selection"), optionsGroup);
  UseColor = new QCheckBox(QStringLiteral("Use colour"), optionsGroup);
  PageNumbers = new QCheckBox(QStringLiteral("Page numbers"), optionsGroup);
  PrintTitle = new QCheckBox(QStringLiteral("Print title"), optionsGroup);
  Title = new QLineEdit(optionsGroup);
  Scale = new QSpinBox(optionsGroup);
  Scale->setRange(10, 500);
  Scale->setSuffix(QStringLiteral(" %"));
  optionsGrid->addWidget(FitToPage, 0, 0);
  optionsGrid->addWidget(PaintSelection, 1, 0);
  optionsGrid->addWidget(UseColor, 2, 0);
  optionsGrid->addWidget(PageNumbers, 0, 1);
  optionsGrid->addWidget(PrintTitle, 1, 1);
  optionsGrid->addWidget(Title, 1, 2);
  optionsGrid->addWidget(new QLabel(QStringLiteral("Scale"), optionsGroup), 2, 1);
  optionsGrid->addWidget(Scale, 2, 2);
  column->addWidget(optionsGroup);

  auto* marginsGroup = new QGroupBox(QStringLiteral("Margins (mm)"), this);
  auto* marginsRow = new QHBoxLayout(marginsGroup);
  // Takes the member pointer by reference, so that one helper can both create the box and store
  // it.
  auto margin = [&](const char* label, QDoubleSpinBox*& box) {
    box = new QDoubleSpinBox(marginsGroup);
    box->setRange(0, 100);
    box->setDecimals(1);
    marginsRow->addWidget(new QLabel(QString::fromUtf8(label), marginsGroup));
    marginsRow->addWidget(box);
  };
  margin("Left", MarginLeft);
  margin("Top", MarginTop);
  margin("Right", MarginRight);
  margin("Bottom", MarginBottom);
  // Margins are not part of the page setup: they start from these defaults and then live only in
  // the dialog's boxes.
  const TKPrintMargins defaults;
  MarginLeft->setValue(defaults.Left);
  MarginTop->setValue(defaults.Top);
  MarginRight->setValue(defaults.Right);
  MarginBottom->setValue(defaults.Bottom);
  column->addWidget(marginsGroup);

  auto* buttons = new QDialogButtonBox(this);
  // The action role keeps the dialog open after a preview, whereas the accept role of Print closes
  // it.
  PreviewButton = buttons->addButton(QStringLiteral("Preview..."), QDialogButtonBox::ActionRole);
  PrintButton = buttons->addButton(QStringLiteral("Print"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  column->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(PreviewButton, &QPushButton::clicked, this, [this] { Preview(); });
  connect(PdfBrowse, &QPushButton::clicked, this, [this] {
    const QString name = QFileDialog::getSaveFileName(this, QString(), PdfFile->text(), QStringLiteral("PDF (*.pdf)"));
    // Cancelling the file dialog gives an empty name, which must not wipe the path already
    // entered.
    if (!name.isEmpty()) PdfFile->setText(name);
  });
  auto pdfChosen = [this] {
    const bool pdf = PrinterBox->currentText() == QString::fromUtf8(kPdfPrinter);
    PdfFile->setEnabled(pdf);
    PdfBrowse->setEnabled(pdf);
  };
  connect(PrinterBox, &QComboBox::currentIndexChanged, this, pdfChosen);
  // The first entry was selected before the connection existed, so the state is set once by hand.
  pdfChosen();
  // The page count follows the settings that change it.
  for (QCheckBox* box : {FitToPage}) connect(box, &QCheckBox::toggled, this, [this] { UpdatePageCount(); });
  connect(RangeSelection, &QRadioButton::toggled, this, [this] { UpdatePageCount(); });
  connect(Scale, &QSpinBox::valueChanged, this, [this] { UpdatePageCount(); });
}

TKPrintSetupDialog::~TKPrintSetupDialog() = default;

void TKPrintSetupDialog::SetControl(TKCustomControl* control) {
  control_ = control;
  LoadSettings();
}

// The values are in millimetres, and their order must match the fields of TKPrintMargins.
TKPrintMargins TKPrintSetupDialog::Margins() const {
  return {MarginLeft->value(), MarginTop->value(), MarginRight->value(), MarginBottom->value()};
}

// Setting a field here can fire UpdatePageCount while others still hold old values. That does no
// harm to the setup being read, because UpdatePageCount puts it back as it was.
void TKPrintSetupDialog::LoadSettings() {
  if (!control_) return;
  const TKPrintPageSetup& setup = control_->PageSetup();
  const bool selection = control_->HasSelection();
  // Without a selection the choice is disabled, and a stored eprSelectedOnly falls back to all
  // pages.
  RangeSelection->setEnabled(selection);
  (setup.Range == eprRange ? RangePages : setup.Range == eprSelectedOnly && selection ? RangeSelection : RangeAll)
      ->setChecked(true);
  Copies->setValue(setup.Copies);
  Collate->setChecked(setup.HasOption(poCollate));
  FitToPage->setChecked(setup.HasOption(poFitToPage));
  PaintSelection->setChecked(setup.HasOption(poPaintSelection));
  UseColor->setChecked(setup.HasOption(poUseColor));
  PageNumbers->setChecked(setup.HasOption(poPageNumbers));
  PrintTitle->setChecked(setup.HasOption(poPrintTitle));
  Title->setText(QString::fromStdString(setup.Title));
  Scale->setValue(setup.Scale);
  // Must precede the page fields: it sets their ranges, which would otherwise clamp the stored
  // numbers, and moves ToPage to the last page.
  UpdatePageCount();
  FromPage->setValue(setup.StartPage);
  // An end before the start is raised to it: start 3 with end 0 shows 3 to 3, given at least three
  // pages.
  ToPage->setValue(std::max(setup.EndPage, FromPage->value()));
}

// Writes the fields to the control's setup and then to the printer, so both agree before pages are
// measured or printed.
void TKPrintSetupDialog::StoreSettings() {
  if (!control_) return;
  TKPrintPageSetup& setup = control_->PageSetup();
  // The selection is asked for again, since it may have gone after the fields were loaded.
  setup.Range = RangePages->isChecked() ? eprRange
                : (RangeSelection->isChecked() && control_->HasSelection()) ? eprSelectedOnly
                                                                            : eprAll;
  setup.StartPage = FromPage->value();
  setup.EndPage = ToPage->value();
  setup.Copies = Copies->value();
  // Starts from nothing, so an unticked box clears its option.
  TKPrintOptions options = 0;
  auto set = [&](QCheckBox* box, TKPrintOption o) {
    if (box->isChecked()) options |= PrintOptionBit(o);
  };
  set(Collate, poCollate);
  set(FitToPage, poFitToPage);
  set(PaintSelection, poPaintSelection);
  set(UseColor, poUseColor);
  set(PageNumbers, poPageNumbers);
  set(PrintTitle, poPrintTitle);
  setup.Options = options;
  setup.Title = Title->text().toStdString();
  setup.Scale = Scale->value();
  ApplyPrinter();
}

void TKPrintSetupDialog::ApplyPrinter() {
  if (PrinterBox->currentText() == QString::fromUtf8(kPdfPrinter)) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(PdfFile->text());
  } else {
    printer_->setOutputFormat(QPrinter::NativeFormat);
    printer_->setPrinterName(PrinterBox->currentText());
  }
  printer_->setColorMode(UseColor->isChecked() ? QPrinter::Color : QPrinter::GrayScale);
  printer_->setDocName(Title->text());
}

// Borrows the control's setup: saves it, stores the fields, lays out the pages, reads their number
// and puts the setup back. The changes StoreSettings makes to the printer remain.
void TKPrintSetupDialog::UpdatePageCount() {
  if (!control_) return;
  // Measure with the fields as they stand, on the page of the chosen printer.
  TKPrintPageSetup& setup = control_->PageSetup();
  const TKPrintPageSetup saved = setup;
  StoreSettings();
  const int dpi = printer_->resolution();
  const TKPrintMargins m = Margins();
  const QRect paper = printer_->pageLayout().fullRectPixels(dpi);
  // Rounds each margin separately, as PrintPages does, so that the count shown matches the pages
  // printed.
  setup.PrintableWidth =
      std::max(0, paper.width() - MillimetresToDevice(m.Left, dpi) - MillimetresToDevice(m.Right, dpi)) * kPageUnitsPerInch / dpi;
  setup.PrintableHeight =
      std::max(0, paper.height() - MillimetresToDevice(m.Top, dpi) - MillimetresToDevice(m.Bottom, dpi)) * kPageUnitsPerInch / dpi;
  setup.UpdatePageLayout();
  // At least one page, so that the page fields have a valid range.
  const int pages = std::max(1, setup.PageCount());
  FromPage->setRange(1, pages);
  ToPage->setRange(1, pages);
  // Each recalculation selects up to the last page again, replacing an end typed earlier.
  ToPage->setValue(pages);
  // Undoes the trial values, so that changing a field alone does not alter the control's settings.
  setup = saved;
}

void TKPrintSetupDialog::Print() {
  if (!control_) return;
  StoreSettings();
  if (printer_->outputFormat() != QPrinter::PdfFormat) {
    PrintPages(*printer_, control_->PageSetup(), Margins());
    return;
  }
  const QString chosen = printer_->outputFileName();
  if (chosen.isEmpty()) throw EKError("Choose the PDF file to print to");
  // The pages go to a new file that takes the chosen one's place once complete: the chosen file
  // may be one a tab shows, and a print-out stopped half-way leaves it as it was.
  TKWriteOptions options;
  options.Flush = false;
  TKFileWrite file(NativeFileName(chosen), options);
  // Turns the file system's bytes back into a QString, the reverse of NativeFileName.
  printer_->setOutputFileName(QFile::decodeName(QByteArray::fromStdString(file.NewFileName())));
  // The lambda ends the guard's scope before the commit, so the printer has its chosen name back
  // whether PrintPages returns or throws. If it throws, the commit is not reached.
  const bool complete = [&] {
    const auto restore = qScopeGuard([&] { printer_->setOutputFileName(chosen); });
    return PrintPages(*printer_, control_->PageSetup(), Margins());
  }();
  if (complete) file.Commit();
}

void TKPrintSetupDialog::Preview() {
  if (!control_) return;
  StoreSettings();
  // A printer of its own keeps the preview from disturbing printer_; it takes over only the page
  // layout and colour mode.
  QPrinter preview(QPrinter::HighResolution);
  preview.setPageLayout(printer_->pageLayout());
  preview.setColorMode(printer_->colorMode());
  QPrintPreviewDialog dialog(&preview, this);
  dialog.setWindowTitle(QStringLiteral("Print preview"));
  // Runs whenever the preview asks for its pages, through the same code as printing, so the
  // control's print handlers are called here too.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* printer) { PrintPages(*printer, control_->PageSetup(), Margins()); });
  dialog.exec();
}

}  // namespace dhe
