#include <gtest/gtest.h>

#include "platform/zone_rule.h"
#include "time/tdatetime.h"

namespace orbelia {
namespace {

std::int64_t Utc(int year, int month, int day, int hour, int minute = 0, int second = 0, int ms = 0) {
  return MsTimeLineOf(DateTimeFields{year, month, day, hour, minute, second, ms});
}

// Central Europe as Windows describes it: last Sunday of March 02:00 to
// last Sunday of October 03:00.
ZoneRule CentralEurope() {
  ZoneRule rule;
  rule.bias = -60;
  rule.daylightBias = -60;
  rule.standardDate = RuleDate{0, 10, 0, 5, 3};
  rule.daylightDate = RuleDate{0, 3, 0, 5, 2};
  return rule;
}

// Eastern Australia: first Sunday of October 02:00 to first Sunday of
// April 03:00.
ZoneRule EasternAustralia() {
  ZoneRule rule;
  rule.bias = -600;
  rule.daylightBias = -60;
  rule.standardDate = RuleDate{0, 4, 0, 1, 3};
  rule.daylightDate = RuleDate{0, 10, 0, 1, 2};
  return rule;
}

struct Case {
  const char* name;
  std::int64_t utcMs;
  std::int32_t offset;
};

TEST(OffsetAtUtcByRule, NorthernZone) {
  // Transition instants as published for the EU: 01:00 UTC on the last
  // Sundays (2024-03-31, 2024-10-27; 2021-03-28, 2021-10-31).
  const Case cases[] = {
      {"winter", Utc(2024, 1, 15, 12), 60},
      {"just before spring forward", Utc(2024, 3, 31, 0, 59, 59, 999), 60},
      {"spring forward", Utc(2024, 3, 31, 1), 120},
      {"summer", Utc(2024, 7, 1, 12), 120},
      {"just before fall back", Utc(2024, 10, 27, 0, 59, 59, 999), 120},
      {"fall back (October with four Sundays)", Utc(2024, 10, 27, 1), 60},
      {"2021 spring forward", Utc(2021, 3, 28, 1), 120},
      {"2021 before fall back (October with five Sundays)", Utc(2021, 10, 31, 0, 59), 120},
      {"2021 fall back", Utc(2021, 10, 31, 1), 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.offset, OffsetAtUtcByRule(CentralEurope(), c.utcMs));
  }
}

TEST(OffsetAtUtcByRule, SouthernZone) {
  // 2024: daylight time ends 2024-04-07 03:00 local (16:00 UTC the day
  // before) and begins 2024-10-06 02:00 local (16:00 UTC the day before).
  const Case cases[] = {
      {"January is summer", Utc(2024, 1, 15, 0), 660},
      {"just before the end", Utc(2024, 4, 6, 15, 59, 59, 999), 660},
      {"end", Utc(2024, 4, 6, 16), 600},
      {"July is winter", Utc(2024, 7, 1, 0), 600},
      {"just before the start", Utc(2024, 10, 5, 15, 59), 600},
      {"start", Utc(2024, 10, 5, 16), 660},
      {"New Year's Eve", Utc(2024, 12, 31, 14), 660},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.offset, OffsetAtUtcByRule(EasternAustralia(), c.utcMs));
  }
}

TEST(OffsetAtUtcByRule, ZoneWithoutDaylightTime) {
  ZoneRule india;
  india.bias = -330;
  EXPECT_EQ(330, OffsetAtUtcByRule(india, Utc(2024, 7, 1, 0)));
  EXPECT_EQ(330, OffsetAtUtcByRule(india, Utc(1, 1, 1, 0)));
}

}  // namespace
}  // namespace orbelia
