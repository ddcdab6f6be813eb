#include "platform/system/kallocation.h"

#include <atomic>
#include <mutex>

namespace dhe {

namespace {

// The hook is asked from the thread that serves other programs' requests for held files too.
std::mutex& HookLock() {
  static std::mutex lock;
  return lock;
}

TKAllocationHook& Hook() {
  static TKAllocationHook hook;
  return hook;
}

// Whether a hook is set: without one, an allocation asks no lock.
std::atomic<bool> hooked{false};

}  // namespace

void SetAllocationHook(TKAllocationHook hook) {
  const std::lock_guard<std::mutex> guard(HookLock());
  hooked = bool(hook);
  Hook() = std::move(hook);
}

bool AllocationAllowed(std::size_t size) {
  if (!hooked.load()) return true;
  TKAllocationHook hook;
  {
    const std::lock_guard<std::mutex> guard(HookLock());
    if (!Hook()) return true;
    hook = Hook();
  }
  return hook(size);
}

}  // namespace dhe
