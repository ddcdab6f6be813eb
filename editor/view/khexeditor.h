// The hex editor control: a view and controller over a document (the bytes, their history and
// their file). It keeps the selection, the caret, the view settings and the painting; several
// controls may show one document. All behaviour lives in TKCustomHexEditor; TKHexEditor only
// publishes it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/document/kaddressformat.h"
#include "editor/document/khexdocument.h"
#include "editor/document/khexeditortypes.h"
#include "editor/view/keditcommon.h"
#include "editor/view/khexeditorcolors.h"
#include "editor/view/khexeditorlayout.h"
#include "editor/view/khexeditorselection.h"
#include "editor/view/khexeditorsettings.h"
#include "editor/view/kselectionhistory.h"
#include "editor/view/kseltext.h"
#include "platform/system/kstream.h"
#include "platform/window/kcanvas.h"
#include "platform/window/kcustomcontrol.h"
#include "platform/window/ktimer.h"

namespace dhe {

// What DrawLines paints from.
struct TKHexEditorPaintParams {
  dhe::Canvas* Canvas = nullptr;
  TKRect PaintRect;           // Left: x of column 0 before scrolling; Top: y of FirstLine; Bottom: end
  std::int64_t FirstLine = 0;
  std::int64_t LastLine = 0;  // inclusive
  std::int32_t LeftChar = 0;
  std::int32_t CharWidth = 0;
  std::int32_t LineHeight = 0;
  std::int32_t CharExtra = 0;
  bool Printing = false;
  bool ShowUnselected = false;  // printing: draw the text of bytes outside the selection
  bool UseColor = false;        // printing: in colour, else in gray
  bool PaintSelection = false;  // printing: paint the selection
  bool CaretShown = false;      // screen: the system caret exists
};


// Flags of the control's state.
enum TKHexEditorStateFlag : std::uint8_t {
  elCaretCreated, elCaretUpdating, elMouseSelecting, elIgnoreNextChar, elModified, elOverwrite, elReadOnly,
};


class TKCustomHexEditor;
class TKPattern;
using TKNotifyEvent = std::function<void(TKCustomHexEditor& sender)>;
using TKEditDropFilesEvent =
    std::function<void(TKCustomHexEditor& sender, std::int32_t x, std::int32_t y, const std::vector<std::string>& files)>;
using TKEditReplaceTextEvent = std::function<void(TKCustomHexEditor& sender, const std::string& textToFind,
                                                  const std::string& textToReplace, TKEditReplaceAction& action)>;

class TKCustomHexEditor : public TKCustomControl, private TKHexDocumentListener {
 public:
  TKCustomHexEditor();
  ~TKCustomHexEditor() override;

  // Copies the settings and the data of another editor.
  virtual void Assign(const TKCustomHexEditor& source);

  // ---- The document ----
  // The document shown; every control has one, its own until it is given another.
  TKHexDocument& Document() { return *document_; }
  const TKHexDocument& Document() const { return *document_; }
  const std::shared_ptr<TKHexDocument>& SharedDocument() const { return document_; }
  // Shows another document (a new one of its own when null): the selection starts at the top.
  void SetDocument(std::shared_ptr<TKHexDocument> document);

