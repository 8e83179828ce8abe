#include "astro/time_scales.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "astro/utc_instant.h"

namespace orbelia {
namespace {

using astro_test::Utc;

void ExpectNearL(Extended actual, Extended expected, Extended tolerance) {
  EXPECT_LE(std::fabs(actual - expected), tolerance)
      << "actual " << static_cast<double>(actual) << ", expected " << static_cast<double>(expected);
}

// Folded angles carry 13 decimals, so a result that should be a whole
// number may sit a last-place unit away from it.
constexpr Extended kFoldTolerance = 1e-12L;

struct FoldCase {
  const char* name;
  Extended input;
  Extended expected;
};

TEST(NormalizeAngle360, FoldsIntoClosedTurn) {
  const FoldCase cases[] = {
      {"two turns", 720.0L, 0.0L},
      {"one turn", 360.0L, 0.0L},
      {"quarter below zero", -90.0L, 270.0L},
      {"minus one turn lands on 360", -360.0L, 360.0L},
      {"minus two turns lands on 360", -720.0L, 360.0L},
      {"just past a turn", 370.5L, 10.5L},
      {"inside", 123.25L, 123.25L},
      {"zero", 0.0L, 0.0L},
      {"positive inside the zero band", 1e-18L, 0.0L},
      {"negative inside the zero band", -1e-18L, 0.0L},
      {"tiny negative", -5e-19L, 0.0L},
      // 4e-14 below 360 rounds up at the 13th decimal.
      {"a hair below 360", 360.0L - 4e-14L, 360.0L},
      {"a hair below -360", -360.0L - 4e-14L, 360.0L},
      {"far negative", -1000.0L, 80.0L},
  };
  for (const FoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNearL(NormalizeAngle360(c.input), c.expected, kFoldTolerance);
  }
}

TEST(NormalizeAngle180, FoldsIntoHalfOpenRange) {
  const FoldCase cases[] = {
      {"180 stays", 180.0L, 180.0L},
      {"-180 becomes 180", -180.0L, 180.0L},
      {"past 180", 190.0L, -170.0L},
      {"just past -180", -190.0L, 170.0L},
      {"-360 reduces the 360 of the full fold", -360.0L, 0.0L},
      {"one and a half turns", 540.0L, 180.0L},
      {"negative inside", -45.5L, -45.5L},
  };
  for (const FoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNearL(NormalizeAngle180(c.input), c.expected, kFoldTolerance);
  }
}

TEST(NormalizeLatitude, FoldsBackOverThePoles) {
  const FoldCase cases[] = {
      {"past the north pole", 91.0L, 89.0L},
      {"past the south pole", -91.0L, -89.0L},
      {"three quarters of a turn", 270.0L, -90.0L},
      {"north pole", 90.0L, 90.0L},
      {"south pole", -90.0L, -90.0L},
      {"100", 100.0L, 80.0L},
      {"-100", -100.0L, -80.0L},
      {"half a turn", 180.0L, 0.0L},
      {"tiny", 1e-19L, 0.0L},
  };
  for (const FoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNearL(NormalizeLatitude(c.input), c.expected, kFoldTolerance);
  }
}

TEST(AngleFolding, RoundsToThirteenDecimals) {
  // 12.34567890123456 differs from its 13-decimal rounding by 4e-15, far
  // more than the extended format's resolution at this magnitude.
  const Extended input = 12.34567890123456L;
  const Extended expected = 12.3456789012346L;
  ExpectNearL(RoundTo13(input), expected, 1e-16L);
  ExpectNearL(NormalizeAngle360(input), expected, 1e-16L);
  ExpectNearL(NormalizeAngle180(input), expected, 1e-16L);
  ExpectNearL(NormalizeLatitude(input), expected, 1e-16L);
  ExpectNearL(NormalizeAngle180(-input), -expected, 1e-16L);
}

TEST(JulianDate, MatchesCalendarReferences) {
  struct Case {
    const char* name;
    TDateTime t;
    double expected;
  };
  const Case cases[] = {
      {"J2000.0", Utc(2000, 1, 1, 12), 2451545.0},
      {"TDateTime epoch", 0.0, 2415018.5},
      {"epoch noon", 0.5, 2415019.0},
      // Before the epoch the integer part counts back and the fraction's
      // magnitude is the time of day.
      {"1899-12-29 06:00", -1.25, 2415017.75},
      {"1899-12-30 12:00 as a negative fraction", -0.5, 2415019.0},
      {"modified Julian date epoch", Utc(1858, 11, 17), 2400000.5},
      {"MJD epoch 18:00", Utc(1858, 11, 17, 18), 2400001.25},
      {"first Gregorian day", Utc(1582, 10, 15), 2299160.5},
      {"proleptic Gregorian year 1", Utc(1, 1, 1), 1721425.5},
      {"last day of the calendar", Utc(9999, 12, 31), 5373483.5},
      {"leap day", Utc(2000, 2, 29, 6), 2451603.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(JulianDate(c.t), c.expected);
  }
}

TEST(ReduceSiderealHours, SubtractsAboveTwentyFourAndAddsBelowZero) {
  struct Case {
    const char* name;
    double input;
    double expected;
  };
  const Case cases[] = {
      // Only values strictly above 24 are reduced, so 24 survives.
      {"exactly 24", 24.0, 24.0},
      {"two days", 48.0, 24.0},
      {"three days and a quarter hour", 72.25, 0.25},
      {"just past a day", 24.5, 0.5},
      {"zero", 0.0, 0.0},
      {"inside", 13.5, 13.5},
      {"a hair below zero stays", -1e-16, -1e-16},
      {"below the band", -0.5, 23.5},
      {"minus a day", -24.0, 0.0},
      {"far negative", -2009.5, 6.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(ReduceSiderealHours(c.input), c.expected);
  }
  // Just past the band the value moves up by a whole day.
  EXPECT_NEAR(ReduceSiderealHours(-2e-15), 24.0, 1e-14);
  EXPECT_LT(ReduceSiderealHours(-2e-15), 24.0);
}

// The reduction as it once was, a day at a time: the one step that replaced
// it must give the same bits, far from the epoch as well as near it.
double ReduceSiderealHoursByDays(double s) {
  while (s > 24.0) s = static_cast<double>(static_cast<Extended>(s) - 24.0L);
  while (s < -1e-15) s = static_cast<double>(static_cast<Extended>(s) + 24.0L);
  return s;
}

TEST(ReduceSiderealHours, FarFromTheEpochGivesTheBitsOfTheDayByDayLoop) {
  std::vector<double> inputs = {24.0, 48.0, -24.0, -48.0, -1e-15, -2e-15, 0.0, -0.0,
                                std::nextafter(24.0, 100.0), std::nextafter(48.0, 0.0), std::nextafter(-24.0, 0.0),
                                -24.0 - 1e-15, 24.0 * 8000 + 1e-9, -24.0 * 2000 - 1e-12};
  // Unreduced sidereal hours as GreenwichSiderealTime forms them, through
  // each year every 7 h 13 min.
  for (const int year : {1, 1984, 9999}) {
    for (std::int64_t ms = 0; ms < 365 * kMsPerDay; ms += (7 * 60 + 13) * 60'000) {
      const DateTimeFields f = FieldsOfMs(MsTimeLineOf({year, 1, 1, 0, 0, 0, 0}) + ms);
      const Extended jd0 = static_cast<Extended>(JulianDate(FromMsTimeLine(MsTimeLineOf({f.year, f.month, f.day}))));
      const double s0 = static_cast<double>((jd0 - 2445700.5L) * 0.0657098242L + 6.656306L);
      const double ut = static_cast<double>(static_cast<Extended>(ms % kMsPerDay) / 86400000.0L * 24.0L);
      inputs.push_back(static_cast<double>(static_cast<Extended>(ut) * 1.0027379093L + static_cast<Extended>(s0)));
    }
  }
  for (const double s : inputs) {
    SCOPED_TRACE(s);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ReduceSiderealHoursByDays(s)), std::bit_cast<std::uint64_t>(ReduceSiderealHours(s)));
  }
}

TEST(GreenwichSiderealTime, MatchesTheLinearFormula) {
  // Expected values worked by hand from S0 = 6.656306 h at 1984-01-01 0h UT,
  // 0.0657098242 h per day and 1.0027379093 sidereal per solar hour.
  struct Case {
    const char* name;
    TDateTime t;
    double expectedFraction;
  };
  const Case cases[] = {
      {"formula epoch", Utc(1984, 1, 1), 6.656306 / 24.0},
      {"formula epoch noon", Utc(1984, 1, 1, 12), 18.6891609116 / 24.0},
      // S0 is about -2009 h; whole days are added back.
      {"1900, far before the epoch", Utc(1900, 1, 1), 6.678899544 / 24.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(GreenwichSiderealTime(c.t), c.expectedFraction, 1e-12);
  }
}

TEST(GreenwichSiderealTime, AgreesWithMeeusExample) {
  // Meeus, Astronomical Algorithms, example 12.a: 1987-04-10 0h UT,
  // mean sidereal time 13h10m46.3668s. The linear formula is within 2 ms.
  const double hours = 24.0 * GreenwichSiderealTime(Utc(1987, 4, 10));
  EXPECT_NEAR(hours, 13.0 + 10.0 / 60.0 + 46.3668 / 3600.0, 1e-6);
}

TEST(SubPointLongitude, MeasuresRightAscensionFromSiderealTime) {
  // At 1984-01-01 0h UT sidereal time is 6.656306 h.
  const TDateTime t = Utc(1984, 1, 1);
  const Extended gst = 6.656306L;
  struct Case {
    const char* name;
    Extended raHours;
    Extended expectedDeg;
  };
  const Case cases[] = {
      {"on the Greenwich meridian", gst, 0.0L},
      {"an hour ahead is 15 east", gst + 1.0L, 15.0L},
      {"six hours behind is 90 west", gst - 6.0L, -90.0L},
      {"twelve hours ahead is 180, not -180", gst + 12.0L, 180.0L},
      {"twelve hours behind is 180 too", gst - 12.0L, 180.0L},
      {"a day ahead is the same meridian", gst + 24.0L, 0.0L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNearL(SubPointLongitude(c.raHours, t), c.expectedDeg, 1e-9L);
  }
}

}  // namespace
}  // namespace orbelia
