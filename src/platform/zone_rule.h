#pragma once

#include <cstdint>

namespace orbelia {

// A date of a zone rule, with the fields of SYSTEMTIME: either absolute
// (year not 0) or the day-th `dayOfWeek` of the month (day 5 = the last),
// at a local wall time.
struct RuleDate {
  int year = 0;        // 0 for a rule that recurs every year
  int month = 0;       // 1..12; 0 when the zone has no daylight saving
  int dayOfWeek = 0;   // 0 = Sunday .. 6
  int day = 0;         // 1..5 in a recurring rule, day of the month in an absolute one
  int hour = 0;
  int minute = 0;
  int second = 0;
  int milliseconds = 0;
};

// A zone as TIME_ZONE_INFORMATION describes it. Biases are minutes west of
// Greenwich (UTC = local + bias).
struct ZoneRule {
  std::int32_t bias = 0;
  std::int32_t standardBias = 0;
  std::int32_t daylightBias = 0;
  RuleDate standardDate;  // when daylight time ends (in daylight wall time)
  RuleDate daylightDate;  // when daylight time begins (in standard wall time)
};

// The offset (minutes east) that the rule puts in force at a UTC instant
// (milliseconds on the time line).
std::int32_t OffsetAtUtcByRule(const ZoneRule& rule, std::int64_t utcMs);

}  // namespace orbelia
