// Printing: the document measured in pages, and one page painted with the print settings.
#include <algorithm>
#include <cmath>

#include "editor/view/khexeditor.h"

namespace dhe {

bool TKCustomHexEditor::HasSelection() const { return SelLength().Index > 0; }

void TKCustomHexEditor::PrintLines(std::int64_t& first, std::int64_t& lines) {
  if (PageSetup().Range == eprSelectedOnly) {
    // Just the lines that hold the selected bytes.
    const std::int64_t low = SelectionStartOrdered().Index, high = SelectionEndOrdered().Index;
    first = low / settings_.LineSize;
    lines = (high + settings_.LineSize - 1) / settings_.LineSize - first;
  } else {
    first = 0;
    lines = LineCount();
  }
}

void TKCustomHexEditor::MeasurePages(TKPrintMeasureData& data) {
  const TKPrintPageSetup& setup = PageSetup();
  double scale = setup.Scale / 100.0;
  data.ContentWidth = charWidth_ * ColumnWidths().TotalChars;
  if (setup.HasOption(poFitToPage) && data.ContentWidth > 0) scale = setup.PrintableWidth / data.ContentWidth;
  const std::int64_t linesPerPage = std::llround(setup.PrintableHeight / scale) / lineHeight_;
  std::int64_t first, lines;
  PrintLines(first, lines);
  data.PageContentHeight = std::int32_t(lineHeight_ * linesPerPage);
  data.PagesAcross = 1;
  data.PagesDown = linesPerPage > 0 ? std::int32_t((lines + linesPerPage - 1) / linesPerPage) : 0;
}

void TKCustomHexEditor::PaintPage() {
  TKPrintPageSetup& setup = PageSetup();
  if (!setup.PageCanvas || setup.CurrentScale <= 0) return;
  Canvas& canvas = *setup.PageCanvas;
  const std::int32_t pageWidth = std::int32_t(std::lround(setup.PrintableWidth / setup.CurrentScale));
  const std::int32_t pageHeight = std::int32_t(std::lround(setup.PrintableHeight / setup.CurrentScale));
  const std::int64_t linesPerPage = pageHeight / lineHeight_;
  std::int64_t first, lines;
  PrintLines(first, lines);

  // Nothing outside the content of one page.
  const TKRect clip{0, 0, std::min(setup.Measure.ContentWidth, pageWidth),
                    std::min(setup.Measure.PageContentHeight, pageHeight)};
  canvas.SetClipRect(clip);
  TKFontDesc font = settings_.Font;
  font.Size = -std::abs(fontEmHeight_);  // the size of the characters on screen, in control pixels
  canvas.SetFont(font);

  TKHexEditorPaintParams params;
  params.Canvas = &canvas;
  params.PaintRect = clip;
  const std::int64_t page = setup.CurrentPage - 1;
  params.FirstLine = page * linesPerPage + first;
  params.LastLine = std::min(page * linesPerPage + linesPerPage, lines) - 1 + first;
  params.LeftChar = 0;
  params.CharWidth = charWidth_;
  params.LineHeight = lineHeight_;
  params.CharExtra = charExtra_;
  params.Printing = true;
  params.PaintSelection = setup.HasOption(poPaintSelection);
  params.ShowUnselected = setup.Range != eprSelectedOnly;
  params.UseColor = setup.HasOption(poUseColor);
  DrawLines(params);
}

}  // namespace dhe
