#include "app/core/timetext.h"

#include <cstdio>

namespace app {

namespace {

// Days since 1970-01-01 to a civil date in the proleptic Gregorian calendar.
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t mp = (5 * dayOfYear + 2) / 153;
  day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

constexpr std::int64_t kSecondsPerDay = 86400;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeToUnix = 11644473600;

}  // namespace

std::string DosDateText(std::uint16_t u) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4d-%.2d-%.2d", int(((u >> 9) & 127) + 1980), int((u >> 5) & 15), int(u & 31));
  return text;
}

std::string DosTimeText(std::uint16_t u) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", int((u >> 11) & 31), int((u >> 5) & 63), int((u & 31) * 2));
  return text;
}

std::string UnixTimeText(std::int64_t seconds) {
  std::int64_t days = seconds / kSecondsPerDay;
  std::int64_t rest = seconds % kSecondsPerDay;
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  std::int64_t year = 0;
  int month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  if (year < 1 || year > 9999) return "out of range";
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", int(year), month, day, int(rest / 3600),
                int(rest / 60 % 60), int(rest % 60));
  return text;
}

std::string FileTimeText(std::uint64_t ticks) {
  return UnixTimeText(std::int64_t(ticks / 10000000) - kFileTimeToUnix);
}

}  // namespace app
