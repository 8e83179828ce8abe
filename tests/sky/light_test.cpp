#include <gtest/gtest.h>

#include "sky/light.h"
#include "time/tdatetime.h"

namespace orbelia {
namespace {

TEST(Light, ThresholdsBelongToTheLighterSide) {
  struct Case {
    double altDeg;
    const char* light;
  };
  const Case cases[] = {
      {90, "day"},          {-0.833, "day"},     {-0.8331, "civil"},       {-6, "civil"},
      {-6.0001, "nautical"}, {-12, "nautical"},  {-12.0001, "astronomical"}, {-18, "astronomical"},
      {-18.0001, "night"},  {-90, "night"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.altDeg);
    EXPECT_STREQ(LightName(LightOfSunAltitude(c.altDeg)), c.light);
  }
}

TEST(Light, MeanSolarTimeIsUtPlusFourMinutesADegree) {
  DateTimeFields noon;
  noon.year = 2024;
  noon.month = 6;
  noon.day = 21;
  noon.hour = 12;
  const std::int64_t noonMs = MsTimeLineOf(noon);
  struct Case {
    std::int64_t utcMs;
    double lonDeg, hours;
  };
  const Case cases[] = {
      {noonMs, 0, 12},
      {noonMs, 15, 13},
      {noonMs, -180, 0},
      {noonMs + 11 * 3'600'000, 30, 1},                 // 23:00 UT, 2 hours east: past midnight
      {noonMs - 6 * 3'600'000, -97.5, 23.5},             // 06:00 UT, 6.5 hours west: the day before
      {noonMs + 90'000, 0.5, 12 + 1.5 / 60 + 2.0 / 60},  // 12:01:30 UT and 2 minutes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lonDeg);
    EXPECT_NEAR(LocalMeanSolarTimeHours(c.utcMs, c.lonDeg), c.hours, 1e-9);
  }
}

}  // namespace
}  // namespace orbelia
