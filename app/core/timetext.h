// Times stored in bytes, as text: the DOS date and time of FAT directories, Unix seconds and
// Windows FILETIME ticks, all read as UTC in the proleptic Gregorian calendar.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// "2024-02-29": bits 15..9 years since 1980, 8..5 month, 4..0 day.
std::string DosDateText(std::uint16_t value);
// "13:45:58": bits 15..11 hours, 10..5 minutes, 4..0 two-second steps.
std::string DosTimeText(std::uint16_t value);
// "1970-01-01 00:00:00" for 0; negative values count back from 1970. Years outside 1..9999 give
// "out of range".
std::string UnixTimeText(std::int64_t seconds);
// 100-nanosecond ticks since 1601-01-01, to the second.
std::string FileTimeText(std::uint64_t ticks);

}  // namespace app
