// Long random command sequences against a plain model of the bytes, with allocations failing
// at random steps, bytes inserted without a record, and saves. After every step the bytes match
// the model, Modified tells the truth, undoing everything gives back the bytes as they were
// after the history was last emptied, and redoing everything gives back the newest bytes.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "platform/headless/headlesshost.h"
#include "platform/system/kerrors.h"
#include "support/editorfixture.h"
#include "support/failingallocations.h"

namespace dhe::test {
namespace {

using B = std::vector<std::uint8_t>;

std::uint8_t WithDigit(std::uint8_t b, int d, int v) { return d == 0 ? std::uint8_t((b & 0x0F) | (v << 4)) : std::uint8_t((b & 0xF0) | v); }

// The model's own view of a deletion by digits: remove the digits of the range from the digit
// stream and keep the bytes after it aligned.
void ClearSelectionModel(B& b, TKHexEditorSelection lo, TKHexEditorSelection hi) {
  if (lo.Digit == 0) {
    b.erase(b.begin() + lo.Index, b.begin() + hi.Index);
    return;
  }
  const std::int64_t n = hi.Digit == 0 ? hi.Index - lo.Index - 1 : hi.Index - lo.Index;
  const std::uint8_t last = hi.Digit == 0 ? b[std::size_t(hi.Index - 1)] : b[std::size_t(hi.Index)];
  b.erase(b.begin() + lo.Index + 1, b.begin() + lo.Index + 1 + n);
  b[std::size_t(lo.Index)] = WithDigit(b[std::size_t(lo.Index)], 1, last & 15);
}

// Digit text inserted at a digit position: one digit replaces the digit there, more are put
// into the stream of digits (an odd last one dropped).
void InsertDigitsModel(B& b, TKHexEditorSelection at, std::vector<int> values) {
  if (values.size() == 1) {
    if (at.Index < std::int64_t(b.size()))
      b[std::size_t(at.Index)] = WithDigit(b[std::size_t(at.Index)], at.Digit, values[0]);
    else
      b.push_back(std::uint8_t(values[0] << 4));
    return;
  }
  if (values.size() % 2) values.pop_back();
  std::vector<int> stream;
  for (std::uint8_t x : b) {
    stream.push_back(x >> 4);
    stream.push_back(x & 15);
  }
  stream.insert(stream.begin() + 2 * at.Index + at.Digit, values.begin(), values.end());
  b.clear();
  for (std::size_t i = 0; i + 1 < stream.size(); i += 2) b.push_back(std::uint8_t(stream[i] << 4 | stream[i + 1]));
}

class ModelCheck {
 public:
  explicit ModelCheck(std::uint32_t seed) : rng_(seed) {
    host_.Attach(e_);
    host_.SetFocus();
    e_.SetUndoLimit(10000);
    if (seed % 2 == 0) e_.SetOptions(TKEditOptions(e_.Options() | EditOptionBit(eoUndoAfterSave)));
    B start(std::size_t(rng_() % 41));
    for (auto& x : start) x = std::uint8_t(rng_());
    Fill(e_, start);
    model_ = saved_ = start;
    states_ = {start};
  }

  void Run(int steps) {
    const TKHexEditorSelection startSel = e_.SelStart(), startEnd = e_.SelEnd();
    for (int i = 0; i < steps; ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const B before = model_;
      const bool failed = StepWithFailures();
      if (::testing::Test::HasFatalFailure()) return;
      if (failed) {
        // A command that ran out of memory kept what its earlier records describe.
        model_ = Bytes(e_);
        if (model_ != before) Changed();
      } else {
        ASSERT_EQ(Bytes(e_), model_) << last_;
      }
      ASSERT_TRUE(e_.SelectionValid(e_.SelEnd(), e_.EditArea())) << last_;
      ASSERT_TRUE(e_.SelectionValid(e_.SelStart(), e_.EditArea())) << last_;
      ASSERT_EQ(e_.DataSize(), std::int64_t(model_.size()));
      if (model_ != before && !notAnEdit_) {
        ASSERT_TRUE(e_.Modified()) << last_ << ": changed bytes are not modified";
      }
      // (Below a save point kept in the history, undone positions do not count as changes.)
      if (!e_.Modified() && !e_.HasOption(eoUndoAfterSave)) {
        ASSERT_EQ(model_, saved_) << last_ << ": unmodified, yet not the saved bytes";
      }
      CheckHistory();
    }
    if (cleared_) return;  // the start is no longer reachable: the history was emptied since
    // Whatever is still undone at the end is part of the history that redo gives back.
    int guard = 0;
    while (e_.CommandEnabled(ecRedo) && ++guard < 100000) e_.ExecuteCommand(ecRedo);
    const B final = Bytes(e_);
    while (e_.CommandEnabled(ecUndo) && ++guard < 200000) e_.ExecuteCommand(ecUndo);
    EXPECT_EQ(Bytes(e_), states_.front());
    EXPECT_EQ(e_.SelStart(), startSel);
    EXPECT_EQ(e_.SelEnd(), startEnd);
    while (e_.CommandEnabled(ecRedo) && ++guard < 300000) e_.ExecuteCommand(ecRedo);
    EXPECT_EQ(Bytes(e_), final);
  }