  // ---- Data ----
  void LoadFromFile(const std::string& fileName);
  void LoadFromStream(TKStream& stream);
  // Through a new file that takes the file's place once complete, or where none can, in place.
  void SaveToFile(const std::string& fileName) const;
  // Raises EKError, before and after writing, when bytes of a file were given up to another
  // program's change.
  void SaveToStream(TKStream& stream) const;
  void Clear();
  // The bytes as one block, put together when they lie in several pieces: for callers that
  // want one block. Valid until the next change, or until a file the bytes lie in is let go.
  TKDataBlock Data() const;
  void SetData(TKDataBlock block);
  std::int64_t DataSize() const { return document_->Size(); }
  bool Empty() const { return document_->Empty(); }
  // The bytes without putting them together: read a range, or visit it run by run.
  const TKPieceTable& Bytes() const { return document_->Bytes(); }
  std::string ReadBytes(std::int64_t from, std::int64_t to) const { return document_->ReadString(from, to); }
  // Moves the bytes that still lie in a file (in any file, or in the named one) into memory, so
  // that the file can be written. Raises EKOutOfMemory when the memory is not there.
  void DetachFromFile(const std::string& fileName = {}) const;
  // After the bytes were saved to a file: that file becomes their base, so the pieces shrink to
  // one, while the history stays. False (nothing changes) when the file cannot be mapped or does
  // not hold as many bytes.
  bool AdoptSavedFile(const std::string& fileName);
  // Put bytes in at a position (at the end when it is negative) with no undo record. The history
  // no longer fits the bytes afterwards, so it goes.
  virtual void InsertData(std::int64_t at, TKDataBlock block);
  virtual void InsertString(std::int64_t at, const std::string& text);

  // ---- Selection ----
  TKHexEditorSelection SelStart() const { return selStart_; }
  void SetSelStart(TKHexEditorSelection value);
  TKHexEditorSelection SelEnd() const { return selEnd_; }
  void SetSelEnd(TKHexEditorSelection value);
  TKHexEditorSelection SelLength() const;
  TKHexEditorSelection SelectionStartOrdered() const;
  TKHexEditorSelection SelectionEndOrdered() const;
  TKHexEditorSelText SelText() const;
  // The selection as upper-case digits at digit precision, as copying puts it on the clipboard.
  std::string SelectionDigits() const;
  virtual void ValidateSelection(TKHexEditorSelection& sel, TKHexEditorArea area) const;
  bool SelectionValid(const TKHexEditorSelection& sel, TKHexEditorArea area) const;
  TKHexEditorArea EditArea() const { return editArea_; }
  void SetEditArea(TKHexEditorArea value);
  virtual void ValidateEditArea();
  // Both selection ends validated for the present edit area.
  void KeepSelectionInArea();

  // ---- State ----
  bool Modified() const;
  void SetModified(bool value);
  bool ReadOnly() const { return HasState(elReadOnly); }
  void SetReadOnly(bool value);
  bool OverwriteMode() const { return HasState(elOverwrite); }
  TKEditOptions Options() const { return options_; }
  void SetOptions(TKEditOptions value);
  bool HasOption(TKEditOption o) const { return (options_ & EditOptionBit(o)) != 0; }
  std::int32_t UndoLimit() const { return document_->History().Limit(); }
  void SetUndoLimit(std::int32_t value);
  bool HasState(TKHexEditorStateFlag flag) const { return (states_ & (1u << flag)) != 0; }

  TKEditKeyMapping& KeyMapping() { return *keyMapping_; }
  TKHexEditorColors& Colors() { return *colors_; }
  const TKHexEditorColors& Colors() const { return *colors_; }
  void SetColors(const TKHexEditorColors& value);

  // ---- Commands ----
  // Runs a command through the common frame; false when it was disabled or declined. The
  // argument is a TKPoint for the point commands, a std::int32_t for ecInsertChar (a digit's
  // value, or in the text area a character: its byte in Latin-1), a std::string for
  // ecInsertDigits and ecInsertString.
  virtual bool ExecuteCommand(TKEditCommand command, void* argument = nullptr);
  virtual bool CommandEnabled(TKEditCommand command) const;

