#include "app/core/markdecorations.h"

#include <utility>

namespace app {

TMarkDecorations::TMarkDecorations(std::shared_ptr<dhe::TKHexDocument> document) : document_(std::move(document)) {
  document_->AddDecorations(*this, dhe::TKDecorationLayer::Marks);
}

TMarkDecorations::~TMarkDecorations() { document_->RemoveDecorations(*this); }

void TMarkDecorations::TintsIn(std::int64_t from, std::int64_t to, std::vector<dhe::TKTint>& tints) const {
  for (const auto& m : document_->Marks().RangesOverlapping(from, to)) tints.push_back({m.Start, m.End, m.Color});
}

std::string TMarkDecorations::HintAt(std::int64_t index) const {
  std::string hint;
  for (const dhe::TKMark& m : document_->Marks().Covering(index)) {
    if (!hint.empty()) hint += "\n";
    hint += m.Name.empty() ? std::string("(no name)") : m.Name;
    if (!m.Note.empty()) hint += ": " + m.Note;
    if (m.Flagged) hint += " (the file changed since this mark was kept)";
  }
  return hint;
}

}  // namespace app
