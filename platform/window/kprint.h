// The page setup a control prints through: the user's print settings, the page layout the
// control measured, and the page being painted. The window layer runs the dialogs and the
// printer; the control answers MeasurePages and PaintPage from what it finds here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/window/kcanvas.h"

namespace dhe {

class TKCustomControl;

enum TKPrintRange { eprAll, eprRange, eprSelectedOnly };

enum TKPrintOption : std::uint16_t {
  poFitToPage, poPageNumbers, poPrintTitle, poLineNumbers, poWrapLines, poMirrorMargins, poCollate,
  poPaintSelection, poUseColor,
};
using TKPrintOptions = std::uint16_t;
constexpr TKPrintOptions PrintOptionBit(TKPrintOption o) { return TKPrintOptions(1u << o); }

enum TKPrintStatus { epsBegin, epsNewPage, epsEnd };

// What the control says about its document; cleared before every measuring.
struct TKPrintMeasureData {
  std::int32_t ContentWidth = 0;       // in control pixels
  std::int32_t PageContentHeight = 0;  // in control pixels
  std::int32_t PagesAcross = 0;
  std::int32_t PagesDown = 0;
  std::int32_t Reserved[4] = {};
};

class TKPrintPageSetup {
 public:
  explicit TKPrintPageSetup(TKCustomControl& control) : control_(&control) {}

  // The user's settings.
  TKPrintRange Range = eprAll;
  std::int32_t StartPage = 1;  // with eprRange, 1-based and inclusive
  std::int32_t EndPage = 1;
  TKPrintOptions Options = PrintOptionBit(poPageNumbers) | PrintOptionBit(poPrintTitle) |
                           PrintOptionBit(poUseColor) | PrintOptionBit(poCollate);
  std::int32_t Scale = 100;  // percent, 10..500
  std::int32_t Copies = 1;
  std::string Title;
  bool HasOption(TKPrintOption o) const { return (Options & PrintOptionBit(o)) != 0; }

  // The page as the window layer measured it: the area inside the margins, in page units of
  // 1/96 inch, so that a control pixel at 100 % prints as large as it shows on a common screen.
  double PrintableWidth = 0;
  double PrintableHeight = 0;

  // Recomputed by UpdatePageLayout.
  TKPrintMeasureData Measure;
  double CurrentScale = 1;  // control pixels to page units
  bool LayoutOutdated = true;

  // Set while a page is painted.
  std::int32_t CurrentPage = 0;
  Canvas* PageCanvas = nullptr;

  // Asks the control to measure its document and works out the scale and the page count.
  void UpdatePageLayout();
  std::int32_t PageCount() const { return Measure.PagesAcross * Measure.PagesDown; }
  // The pages to print for the range, in order.
  std::int32_t FirstPageToPrint() const;
  std::int32_t LastPageToPrint() const;

  TKCustomControl& Control() const { return *control_; }

 private:
  TKCustomControl* control_;  // the owner; never null
};

}  // namespace dhe
