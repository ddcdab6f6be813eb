// The fields of a parse as decorations of the document it read: each field of the file's own
// bytes tinted, neighbours in alternating colours, and its path named where the pointer rests
// ("chunks[0].data.width = 4").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/khexdocument.h"
#include "editor/document/ksy/kksyobject.h"

namespace app {

inline constexpr std::uint32_t kFieldTints[2] = {0xC5CAE9, 0xB2DFDB};

class TStructureDecorations final : private dhe::TKDecorationProvider {
 public:
  TStructureDecorations(std::shared_ptr<dhe::TKHexDocument> document, std::shared_ptr<dhe::ksy::TKsyObject> root);
  ~TStructureDecorations() override;
  TStructureDecorations(const TStructureDecorations&) = delete;
  TStructureDecorations& operator=(const TStructureDecorations&) = delete;

  // The path of the innermost field that holds the byte, with its value; empty for none.
  std::string PathAt(std::int64_t index) const;

 private:
  void TintsIn(std::int64_t from, std::int64_t to, std::vector<dhe::TKTint>& tints) const override;
  std::string HintAt(std::int64_t index) const override { return PathAt(index); }

  std::shared_ptr<dhe::TKHexDocument> document_;
  std::shared_ptr<dhe::ksy::TKsyObject> root_;
};

}  // namespace app
