// Small helpers for editor tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/view/khexeditor.h"

namespace dhe::test {

// Opens the mutation path to tests, and records changes in the history without changing any
// byte, for tests of the history itself.
class TestEditor : public TKHexEditor {
 public:
  using TKCustomHexEditor::AddUndoCaretPos;
  // A record that changes no bytes, told as a recorded change is.
  void AddChangeRecord(TKHexEditorChangeKind kind, const TKChangeBytes& data, bool inserted, std::int64_t position) {
    History().AddChange(kind, data, inserted, position, SelectionState());
    if (kind != ckCaretPos) DoChange();
  }
  using TKCustomHexEditor::DeleteRecorded;
  using TKCustomHexEditor::InsertRecorded;
  using TKCustomHexEditor::OverwriteRecorded;
  void AddUndoByte(TKHexEditorChangeKind kind, std::uint8_t value, bool inserted) {
    AddChangeRecord(kind, std::string(1, char(value)), inserted, SelEnd().Index);
  }
  void AddUndoBytes(TKHexEditorChangeKind kind, std::int64_t at, std::int64_t count) {
    if (count <= 0 || Empty()) return;
    AddChangeRecord(kind, std::string(reinterpret_cast<const char*>(Data().Data + at), std::size_t(count)), true, at);
  }
  void AddUndoString(TKHexEditorChangeKind kind, const std::string& text) {
    if (!text.empty()) AddChangeRecord(kind, text, true, SelEnd().Index);
  }
  TKHexHistory& History() { return Document().History(); }
  const TKHexHistory& History() const { return Document().History(); }
  // Moves the history's position without applying anything, as a raw step of the sequence.
  void StepBack(int times = 1) {
    for (int i = 0; i < times; ++i) History().StepBack();
  }
  void StepOn(int times = 1) {
    for (int i = 0; i < times; ++i) History().StepOn();
  }
};

// The bytes read piece by piece: nothing the editor allocates, so that tests making its
// allocations fail can still look.
inline std::vector<std::uint8_t> Bytes(const TKCustomHexEditor& e) {
  std::vector<std::uint8_t> bytes(std::size_t(e.DataSize()));
  e.Bytes().Read(0, e.DataSize(), bytes.data());
  return bytes;
}

inline void Fill(TKCustomHexEditor& e, std::vector<std::uint8_t> bytes) {
  e.SetData({bytes.data(), std::int64_t(bytes.size())});
}

inline std::vector<std::uint8_t> Sequence(int count) {
  std::vector<std::uint8_t> v(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) v[std::size_t(i)] = std::uint8_t(i);
  return v;
}

inline TKHexEditorSelection Sel(std::int64_t index, std::int32_t digit = 0) { return {index, digit}; }

}  // namespace dhe::test

namespace dhe {
inline void PrintTo(const TKHexEditorSelection& s, std::ostream* os) { *os << "(" << s.Index << ", " << s.Digit << ")"; }
}  // namespace dhe
