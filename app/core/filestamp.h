// What tells whether a file on disk is still the one the program read or wrote: its identity,
// its size and its modification time.
#pragma once

#include <cstdint>
#include <string>

namespace app {

struct TFileStamp {
  bool Exists = false;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::int64_t Size = 0;
  std::int64_t ModifiedNs = 0;
  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// The stamp of the file a name leads to now; Exists is false when there is none.
TFileStamp StampOf(const std::string& fileName);

}  // namespace app
