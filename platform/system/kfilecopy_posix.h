// Copying between open files in the kernel, where the file system can share the bytes' extents
// instead of copying them, and through a buffer where it cannot.
#pragma once

#include <cstdint>

namespace dhe {

// What the copies give when in ends before the bytes asked for: no error number of the system's.
constexpr int kFileEndedEarly = -1;

// Copies count bytes of in from inOffset to out at outOffset. 0, the system's error number, or
// kFileEndedEarly.
int CopyFileBytes(int in, std::int64_t inOffset, int out, std::int64_t outOffset, std::int64_t count);

// Copies the first size bytes of in to the start of out, leaving holes as holes, and gives out
// exactly that size. 0, the system's error number, or kFileEndedEarly (in is shorter than size).
int CopyFileKeepingHoles(int in, int out, std::int64_t size);

}  // namespace dhe
