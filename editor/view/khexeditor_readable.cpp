// What a screen reader reads of the view. The bytes are drawn, so the reader is given them as
// text: the lines around the caret, each as "offset 0x00000010: 4D 5A 90 00 text MZ..", one
// UTF-16 unit per digit and per character, so that offsets map to positions and back by
// arithmetic. Only a window of lines is given: a file may have more lines than a reader's text
// offsets can count, and the caret's line is always among them.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/view/khexeditor.h"
#include "editor/view/kshownglyphs.h"

namespace dhe {

namespace {

// One line of the reader's text: where it starts and where its parts start.
struct TReadableLine {
  std::int64_t Index = 0;  // the line's first byte
  int Bytes = 0;           // bytes on the line (the append position follows them)
  int Start = 0;           // the "offset ..." label
  int Hex = 0;             // the first digit
  int Text = 0;            // the first character
  int End = 0;             // the line's '\n'
};

struct TReadableLines {
  std::u16string Text;
  std::vector<TReadableLine> Lines;
};

constexpr const char16_t* kTextLabel = u"text ";

void Append(std::u16string& out, const std::string& ascii) { out.append(ascii.begin(), ascii.end()); }

char16_t ReadableChar(char32_t glyph) {
  if (glyph == kContinuationGlyph) return u'\u00B7';  // taken by the character before, as drawn
  // One unit per byte, and nothing a reader cannot say.
  if (!IsShownCodePoint(glyph) || glyph > 0xFFFF || (glyph >= 0xD800 && glyph <= 0xDFFF)) return u'.';
  return char16_t(glyph);
}

std::string HexByte(std::uint8_t b) {
  static const char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 15]};
}

// The lines from first to last (inclusive) as the reader's text.
TReadableLines BuildLines(const TKCustomHexEditor& e, std::int64_t first, std::int64_t last) {
  const std::int64_t ls = std::max(e.LineSize(), 1);
  const std::int64_t size = e.DataSize();
  const std::int64_t from = first * ls, to = std::min(size, (last + 1) * ls);
  const std::int64_t readFrom = std::max<std::int64_t>(0, from - 3);  // a UTF-8 character may start before
  const std::string bytes = e.ReadBytes(readFrom, std::min(size, to + 3));
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::vector<char32_t> glyphs(std::size_t(std::max<std::int64_t>(to - from, 0)));
  if (!glyphs.empty())
    ShownGlyphs(e.Charset(), e.CharMapping(), data, readFrom, readFrom + std::int64_t(bytes.size()), from, to,
                glyphs.data());

  TReadableLines r;
  for (std::int64_t k = first; k <= last; ++k) {
    TReadableLine line;
    line.Index = k * ls;
    line.Bytes = int(std::clamp<std::int64_t>(size - line.Index, 0, ls));
    line.Start = int(r.Text.size());
    Append(r.Text, "offset " + FormatAddress(e.AddressPrefix(), e.AddressSize(), e.AddressMode(),
                                             line.Index + e.AddressOffset()) + ": ");
    line.Hex = int(r.Text.size());
    for (int i = 0; i < line.Bytes; ++i) Append(r.Text, HexByte(data[line.Index + i - readFrom]) + " ");
    r.Text += kTextLabel;
    line.Text = int(r.Text.size());
    for (int i = 0; i < line.Bytes; ++i) r.Text += ReadableChar(glyphs[std::size_t(line.Index + i - from)]);
    line.End = int(r.Text.size());
    r.Text += u'\n';
    r.Lines.push_back(line);
  }
  return r;
}

// The lines the reader is given: those on screen, moved so that the caret's line is among them.
TReadableLines ReadableWindow(const TKCustomHexEditor& e) {
  const std::int64_t ls = std::max(e.LineSize(), 1);
  const std::int64_t lastLine = e.DataSize() / ls;  // the append position's line
  const std::int64_t count = std::max(1, e.VisibleLines());
  const std::int64_t caretLine = std::clamp<std::int64_t>(e.SelEnd().Index / ls, 0, lastLine);
  std::int64_t first = std::clamp<std::int64_t>(e.Layout().FirstLineShown(), 0, lastLine);
  if (caretLine < first) first = caretLine;
  if (caretLine >= first + count) first = caretLine - count + 1;
  return BuildLines(e, first, std::min(lastLine, first + count - 1));
}

// The line a position lies on: a line's end is the next line's start, but for the append position.
const TReadableLine* LineOfIndex(const TReadableLines& r, std::int64_t index, std::int64_t lineSize) {
  const std::int64_t start = index / lineSize * lineSize;
  for (const TReadableLine& line : r.Lines)
    if (line.Index == start) return &line;
  return nullptr;
}

// The offset of a position of an area in the text; before or after the window, its ends.
int OffsetOf(const TReadableLines& r, TKHexEditorSelection sel, TKHexEditorArea area, std::int64_t lineSize) {
  if (r.Lines.empty()) return 0;
  if (sel.Index < r.Lines.front().Index) return 0;
  const TReadableLine* line = LineOfIndex(r, sel.Index, lineSize);
  if (!line) return int(r.Text.size());
  const int column = int(sel.Index - line->Index);
  if (area == eaText) return line->Text + column;
  return line->Hex + 3 * column + (column < line->Bytes ? std::clamp(sel.Digit, 0, 1) : 0);
}

