#include "app/core/structuredecorations.h"

#include <algorithm>

#include "app/core/structurerows.h"

namespace app {

namespace ksy = dhe::ksy;

namespace {

bool Overlaps(const ksy::TKsySpan& s, std::int64_t from, std::int64_t to) {
  return s.Offset < to && s.Offset + std::max<std::int64_t>(s.Size, 1) > from;
}

// An object whose fields lie in the file's own bytes (not in processed ones).
bool InFile(const ksy::TKsyValue& v) {
  return v.Kind() == ksy::TKsyKind::Object && !v.AsObject()->Io->Processed();
}

void TintObject(const ksy::TKsyObject& obj, std::int64_t from, std::int64_t to, std::vector<dhe::TKTint>& tints);

void TintValue(const ksy::TKsyValue& v, const ksy::TKsySpan& span, std::size_t parity, std::int64_t from,
               std::int64_t to, std::vector<dhe::TKTint>& tints) {
  if (!Overlaps(span, from, to) || span.Size <= 0) return;
  if (InFile(v)) {
    TintObject(*v.AsObject(), from, to, tints);
    return;
  }
  tints.push_back({span.Offset, span.Offset + span.Size, kFieldTints[parity % 2]});
}

void TintObject(const ksy::TKsyObject& obj, std::int64_t from, std::int64_t to, std::vector<dhe::TKTint>& tints) {
  for (std::size_t i = 0; i < obj.Fields.size(); ++i) {
    const ksy::TKsyField& f = obj.Fields[i];
    if (!f.Present || !Overlaps(f.Span, from, to)) continue;
    if (f.Value.Kind() != ksy::TKsyKind::Array) {
      TintValue(f.Value, f.Span, i, from, to, tints);
      continue;
    }
    // Items lie in order: only those on screen are looked at.
    const std::vector<ksy::TKsyValue>& items = f.Value.AsArray();
    auto first = std::partition_point(f.Items.begin(), f.Items.end(),
                                      [&](const ksy::TKsySpan& s) { return s.Offset + s.Size <= from; });
    for (auto it = first; it != f.Items.end() && it->Offset < to; ++it) {
      const std::size_t k = std::size_t(it - f.Items.begin());
      TintValue(items[k], *it, k, from, to, tints);
    }
  }
}

bool Holds(const ksy::TKsySpan& s, std::int64_t index) { return index >= s.Offset && index < s.Offset + s.Size; }

// The path below obj to the innermost field that holds the byte.
std::string PathIn(const ksy::TKsyObject& obj, std::int64_t index) {
  for (std::size_t i = 0; i < obj.Fields.size(); ++i) {
    const ksy::TKsyField& f = obj.Fields[i];
    if (!f.Present || !Holds(f.Span, index)) continue;
    const ksy::TKsyAttr& attr = obj.Type.Seq[i];
    std::string path = attr.Id.empty() ? "_unnamed" + std::to_string(i) : attr.Id;
    const ksy::TKsyValue* value = &f.Value;
    if (f.Value.Kind() == ksy::TKsyKind::Array) {
      auto it = std::partition_point(f.Items.begin(), f.Items.end(),
                                     [&](const ksy::TKsySpan& s) { return s.Offset + s.Size <= index; });
      if (it == f.Items.end() || !Holds(*it, index)) return path;
      const std::size_t k = std::size_t(it - f.Items.begin());
      path += "[" + std::to_string(k) + "]";
      value = &f.Value.AsArray()[k];
    }
    if (InFile(*value)) {
      const std::string inner = PathIn(*value->AsObject(), index);
      if (!inner.empty()) path.append(".").append(inner);
      return path;
    }
    const std::string text = ValueText(*value);
    if (!text.empty()) path.append(" = ").append(text);
    return path;
  }
  return {};
}

}  // namespace

TStructureDecorations::TStructureDecorations(std::shared_ptr<dhe::TKHexDocument> document,
                                             std::shared_ptr<ksy::TKsyObject> root)
    : document_(std::move(document)), root_(std::move(root)) {
  document_->AddDecorations(*this, dhe::TKDecorationLayer::Structure);
}

TStructureDecorations::~TStructureDecorations() { document_->RemoveDecorations(*this); }

void TStructureDecorations::TintsIn(std::int64_t from, std::int64_t to, std::vector<dhe::TKTint>& tints) const {
  TintObject(*root_, from, to, tints);
}

std::string TStructureDecorations::PathAt(std::int64_t index) const { return PathIn(*root_, index); }

}  // namespace app
