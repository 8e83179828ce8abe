#include "astro/terminator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "astro/moon.h"
#include "astro/sun.h"
#include "astro/time_scales.h"
#include "astro/utc_instant.h"

namespace orbelia {
namespace {

using astro_test::Utc;

// Single-precision rounding of a latitude (|lat| <= 90) and a longitude
// (|lon| <= 180) moves a point by at most 3.8e-6 + 7.6e-6 degrees of arc.
constexpr double kSingleArcTolerance = 1.5e-5;
// One single-precision step at 180 degrees.
constexpr double kSingleTolerance = 1.6e-5;

// Great-circle distance in degrees between two points given in degrees.
double ArcDeg(Extended lat1, Extended lon1, Extended lat2, Extended lon2) {
  const Extended c = std::sin(lat1 * kDegToRad) * std::sin(lat2 * kDegToRad) +
                     std::cos(lat1 * kDegToRad) * std::cos(lat2 * kDegToRad) * std::cos((lon2 - lon1) * kDegToRad);
  return static_cast<double>(std::acos(std::clamp(c, -1.0L, 1.0L)) * 180.0L / kPi);
}

// The terminator used to be centred on the mean Sun (the hour angle of the
// UT clock), which put it up to about 4 degrees of longitude away from the
// Sun marker when the equation of time is large. It must be the great
// circle 90 degrees from the true sub-solar point.
TEST(ComputeTerminator, TerminatorCentredOnTrueSun) {
  struct Case {
    const char* name;
    TDateTime t;
    // Where the true Sun is overhead: -15 deg per hour from noon UT, less a
    // quarter degree per minute of the equation of time (reference values
    // -3.300, -7.434, -1.765 and +16.427 min).
    double expectedSunLonDeg;
  };
  const Case cases[] = {
      {"J2000.0", Utc(2000, 1, 1, 12), 0.825},
      {"March equinox, declination near 0", Utc(2012, 3, 20, 5, 14), 103.3585},
      {"June solstice", Utc(2012, 6, 20, 23, 9), -166.80875},
      {"early November, equation of time +16.4 min", Utc(2012, 11, 3), 175.89325},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Extended sunRa = 0;
    Extended sunDec = 0;
    Extended eot = 0;
    SunPosition(c.t, sunRa, sunDec, eot);
    const Extended sunLon = SubPointLongitude(sunRa, c.t);
    EXPECT_NEAR(static_cast<double>(sunLon), c.expectedSunLonDeg, 0.01);

    TerminatorPoints points{};
    ComputeTerminator(sunDec, sunLon, points);
    for (int i = 0; i < kTerminatorPoints; ++i) {
      SCOPED_TRACE(i);
      const TCoord& p = points[static_cast<std::size_t>(i)];
      EXPECT_NEAR(ArcDeg(sunDec, sunLon, p.Lat, p.Lon), 90.0, kSingleArcTolerance);
    }
    // The northernmost point is as far from the pole as the Sun is from the equator.
    EXPECT_NEAR(points[90].Lat, 90.0 - std::fabs(static_cast<double>(sunDec)), kSingleTolerance);
    // Point 0 is on the equator a quarter turn east of the Sun.
    EXPECT_NEAR(points[0].Lat, 0.0, kSingleTolerance);
    EXPECT_NEAR(ArcDeg(0.0L, sunLon + 90.0L, 0.0L, points[0].Lon), 0.0, kSingleArcTolerance);
  }
}

TEST(ComputeTerminator, SunOnEquatorGivesTwoMeridians) {
  TerminatorPoints points{};
  ComputeTerminator(0.0L, 30.0L, points);
  for (int i = 0; i < kTerminatorPoints; ++i) {
    SCOPED_TRACE(i);
    const TCoord& p = points[static_cast<std::size_t>(i)];
    if (i == 90 || i == 270) {
      EXPECT_NEAR(p.Lat, i == 90 ? 90.0 : -90.0, kSingleTolerance);
    } else if (i < 90) {
      EXPECT_NEAR(p.Lat, i, kSingleTolerance);
      EXPECT_NEAR(p.Lon, 120.0, kSingleTolerance);
    } else if (i < 270) {
      EXPECT_NEAR(p.Lat, 180 - i, kSingleTolerance);
      EXPECT_NEAR(p.Lon, -60.0, kSingleTolerance);
    } else {
      EXPECT_NEAR(p.Lat, i - 360, kSingleTolerance);
      EXPECT_NEAR(p.Lon, 120.0, kSingleTolerance);
    }
  }
}

TEST(ComputeTerminator, SolsticeSunOnGreenwichMeridian) {
  TerminatorPoints points{};
  ComputeTerminator(23.435L, 0.0L, points);
  struct Case {
    const char* name;
    int index;
    double lat;
    double lon;
  };
  const Case cases[] = {
      {"east on the equator", 0, 0.0, 90.0},
      {"northernmost, on the antimeridian", 90, 66.565, 180.0},
      {"west on the equator", 180, 0.0, -90.0},
      {"southernmost, on the Sun's meridian", 270, -66.565, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TCoord& p = points[static_cast<std::size_t>(c.index)];
    EXPECT_NEAR(p.Lat, c.lat, kSingleTolerance);
    // The antimeridian may come out as -180 or 180.
    EXPECT_NEAR(c.lon == 180.0 ? std::fabs(p.Lon) : p.Lon, c.lon, kSingleTolerance);
  }
}

TEST(MoonPhase, FollowsTheElongation) {
  // (1 - cos e) / 4 while the Moon is east of the Sun by e, 1 minus that
  // while it is west.
  struct Case {
    const char* name;
    Extended moonLon;
    Extended sunLon;
    double expected;
  };
  const Case cases[] = {
      {"new, both at 0", 0.0L, 0.0L, 0.0},
      {"first quarter", 90.0L, 0.0L, 0.25},
      {"full, Moon given at +180", 180.0L, 0.0L, 0.5},
      {"full, Sun given at +180", 0.0L, 180.0L, 0.5},
      {"last quarter", -90.0L, 0.0L, 0.75},
      {"a degree west of the Sun", -1.0L, 0.0L, 0.9999619237890978},
      {"crescent 45 east, not 0.125", 45.0L, 0.0L, 0.0732233047033631},
      {"gibbous 135 east", 175.0L, 40.0L, 0.42677669529663687},
      {"100 west", -60.0L, 40.0L, 0.7065879555832675},
      // Shifted across the +-180 seam, the difference is what counts.
      {"20 west across the seam", 170.0L, -170.0L, 0.9849231551964771},
      {"20 east across the seam", -170.0L, 170.0L, 0.015076844803522893},
      {"first quarter, shifted", -150.0L, 120.0L, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(MoonPhase(c.moonLon, c.sunLon), c.expected, 1e-12);
  }
}

TEST(MoonPhase, EqualLongitudesAreNewMoon) {
  // Away from 0 the cosine identity can leave a last-place residue of
  // either sign, which lands at one end of the lunation or the other.
  for (const Extended lon : {-179.3L, -60.1L, 12.7L, 100.0L, 180.0L}) {
    SCOPED_TRACE(static_cast<double>(lon));
    const double phase = MoonPhase(lon, lon);
    EXPECT_LT(std::min(phase, 1.0 - phase), 1e-15);
    EXPECT_STREQ(PhaseName(phase), "New Moon");
  }
}

TEST(MoonPhase, ReferenceInstants) {
  struct Case {
    const char* name;
    TDateTime t;
    double expected;
  };
  const Case cases[] = {
      {"just past first quarter", Utc(2012, 11, 20, 14, 31), 0.2610},
      {"full", Utc(2012, 11, 28, 14, 46), 0.5000},
      {"just past last quarter", Utc(2012, 12, 6, 15, 31), 0.7523},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Extended ra = 0;
    Extended dec = 0;
    Extended extra = 0;
    SunPosition(c.t, ra, dec, extra);
    const Extended sunLon = SubPointLongitude(ra, c.t);
    MoonPosition(c.t, ra, dec, extra);
    const Extended moonLon = SubPointLongitude(ra, c.t);
    EXPECT_NEAR(MoonPhase(moonLon, sunLon), c.expected, 1e-4);
  }
}

TEST(PhaseName, WindowsAroundThePrincipalPhases) {
  constexpr double e = kPhaseTolerance;
  const auto below = [](double v) { return std::nextafter(v, 0.0); };
  const auto above = [](double v) { return std::nextafter(v, 1.0); };
  struct Case {
    const char* name;
    double phase;
    const char* expected;
  };
  const Case cases[] = {
      {"zero", 0.0, "New Moon"},
      {"edge of new", e, "New Moon"},
      {"past new", above(e), "Waxing Crescent"},
      {"just before first quarter window", below(0.25 - e), "Waxing Crescent"},
      {"first quarter window opens", 0.25 - e, "First Quarter"},
      {"first quarter", 0.25, "First Quarter"},
      {"first quarter window closes", 0.25 + e, "First Quarter"},
      {"past first quarter", above(0.25 + e), "Waxing Gibbous"},
      {"before full", below(0.5 - e), "Waxing Gibbous"},
      {"full window opens", 0.5 - e, "Full Moon"},
      {"full window closes", 0.5 + e, "Full Moon"},
      {"past full", above(0.5 + e), "Waning Gibbous"},
      {"before last quarter", below(0.75 - e), "Waning Gibbous"},
      {"last quarter window opens", 0.75 - e, "Last Quarter"},
      {"last quarter window closes", 0.75 + e, "Last Quarter"},
      {"past last quarter", above(0.75 + e), "Waning Crescent"},
      {"just before new again", below(1.0 - e), "Waning Crescent"},
      {"new window opens", 1.0 - e, "New Moon"},
      {"one, by rounding", 1.0, "New Moon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(PhaseName(c.phase), c.expected);
  }
}

}  // namespace
}  // namespace orbelia
