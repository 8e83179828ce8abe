#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ctime>
#include <string>

#include "platform/fake_clock.h"
#include "platform/system_locale.h"

namespace orbelia {
namespace {

TDateTime Wall(int y, int mo, int d, int h, int mi = 0) {
  return EncodeDateTime({y, mo, d, h, mi, 0, 0}, PointFormat());
}
std::int64_t UtcMs(int y, int mo, int d, int h, int mi = 0) { return MsTimeLineOf({y, mo, d, h, mi, 0, 0}); }

struct WallCase {
  const char* name;
  TDateTime wall;
  std::int32_t offset;
};

// Central European rules of 2024: +1, summer time +2 from 31 March 01:00 UTC
// to 27 October 01:00 UTC.
const WallCase kCentralEurope[] = {
    {"winter", Wall(2024, 1, 15, 12), 60},
    {"summer", Wall(2024, 7, 1, 12), 120},
    {"just before the gap", Wall(2024, 3, 31, 1, 59), 60},
    {"in the gap uses the offset before it", Wall(2024, 3, 31, 2, 30), 60},
    {"just after the gap", Wall(2024, 3, 31, 3, 0), 120},
    {"twice-occurring hour uses the first occurrence", Wall(2024, 10, 27, 2, 30), 120},
    {"after the repeated hour", Wall(2024, 10, 27, 3, 0), 60},
    {"before the repeated hour", Wall(2024, 10, 27, 1, 59), 120},
};

// US Eastern rules of 2024: -5, summer time -4 from 10 March 07:00 UTC to
// 3 November 06:00 UTC.
const WallCase kUsEastern[] = {
    {"winter", Wall(2024, 1, 15, 12), -300},
    {"summer", Wall(2024, 7, 1, 12), -240},
    {"in the gap", Wall(2024, 3, 10, 2, 30), -300},
    {"twice-occurring hour", Wall(2024, 11, 3, 1, 30), -240},
    {"after the repeated hour", Wall(2024, 11, 3, 2, 0), -300},
};

TEST(ZoneOffsetAt, FollowsTheRulesOfTheWallTimeItself) {
  FakeClock europe(60);
  europe.addTransition(UtcMs(2024, 3, 31, 1), 120);
  europe.addTransition(UtcMs(2024, 10, 27, 1), 60);
  for (const WallCase& c : kCentralEurope) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.offset, europe.zoneOffsetAt(c.wall));
  }
  FakeClock eastern(-300);
  eastern.addTransition(UtcMs(2024, 3, 10, 7), -240);
  eastern.addTransition(UtcMs(2024, 11, 3, 6), -300);
  for (const WallCase& c : kUsEastern) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.offset, eastern.zoneOffsetAt(c.wall));
  }
}

TEST(ZoneOffsetAt, WinterDateTypedInSummerUsesTheWinterOffset) {
  FakeClock clock(60);
  clock.addTransition(UtcMs(2024, 3, 31, 1), 120);
  clock.setUtc(FromMsTimeLine(UtcMs(2024, 7, 1, 10)));
  EXPECT_EQ(120, clock.zoneOffsetNow());
  EXPECT_EQ(60, clock.zoneOffsetAt(Wall(2024, 1, 15, 12)));
}

#ifndef _WIN32  // Windows zones come from the system's settings, not TZ.

// The system's own zone rules, through the TZ variable.
class SystemZone : public ::testing::Test {
 protected:
  void use(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> saved_ = std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

TEST_F(SystemZone, RealBackendFollowsTheSystemRules) {
  const SystemClock clock;
  use("Europe/Berlin");
  for (const WallCase& c : kCentralEurope) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.offset, clock.zoneOffsetAt(c.wall));
  }
  use("America/New_York");
  for (const WallCase& c : kUsEastern) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.offset, clock.zoneOffsetAt(c.wall));
  }
  use("Asia/Kolkata");
  EXPECT_EQ(330, clock.zoneOffsetAt(Wall(2024, 1, 15, 12)));
  use("UTC");
  EXPECT_EQ(0, clock.zoneOffsetAt(Wall(1, 1, 1, 0)));
  EXPECT_EQ(0, clock.zoneOffsetAt(Wall(9999, 12, 31, 23)));
}

TEST_F(SystemZone, LocalNowAgreesWithUtcNowAndTheOffset) {
  use("Asia/Kolkata");
  const SystemClock clock;
  const std::int64_t utc = ToMsTimeLine(clock.utcNow());
  const std::int64_t local = ToMsTimeLine(clock.localNow());
  EXPECT_NEAR(330 * 60'000, local - utc, 2000);
}

TEST(SystemLocale, ReadsTheSeparatorsOfTheEnvironment) {
  const char* saved = std::getenv("LC_ALL");
  const std::string keep = saved ? saved : "";
  setenv("LC_ALL", "C", 1);
  NumberFormat c = SystemNumberFormat();
  EXPECT_EQ(".", c.decimalSeparator);
  EXPECT_EQ(":", c.timeSeparator);
  EXPECT_EQ("/", c.dateSeparator);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  NumberFormat de = SystemNumberFormat();
  if (saved) setenv("LC_ALL", keep.c_str(), 1); else unsetenv("LC_ALL");
  EXPECT_EQ(",", de.decimalSeparator);
  EXPECT_EQ(":", de.timeSeparator);
  EXPECT_EQ(".", de.dateSeparator);
}

#endif  // _WIN32

}  // namespace
}  // namespace orbelia
