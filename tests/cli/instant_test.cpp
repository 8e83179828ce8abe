#include "cli/instant.h"

#include <gtest/gtest.h>

#include "platform/fake_clock.h"

namespace orbelia {
namespace {

std::int64_t Ms(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return MsTimeLineOf({y, mo, d, h, mi, s, ms});
}

TEST(IsoInstant, ReadsReadingsAndExactInstants) {
  struct Case {
    const char* text;
    std::int64_t wallMs;
    bool exact;
    std::int32_t offsetMin;
  };
  const Case cases[] = {
      {"2012-11-03T00:00:00", Ms(2012, 11, 3), false, 0},
      {"2012-11-03T00:00:00Z", Ms(2012, 11, 3), true, 0},
      {"2012-11-03 10:20:30", Ms(2012, 11, 3, 10, 20, 30), false, 0},
      {"2012-11-03T10:20:30.5", Ms(2012, 11, 3, 10, 20, 30, 500), false, 0},
      {"2012-11-03T10:20:30.1234", Ms(2012, 11, 3, 10, 20, 30, 123), false, 0},
      {"2012-11-03T10:20:30.0005", Ms(2012, 11, 3, 10, 20, 30, 0), false, 0},  // half: to even
      {"2012-11-03T23:59:59.9996Z", Ms(2012, 11, 4), true, 0},
      {"2012-11-03T10:20:30+05:30", Ms(2012, 11, 3, 10, 20, 30), true, 330},
      {"2012-11-03T10:20:30-0330", Ms(2012, 11, 3, 10, 20, 30), true, -210},
      {"2012-11-03T10:20:30+01", Ms(2012, 11, 3, 10, 20, 30), true, 60},
      {"0001-01-01T00:00:00", Ms(1, 1, 1), false, 0},
      {"9999-12-31T23:59:59.999", Ms(9999, 12, 31, 23, 59, 59, 999), false, 0},
      {"2024-02-29T12:00:00", Ms(2024, 2, 29, 12), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const IsoInstant i = ParseIsoInstant(c.text);
    EXPECT_EQ(c.wallMs, i.wallMs);
    EXPECT_EQ(c.exact, i.exact);
    EXPECT_EQ(c.offsetMin, i.offsetMin);
  }
}

TEST(IsoInstant, RejectsWhatDoesNotRead) {
  const char* const bad[] = {
      "", "now", "2012-11-03", "2012-11-03T00:00", "12-11-03T00:00:00", "2012-13-03T00:00:00",
      "2023-02-29T00:00:00", "2012-11-31T00:00:00", "2012-11-03T24:00:00", "2012-11-03T00:60:00",
      "2012-11-03T00:00:60", "0000-01-01T00:00:00", "2012-11-03T00:00:00.", "2012-11-03T00:00:00ZZ",
      "2012-11-03T00:00:00+5", "2012-11-03T00:00:00+24:00", "2012-11-03T00:00:00 junk",
      "9999-12-31T23:59:59.9999", "2012-11-03T00:00:00\xff",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParseIsoInstant(text), InputError);
  }
}

TEST(IsoInstant, ExactInstantsAreReadAsGmt) {
  FakeClock clock(60);
  const ObservationState s = StateOfInstant(ParseIsoInstant("2012-11-03T10:00:00+05:30"), {}, clock);
  EXPECT_EQ(TimeMode::Gmt, s.mode);
  EXPECT_EQ(FromMsTimeLine(Ms(2012, 11, 3, 4, 30)), s.curTime);
  EXPECT_THROW(StateOfInstant(ParseIsoInstant("0001-01-01T01:00:00+05:00"), {}, clock), InputError);
  EXPECT_THROW(StateOfInstant(ParseIsoInstant("9999-12-31T23:00:00-02:00"), {}, clock), InputError);
}

TEST(IsoInstant, ReadingsTakeTheModeAndTheOffsetOfTheirOwnDate) {
  FakeClock clock(60);
  clock.addTransition(Ms(2024, 3, 31, 1), 120);
  clock.addTransition(Ms(2024, 10, 27, 1), 60);
  clock.setUtc(FromMsTimeLine(Ms(2024, 7, 1)));  // summer now
  const IsoInstant winter = ParseIsoInstant("2024-01-15T12:00:00");
  const ObservationState local = StateOfInstant(winter, {TimeMode::Local, 0}, clock);
  EXPECT_EQ(60, local.localOffset);
  EXPECT_EQ(FromMsTimeLine(Ms(2024, 1, 15, 11)), ObservationUtc(local));
  const ObservationState zone = StateOfInstant(winter, {TimeMode::User, 345}, clock);
  EXPECT_EQ(FromMsTimeLine(Ms(2024, 1, 15, 6, 15)), ObservationUtc(zone));
  const ObservationState gmt = StateOfInstant(winter, {TimeMode::Gmt, 0}, clock);
  EXPECT_EQ(FromMsTimeLine(Ms(2024, 1, 15, 12)), ObservationUtc(gmt));
}

TEST(IsoInstant, NowIsNowInEveryMode) {
  FakeClock clock(60);
  clock.setUtc(FromMsTimeLine(Ms(2024, 1, 1, 0, 30, 15, 250)));
  const TDateTime utc = clock.utcNow();
  EXPECT_EQ(utc, ObservationUtc(StateOfNow({TimeMode::Local, 0}, clock)));
  EXPECT_EQ(utc, ObservationUtc(StateOfNow({TimeMode::Gmt, 0}, clock)));
  const ObservationState zone = StateOfNow({TimeMode::User, -210}, clock);
  EXPECT_EQ(utc, ObservationUtc(zone));
  EXPECT_EQ(FromMsTimeLine(Ms(2023, 12, 31, 21, 0, 15, 250)), zone.curTime);
}

TEST(ZoneHours, ReadsPointOrCommaAndRoundsHalvesToEven) {
  struct Case {
    const char* text;
    std::int32_t minutes;
  };
  const Case cases[] = {{"5.75", 345}, {"5,75", 345}, {"-3.5", -210}, {"0.0375", 2},
                        {"0.025", 2},  {"0.075", 4},  {" 1 ", 60},   {"-12", -720}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.minutes, ParseZoneHours(c.text));
  }
  for (const char* bad : {"", "abc", "5.5.5", "25", "-24.5", "1e9"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseZoneHours(bad), InputError);
  }
}

TEST(IsoInstant, FormatsUtcWithMilliseconds) {
  EXPECT_EQ("2012-11-03T00:00:00.000Z", FormatIsoUtc(FromMsTimeLine(Ms(2012, 11, 3))));
  EXPECT_EQ("1850-06-01T12:34:56.789Z", FormatIsoUtc(FromMsTimeLine(Ms(1850, 6, 1, 12, 34, 56, 789))));
}

}  // namespace
}  // namespace orbelia
