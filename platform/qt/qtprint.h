// The print framework on Qt Print Support: the print setup dialog (printer or PDF file, range,
// copies, collation, fit to page, selection, colour, scale, margins, title and page numbers),
// its preview, and the print-out, which asks the control to paint each page.
#pragma once

#include <QDialog>
#include <QPrinter>

#include <memory>
#include <string>

#include "platform/window/kcustomcontrol.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace dhe {

// Margins of the paper in millimetres.
struct TKPrintMargins {
  double Left = 15, Top = 20, Right = 15, Bottom = 20;
};

// Prints the pages of the setup's control on an open printer (or a preview's): false when the
// control stopped the printing part-way. Raises EKError when the printer cannot be started or
// finished.
bool PrintPages(QPrinter& printer, TKPrintPageSetup& setup, const TKPrintMargins& margins);

class TKPrintSetupDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TKPrintSetupDialog(QWidget* parent = nullptr);
  ~TKPrintSetupDialog() override;

  // The control the dialog works on; its page setup holds the settings between showings.
  void SetControl(TKCustomControl* control);
  TKCustomControl* Control() const { return control_; }

  // Fills the fields from the control's page setup; the selection range is offered only when
  // the control has a selection.
  void LoadSettings();
  // Writes the fields back to the page setup and the printer.
  void StoreSettings();
  // Prints the control with the settings of the fields.
  void Print();
  // Shows the pages as they will print.
  void Preview();

  QPrinter& Printer() { return *printer_; }
  TKPrintMargins Margins() const;

  // The name in the printer list that prints to a PDF file.
  static const char* const kPdfPrinter;

  QComboBox* PrinterBox = nullptr;
  QLineEdit* PdfFile = nullptr;
  QPushButton* PdfBrowse = nullptr;
  QRadioButton* RangeAll = nullptr;
  QRadioButton* RangePages = nullptr;
  QRadioButton* RangeSelection = nullptr;
  QSpinBox* FromPage = nullptr;
  QSpinBox* ToPage = nullptr;
  QSpinBox* Copies = nullptr;
  QCheckBox* Collate = nullptr;
  QCheckBox* FitToPage = nullptr;
  QCheckBox* PaintSelection = nullptr;
  QCheckBox* UseColor = nullptr;
  QCheckBox* PageNumbers = nullptr;
  QCheckBox* PrintTitle = nullptr;
  QLineEdit* Title = nullptr;
  QSpinBox* Scale = nullptr;
  QDoubleSpinBox* MarginLeft = nullptr;
  QDoubleSpinBox* MarginTop = nullptr;
  QDoubleSpinBox* MarginRight = nullptr;
  QDoubleSpinBox* MarginBottom = nullptr;
  QPushButton* PreviewButton = nullptr;
  QPushButton* PrintButton = nullptr;

 private:
  void UpdatePageCount();
  void ApplyPrinter();

  TKCustomControl* control_ = nullptr;
  std::unique_ptr<QPrinter> printer_;
};

}  // namespace dhe