 private:
  // Redo everything, undo everything, redo everything, then undo back to where the step left
  // the editor: the ends are the newest bytes and those after the last emptying of the history.
  void CheckHistory() {
    const B now = Bytes(e_);
    const bool modified = e_.Modified();
    const std::int32_t position = e_.Document().History().Position();
    int redone = 0;
    while (e_.CommandEnabled(ecRedo) && redone < 100000) redone += e_.ExecuteCommand(ecRedo) ? 1 : 0;
    const B final = Bytes(e_);
    for (int guard = 0; e_.CommandEnabled(ecUndo) && guard < 100000; ++guard) e_.ExecuteCommand(ecUndo);
    ASSERT_EQ(Bytes(e_), states_.front()) << last_ << ": undo of everything";
    if (!e_.HasOption(eoUndoAfterSave)) {
      ASSERT_EQ(e_.Modified(), modifiedAtBase_) << last_ << ": Modified at the start";
    }
    for (int guard = 0; e_.CommandEnabled(ecRedo) && guard < 100000; ++guard) e_.ExecuteCommand(ecRedo);
    ASSERT_EQ(Bytes(e_), final) << last_ << ": redo of everything";
    for (int i = 0; i < redone; ++i) e_.ExecuteCommand(ecUndo);
    ASSERT_EQ(Bytes(e_), now) << last_ << ": back where the step left it";
    ASSERT_EQ(e_.Document().History().Position(), position) << last_;
    ASSERT_EQ(e_.Modified(), modified) << last_;
  }

  // One step, with the block's allocations failing from a random point on now and then.
  // True when the step ran out of memory.
  bool StepWithFailures() {
    notAnEdit_ = false;
    std::optional<FailingAllocations> failing;
    if (Pick(6) == 0) failing.emplace(1 + Pick(3));
    try {
      Step();
    } catch (const EKOutOfMemory&) {
      if (!failing) ADD_FAILURE() << last_ << ": out of memory with memory to spare";
      last_ += " (out of memory)";
      return true;
    }
    return false;
  }

  // The history is emptied: its start is the present bytes.
  void HistoryCleared() {
    states_ = {model_};
    current_ = 0;
    cleared_ = true;
  }

  int Pick(int n) { return int(rng_() % std::uint32_t(n)); }

  TKHexEditorSelection Lo() const { return e_.SelectionStartOrdered(); }
  TKHexEditorSelection Hi() const { return e_.SelectionEndOrdered(); }
  bool Selected() const { return e_.SelLength().Index > 0; }

  // The caret where the next insertion lands, after a digit-exact deletion of the selection.
  TKHexEditorSelection ClearForTyping() {
    if (!Selected()) return e_.SelEnd();
    const TKHexEditorSelection lo = Lo();
    ClearSelectionModel(model_, lo, Hi());
    return lo.Digit > 0 ? lo : TKHexEditorSelection{lo.Index, 0};
  }

  void Changed() {
    states_.resize(std::size_t(current_ + 1));
    states_.push_back(model_);
    ++current_;
  }