  // ---- View ----
  // The view settings as one value; setting it brings each field into its range and redoes
  // only what the fields that changed call for.
  const TKHexEditorViewSettings& ViewSettings() const { return settings_; }
  void SetViewSettings(const TKHexEditorViewSettings& value);
  // The published view properties read and write that value.
  const TKFontDesc& Font() const { return settings_.Font; }
  void SetFont(const TKFontDesc& value) { SetSetting(&TKHexEditorViewSettings::Font, value); }
  TKCursor AddressCursor() const { return settings_.AddressCursor; }
  void SetAddressCursor(TKCursor value) { SetSetting(&TKHexEditorViewSettings::AddressCursor, value); }
  TKHexEditorAddressMode AddressMode() const { return settings_.AddressMode; }
  void SetAddressMode(TKHexEditorAddressMode value) { SetSetting(&TKHexEditorViewSettings::AddressMode, value); }
  std::int32_t AddressOffset() const { return settings_.AddressOffset; }
  void SetAddressOffset(std::int32_t value) { SetSetting(&TKHexEditorViewSettings::AddressOffset, value); }
  const std::string& AddressPrefix() const { return settings_.AddressPrefix; }
  void SetAddressPrefix(const std::string& value) { SetSetting(&TKHexEditorViewSettings::AddressPrefix, value); }
  std::int32_t AddressSize() const { return settings_.AddressSize; }
  void SetAddressSize(std::int32_t value) { SetSetting(&TKHexEditorViewSettings::AddressSize, value); }
  std::int32_t CharSpacing() const { return settings_.CharSpacing; }
  void SetCharSpacing(std::int32_t value) { SetSetting(&TKHexEditorViewSettings::CharSpacing, value); }
  std::int32_t DigitGrouping() const { return settings_.DigitGrouping; }
  // Bounded by the line size as it stands; a line made shorter later keeps the grouping.
  void SetDigitGrouping(std::int32_t value);
  TKEditDisabledDrawStyle DisabledDrawStyle() const { return settings_.DisabledDrawStyle; }
  void SetDisabledDrawStyle(TKEditDisabledDrawStyle value) {
    SetSetting(&TKHexEditorViewSettings::DisabledDrawStyle, value);
  }
  TKHexEditorDrawStyles DrawStyles() const { return settings_.DrawStyles; }
  void SetDrawStyles(TKHexEditorDrawStyles value) { SetSetting(&TKHexEditorViewSettings::DrawStyles, value); }
  bool HasDrawStyle(TKHexEditorDrawStyle s) const { return settings_.Draws(s); }
  std::int32_t LineHeightPercent() const { return settings_.LineHeightPercent; }
  void SetLineHeightPercent(std::int32_t value) { SetSetting(&TKHexEditorViewSettings::LineHeightPercent, value); }
  std::int32_t LineSize() const { return settings_.LineSize; }
  void SetLineSize(std::int32_t value) { SetSetting(&TKHexEditorViewSettings::LineSize, value); }
  TScrollStyle ScrollBars() const { return settings_.ScrollBars; }
  void SetScrollBars(TScrollStyle value) { SetSetting(&TKHexEditorViewSettings::ScrollBars, value); }
  std::uint32_t ScrollSpeed() const { return settings_.ScrollSpeed; }
  void SetScrollSpeed(std::uint32_t value) { SetSetting(&TKHexEditorViewSettings::ScrollSpeed, value); }
  const TKEditCharMapping& CharMapping() const { return settings_.CharMapping; }
  void SetCharMapping(const TKEditCharMapping& value) { SetSetting(&TKHexEditorViewSettings::CharMapping, value); }
  // The character set the text area shows bytes in and encodes typed characters through.
  TKTextCharset Charset() const { return settings_.Charset; }
  void SetCharset(TKTextCharset value) { SetSetting(&TKHexEditorViewSettings::Charset, value); }

  std::int32_t CharWidth() const { return charWidth_; }
  std::int32_t LineHeight() const { return lineHeight_; }
  std::int32_t CharExtra() const { return charExtra_; }
  // The top row: a line of data, or a blank row where the view shows gaps.
  std::int64_t TopLine() const { return topLine_; }
  void SetTopLine(std::int64_t value);
  // Blank rows shown between the lines of data, or none (each line its own row). The line at the
  // top stays at the top.
  const std::shared_ptr<const TKRowGaps>& RowGaps() const { return rowGaps_; }
  void SetRowGaps(std::shared_ptr<const TKRowGaps> gaps);
  std::int32_t LeftChar() const { return leftChar_; }

