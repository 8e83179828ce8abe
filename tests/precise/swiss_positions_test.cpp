#include "precise/swiss_positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "precise/swiss_engine.h"
#include "sky/daily_events.h"
#include "sky/event_finder.h"
#include "sky/horizon.h"

namespace orbelia::precise {
namespace {

constexpr double kJulianDateOfTDateTimeZero = 2415018.5;  // 1899-12-30 00:00

// The UT instant of a Julian day in TD, with the engine's Delta T.
TDateTime UtOfTd(double jdTd) {
  const double jdUt = jdTd - DeltaTSeconds(jdTd) / 86400.0;
  return jdUt - kJulianDateOfTDateTimeZero;
}

double ArcsecBetween(double aDeg, double bDeg) { return std::fabs(std::remainder(aDeg - bDeg, 360.0)) * 3600.0; }

// Worked examples of Meeus, Astronomical Algorithms (2nd ed.), computed
// there from the full VSOP87 (the Sun) and the abridged ELP-2000/82 (the
// Moon, good to about 10" in longitude and 4" in latitude).
TEST(SwissPositions, MatchPublishedPlaces) {
  const PositionEngine& engine = SwissEngine();
  Extended ra = 0;
  Extended dec = 0;
  Extended extra = 0;

  // Example 25.b, 1992 October 13.0 TD: the Sun at 198.378178, -7.783871.
  engine.sun(UtOfTd(2448908.5), ra, dec, extra);
  EXPECT_LT(ArcsecBetween(static_cast<double>(ra) * 15, 198.378178), 1.0);
  EXPECT_LT(ArcsecBetween(static_cast<double>(dec), -7.783871), 1.0);
  // Example 28.a, the same instant: the equation of time, 3.427351 degrees.
  EXPECT_NEAR(static_cast<double>(extra), 3.427351 * 4, 0.01);  // minutes: 0.6 s

  // Example 47.a, 1992 April 12.0 TD: the Moon at 134.688470, 13.768368,
  // 368409.7 km, horizontal parallax 0.991990 degrees.
  engine.moon(UtOfTd(2448724.5), ra, dec, extra);
  EXPECT_LT(ArcsecBetween(static_cast<double>(ra) * 15, 134.688470), 15.0);
  EXPECT_LT(ArcsecBetween(static_cast<double>(dec), 13.768368), 6.0);
  EXPECT_NEAR(static_cast<double>(extra), 0.991990 * 60, 0.01);  // 0.6", about 60 km

  // Example 12.a, 1987 April 10, 0h UT: apparent sidereal time 13h10m46.1351s.
  EXPECT_NEAR(engine.siderealFraction(2446895.5 - kJulianDateOfTDateTimeZero) * 86400.0,
              (13 * 60 + 10) * 60 + 46.1351, 0.05);
}

// The two engines agree within the standard engine's accuracy, from 1900
// to 2100: the Sun to 0.01 degrees (Meeus's low-accuracy theory), the Moon
// to a few hundredths (the abridged lunar theory), the equation of time to
// the Sun's 0.01 degrees as time; the standard sidereal time is the mean
// one, which the equation of the equinoxes (at most 1.2 s) and the drift of
// its linear formula keep within 1.5 s of the apparent one.
TEST(SwissPositions, AgreeWithTheStandardEngineWithinItsAccuracy) {
  struct Worst {
    double sunDeg = 0, moonDeg = 0, eotS = 0, parallaxArcmin = 0, siderealS = 0;
  } worst;
  const auto angle = [](Extended a, Extended b) { return std::fabs(std::remainder(static_cast<double>(a - b), 360.0)); };
  for (TDateTime t = 0.0; t < 73050.0; t += 7.31) {
    Extended ra[2], dec[2], extra[2];
    for (int k = 0; k < 2; ++k) (k == 0 ? SwissEngine() : StandardEngine()).sun(t, ra[k], dec[k], extra[k]);
    const double cosDec = std::cos(static_cast<double>(dec[0]) * M_PI / 180);
    worst.sunDeg = std::max({worst.sunDeg, angle(ra[0] * 15, ra[1] * 15) * cosDec, angle(dec[0], dec[1])});
    worst.eotS = std::max(worst.eotS, std::fabs(static_cast<double>(extra[0] - extra[1])) * 60);
    for (int k = 0; k < 2; ++k) (k == 0 ? SwissEngine() : StandardEngine()).moon(t, ra[k], dec[k], extra[k]);
    const double cosMoonDec = std::cos(static_cast<double>(dec[0]) * M_PI / 180);
    worst.moonDeg = std::max({worst.moonDeg, angle(ra[0] * 15, ra[1] * 15) * cosMoonDec, angle(dec[0], dec[1])});
    worst.parallaxArcmin = std::max(worst.parallaxArcmin, std::fabs(static_cast<double>(extra[0] - extra[1])));
    const double day = SwissEngine().siderealFraction(t) - StandardEngine().siderealFraction(t);
    worst.siderealS = std::max(worst.siderealS, std::fabs(std::remainder(day, 1.0)) * 86400);
  }
  EXPECT_LT(worst.sunDeg, 0.01);
  EXPECT_LT(worst.eotS, 0.01 * 240 + 0.03);  // and the standard's rounding to 0.001 minute
  EXPECT_LT(worst.moonDeg, 0.03);
  EXPECT_LT(worst.parallaxArcmin, 0.1);
  EXPECT_LT(worst.siderealS, 1.5);
}

// A day's events read the precise engine's sidereal time off nodes a few
// hours apart: they stay within the event finder's second of those from
// the exact one, through a year at Berlin and the midnight sun's edges at
// Tromso, across the sidereal day's wrap at 24 h.
TEST(SwissPositions, DayEventsWithInterpolatedSiderealTime) {
  // The precise engine, its sidereal time worked out afresh each time.
  class Exact final : public PositionEngine {
   public:
    void sun(TDateTime utc, Extended& ra, Extended& dec, Extended& eot) const override {
      SwissEngine().sun(utc, ra, dec, eot);
    }
    void moon(TDateTime utc, Extended& ra, Extended& dec, Extended& parallax) const override {
      SwissEngine().moon(utc, ra, dec, parallax);
    }
    double siderealFraction(TDateTime utc) const override { return SwissEngine().siderealFraction(utc); }
  } exact;
  ASSERT_TRUE(SwissEngine().dearSidereal());
  SkyZone zone;
  const auto near = [](const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (std::llabs(a[i] - b[i]) > kEventPrecisionMs) return false;
    }
    return true;
  };
  struct Case {
    const char* name;
    SkyPlace place;
    SkyDate from;
    int days, stepDays;
  };
  const Case cases[] = {{"Berlin", {52.52, 13.405}, {2024, 1, 1}, 366, 7}, {"Tromso", {69.6492, 18.9553}, {2024, 5, 14}, 8, 1}};
  for (const Case& c : cases) {
    for (int d = 0; d < c.days; d += c.stepDays) {
      const SkyDate date = DateOfWallMs(WallMidnightMs(c.from) + d * 86'400'000LL);
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(date.month) + "-" + std::to_string(date.day));
      DayEvents a;
      DayEvents b;
      ComputeDayEvents(c.place, date, zone, a, SwissEngine());
      ComputeDayEvents(c.place, date, zone, b, exact);
      EXPECT_TRUE(near(a.sunrises, b.sunrises) && near(a.sunsets, b.sunsets));
      EXPECT_TRUE(near(a.civil.dawns, b.civil.dawns) && near(a.astronomical.dusks, b.astronomical.dusks));
      EXPECT_TRUE(near(a.moonrises, b.moonrises) && near(a.moonsets, b.moonsets) &&
                  near(a.moonTransits, b.moonTransits));
      EXPECT_EQ(a.sunState, b.sunState);
      EXPECT_NEAR(a.sunTransitAltDeg, b.sunTransitAltDeg, 1e-5);  // at transits a second apart at most
    }
  }
}