// The position and area of an offset of the text. An offset on the label goes to the line's
// first byte; one on the space after a byte, to the next byte.
TKHexEditorSelection PositionOf(const TReadableLines& r, int offset, TKHexEditorArea& area) {
  area = eaDigits;
  if (r.Lines.empty()) return {};
  const TReadableLine* line = &r.Lines.back();
  for (const TReadableLine& l : r.Lines)
    if (offset <= l.End) {
      line = &l;
      break;
    }
  offset = std::clamp(offset, line->Start, line->End);
  if (offset >= line->Text) {
    area = eaText;
    return {line->Index + std::min(offset - line->Text, line->Bytes), 0};
  }
  if (offset < line->Hex) return {line->Index, 0};
  // Past the label's first letter, which stands for the digits' append position.
  if (offset > line->Hex + 3 * line->Bytes) {
    area = eaText;
    return {line->Index, 0};
  }
  const int rel = offset - line->Hex;
  const int column = rel / 3, digit = rel % 3;
  if (digit == 2) return {line->Index + column + 1, 0};
  return {line->Index + column, column < line->Bytes ? digit : 0};
}

std::string CaretDescription(const TKCustomHexEditor& e) {
  const std::int64_t index = e.SelEnd().Index;
  std::string s = "offset " + FormatAddress(e.AddressPrefix(), e.AddressSize(), e.AddressMode(),
                                            index + e.AddressOffset());
  if (index >= e.DataSize()) {
    s += ", end of data";
  } else {
    const std::string bytes = e.ReadBytes(std::max<std::int64_t>(0, index - 3), std::min(e.DataSize(), index + 4));
    const std::int64_t base = std::max<std::int64_t>(0, index - 3);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::uint8_t b = data[index - base];
    char32_t glyph = 0;
    ShownGlyphs(e.Charset(), e.CharMapping(), data, base, base + std::int64_t(bytes.size()), index, index + 1, &glyph);
    s += ", hex " + HexByte(b) + ", decimal " + std::to_string(b);
    if (glyph == kContinuationGlyph)
      s += ", part of the character before";
    else if (glyph == U' ')
      s += ", character space";
    else if (!IsShownCodePoint(glyph) || (glyph == U'.' && b != '.'))
      s += ", no character";
    else
      s += ", character " + EncodeUtf8(glyph);
  }
  s += e.EditArea() == eaText ? ", text area" : ", hex area";
  s += e.ReadOnly() ? ", read-only" : e.OverwriteMode() ? ", overwrite" : ", insert";
  const std::int64_t selected = std::llabs(e.SelEnd().Index - e.SelStart().Index);
  if (selected > 0) s += ", " + std::to_string(selected) + (selected == 1 ? " byte selected" : " bytes selected");
  return s;
}

}  // namespace

bool TKCustomHexEditor::GetReadableText(TKReadableText& text) const {
  const TReadableLines r = ReadableWindow(*this);
  const TKHexEditorArea area = editArea_ == eaText ? eaText : eaDigits;
  text.Text = r.Text;
  const std::int64_t ls = std::max(LineSize(), 1);
  text.Caret = OffsetOf(r, selEnd_, area, ls);
  text.Anchor = OffsetOf(r, selStart_, area, ls);
  text.CaretDescription = CaretDescription(*this);
  text.Value = selEnd_.Index < DataSize() ? int(std::uint8_t(ReadBytes(selEnd_.Index, selEnd_.Index + 1)[0])) : -1;
  text.ReadOnly = ReadOnly();
  return true;
}

void TKCustomHexEditor::SetReadableSelection(int anchor, int caret) {
  const TReadableLines r = ReadableWindow(*this);
  TKHexEditorArea area = eaDigits, anchorArea = eaDigits;
  const TKHexEditorSelection end = PositionOf(r, caret, area);
  TKHexEditorSelection start = PositionOf(r, anchor, anchorArea);
  if (anchorArea != area) start.Digit = 0;
  if (HasDrawStyle(area == eaText ? edText : edDigits)) editArea_ = area;
  ValidateEditArea();
  selStart_ = start;
  selEnd_ = end;
  SelectionChanged(anchor == caret, true);
}

TKRect TKCustomHexEditor::ReadableCharRect(int offset) const {
  const TReadableLines r = ReadableWindow(*this);
  TKHexEditorArea area = eaDigits;
  const TKHexEditorSelection sel = PositionOf(r, offset, area);
  TKPoint p;
  SelectionToPoint(p, sel, area);
  const auto x = std::int32_t(p.X), y = std::int32_t(p.Y);
  return {x, y, x + charWidth_, y + lineHeight_};
}

int TKCustomHexEditor::ReadableOffsetAt(TKPoint point) const {
  TKHexEditorArea area = eaNone;
  TKHexEditorSelection sel;
  PointToSelection(sel, point, false, area);
  if (area != eaDigits && area != eaText) return -1;
  const TReadableLines r = ReadableWindow(*this);
  const std::int64_t ls = std::max(LineSize(), 1);
  if (!LineOfIndex(r, sel.Index, ls)) return -1;
  return OffsetOf(r, sel, area, ls);
}

}  // namespace dhe