  virtual void MeasureFont();
  virtual void DrawLines(const TKHexEditorPaintParams& params);
  virtual bool EditorFocused() const;
  void Paint(Canvas& canvas) override;
  // The geometry of the view as it stands; built again only when a number it follows from changed.
  const TKHexEditorLayout& Layout() const;
  // The cell of a position of the edit area, validated first.
  TKHexEditorCell CellOf(TKHexEditorSelection sel) const;
  virtual void GetColumnWidths(TKHexEditorColumnWidths& widths) const;
  TKHexEditorColumnWidths ColumnWidths() const;
  std::int64_t LineCount() const;

  // ---- Geometry, scrolling and the caret ----
  virtual void PointToSelection(TKHexEditorSelection& sel, TKPoint point, bool keepArea, TKHexEditorArea& area) const;
  virtual void SelectionToPoint(TKPoint& point, TKHexEditorSelection sel, TKHexEditorArea area) const;
  virtual void MoveCaretToPoint(TKPoint point, bool clipToView);
  virtual void ScrollTowardPoint(TKPoint point, bool fromTimer, bool forceHorizontal);
  // Scrolls the caret's cell into the view; where the view cannot go that far, the caret comes
  // into the view instead.
  void ScrollCaretIntoView();
  virtual void AdjustScrollBars();
  virtual void UpdateCaret(bool recreate);
  virtual void PlaceCaret();
  virtual void HideCaretNow();
  virtual std::int32_t VisibleLines() const;
  virtual std::int32_t VisibleChars() const;
  virtual TKRect CellsRect() const;
  virtual std::int64_t MaxTopLine(std::int64_t totalLines = 0) const;
  virtual std::int32_t MaxLeftChar(std::int32_t totalChars = 0) const;
  virtual std::int32_t HorzPageBytes() const;
  virtual void UpdateMouseCursor();
  void FocusIfPossible();
  // Moves the view as the code asks; `amount` is read by skByAmount only.
  void ScrollTo(TKScrollBarKind bar, TKScrollCode code, std::int64_t amount, bool update);
  void ScrollBy(std::int64_t columns, std::int64_t lines, bool update);
  // Lines that one step of the vertical bar stands for: more than one only where the lines
  // outnumber the steps a bar carries. The thumb still reaches both ends.
  std::int64_t LinesPerBarStep() const;
  int LineToBar(std::int64_t line) const;
  std::int64_t BarToLine(int pos) const;
  bool CaretInView() const;

  // ---- Printing ----
  bool HasSelection() const override;
  void MeasurePages(TKPrintMeasureData& data) override;
  void PaintPage() override;

  // ---- Events ----
  TKNotifyEvent OnChange;
  // After the selection, the edit area or the insert mode changed (no edit needed).
  TKNotifyEvent OnSelectionChange;
  // After the first line shown changed: a view shown beside it can follow.
  TKNotifyEvent OnScroll;
  TKEditDropFilesEvent OnDropFiles;
  TKEditReplaceTextEvent OnReplaceText;
  // A word for the user that needs no answer, such as why a typed character was refused.
  std::function<void(const std::string&)> OnMessage;
  // The text a pointer resting on a byte shows: what the document's decorations say of it.
  std::string HintAt(int x, int y) const override;

  // ---- What a screen reader reads ----
  // The lines around the caret, each as "offset 0x00000010: 4D 5A 90 00 text MZ..", with the
  // caret and the selection in them, and what to say of the byte at the caret.
  bool GetReadableText(TKReadableText& text) const override;
  // Offsets of that text: in the digits they select in the digit area, in the characters in the
  // text area.
  void SetReadableSelection(int anchor, int caret) override;
  TKRect ReadableCharRect(int offset) const override;
  int ReadableOffsetAt(TKPoint point) const override;

 protected:
  // The step every selection change goes through.
  void SelectionChanged(bool collapse, bool scroll);
  // After the buffer is replaced: new line count, selection kept in range, OnChange.
  void BufferReplaced();
  // This view's selection as it comes back under undo and redo.
  TKHexEditorSelectionState SelectionState() const { return {selStart_, selEnd_, editArea_}; }
  virtual void DoChange();
  virtual void DoSelectionChange();

