// Large allocations ask here first, so that tests can make any of them fail as if the memory
// were not there: the editor's blocks, and the copy a file's bytes move into when it is let go.
#pragma once

#include <cstddef>
#include <functional>

namespace dhe {

// Asked with the size wanted; returning false makes the allocation fail.
using TKAllocationHook = std::function<bool(std::size_t size)>;
void SetAllocationHook(TKAllocationHook hook);
bool AllocationAllowed(std::size_t size);

}  // namespace dhe
