/*
 * Keeps the providers sorted by layer, so that tints are gathered walking forward and hints
 * walking backward.
 */
#include "editor/document/kdecorations.h"

#include <algorithm>

namespace dhe {

void TKDecorations::Add(TKDecorationProvider& provider, TKDecorationLayer layer) {
  // Adding a provider again moves it to the new layer instead of listing it twice.
  Remove(provider);
  const auto at = std::upper_bound(providers_.begin(), providers_.end(), layer,
                                   [](TKDecorationLayer l, const TEntry& e) { return l < e.Layer; });
  // Only the address is kept, so a provider must be removed before it is destroyed.
  providers_.insert(at, {&provider, layer});
}

void TKDecorations::Remove(const TKDecorationProvider& provider) {
  std::erase_if(providers_, [&](const TEntry& e) { return e.Provider == &provider; });
}

void TKDecorations::TintsIn(std::int64_t from, std::int64_t to, std::vector<TKTint>& tints) const {
  for (const TEntry& e : providers_) e.Provider->TintsIn(from, to, tints);
}

std::string TKDecorations::HintAt(std::int64_t index) const {
  std::string hint;
  for (auto e = providers_.rbegin(); e != providers_.rend(); ++e) {
    const std::string one = e->Provider->HintAt(index);
    // Providers without a hint leave no blank line.
    if (one.empty()) continue;
    if (!hint.empty()) hint += '\n';
    hint += one;
  }
  return hint;
}

}  // namespace dhe
