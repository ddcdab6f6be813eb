// Small helpers for editor tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/khexeditor.h"

namespace dhe::test {

// Opens the internal primitives and the recording operations to tests.
class TestEditor : public TKHexEditor {
 public:
  using TKCustomHexEditor::AddUndoByte;
  using TKCustomHexEditor::AddUndoBytes;
  using TKCustomHexEditor::AddUndoCaretPos;
  using TKCustomHexEditor::AddUndoString;
  using TKCustomHexEditor::DeleteBytes;
  using TKCustomHexEditor::InsertBytes;
  void InsertBytes(std::int64_t at, const std::string& s) {
    TKCustomHexEditor::InsertBytes(at, reinterpret_cast<const std::uint8_t*>(s.data()), std::int64_t(s.size()));
  }
};

inline std::vector<std::uint8_t> Bytes(const TKCustomHexEditor& e) {
  const TKDataBlock b = e.Data();
  return b.Data ? std::vector<std::uint8_t>(b.Data, b.Data + b.Size) : std::vector<std::uint8_t>{};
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
