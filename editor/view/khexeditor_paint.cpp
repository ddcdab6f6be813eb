// Painting: the one routine that draws a range of lines on any canvas, and the screen paint.
#include "editor/view/khexeditor_paint.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window/kscreen.h"

namespace dhe {

namespace {

// The colour scheme of a paint: the print options on paper, the enabled state on screen.
TKHexEditorColorScheme PaintColorScheme(const TKCustomHexEditor& e, const TKHexEditorPaintParams& p) {
  if (p.Printing) return p.UseColor ? ecsNormal : ecsGrayScale;
  if (e.Enabled() || e.DisabledDrawStyle() == eddNormal) return ecsNormal;
  return e.DisabledDrawStyle() == eddGrayed ? ecsGrayed : ecsBright;
}

TKHexEditorPaintContext MakePaintContext(const TKCustomHexEditor& e, const TKHexEditorPaintParams& p,
                                         const std::string& shown, std::int64_t shownFrom,
                                         const std::vector<TKColor>& tints, bool contrast) {
  const std::int32_t cw = p.CharWidth, lh = p.LineHeight;
  const TKHexEditorSelection start = e.SelStart(), end = e.SelEnd();
  const bool endFirst = start.Index > end.Index;
  return TKHexEditorPaintContext{
      .canvas = *p.Canvas,
      .colors = e.Colors(),
      .layout = e.Layout(),
      .data = reinterpret_cast<const std::uint8_t*>(shown.data()),
      .dataBase = shownFrom,
      .dataEnd = shownFrom + std::int64_t(shown.size()),
      .dataSize = e.DataSize(),
      .charMapping = e.CharMapping(),
      .charset = e.Charset(),
      .addressPrefix = e.AddressPrefix(),
      .addressSize = e.AddressSize(),
      .addressMode = e.AddressMode(),
      .addressOffset = e.AddressOffset(),
      .charWidth = cw,
      .textDY = (lh - std::abs(p.Canvas->FontMetrics().EmHeight)) / 2,
      .hLine = e.HasDrawStyle(edHorzLines) ? std::max(1, lh / 25) : 0,
      .vLine = e.HasDrawStyle(edVertLines) ? std::max(1, cw / 20) : 0,
      .sepLine = e.HasDrawStyle(edSeparators) ? std::max(1, cw / 20) : 0,
      .selEnd = end,
      .lower = endFirst ? end : start,
      .higher = endFirst ? start : end,
      .editArea = e.EditArea(),
      .selPainted = !p.Printing || p.PaintSelection,
      .selFocused = e.EditorFocused() || p.PaintSelection,
      .inactiveCaret = !p.Printing && !p.CaretShown && e.HasDrawStyle(edInactiveCaret),
      .printing = p.Printing,
      .showUnselected = p.ShowUnselected,
      .contrast = contrast,
      .tints = tints,
  };
}

}  // namespace

std::vector<TKColor> TKCustomHexEditor::TintsOf(std::int64_t from, std::size_t count) const {
  std::vector<TKColor> tints;
  const TKDecorations& decorations = document_->Decorations();
  if (decorations.Empty() || count == 0) return tints;
  const std::int64_t to = from + std::int64_t(count);
  std::vector<TKTint> ranges;
  decorations.TintsIn(from, to, ranges);
  if (ranges.empty()) return tints;
  tints.assign(count, TKHexEditorPaintContext::kNoTint);
  for (const TKTint& t : ranges) {
    const std::int64_t a = std::max(t.Start, from), b = std::min(t.End, to);
    const TKColor color = RGBColor(std::uint8_t(t.Rgb >> 16), std::uint8_t(t.Rgb >> 8), std::uint8_t(t.Rgb));
    for (std::int64_t i = a; i < b; ++i) tints[std::size_t(i - from)] = ColorToRGB(color) & 0xFFFFFF;
  }
  return tints;
}

std::string TKCustomHexEditor::HintAt(int x, int y) const {
  if (document_->Decorations().Empty() || Empty()) return {};
  TKHexEditorArea area = eaNone;
  const TKHexEditorSelection sel = Layout().PointToSelection({x, y}, false, area);
  if ((area != eaDigits && area != eaText) || sel.Index < 0 || sel.Index >= DataSize()) return {};
  return document_->Decorations().HintAt(sel.Index);
}

bool TKCustomHexEditor::EditorFocused() const { return HandleAllocated() && Host()->FormActive(); }

void TKCustomHexEditor::Paint(Canvas& canvas) {
  document_->ServiceFileChangeNotices();
  canvas.SetFont(settings_.Font);
  TKHexEditorPaintParams params;
  params.Canvas = &canvas;
  params.PaintRect = {0, 0, ClientWidth(), ClientHeight()};
  params.FirstLine = topLine_;
  params.LastLine = topLine_ + ClientHeight() / lineHeight_;  // with the partly visible line
  params.LeftChar = leftChar_;
  params.CharWidth = charWidth_;
  params.LineHeight = lineHeight_;
  params.CharExtra = charExtra_;
  params.CaretShown = HasState(elCaretCreated);
  if (params.CaretShown) {
    HideCaretNow();
    DrawLines(params);
    PlaceCaret();
  } else {
    DrawLines(params);
  }
}

void TKCustomHexEditor::DrawLines(const TKHexEditorPaintParams& p) {
  // With the extra spacing a string advances one cell per character, like the grid.
  p.Canvas->SetCharExtra(p.CharExtra);
  TKHexEditorColors& colors = *colors_;
  const TKHexEditorColorScheme oldScheme = colors.ColorScheme();
  const bool oldContrast = colors.ContrastDemanded();
  colors.SetColorScheme(PaintColorScheme(*this, p));
  colors.SetSingleBkGnd(HasDrawStyle(edSingleBkGnd));
  // Paper keeps the colours as set: only a dark or high-contrast screen asks for more. The
  // process's screen says so, as it gives the system colours' values.
  const bool contrast = !p.Printing && dhe::Screen().ContrastDemanded();
  colors.SetContrastDemanded(contrast);
  // Only the bytes of the painted lines are read, and in UTF-8 the three each side of them that
  // a character crossing the first or last line's edge may take.
  // The rows are lines of data unless the view shows gaps between them.
  const TKHexEditorLayout& layout = Layout();
  const std::int64_t ls = std::max(settings_.LineSize, 1);
  const std::int64_t reach = settings_.Charset == tcUtf8 ? 3 : 0;
  const std::int64_t firstLine = layout.RowAt(std::max<std::int64_t>(p.FirstLine, 0)).Line;
  const std::int64_t lastLine = layout.RowAt(std::max(p.LastLine, p.FirstLine)).Line;
  const std::int64_t shownFrom = std::max<std::int64_t>(firstLine * ls - reach, 0);
  const std::int64_t shownLast = std::max(firstLine, std::min(lastLine, Bytes().Size() / ls + 1));
  const std::string shown = Bytes().ReadString(shownFrom, (shownLast + 1) * ls + reach);
  const std::vector<TKColor> tints = p.Printing ? std::vector<TKColor>() : TintsOf(shownFrom, shown.size());
  const TKHexEditorPaintContext c = MakePaintContext(*this, p, shown, shownFrom, tints, contrast);

  const TKRect clip = p.Printing ? p.PaintRect : p.Canvas->ClipBox();
  const std::int32_t x0 = p.PaintRect.Left - p.LeftChar * p.CharWidth;
  std::int32_t y = p.PaintRect.Top;
  const std::int64_t last = std::min(c.layout.LineCount() - 1, p.LastLine);
  for (std::int64_t k = p.FirstLine; k <= last; ++k, y += p.LineHeight) {
    const TKRowContent row = layout.RowAt(k);
    const TKPaintedLine line{row.Line * c.LineSize(), y, y + p.LineHeight - c.hLine};
    if (line.Top > clip.Bottom || line.Bottom < clip.Top) continue;  // wholly outside the clip box
    if (row.Blank) {
      PaintBlankRow(c, line, x0, layout.Grid().Gaps->Rgb());
      continue;
    }
    std::int32_t x = x0;
    if (HasDrawStyle(edAddress)) x = PaintAddressArea(c, line, x);
    if (HasDrawStyle(edDigits)) x = PaintDigitsArea(c, line, x);
    if (HasDrawStyle(edText)) PaintTextArea(c, line, x);
  }
  PaintBackgrounds(c, x0, y, p.PaintRect.Top, p.PaintRect.Bottom, {0, 0, ClientWidth(), ClientHeight()});
  // The single background stays as this paint set it.
  colors.SetColorScheme(oldScheme);
  colors.SetContrastDemanded(oldContrast);
}

}  // namespace dhe
