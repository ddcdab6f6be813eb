// Makes the editor's block allocations fail while it lives: all of them, or the n-th from now.
#pragma once

#include <cstdint>

#include "editor/document/kbyteblock.h"

namespace dhe::test {

class FailingAllocations {
 public:
  // Fails every allocation from the n-th on (n = 1: the very next one).
  explicit FailingAllocations(std::int64_t n = 1) {
    SetAllocationHook([this, n](std::size_t) { return ++seen_ < n; });
  }
  ~FailingAllocations() { SetAllocationHook(nullptr); }
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // How many allocations were asked for while it lived.
  std::int64_t Seen() const { return seen_; }

 private:
  std::int64_t seen_ = 0;
};

}  // namespace dhe::test