// The total eclipse of 2024-04-08 at Dallas (32.7767 N, 96.7970 W), from
// NASA's local circumstances: the discs touch outside at C1 17:23:18 and C4
// 20:02:41 UT, inside at C2 18:40:43 and C3 18:44:34. Seen from the place,
// the distance between the centres crosses the sum (or the difference) of
// the radii within 15 s of each: the Moon's and the Sun's places from the
// surface, not the Earth's centre, to a few seconds of arc.
TEST(SwissPositions, TheDiscsTouchAtDallasAtThePublishedContacts) {
  const SkyPlace dallas{32.7767, -96.7970};
  constexpr double kMoonRadiusKm = 0.2725076 * 6378.137;  // IAU, as the eclipse canons take it
  constexpr double kSunRadiusKm = 696000.0;
  const auto gap = [&](double utcS, bool outside) {
    const TDateTime utc = (JulianDayUt(2024, 4, 8, 0.0) - kJulianDateOfTDateTimeZero) + utcS / 86400.0;
    const SkyNow now = SkyAt(dallas, utc, SwissEngine());
    const double d = M_PI / 180;
    const double cosSep = std::sin(now.sun.altDeg * d) * std::sin(now.moon.altDeg * d) +
                          std::cos(now.sun.altDeg * d) * std::cos(now.moon.altDeg * d) *
                              std::cos((now.sun.azDeg - now.moon.azDeg) * d);
    const double sunKm = SunPlace(utc + kJulianDateOfTDateTimeZero).distanceKm;
    const double moonRadius = std::asin(kMoonRadiusKm / now.moonDistanceKm);
    const double sunRadius = std::asin(kSunRadiusKm / sunKm);
    return std::acos(std::min(1.0, cosSep)) - (outside ? moonRadius + sunRadius : moonRadius - sunRadius);
  };
  struct Case {
    const char* name;
    double utcS;
    bool outside;  // the outer contacts
  };
  const Case cases[] = {
      {"C1", (17 * 60 + 23) * 60 + 18, true},
      {"C2", (18 * 60 + 40) * 60 + 43, false},
      {"C3", (18 * 60 + 44) * 60 + 34, false},
      {"C4", (20 * 60 + 2) * 60 + 41, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LT(gap(c.utcS - 15, c.outside) * gap(c.utcS + 15, c.outside), 0.0);
  }
}

}  // namespace
}  // namespace orbelia::precise
