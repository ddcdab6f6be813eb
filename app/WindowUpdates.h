// What changed since the window last showed it: the bytes of a document, a view's selection or
// mode, the active document. An event (a key, a click, a command) may change several of them,
// in several steps; the window shows them once, after the event, from the state the event left.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

namespace app {

class TKHexEditor;

enum TWindowChange : std::uint32_t {
  wcBytes = 1u << 0,      // a document's bytes
  wcSelection = 1u << 1,  // a view's caret, selection, edit area or insert mode
  wcActive = 1u << 2,     // another tab became the active one
};

class TWindowUpdates {
 public:
  // show is told what changed, and in which views, once per event that changed anything.
  using TShow = std::function<void(std::uint32_t changes, const std::unordered_set<const TKHexEditor*>& views)>;
  explicit TWindowUpdates(TShow show) : show_(std::move(show)) {}

  // Something changed in the view (or in none): it is shown after the event being handled.
  void Changed(std::uint32_t changes, const TKHexEditor* view = nullptr);
  // Shows what changed now, if anything did.
  void Flush();
  // The view is going: it is not told of any more.
  void Forget(const TKHexEditor* view) { views_.erase(view); }

 private:
  TShow show_;
  std::uint32_t pending_ = 0;
  std::unordered_set<const TKHexEditor*> views_;
  bool queued_ = false;
  // What a queued flush holds on to: it does nothing once this object has gone.
  std::shared_ptr<TWindowUpdates*> self_ = std::make_shared<TWindowUpdates*>(this);
};

}  // namespace app