  void Step() {
    const B before = model_;
    switch (Pick(16)) {
      case 0: case 1: case 2: {  // a typed character through the character hook
        const TKHexEditorArea area = e_.EditArea();
        if (area != eaDigits && area != eaText) break;
        const int value = area == eaDigits ? Pick(16) : Pick(256);
        char32_t key = area == eaDigits ? char32_t("0123456789abcdef"[value]) : char32_t(value);
        last_ = "type " + std::to_string(value);
        TKHexEditorSelection at = ClearForTyping();
        if (at.Index == std::int64_t(model_.size())) at.Digit = 0;
        const bool insert = at.Digit == 0 && (!e_.OverwriteMode() || at.Index == std::int64_t(model_.size()));
        if (insert) model_.insert(model_.begin() + at.Index, 0);
        std::uint8_t& b = model_[std::size_t(at.Index)];
        b = area == eaDigits ? WithDigit(b, at.Digit, value) : std::uint8_t(value);
        static_cast<TKCustomControl&>(e_).KeyPress(key);
        break;
      }
      case 3: {  // digit text
        if (e_.EditArea() != eaDigits) break;
        std::string text;
        std::vector<int> values;
        const int n = 1 + Pick(7);
        for (int i = 0; i < n; ++i) {
          values.push_back(Pick(16));
          text += "0123456789ABCDEF"[values.back()];
          if (Pick(3) == 0) text += ' ';
        }
        last_ = "digits " + text;
        InsertDigitsModel(model_, ClearForTyping(), values);
        ASSERT_TRUE(e_.ExecuteCommand(ecInsertDigits, &text));
        break;
      }
      case 4: {  // a string of bytes
        std::string text(std::size_t(1 + Pick(6)), '\0');
        for (char& c : text) c = char(Pick(256));
        last_ = "string";
        if (!e_.CommandEnabled(ecInsertString)) break;
        std::int64_t at = e_.SelEnd().Index;
        if (Selected()) {
          at = Lo().Index;
          model_.erase(model_.begin() + at, model_.begin() + Hi().Index);
        }
        model_.insert(model_.begin() + at, text.begin(), text.end());
        ASSERT_TRUE(e_.ExecuteCommand(ecInsertString, &text));
        break;
      }
      case 5: {  // a deletion key
        const TKEditCommand c = TKEditCommand(ecDeleteLastChar + Pick(5));
        last_ = "delete " + std::to_string(c);
        if (!e_.CommandEnabled(c)) break;
        if (Selected()) {
          ClearSelectionModel(model_, Lo(), Hi());
        } else {
          const std::int64_t i = e_.SelEnd().Index, ls = e_.LineSize(), size = std::int64_t(model_.size());
          const std::int64_t lineStart = i / ls * ls;
          std::int64_t from = i, to = i;
          if (c == ecDeleteLastChar) from = i - 1;
          if (c == ecDeleteChar) to = i + 1;
          if (c == ecDeleteToLineStart) from = lineStart;
          if (c == ecDeleteToLineEnd) to = std::min(lineStart + ls, size);
          if (c == ecDeleteLine) from = lineStart, to = std::min(lineStart + ls, size);
          model_.erase(model_.begin() + from, model_.begin() + to);
        }
        e_.ExecuteCommand(c);
        break;
      }
      case 6: {  // cut, and paste of digits or bytes
        if (Pick(2) == 0) {
          last_ = "cut";
          if (!e_.CommandEnabled(ecCut)) break;
          if (Selected()) ClearSelectionModel(model_, Lo(), Hi());
          e_.ExecuteCommand(ecCut);
          break;
        }
        std::string text;
        const bool digits = Pick(2) == 0;
        std::vector<int> values;
        const int n = 1 + Pick(6);
        for (int i = 0; i < n; ++i) {
          if (digits) {
            values.push_back(Pick(16));
            text += "0123456789abcdef"[values.back()];
          } else {
            text += char(Pick(256));
          }
        }
        host_.clipboard.SetText(text);
        last_ = "paste sel " + std::to_string(e_.SelStart().Index) + "." + std::to_string(e_.SelStart().Digit) + "-" + std::to_string(e_.SelEnd().Index) + "." + std::to_string(e_.SelEnd().Digit) + " area " + std::to_string(int(e_.EditArea())) + " size " + std::to_string(model_.size()) + " text " + text;
        if (!e_.CommandEnabled(ecPaste)) break;
        if (Selected()) {
          ClearSelectionModel(model_, Lo(), Hi());
          Changed();  // the deletion is an undo step of its own
        }
        // The selection is gone now; the caret is where the editor will put it.
        TKHexEditorSelection at = e_.SelEnd();
        if (Selected()) at = Lo().Digit > 0 ? Lo() : TKHexEditorSelection{Lo().Index, 0};
        std::vector<int> parsed;
        bool isDigits = true;
        for (char ch : text) {
          if (ch >= '0' && ch <= '9') parsed.push_back(ch - '0');
          else if (ch >= 'a' && ch <= 'f') parsed.push_back(ch - 'a' + 10);
          else if (ch >= 'A' && ch <= 'F') parsed.push_back(ch - 'A' + 10);
          else if (ch != ' ' && ch != '\t') isDigits = false;
        }
        if (e_.EditArea() == eaDigits && isDigits && !parsed.empty()) {
          if (at.Index == std::int64_t(model_.size())) at.Digit = 0;
          InsertDigitsModel(model_, at, parsed);
        } else {
          model_.insert(model_.begin() + at.Index, text.begin(), text.end());
        }
        e_.ExecuteCommand(ecPaste);
        break;
      }
      case 7:
        last_ = "clear all";
        if (e_.CommandEnabled(ecClearAll)) {
          model_.clear();
          e_.ExecuteCommand(ecClearAll);
        }
        break;
      case 8: case 9: {  // undo or redo
        const bool undo = Pick(2) == 0;
        last_ = undo ? "undo" : "redo";
        notAnEdit_ = true;
        if (!e_.ExecuteCommand(undo ? ecUndo : ecRedo)) return;
        // The bytes are one of the states the history passed through.
        const B now = Bytes(e_);
        std::int64_t j = current_;
        if (undo) {
          while (j >= 0 && states_[std::size_t(j)] != now) --j;
        } else {
          while (j < std::int64_t(states_.size()) && states_[std::size_t(j)] != now) ++j;
        }
        ASSERT_TRUE(j >= 0 && j < std::int64_t(states_.size())) << last_ << " reached bytes never seen";
        current_ = j;
        model_ = now;
        return;
      }
      case 10: case 11: {  // a movement, or a selection by the keyboard
        static const TKEditCommand moves[] = {ecLeft, ecRight, ecUp, ecDown, ecLineStart, ecLineEnd, ecPageUp,
                                              ecPageDown, ecEditorTop, ecEditorBottom, ecSelLeft, ecSelRight,
                                              ecSelUp, ecSelDown, ecSelLineStart, ecSelLineEnd, ecSelEditorTop,
                                              ecSelEditorBottom, ecSelectAll, ecWordLeft};
        const TKEditCommand c = moves[Pick(int(std::size(moves)))];
        last_ = "move " + std::to_string(c);
        e_.ExecuteCommand(c);
        break;
      }
      case 12: {  // a click or shift-click anywhere, possibly in another area
        TKPoint p{Pick(700), Pick(400)};
        last_ = "click";
        e_.ExecuteCommand(Pick(3) == 0 ? ecSelGotoXY : ecGotoXY, &p);
        break;
      }
      case 13:
        last_ = "mode";
        e_.ExecuteCommand(ecToggleMode);
        break;
      case 14: {  // bytes put in without a record
        std::string text(std::size_t(1 + Pick(4)), '\0');
        for (char& c : text) c = char(Pick(256));
        const std::int64_t at = Pick(int(model_.size()) + 2) - 1;  // -1 appends
        last_ = "insert data at " + std::to_string(at);
        const bool wasModified = e_.Modified();
        e_.InsertString(at, text);
        model_.insert(at < 0 ? model_.end() : model_.begin() + at, text.begin(), text.end());
        HistoryCleared();
        // Into unmodified data the bytes arrive as if loaded with it.
        if (!wasModified) saved_ = model_;
        modifiedAtBase_ = wasModified;
        notAnEdit_ = true;
        return;
      }
      case 15:  // a save
        if (Pick(3) != 0) break;
        last_ = "save";
        e_.SetModified(false);
        saved_ = model_;
        if (!e_.HasOption(eoUndoAfterSave)) {
          HistoryCleared();
          modifiedAtBase_ = false;
        }
        return;
    }
    if (model_ != before) Changed();
  }

  std::mt19937 rng_;
  TestEditor e_;
  THeadlessHost host_{700, 400};
  B model_;
  B saved_;                      // the bytes as last saved
  bool modifiedAtBase_ = false;  // Modified where the history starts
  bool cleared_ = false;
  bool notAnEdit_ = false;  // the step changed bytes without an edit: undo, redo, unrecorded bytes
  std::vector<B> states_;
  std::int64_t current_ = 0;
  std::string last_;
};

TEST(ModelCheck, RandomEditingMatchesThePlainModel) {
  for (std::uint32_t seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ModelCheck check(seed);
    check.Run(500);
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace dhe::test
