#include "astro/sun.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/utc_instant.h"

namespace orbelia {
namespace {

using astro_test::Utc;

struct SunCase {
  const char* name;
  TDateTime t;
  double raHours;
  double decDeg;
  double eotMin;
};

// Published reference positions of this series, to the printed decimals.
TEST(SunPosition, MatchesReferencePositions) {
  const SunCase cases[] = {
      {"J2000.0", Utc(2000, 1, 1, 12), 18.752147, -23.030947, -3.300},
      {"March equinox 2012", Utc(2012, 3, 20, 5, 14), 0.000270, 0.001758, -7.434},
      {"June solstice 2012", Utc(2012, 6, 20, 23, 9), 6.000133, 23.435252, -1.765},
      {"early November, large equation of time", Utc(2012, 11, 3), 14.570049, -15.116815, 16.427},
  };
  for (const SunCase& c : cases) {
    SCOPED_TRACE(c.name);
    Extended ra = -1;
    Extended dec = -1;
    Extended eot = -1;
    SunPosition(c.t, ra, dec, eot);
    EXPECT_NEAR(static_cast<double>(ra), c.raHours, 1e-6);
    EXPECT_NEAR(static_cast<double>(dec), c.decDeg, 1e-6);
    EXPECT_NEAR(static_cast<double>(eot), c.eotMin, 1e-3);
    // The equation of time carries three decimals at most.
    const Extended thousandths = eot * 1000.0L;
    EXPECT_NEAR(static_cast<double>(thousandths - std::nearbyint(thousandths)), 0.0, 1e-9);
  }
}

// Across the March equinox the right ascension wraps from just under 24 h
// to just over 0 h, while the mean longitude is still just below 360 deg;
// the equation of time must not jump by a whole turn (1440 min).
TEST(SunPosition, EquationOfTimeContinuousAcrossMarchEquinox) {
  const TDateTime start = Utc(2012, 3, 20, 4);
  constexpr int kSteps = 19;  // 04:00 to 07:00 every 10 minutes
  bool sawLateHours = false;
  bool sawEarlyHours = false;
  double previousEot = 0;
  for (int i = 0; i < kSteps; ++i) {
    const TDateTime t = start + i * (10.0 / 1440.0);
    SCOPED_TRACE(i);
    Extended ra = -1;
    Extended dec = -1;
    Extended eot = -1;
    SunPosition(t, ra, dec, eot);
    EXPECT_GE(ra, 0.0L);
    EXPECT_LT(ra, 24.0L);
    sawLateHours |= ra > 23.99L;
    sawEarlyHours |= ra < 0.01L;
    // About -7.4 min, changing by well under a second per 10 minutes.
    EXPECT_NEAR(static_cast<double>(eot), -7.43, 0.05);
    if (i > 0) {
      EXPECT_NEAR(static_cast<double>(eot), previousEot, 0.005);
    }
    previousEot = static_cast<double>(eot);
  }
  EXPECT_TRUE(sawLateHours);
  EXPECT_TRUE(sawEarlyHours);
}

// The four-term nutation series against the full IAU values at J2000.0
// (dpsi = -13.92", deps = -5.77"); Meeus, Astronomical Algorithms, ch. 22,
// gives the short series as good to 0.5" and 0.1".
TEST(SunNutation, CloseToFullSeriesAtJ2000) {
  EXPECT_NEAR(static_cast<double>(NutationInLongitude(0.0L)), -13.92 / 3600.0, 0.5 / 3600.0);
  const double eps0 = 23.0 + 26.0 / 60.0 + 21.448 / 3600.0;
  EXPECT_NEAR(static_cast<double>(TrueObliquity(0.0L)), eps0 - 5.77 / 3600.0, 0.1 / 3600.0);
}

TEST(SunEquatorial, RightAscensionNeverNegative) {
  // Half an hour before the 2012 March equinox the Sun's longitude is just
  // below 360 deg; the arctangent is negative and must be moved up a turn.
  Extended alpha = -1;
  Extended delta = 0;
  const Extended T = (2456006.697L - 2451545.0L) / 36525.0L;  // 2012-03-20 04:44 UT
  SunEquatorial(T, alpha, delta);
  EXPECT_GT(alpha, 359.9L);
  EXPECT_LT(alpha, 360.0L);
  EXPECT_LT(delta, 0.0L);
}

}  // namespace
}  // namespace orbelia
