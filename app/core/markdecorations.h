// The marks of a document as decorations: each tinted in its own colour, and named (with its
// note) where the pointer rests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/khexdocument.h"

namespace app {

class TMarkDecorations final : private dhe::TKDecorationProvider {
 public:
  explicit TMarkDecorations(std::shared_ptr<dhe::TKHexDocument> document);
  ~TMarkDecorations() override;
  TMarkDecorations(const TMarkDecorations&) = delete;
  TMarkDecorations& operator=(const TMarkDecorations&) = delete;

 private:
  void TintsIn(std::int64_t from, std::int64_t to, std::vector<dhe::TKTint>& tints) const override;
  std::string HintAt(std::int64_t index) const override;

  std::shared_ptr<dhe::TKHexDocument> document_;
};

}  // namespace app
