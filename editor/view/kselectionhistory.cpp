#include "editor/view/kselectionhistory.h"

#include <algorithm>

#include "editor/document/khexhistory.h"

namespace dhe {

namespace {

// Entries beyond the history's records kept before the stale ones are looked for: forgetting
// then costs a pass now and then rather than on every record.
constexpr std::size_t kSlack = 64;

}  // namespace

void TKSelectionHistory::MakeRoom(std::size_t count, const TKHexHistory& history) {
  if (entries_.size() + count > 2 * std::size_t(history.Count()) + kSlack) Forget(history);
  entries_.reserve(entries_.size() + count);
}

void TKSelectionHistory::Forget(const TKHexHistory& history) {
  // Both run by serial: the history's records are numbered as they come.
  std::int32_t i = 0;
  std::erase_if(entries_, [&](const Entry& entry) {
    while (i < history.Count() && history.Item(i).Serial < entry.Serial) ++i;
    return i == history.Count() || history.Item(i).Serial != entry.Serial;
  });
}

const TKSelectionHistory::Entry* TKSelectionHistory::Find(std::uint64_t serial) const {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), serial,
                                   [](const Entry& e, std::uint64_t s) { return e.Serial < s; });
  return it != entries_.end() && it->Serial == serial ? &*it : nullptr;
}

TKSelectionHistory::Entry& TKSelectionHistory::At(std::uint64_t serial) {
  // New records come last; a record of another view that this one undoes goes in its place.
  if (entries_.empty() || entries_.back().Serial < serial) return entries_.emplace_back(Entry{serial, {}, {}});
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), serial,
                                   [](const Entry& e, std::uint64_t s) { return e.Serial < s; });
  if (it != entries_.end() && it->Serial == serial) return *it;
  return *entries_.insert(it, Entry{serial, {}, {}});
}

void TKSelectionHistory::Made(std::uint64_t serial, const TKHexEditorSelectionState& before) {
  Entry& entry = At(serial);
  entry.Before = before;
  entry.After.reset();
}

void TKSelectionHistory::Undone(std::uint64_t serial, const std::optional<TKHexEditorSelectionState>& after) {
  if (!after && !Find(serial)) return;
  At(serial).After = after;
}

const TKHexEditorSelectionState* TKSelectionHistory::Before(std::uint64_t serial) const {
  const Entry* entry = Find(serial);
  return entry && entry->Before ? &*entry->Before : nullptr;
}

const TKHexEditorSelectionState* TKSelectionHistory::After(std::uint64_t serial) const {
  const Entry* entry = Find(serial);
  return entry && entry->After ? &*entry->After : nullptr;
}

}  // namespace dhe
