/*
 * Tests the command-line readers of typed times, zones and positions. ParseIsoInstant reads text
 * into an IsoInstant: a wall reading in milliseconds, whether the reading is exact, and its
 * offset. StateOfInstant and StateOfNow turn that reading into an ObservationState against a
 * FakeClock, whose system-zone offset changes at the transitions a test adds. ParseZoneHours reads
 * hours into minutes, ParseUserPosition reads a latitude and longitude, and FormatIsoUtc writes
 * UTC back out. Each input that is refused must throw InputError.
 */
#include "cli/instant.h"

#include <gtest/gtest.h>

#include "platform/fake_clock.h"

namespace orbelia {
namespace {

// Builds expected values on the same millisecond time line as IsoInstant::wallMs. Fields left out
// are zero, so Ms(2012, 11, 3) is midnight at the start of that day.
std::int64_t Ms(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return MsTimeLineOf({y, mo, d, h, mi, s, ms});
}

TEST(IsoInstant, ReadsReadingsAndExactInstants) {
  // wallMs is the typed wall reading, with no offset applied. exact is true only when Z or an
  // offset is given. offsetMin is minutes east of UTC and stays 0 without an offset.
  struct Case {
    const char* text;
    std::int64_t wallMs;
    bool exact;
    std::int32_t offsetMin;
  };
  // Digits past the millisecond are rounded. .1234 gives 123, and .0005 gives 0 because the half
  // goes to the even digit. 23:59:59.9996 carries into the next midnight. Offsets become minutes:
  // +05:30 is 330, -0330 is -210, and +01 is 60.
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
      // What people type: a date alone, minutes without seconds, a blank
      // for the T, blanks around.
      {"2024-06-01", Ms(2024, 6, 1), false, 0},
      {"2024-06-01T12:00", Ms(2024, 6, 1, 12), false, 0},
      {"2024-06-01 12:00", Ms(2024, 6, 1, 12), false, 0},
      {"2024-06-01T12:00Z", Ms(2024, 6, 1, 12), true, 0},
      {"2024-06-01 12:00+05:30", Ms(2024, 6, 1, 12), true, 330},
      {"  2024-06-01 12:00:30 \t", Ms(2024, 6, 1, 12, 0, 30), false, 0},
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
  // Refused: an hour with no minutes, a fraction on minutes, a two-digit year, month 13, two
  // blanks for the T, a one-digit hour, 29 February 2023, 31 November, hour 24, minute or second
  // 60, year 0, a bare point, ZZ, a one-digit offset and an offset of 24:00. A .9999 fraction is
  // refused too, because it rounds past 9999-12-31.
  const char* const bad[] = {
      "", "nowt", "2012-11-03T", "2012-11-03T00", "2012-11-03T00:00:", "2012-11-03T00:00.5", "12-11-03T00:00:00",
      "2012-13-03T00:00:00", "2012-11-03  00:00", "2012-11-03T0:00",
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

// An exact instant's Local Time showed UTC under that label. It is shown in
// the chosen mode; with an offset and no mode chosen, in a zone of that offset.
TEST(IsoInstant, ExactInstantsAreShownInTheChosenMode) {
  // The system zone starts at +60 minutes and moves to +120 from the instant Ms(2024, 3, 31, 1)
  // onward.
  FakeClock clock(60);
  clock.addTransition(Ms(2024, 3, 31, 1), 120);
  struct Case {
    const char* name;
    const char* text;
    ReadingMode reading;
    TimeMode mode;
    TDateTime wall;
    std::int32_t zoneMin;
  };
  // 10:00Z in November at +60 reads 11:00, and in July at +120 reads 12:00. An empty ReadingMode
  // means no mode was chosen, so an offset of +05:30 gives User mode at 330 and keeps 10:00. Under
  // Gmt the same reading is 10:00 - 5:30 = 04:30. With a zone of -180 it is 04:30 - 3:00 = 01:30.
  const Case cases[] = {
      {"Z, no mode: the system zone", "2012-11-03T10:00:00Z", {}, TimeMode::Local,
       FromMsTimeLine(Ms(2012, 11, 3, 11)), 0},
      {"Z in summer: its own offset", "2024-07-01T10:00:00Z", {}, TimeMode::Local,
       FromMsTimeLine(Ms(2024, 7, 1, 12)), 0},
      {"offset, no mode: a zone of that offset", "2012-11-03T10:00:00+05:30", {}, TimeMode::User,
       FromMsTimeLine(Ms(2012, 11, 3, 10)), 330},
      {"offset with --mode gmt", "2012-11-03T10:00:00+05:30", {TimeMode::Gmt, 0, true}, TimeMode::Gmt,
       FromMsTimeLine(Ms(2012, 11, 3, 4, 30)), 0},
      {"offset with --zone", "2012-11-03T10:00:00+05:30", {TimeMode::User, -180, true}, TimeMode::User,
       FromMsTimeLine(Ms(2012, 11, 3, 1, 30)), -180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ObservationState s = StateOfInstant(ParseIsoInstant(c.text), c.reading, clock);
    EXPECT_EQ(c.mode, s.mode);
    EXPECT_EQ(c.wall, s.curTime);
    // userTimezone is compared only in the cases that expect User mode.
    if (c.mode == TimeMode::User) {
      EXPECT_EQ(c.zoneMin, s.userTimezone);
    }
  }
  // 01:00+05:00 on 0001-01-01 is 20:00 UTC on a day before year 1. The next reading, 23:00-02:00,
  // is 01:00 UTC in year 10000. Both are refused.
  EXPECT_THROW(StateOfInstant(ParseIsoInstant("0001-01-01T01:00:00+05:00"), {}, clock), InputError);
  EXPECT_THROW(StateOfInstant(ParseIsoInstant("9999-12-31T23:00:00-02:00"), {}, clock), InputError);
  // In range in UTC, but not as the system zone's wall time.
  EXPECT_THROW(StateOfInstant(ParseIsoInstant("9999-12-31T23:30:00Z"), {}, clock), InputError);
}

TEST(IsoInstant, NowReadsAsTheCurrentInstant) {
  FakeClock clock(60);
  clock.setUtc(FromMsTimeLine(Ms(2024, 1, 1, 0, 30, 15, 250)));
  // "now" is read without regard to case and with the blanks around it dropped.
  for (const char* text : {"now", "NOW", " Now "}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(clock.utcNow(), ObservationUtc(StateOfInstant(ParseIsoInstant(text), {}, clock)));
  }
}

// The reading is in January while the clock's now is in July. The local offset comes from the
// reading's own date (60), so 12:00 local is 11:00 UTC. A zone of 345 minutes (5:45) gives 06:15,
// and Gmt keeps 12:00.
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
  // With a zone of -210 the UTC instant is unchanged. The wall time is 00:30:15.250 - 3:30 =
  // 21:00:15.250 on the previous day.
  const ObservationState zone = StateOfNow({TimeMode::User, -210}, clock);
  EXPECT_EQ(utc, ObservationUtc(zone));
  EXPECT_EQ(FromMsTimeLine(Ms(2023, 12, 31, 21, 0, 15, 250)), zone.curTime);
}

TEST(ZoneHours, ReadsPointOrCommaAndRoundsHalvesToEven) {
  struct Case {
    const char* text;
    std::int32_t minutes;
  };
  // 0.0375 h is 2.25 min, which gives 2. 0.025 h is 1.5 min, which goes to the even 2. 0.075 h is
  // 4.5 min, which goes to the even 4. A comma is read as the decimal point.
  const Case cases[] = {{"5.75", 345}, {"5,75", 345}, {"-3.5", -210}, {"0.0375", 2},
                        {"0.025", 2},  {"0.075", 4},  {" 1 ", 60},   {"-12", -720}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.minutes, ParseZoneHours(c.text));
  }
  // 25 and -24.5 are beyond the accepted hours, and an exponent form is refused.
  for (const char* bad : {"", "abc", "5.5.5", "25", "-24.5", "1e9"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseZoneHours(bad), InputError);
  }
}

// --user 91,0 and --user 1000,0 were folded without a word into another
// place (the window's boxes still fold); the whole range is kept.
TEST(UserPosition, ValuesBeyondTheRangeAreRefusedNotFolded) {
  struct Case {
    const char* text;
    float lat;
    float lon;
  };
  // -180 is written back as 180. A semicolon separates the two values when commas are decimal
  // points. Degrees, minutes and seconds take a hemisphere letter, and O counts as west: 34 36 12
  // is 34 + 36/60 + 12/3600 = 34.6033.
  const Case cases[] = {{"90,180", 90, 180},
                        {"-90,-180", -90, 180},  // the same meridian, as the boxes write it
                        {" 45.5 , -73.6 ", 45.5f, -73.6f},
                        {"45,5;-73,6", 45.5f, -73.6f},
                        {"34 36 12 S,58 22 54 O", -34.6033f, -58.3817f},
                        {"89 59 59 N,179 59 59 W", 89.9997f, -179.9997f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TCoord pos = ParseUserPosition(c.text, PointFormat());
    EXPECT_FLOAT_EQ(c.lat, pos.Lat);
    EXPECT_FLOAT_EQ(c.lon, pos.Lon);
  }
  struct Bad {
    const char* text;
    const char* mentions;
  };
  // Whole-degree forms are checked against the range too: 90 30 N is 90.5 and 200 W is -200, so
  // both are refused.
  const Bad bad[] = {{"91,0", "'91' is not a latitude from -90 to 90"},
                     {"1000,0", "latitude"},
                     {"-90.0001,0", "latitude"},
                     {"90 30 N,0", "latitude"},
                     {"0,180.5", "'180.5' is not a longitude from -180 to 180"},
                     {"0,-360", "longitude"},
                     {"0,200 W", "longitude"},
                     {"north,0", "'north' is not a latitude"},
                     {"1,2,3", "is not LAT,LON"},
                     {"1", "is not LAT,LON"}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    // A call that returns is a failure, and the message of an InputError must contain the expected
    // text. Any other exception escapes and fails the test.
    try {
      (void)ParseUserPosition(b.text, PointFormat());
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      EXPECT_NE(std::string::npos, std::string(e.what()).find(b.mentions)) << e.what();
    }
  }
}

// The milliseconds are written as three digits even when they are zero, and years before 1970 are
// written the same way.
TEST(IsoInstant, FormatsUtcWithMilliseconds) {
  EXPECT_EQ("2012-11-03T00:00:00.000Z", FormatIsoUtc(FromMsTimeLine(Ms(2012, 11, 3))));
  EXPECT_EQ("1850-06-01T12:34:56.789Z", FormatIsoUtc(FromMsTimeLine(Ms(1850, 6, 1, 12, 34, 56, 789))));
}

}  // namespace
}  // namespace orbelia
