// Changing bytes: typing, inserting digits and strings, deleting by bytes and by digits.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/view/khexeditor.h"

namespace dhe {

namespace {

std::uint8_t WithDigit(std::uint8_t byte, std::int32_t digit, std::int32_t value) {
  return digit == 0 ? std::uint8_t((byte & 0x0F) | ((value & 0x0F) << 4)) : std::uint8_t((byte & 0xF0) | (value & 0x0F));
}

}  // namespace

void TKCustomHexEditor::CollapseToStart() {
  // In the address area the step to the caret selects the next line again; the insertion still
  // belongs where the deleted bytes were, and must not delete that line as well.
  if (selStart_ == selEnd_) return;
  selEnd_ = SelectionStartOrdered();
  selStart_ = selEnd_;
}

bool TKCustomHexEditor::ExecuteEdit(TKEditCommand command, void* argument) {
  switch (command) {
    case ecInsertChar:
      return InsertChar(*static_cast<const std::int32_t*>(argument));
    case ecInsertDigits:
      return InsertDigits(*static_cast<const std::string*>(argument));
    case ecInsertString: {
      const std::string& text = *static_cast<const std::string*>(argument);
      if (text.empty()) return false;
      // Room first: a selection is not deleted for an insertion that cannot happen.
      document_->PrepareInsert(std::int64_t(text.size()));
      TKChangeGroup group(document_->History(), ckInsertBytes);
      if (SelLength().Index > 0) {
        ExecuteCommand(ecClearSelectedBytes);
        CollapseToStart();
      }
      InsertRecorded(ckDeleteBytes, selEnd_.Index, text);
      SelectionChanged(true, true);
      return true;
    }
    case ecClearSelectedBytes:
      ClearSelectedBytes();
      return true;
    case ecClearSelection:
      ClearSelection();
      return true;
    case ecDeleteLastChar: case ecDeleteChar: case ecDeleteToLineStart: case ecDeleteToLineEnd: case ecDeleteLine:
      DeleteRange(command);
      return true;
    case ecClearAll:
      ExecuteCommand(ecSelectAll);
      ExecuteCommand(ecClearSelectedBytes);
      return true;
    default:
      return false;
  }
}

bool TKCustomHexEditor::InsertChar(std::int32_t value) {
  // Outside Latin-1 a character of the text area may take several bytes, or none the set has.
  std::string encoded;
  if (editArea_ == eaText && settings_.Charset != tcLatin1) {
    std::optional<std::string> bytes = EncodeTextChar(settings_.Charset, char32_t(value));
    if (!bytes) {
      TellMessage(NotInCharsetMessage(settings_.Charset, char32_t(value)));
      return false;
    }
    encoded = std::move(*bytes);
  }
  const std::int64_t count = std::max<std::int64_t>(std::int64_t(encoded.size()), 1);
  // Room first when a byte may be inserted: a selection is not deleted for nothing.
  if (!OverwriteMode() || SelLength().Index > 0 || selEnd_.Index + count > Bytes().Size())
    document_->PrepareInsert(count);
  TKChangeGroup group(document_->History(), ckInsertByte);
  if (SelLength().Index > 0) ExecuteCommand(ecClearSelection);  // typing replaces the selection
  ValidateSelection(selEnd_, editArea_);
  const std::int64_t index = selEnd_.Index, size = Bytes().Size();
  if (index < 0) return true;
  // Only the first digit of a byte inserts: always in insert mode, at the end of the data in
  // overwrite mode. An inserted byte starts as zero.
  const bool insert = Empty() || (selEnd_.Digit == 0 && (!OverwriteMode() || index == size));
  if (encoded.empty()) {
    std::uint8_t byte = !insert && index < size ? Bytes().At(index) : 0;
    if (editArea_ == eaDigits)
      byte = WithDigit(byte, selEnd_.Digit, value);
    else if (editArea_ == eaText)
      byte = std::uint8_t(value & 0xFF);
    encoded.assign(1, char(byte));
  }
  const TKHexEditorChangeKind kind = count == 1 ? ckDeleteByte : ckDeleteBytes;
  bool done;
  if (insert) {
    done = InsertRecorded(kind, index, encoded);
  } else {
    // Overwriting near the end writes over the bytes there are and appends the rest; the group
    // keeps both one step of undo.
    const std::size_t over = std::size_t(std::min(count, size - index));
    done = OverwriteRecorded(kind, index, encoded.substr(0, over)) &&
           (over == encoded.size() || InsertRecorded(kind, index + std::int64_t(over), encoded.substr(over)));
  }
  if (done && (editArea_ == eaDigits || editArea_ == eaText))
    for (std::int64_t i = 0; i < count; ++i) StepCaretForward();
  SelectionChanged(true, true);
  return true;
}

void TKCustomHexEditor::TellMessage(const std::string& text) {
  if (OnMessage) OnMessage(text);
}

bool TKCustomHexEditor::InsertDigits(const std::string& text) {
  std::vector<std::int32_t> values;
  // Blanks alone carry no digit: inserting them would only put a zero byte at the end.
  if (!HexDigitValues(text, values) || values.empty()) return false;
  document_->PrepareInsert(std::int64_t(values.size() / 2) + 2);
  TKChangeGroup group(document_->History(), ckInsertDigits);
  if (SelLength().Index > 0) ExecuteCommand(ecClearSelection);
  ValidateSelection(selEnd_, editArea_);

  const bool multi = values.size() >= 2;
  if (multi && values.size() % 2 != 0) values.pop_back();
  const std::int64_t count = std::int64_t(values.size());
  const std::int64_t index = selEnd_.Index;
  const std::int32_t digit = selEnd_.Digit;

  std::string head, tail;
  std::int64_t used = 0, skip = 0;
  // Starting inside a byte (or with one digit) rebuilds that byte around the new digits. An
  // editor without a block is treated like the end of the data, so one digit still arrives.
  if (!multi || digit > 0) {
    const bool byteThere = index < Bytes().Size();
    const std::uint8_t base = byteThere ? Bytes().At(index) : 0;
    if (byteThere) DeleteRecorded(ckInsertByte, index, 1);
    std::uint8_t h = base;
    for (std::int32_t d = digit; d <= 1 && used < count; ++d) h = WithDigit(h, d, values[std::size_t(used++)]);
    head.assign(1, char(h));
    std::uint8_t t = base;
    bool tailUsed = false;
    std::int64_t back = count - 1;
    for (std::int32_t d = digit - 1; d >= 0 && back >= used; --d) {
      t = WithDigit(t, d, values[std::size_t(back--)]);
      tailUsed = true;
    }
    if (tailUsed) tail.assign(1, char(t));
    skip = 2;
  }
  std::string middle;
  if (multi) {
    const std::int64_t n = (count - skip) / 2;
    middle.resize(std::size_t(std::max<std::int64_t>(n, 0)));
    for (std::int64_t i = 0; i < n; ++i)
      middle[std::size_t(i)] = char((values[std::size_t(used + 2 * i)] << 4) | values[std::size_t(used + 2 * i + 1)]);
  }
  const std::string bytes = head + middle + tail;
  InsertRecorded(ckDeleteDigits, index, bytes);
  // The caret stays where the digits went in, though the byte rebuilt there was at the end for
  // a moment.
  selEnd_ = {index, digit};
  SelectionChanged(true, true);
  return true;
}

void TKCustomHexEditor::ClearSelectedBytes() {
  const std::int64_t at = SelectionStartOrdered().Index;
  const std::int64_t count = SelLength().Index;
  DeleteRecorded(ckInsertBytes, at, count);
  selEnd_ = {at, 0};
  SelectionChanged(true, true);
}

void TKCustomHexEditor::ClearSelection() {
  const TKHexEditorSelection s = SelectionStartOrdered(), e = SelectionEndOrdered();
  if (s.Digit <= 0) {
    ExecuteCommand(ecClearSelectedBytes);
    return;
  }
  // The selection starts at a low digit: remove whole bytes after it and join the first byte's
  // high digit with the last remaining digit, so everything after keeps its alignment.
  const std::int64_t length = SelLength().Index;
  TKChangeGroup group(document_->History(), ckDeleteDigits);
  AddUndoCaretPos(true);
  selEnd_ = {s.Index + 1, 0};
  selStart_ = selEnd_;
  const std::int64_t count = e.Digit == 0 ? length - 1 : length;
  const std::uint8_t last = Bytes().At(e.Digit == 0 ? e.Index - 1 : e.Index);
  DeleteRecorded(ckInsertDigits, s.Index + 1, count);
  selEnd_ = s;
  const std::uint8_t first = Bytes().At(s.Index);
  OverwriteRecorded(ckDeleteByte, s.Index, std::string(1, char(WithDigit(first, 1, last))));
  SelectionChanged(true, true);
}

void TKCustomHexEditor::DeleteRange(TKEditCommand command) {
  if (SelLength().Index != 0) {
    ExecuteCommand(ecClearSelection);
    return;
  }
  TKChangeGroup group(document_->History(), ckDeleteBytes);
  AddUndoCaretPos(true);
  const std::int64_t ls = settings_.LineSize;
  const std::int64_t lineStart = (selEnd_.Index / ls) * ls;
  switch (command) {
    case ecDeleteLastChar: selStart_.Index = selEnd_.Index - 1; break;
    case ecDeleteChar: selStart_.Index = selEnd_.Index + 1; break;
    case ecDeleteToLineStart: selStart_.Index = lineStart; break;
    case ecDeleteToLineEnd: selStart_.Index = std::min(lineStart + ls, Bytes().Size()); break;
    case ecDeleteLine:
      selStart_.Index = lineStart;
      selEnd_.Index = std::min(lineStart + ls, Bytes().Size());
      break;
    default: break;
  }
  ExecuteCommand(ecClearSelectedBytes);
}

}  // namespace dhe
