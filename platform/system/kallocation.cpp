#include "platform/system/kallocation.h"

namespace dhe {

namespace {

TKAllocationHook& Hook() {
  static TKAllocationHook hook;
  return hook;
}

}  // namespace

void SetAllocationHook(TKAllocationHook hook) { Hook() = std::move(hook); }

bool AllocationAllowed(std::size_t size) { return !Hook() || Hook()(size); }

}  // namespace dhe
