#include "app/WindowUpdates.h"

#include "platform/qt/qtapplication.h"

namespace app {

void TWindowUpdates::Changed(std::uint32_t changes, const TKHexEditor* view) {
  pending_ |= changes;
  if (view) views_.insert(view);
  if (queued_) return;
  queued_ = true;
  if (dhe::TQtApplication* application = dhe::TQtApplication::Instance())
    application->AfterEvent([self = std::weak_ptr<TWindowUpdates*>(self_)] {
      if (const auto alive = self.lock()) (*alive)->Flush();
    });
  else
    Flush();
}

void TWindowUpdates::Flush() {
  queued_ = false;
  if (pending_ == 0) return;
  const std::uint32_t changes = pending_;
  const std::unordered_set<const TKHexEditor*> views = std::move(views_);
  pending_ = 0;
  views_.clear();
  show_(changes, views);
}

}  // namespace app
