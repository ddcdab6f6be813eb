// Small helpers for editor tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/view/khexeditor.h"

namespace dhe::test {

// Opens the mutation path to tests: recorded changes of bytes and caret records.
class TestEditor : public TKHexEditor {
 public:
  using TKCustomHexEditor::AddUndoCaretPos;
  using TKCustomHexEditor::DeleteRecorded;
  using TKCustomHexEditor::InsertRecorded;
  using TKCustomHexEditor::OverwriteRecorded;
  using TKCustomHexEditor::Selections;
  TKHexHistory& History() { return Document().History(); }
  const TKHexHistory& History() const { return Document().History(); }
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