  // The one path every change of bytes takes: the document changes them and records what
  // happened with the given kind (what undoing it does) and the position; this view keeps its
  // selection from before for undo to come back to. Nothing changes when it fails; false when the
  // range does not fit the data.
  bool InsertRecorded(TKHexEditorChangeKind kind, std::int64_t at, const std::string& bytes);
  bool DeleteRecorded(TKHexEditorChangeKind kind, std::int64_t at, std::int64_t count);
  bool OverwriteRecorded(TKHexEditorChangeKind kind, std::int64_t at, const std::string& bytes);
  // A caret record: a step of the history that changes no bytes, which undo comes back to this
  // view's selection at.
  void AddUndoCaretPos(bool inserted = false);
  // The selections this view comes back to under undo and redo.
  const TKSelectionHistory& Selections() const { return selections_; }

  void SetState(TKHexEditorStateFlag flag, bool on);

  // Caret steps of the movement commands.
  virtual void StepCaretBack();
  virtual void StepCaretForward();

  // Hooks of the window.
  void KeyDown(std::uint16_t& key, TKShiftState shift) override;
  void KeyPress(char32_t& key) override;
  void MouseDown(TKMouseButton button, TKShiftState shift, int x, int y) override;
  void MouseMove(TKShiftState shift, int x, int y) override;
  void MouseUp(TKMouseButton button, TKShiftState shift, int x, int y) override;
  bool MouseWheel(TKShiftState shift, int delta, TKPoint pos) override;
  void FocusGot() override;
  void FocusLost() override;
  void ScrollBarAction(TKScrollBarKind bar, TKScrollCode code, int pos) override;
  void SetMouseCursorAt(int x, int y) override;
  void SystemColorsChanged() override;
  void WindowCreated() override;
  void WindowDestroying() override;
  void ClientSizeChanged() override;
  void LateUpdate() override;
  void EnabledChanged() override;

