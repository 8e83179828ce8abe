#include "platform/zone_rule.h"

#include <algorithm>

#include "time/tdatetime.h"

namespace orbelia {
namespace {

// 0 = Sunday. Day 0 of the time line, 0001-01-01, was a Monday.
int DayOfWeek(std::int64_t ms) {
  std::int64_t days = ms / kMsPerDay;
  if (ms % kMsPerDay < 0) --days;
  return static_cast<int>(((days + 1) % 7 + 7) % 7);
}

// The local wall time of a rule date in `year`, on the time line.
std::int64_t WallMsOf(const RuleDate& date, int year) {
  DateTimeFields f;
  f.month = date.month;
  f.hour = date.hour;
  f.minute = date.minute;
  f.second = date.second;
  f.millisecond = date.milliseconds;
  if (date.year != 0) {
    f.year = date.year;
    f.day = date.day;
    return MsTimeLineOf(f);
  }
  f.year = year;
  f.day = 1;
  const int firstDay = DayOfWeek(MsTimeLineOf(f));
  const int occurrence = std::clamp(date.day, 1, 5);
  int day = 1 + ((date.dayOfWeek - firstDay) % 7 + 7) % 7 + 7 * (occurrence - 1);
  const int length = DaysInMonth(year, date.month);
  while (day > length) day -= 7;  // "5" means the last one
  f.day = day;
  return MsTimeLineOf(f);
}

}  // namespace

std::int32_t OffsetAtUtcByRule(const ZoneRule& rule, std::int64_t utcMs) {
  const bool hasDaylight = rule.standardDate.month >= 1 && rule.standardDate.month <= 12 &&
                           rule.daylightDate.month >= 1 && rule.daylightDate.month <= 12;
  if (!hasDaylight) return -rule.bias;
  const std::int32_t standardOffset = -(rule.bias + rule.standardBias);
  const std::int32_t daylightOffset = -(rule.bias + rule.daylightBias);
  const int year = FieldsOfMs(utcMs + std::int64_t{standardOffset} * 60'000).year;
  const std::int64_t daylightStarts = WallMsOf(rule.daylightDate, year) - std::int64_t{standardOffset} * 60'000;
  const std::int64_t daylightEnds = WallMsOf(rule.standardDate, year) - std::int64_t{daylightOffset} * 60'000;
  const bool daylight = daylightStarts < daylightEnds
                            ? utcMs >= daylightStarts && utcMs < daylightEnds
                            : utcMs >= daylightStarts || utcMs < daylightEnds;  // southern hemisphere
  return daylight ? daylightOffset : standardOffset;
}

}  // namespace orbelia
