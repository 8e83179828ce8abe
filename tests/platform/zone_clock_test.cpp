// Zone clocks against the system's tz database as the C library reads it,
// and against offsets known from the zones' published rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/zone_clock.h"
#include "time/tdatetime.h"

namespace orbelia {
namespace {

constexpr std::int64_t kUnixEpochMs = 719162 * kMsPerDay;

std::int64_t UtcMs(int year, int month, int day, int hour, int minute, int second = 0) {
  DateTimeFields f;
  f.year = year;
  f.month = month;
  f.day = day;
  f.hour = hour;
  f.minute = minute;
  f.second = second;
  return MsTimeLineOf(f);
}

// The C library in a zone, for as long as it lives.
class LibcZone {
 public:
  explicit LibcZone(const char* zone) {
    const char* previous = std::getenv("TZ");
    if (previous != nullptr) previous_ = previous;
    hadTz_ = previous != nullptr;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~LibcZone() {
    if (hadTz_) {
      setenv("TZ", previous_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  // Minutes east (whole minutes).
  int offset(std::int64_t utcMs) const {
    const std::time_t t = static_cast<std::time_t>((utcMs - kUnixEpochMs) / 1000);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int>(std::lround(local.tm_gmtoff / 60.0));
  }

 private:
  std::string previous_;
  bool hadTz_ = false;
};

TEST(ZoneClock, OffsetsAcrossDaylightSavingChanges) {
  struct Case {
    const char* name;
    const char* zone;
    std::int64_t utcMs;
    int offsetMin;
  };
  const Case cases[] = {
      {"Oslo, a second before summer time", "Europe/Oslo", UtcMs(2024, 3, 31, 0, 59, 59), 60},
      {"Oslo, summer time", "Europe/Oslo", UtcMs(2024, 3, 31, 1, 0), 120},
      {"Oslo, the last second of summer time", "Europe/Oslo", UtcMs(2024, 10, 27, 0, 59, 59), 120},
      {"Oslo, winter again", "Europe/Oslo", UtcMs(2024, 10, 27, 1, 0), 60},
      {"New York, before", "America/New_York", UtcMs(2024, 3, 10, 6, 59), -300},
      {"New York, after", "America/New_York", UtcMs(2024, 3, 10, 7, 0), -240},
      {"Sydney, southern summer", "Australia/Sydney", UtcMs(2024, 4, 6, 15, 59), 660},
      {"Sydney, winter", "Australia/Sydney", UtcMs(2024, 4, 6, 16, 0), 600},
      {"Kolkata, half an hour", "Asia/Kolkata", UtcMs(2024, 1, 1, 0, 0), 330},
      {"Kathmandu, a quarter", "Asia/Kathmandu", UtcMs(2024, 1, 1, 0, 0), 345},
      {"Oslo in 2100: the zone's rule after its table", "Europe/Oslo", UtcMs(2100, 7, 1, 12, 0), 120},
      {"Sydney in 2100, January", "Australia/Sydney", UtcMs(2100, 1, 15, 0, 0), 660},
      {"New York in 1900: before daylight saving", "America/New_York", UtcMs(1900, 7, 1, 12, 0), -300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ZoneClock* zone = ZoneClock::Named(c.zone);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->offsetAtUtc(c.utcMs), c.offsetMin);
    EXPECT_EQ(zone->offsetAtUtc(c.utcMs), LibcZone(c.zone).offset(c.utcMs));
  }
}

TEST(ZoneClock, AgreesWithTheCLibraryOverCenturies) {
  // Every 9 days and 7 hours from 1850 to 2150: each zone's changes,
  // before its table and after it.
  const char* const zones[] = {"Europe/Oslo",     "America/New_York", "Australia/Sydney", "America/Sao_Paulo",
                               "Pacific/Chatham", "Asia/Tehran",      "America/Santiago", "Africa/Casablanca",
                               "Pacific/Apia",    "UTC"};
  for (const char* name : zones) {
    SCOPED_TRACE(name);
    const ZoneClock* zone = ZoneClock::Named(name);
    ASSERT_NE(zone, nullptr);
    const LibcZone libc(name);
    int mismatches = 0;
    for (std::int64_t t = UtcMs(1850, 1, 1, 0, 0); t < UtcMs(2150, 1, 1, 0, 0); t += 9 * kMsPerDay + 7 * 3'600'000) {
      if (zone->offsetAtUtc(t) != libc.offset(t) && ++mismatches <= 3) {
        ADD_FAILURE() << "at " << t << ": " << zone->offsetAtUtc(t) << " against " << libc.offset(t);
      }
    }
  }
}

TEST(ZoneClock, UnknownAndUnsafeNamesHaveNoClock) {
  for (const char* name : {"Nowhere/City", "", "../../etc/passwd", "/etc/localtime", "Europe//Oslo", "Europe/Oslo "}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ZoneClock::Named(name), nullptr);
  }
  EXPECT_EQ(ZoneClock::FromTzif("bad", "TZif2 not really"), nullptr);
  EXPECT_EQ(ZoneClock::Named("Europe/Oslo"), ZoneClock::Named("Europe/Oslo"));  // loaded once
}

TEST(ZoneClock, ReadsPosixRules) {
  ZoneClock::PosixRule rule;
  ASSERT_TRUE(ZoneClock::ParsePosixRule("<+0330>-3:30", rule));
  EXPECT_EQ(rule.stdOffsetS, 3 * 3600 + 1800);
  EXPECT_FALSE(rule.hasDst);
  ASSERT_TRUE(ZoneClock::ParsePosixRule("EST5EDT,M3.2.0,M11.1.0", rule));
  EXPECT_EQ(rule.offsetAtUnix(1710054000 - 1), -5 * 3600);  // 2024-03-10 06:59:59 UTC
  EXPECT_EQ(rule.offsetAtUnix(1710054000), -4 * 3600);
  // Negative and long rule times (version 3): daylight time all year.
  ASSERT_TRUE(ZoneClock::ParsePosixRule("EST5EDT,0/0,J365/25", rule));
  EXPECT_EQ(rule.offsetAtUnix(1710054000), -4 * 3600);
  for (const char* bad : {"", "E5", "EST", "EST5EDT,M13.1.0,M11.1.0", "EST5EDT,M3.2.0", "EST5EDT,M3.2.0,M11.1.0x"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ZoneClock::ParsePosixRule(bad, rule));
  }
}

}  // namespace
}  // namespace orbelia