 private:
  // TKHexDocumentListener: the bytes changed, through this view or any other. The selection moves
  // with them (positions after the change shift, positions inside a removed range go to its
  // start), the scroll bars follow and the view repaints; once every listener followed, the
  // view's events are raised.
  void DocumentChanged(const TKByteChange& change, bool replaced) override;
  void DocumentChangeDone() override;
  // The marks or another decoration changed: what the bytes in view show again.
  void MarksChanged() override { Invalidate(); }
  void DecorationsChanged() override { Invalidate(); }
  // The first line and the number of lines the print range covers.
  void PrintLines(std::int64_t& first, std::int64_t& lines);
  // Whether a movement or scroll command (1 to 39), or any other, may run now.
  bool MovementEnabled(TKEditCommand command) const;
  bool EditEnabled(TKEditCommand command) const;
  // The command itself, inside the common frame.
  bool DispatchCommand(TKEditCommand command, void* argument);
  // The commands of each concern; each returns the command's result.
  bool ExecuteMovement(TKEditCommand command, void* argument);
  bool ExecuteScroll(TKEditCommand command);
  // One line (-1 up, 1 down) or column of scrolling; a caret at the edge the view leaves goes along.
  void ScrollLineWithCaret(int direction);
  void ScrollColumnWithCaret(int direction);
  bool ExecuteEdit(TKEditCommand command, void* argument);
  bool ExecuteClipboard(TKEditCommand command);
  bool ExecuteSearch(TKEditCommand command, TKEditSearchData* record);
  // Finds from pos toward stop, and with replace replaces, match by match; whether one was found.
  bool FindAndReplace(TKEditSearchData& r, const TKPattern& pattern, const std::string& find, std::string repl,
                      bool replace, std::int64_t pos, std::int64_t stop);
  // Every match of a pattern of fixed length at once, from pos on.
  // Tells OnProgress how far a replace-all has come (done of total bytes from where it began)
  // once it moved 1 MiB past the last time (told), so that matches close together still let
  // the event loop come round; false when the user stopped it.
  bool TellProgressEvery(std::int64_t& told, std::int64_t done, std::int64_t total) const;
  bool ReplaceAllForward(TKEditSearchData& record, const TKPattern& pattern, const std::string& replacement,
                         std::int64_t pos);
  bool ChangeBytes(TKHexDocument::TKByteOp op, TKHexEditorChangeKind kind, std::int64_t at, const std::uint8_t* bytes,
                   std::int64_t count);
  // Keeps the selection from before for the newest record of the history, when there is one.
  void RememberNewest(const TKHexEditorSelectionState& before);
  // After the bytes changed: scroll bars, repaint.
  void BytesChanged();
  // Undo and redo: one step of the document's history, applied without recording; the selection
  // comes back to where this view kept it for that step.
  void Replay(bool undo);
  // Where the selection goes after a step of undo or redo from position from to position to.
  void RestoreSelection(bool undo, std::int32_t from, std::int32_t to, const TKHexEditorSelectionState& before);
  // In the text area of a set other than Latin-1, value is a character, encoded through the set;
  // false when the set has no such character.
  bool InsertChar(std::int32_t value);
  void TellMessage(const std::string& text);
  // The tint of each of count bytes from from on, as the document's decorations give them;
  // empty for none.
  std::vector<TKColor> TintsOf(std::int64_t from, std::size_t count) const;
  bool InsertDigits(const std::string& text);
  void ClearSelectedBytes();
  void ClearSelection();
  void DeleteRange(TKEditCommand command);
  // After a deletion, makes the insertion point the start of what was deleted.
  void CollapseToStart();
  void ScrollTimerTick();
  void UpdateDropFilesRegistration();
  template <class Field, class Value>
  void SetSetting(Field TKHexEditorViewSettings::*field, const Value& value) {
    TKHexEditorViewSettings next = settings_;
    next.*field = value;
    SetViewSettings(next);
  }

  // The document shown.
  std::shared_ptr<TKHexDocument> document_;
  // The selections undo and redo come back to, by record.
  TKSelectionHistory selections_;
  // The bytes the last notice said changed, for a step of undo or redo this view keeps nothing of.
  std::optional<TKByteChange> lastChange_;
  // What the last notice of the document leaves to tell once every listener followed it.
  enum class TKFollowUp : std::uint8_t { None, Bytes, BytesAndSelection, Replaced };
  TKFollowUp followUp_ = TKFollowUp::None;
  // The geometry last asked for, kept until a number it follows from changes.
  mutable std::optional<TKHexEditorLayout> layout_;

  // Selection and state.
  TKHexEditorSelection selStart_;
  TKHexEditorSelection selEnd_;
  TKHexEditorArea editArea_ = eaDigits;
  std::uint32_t states_ = 0;
  TKEditOptions options_ = EditOptionBit(eoGroupUndo);

  // View.
  TKHexEditorViewSettings settings_;
  std::int32_t charWidth_ = 6;
  std::int32_t lineHeight_ = 8;
  std::int32_t charExtra_ = 0;
  std::int32_t fontEmHeight_ = 0;
  std::int64_t topLine_ = 0;
  std::shared_ptr<const TKRowGaps> rowGaps_;
  std::int32_t leftChar_ = 0;
  std::int32_t wheelAccumulator_ = 0;
  std::int64_t scrollDeltaX_ = 0;
  std::int64_t scrollDeltaY_ = 0;
  bool scrollBarsBusy_ = false;

  // Owned parts, released after the window.
  std::unique_ptr<TKHexEditorColors> colors_;
  std::unique_ptr<TKEditKeyMapping> keyMapping_;
  TKTimer scrollTimer_;
};

// The published control.
class TKHexEditor : public TKCustomHexEditor {
 public:
  using TKCustomHexEditor::TKCustomHexEditor;
};

}  // namespace dhe
