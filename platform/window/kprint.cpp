#include "platform/window/kprint.h"

#include <algorithm>

#include "platform/window/kcustomcontrol.h"

namespace dhe {

void TKPrintPageSetup::UpdatePageLayout() {
  Measure = TKPrintMeasureData{};
  control_->MeasurePages(Measure);
  CurrentScale = Scale / 100.0;
  // Fitting needs a width to fit; with nothing drawn the chosen scale stays.
  if (HasOption(poFitToPage) && Measure.ContentWidth > 0) CurrentScale = PrintableWidth / Measure.ContentWidth;
  LayoutOutdated = false;
}

std::int32_t TKPrintPageSetup::FirstPageToPrint() const {
  return Range == eprRange ? std::clamp(StartPage, 1, std::max(1, PageCount())) : 1;
}

std::int32_t TKPrintPageSetup::LastPageToPrint() const {
  return Range == eprRange ? std::clamp(EndPage, 0, PageCount()) : PageCount();
}

}  // namespace dhe
