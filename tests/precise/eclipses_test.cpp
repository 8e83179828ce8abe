#include "precise/eclipses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "precise/swiss_engine.h"

#include <swephexp.h>

#include <mutex>

namespace orbelia::precise {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// An instant in TD (UT + Delta T) as a Julian day, from a UT one.
double Td(double jdUt, double deltaTSeconds) { return jdUt + deltaTSeconds / 86400.0; }

double Jd(int y, int m, int d, int h, int min, double s) { return JulianDayUt(y, m, d, h + min / 60.0 + s / 3600.0); }

double DistanceKm(double lat1, double lon1, double lat2, double lon2) {
  const double c = std::sin(lat1 * kDeg) * std::sin(lat2 * kDeg) +
                   std::cos(lat1 * kDeg) * std::cos(lat2 * kDeg) * std::cos((lon1 - lon2) * kDeg);
  return 6371.0 * std::acos(std::fmin(1.0, c));
}

Eclipse OnlyEclipse(int y, int m, int d, bool solar) {
  const std::vector<Eclipse> found = FindEclipses(Jd(y, m, d, 0, 0, 0), Jd(y, m, d, 24, 0, 0), solar, !solar);
  EXPECT_EQ(1u, found.size());
  return found.empty() ? Eclipse{} : found.front();
}

// Greatest eclipse of the central eclipses people travel for, against the
// Five Millennium Canon of Solar Eclipses (Espenak & Meeus, NASA GSFC,
// eclipse.gsfc.nasa.gov/SEcat5): TD of greatest eclipse, its place (to
// 0.1 degree there), magnitude, gamma, central duration and saros.
TEST(SolarEclipses, GreatestEclipseMatchesTheCanon) {
  struct Case {
    const char* name;
    int y, m, d, h, min, s;  // TD
    const char* type;
    double lat, lon, magnitude, gamma, durationS;
    int saros;
  } cases[] = {
      {"2024-04-08 North America", 2024, 4, 8, 18, 18, 29, "total", 25.3, -104.1, 1.0566, 0.3431, 268, 139},
      {"2026-08-12 Spain and Iceland", 2026, 8, 12, 17, 47, 6, "total", 65.2, -25.2, 1.0386, 0.8977, 138, 126},
      {"2027-08-02 Egypt", 2027, 8, 2, 10, 7, 50, "total", 25.5, 33.2, 1.0790, 0.1421, 383, 136},
      {"2024-10-02 South Pacific", 2024, 10, 2, 18, 46, 13, "annular", -22.0, -114.5, 0.9326, -0.3509, 445, 144},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Eclipse e = OnlyEclipse(c.y, c.m, c.d, true);
    EXPECT_EQ(EclipseKind::Solar, e.kind);
    EXPECT_EQ(std::string(c.type), EclipseTypeName(e.type));
    EXPECT_NEAR(Jd(c.y, c.m, c.d, c.h, c.min, c.s), Td(e.greatestJd, e.deltaTSeconds), 10.0 / 86400);
    // The canon's place is rounded to 0.1 degree: up to 8 km of the 15.
    EXPECT_LT(DistanceKm(c.lat, c.lon, e.latDeg, e.lonDeg), 15.0 + 8.0);
    EXPECT_NEAR(c.magnitude, e.magnitude, 0.002);
    EXPECT_NEAR(c.gamma, e.gamma, 0.002);
    EXPECT_NEAR(c.durationS, e.durationSeconds, 3.0);
    EXPECT_EQ(c.saros, e.saros);
    EXPECT_NEAR(69.0, e.deltaTSeconds, 1.0);
  }
}

// NASA's path widths at greatest eclipse: 198 km (2024-04-08), 294 km
// (2026-08-12, the Sun low over Iceland), 258 km (2027-08-02).
TEST(SolarEclipses, PathWidthOnTheGround) {
  struct Case {
    int y, m, d;
    double widthKm;
  } cases[] = {{2024, 4, 8, 198}, {2026, 8, 12, 294}, {2027, 8, 2, 258}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_NEAR(c.widthKm, OnlyEclipse(c.y, c.m, c.d, true).pathWidthKm, 0.025 * c.widthKm);
  }
}

// Every solar eclipse of 2020 to 2030 with its type, as NASA's catalogue
// of the decade lists them.
TEST(SolarEclipses, EveryOneFrom2020To2030) {
  const char* expected[] = {
      "2020-06-21 annular", "2020-12-14 total",   "2021-06-10 annular", "2021-12-04 total",
      "2022-04-30 partial", "2022-10-25 partial", "2023-04-20 hybrid",  "2023-10-14 annular",
      "2024-04-08 total",   "2024-10-02 annular", "2025-03-29 partial", "2025-09-21 partial",
      "2026-02-17 annular", "2026-08-12 total",   "2027-02-06 annular", "2027-08-02 total",
      "2028-01-26 annular", "2028-07-22 total",   "2029-01-14 partial", "2029-06-12 partial",
      "2029-07-11 partial", "2029-12-05 partial", "2030-06-01 annular", "2030-11-25 total",
  };
  std::vector<std::string> found;
  for (const Eclipse& e : FindEclipses(Jd(2020, 1, 1, 0, 0, 0), Jd(2031, 1, 1, 0, 0, 0), true, false)) {
    const UtDate date = UtDateOf(e.greatestJd);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %s", date.year, date.month, date.day, EclipseTypeName(e.type));
    found.push_back(text);
  }
  EXPECT_EQ(std::vector<std::string>(std::begin(expected), std::end(expected)), found);
}

// The total lunar eclipse of 2025-09-07 against NASA's figures (Espenak,
// eclipse.gsfc.nasa.gov LEcat5): greatest eclipse 18:12:58 TD, umbral
// magnitude 1.3638, totality 82 min 06 s, partial phase 209 min 24 s,
// penumbral 326 min 40 s, saros 128.
TEST(LunarEclipses, TotalOf2025September7) {
  const Eclipse e = OnlyEclipse(2025, 9, 7, false);
  EXPECT_EQ(EclipseKind::Lunar, e.kind);
  EXPECT_EQ(EclipseType::Total, e.type);
  EXPECT_NEAR(Jd(2025, 9, 7, 18, 12, 58), Td(e.greatestJd, e.deltaTSeconds), 20.0 / 86400);
  EXPECT_NEAR(1.3638, e.umbralMagnitude, 0.005);
  EXPECT_EQ(128, e.saros);
  const double* c = e.contactsJd;  // p1 u1 u2 u3 u4 p4
  EXPECT_NEAR(82.0 + 6.0 / 60, (c[3] - c[2]) * 1440, 0.5);
  EXPECT_NEAR(209.0 + 24.0 / 60, (c[4] - c[1]) * 1440, 0.5);
  EXPECT_NEAR(326.0 + 40.0 / 60, (c[5] - c[0]) * 1440, 0.5);
}

// Phases that do not happen have no contacts: the penumbral eclipse of
// 2024-03-25 and the partial one of 2024-09-18.
TEST(LunarEclipses, MissingPhasesHaveNoContacts) {
  const Eclipse penumbral = OnlyEclipse(2024, 3, 25, false);
  EXPECT_EQ(EclipseType::Penumbral, penumbral.type);
  const Eclipse partial = OnlyEclipse(2024, 9, 18, false);
  EXPECT_EQ(EclipseType::Partial, partial.type);
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(std::isnan(penumbral.contactsJd[i])) << i;
  EXPECT_TRUE(std::isnan(partial.contactsJd[2]) && std::isnan(partial.contactsJd[3]));
  EXPECT_FALSE(std::isnan(partial.contactsJd[1]) || std::isnan(partial.contactsJd[4]));
  EXPECT_LT(penumbral.umbralMagnitude, 0.0 + 1e-9);
}

// Dallas, 32.7767 N 96.7970 W, on 2024-04-08 (NASA's city table, UT):
// C1 17:23:18, C2 18:40:43, C3 18:44:34, C4 20:02:41, totality 3 min 51 s.
TEST(LocalCircumstances, DallasTotality) {
  const Eclipse e = OnlyEclipse(2024, 4, 8, true);
  const LocalSolar l = SolarAt(e, {32.7767, -96.7970, 0.0});
  ASSERT_TRUE(l.visible);
  const double published[5] = {Jd(2024, 4, 8, 17, 23, 18), Jd(2024, 4, 8, 18, 40, 43), NAN,
                               Jd(2024, 4, 8, 18, 44, 34), Jd(2024, 4, 8, 20, 2, 41)};
  for (int i : {0, 1, 3, 4}) EXPECT_NEAR(published[i], l.contactsJd[i], 15.0 / 86400) << i;
  EXPECT_GT(l.contactsJd[2], l.contactsJd[1]);
  EXPECT_LT(l.contactsJd[2], l.contactsJd[3]);
  EXPECT_NEAR(231.0, l.durationSeconds, 5.0);
  EXPECT_DOUBLE_EQ(1.0, l.obscuration);
  EXPECT_GT(l.magnitude, 1.0);
  EXPECT_FALSE(l.beginsBeforeSunrise || l.endsAfterSunset);
  for (double alt : l.sunAltDeg) EXPECT_NEAR(60.0, alt, 5.0);
}

// The library searches forward from a place: where this eclipse is not
// seen, the next one seen there must not stand in for it.
TEST(LocalCircumstances, NotSeenFromTheOtherSideOfTheEarth) {
  const Eclipse solar = OnlyEclipse(2024, 4, 8, true);
  const LocalSolar sydney = SolarAt(solar, {-33.87, 151.21, 0.0});
  EXPECT_FALSE(sydney.visible);
  for (double c : sydney.contactsJd) EXPECT_TRUE(std::isnan(c));
  const Eclipse lunar = OnlyEclipse(2025, 9, 7, false);
  const LocalLunar newYork = LunarAt(lunar, {40.71, -74.01, 0.0});
  EXPECT_FALSE(newYork.visible);
  for (double c : newYork.contactsJd) EXPECT_TRUE(std::isnan(c));
}

TEST(LocalCircumstances, LunarEclipseRisingOverBarcelona) {
  // 2025-09-07: the Moon rises over Barcelona during totality; the
  // contacts before moonrise are not seen.
  const Eclipse e = OnlyEclipse(2025, 9, 7, false);
  const LocalLunar l = LunarAt(e, {41.39, 2.17, 0.0});
  ASSERT_TRUE(l.visible);
  EXPECT_TRUE(l.beginsBeforeMoonrise);
  EXPECT_FALSE(l.endsAfterMoonset);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(l.contactsJd[i])) << i;
  for (int i = 3; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(e.contactsJd[i], l.contactsJd[i]) << i;
    EXPECT_GT(l.moonAltDeg[i], -1.0) << i;
  }
}

// Eclipses are found up to the end of 2999: a list asked for from within
// 2999 stops there (it ran on into 3002), and one asked for past it is empty.
TEST(SolarEclipses, TheListStopsAtTheEndOf2999) {
  const std::vector<Eclipse> found = NextEclipses(JulianDayUt(2999, 6, 1, 0.0), 10, true, true);
  EXPECT_FALSE(found.empty());
  EXPECT_LT(found.size(), 10u);
  for (const Eclipse& e : found) EXPECT_EQ(2999, UtDateOf(e.greatestJd).year);
  EXPECT_DOUBLE_EQ(JulianDayUt(3000, 1, 1, 0.0), EclipsesEndJd());
  EXPECT_TRUE(FindEclipses(JulianDayUt(3000, 1, 1, 0.0), JulianDayUt(3002, 1, 1, 0.0), true, true).empty());
}

// The library's local search looked forward for the next eclipse seen from
// the place: from a pole, after the last of 2999 it ran past the years and
// threw. Every eclipse of 2999 has an answer at both poles.
TEST(LocalCircumstances, EveryEclipseOf2999HasAnAnswerAtThePoles) {
  for (const Eclipse& e : FindEclipses(JulianDayUt(2999, 1, 1, 0.0), EclipsesEndJd(), true, true)) {
    for (const double lat : {90.0, -90.0}) {
      SCOPED_TRACE(std::to_string(e.greatestJd) + " at " + std::to_string(lat));
      if (e.kind == EclipseKind::Solar) {
        EXPECT_NO_THROW(SolarAt(e, {lat, 0.0, 0.0}));
      } else {
        EXPECT_NO_THROW(LunarAt(e, {lat, 0.0, 0.0}));
      }
    }
  }
}

// The library's magnitude at a place and instant (0 when the discs do not
// overlap), the authority the contacts are held to.
double LibraryMagnitude(double jdUt, const GeoPlace& p) {
  double geo[3] = {p.lonDeg, p.latDeg, p.heightM};
  double attr[20] = {};
  char err[256] = {};
  const std::lock_guard<std::mutex> lock(SwissLock());
  swe_sol_eclipse_how(jdUt, EphemerisFlag(), geo, attr, err);
  return attr[0];
}

// At the South Pole on 2042-10-14 the library's own contacts came out of
// order (C1 02:50:08, maximum 02:54:16, C4 02:44:07; at 89.99 S its C4,
// 03:05:50, is as wrong: its magnitude there falls to 0 by 02:58:30). At
// the poles and beside them, every solar eclipse of 2040 to 2045 seen
// there has its contacts in order, the discs touching at each: the
// library's magnitude is 0 twenty seconds outside and above 0 inside.
TEST(LocalCircumstances, ContactsInOrderAtThePoles) {
  const GeoPlace places[] = {{-90.0, 0.0, 0.0}, {90.0, 0.0, 0.0}, {-89.99, 0.0, 0.0}, {89.99, 180.0, 0.0}};
  constexpr double kSlack = 20.0 / 86400;
  int seen = 0;
  for (const Eclipse& e : FindEclipses(Jd(2040, 1, 1, 0, 0, 0), Jd(2046, 1, 1, 0, 0, 0), true, false)) {
    for (const GeoPlace& p : places) {
      const LocalSolar l = SolarAt(e, p);
      if (!l.visible) continue;
      ++seen;
      SCOPED_TRACE(std::to_string(e.greatestJd) + " at " + std::to_string(p.latDeg));
      const double* c = l.contactsJd;
      EXPECT_LT(c[0], c[2]);
      EXPECT_LT(c[2], c[4]);
      if (!std::isnan(c[1])) {
        EXPECT_TRUE(c[0] < c[1] && c[1] < c[2] && c[2] < c[3] && c[3] < c[4]);
      }
      if (l.sunAltDeg[0] > 0.0) {
        EXPECT_EQ(0.0, LibraryMagnitude(c[0] - kSlack, p));
        EXPECT_GT(LibraryMagnitude(c[0] + kSlack, p), 0.0);
      }
      if (l.sunAltDeg[4] > 0.0) {
        EXPECT_GT(LibraryMagnitude(c[4] - kSlack, p), 0.0);
        EXPECT_EQ(0.0, LibraryMagnitude(c[4] + kSlack, p));
      }
    }
  }
  EXPECT_GT(seen, 8);
}

// The central duration was missing for the shortest central eclipses,
// where the library's local search finds no second contact: every central
// eclipse of 1900 to 2100 has one, and the annular eclipse of 1966-05-20
// lasted 5 s on the central line at greatest eclipse (Five Millennium
// Canon).
TEST(SolarEclipses, EveryCentralEclipseHasItsDuration) {
  int central = 0;
  for (const Eclipse& e : FindEclipses(Jd(1900, 1, 1, 0, 0, 0), Jd(2101, 1, 1, 0, 0, 0), true, false)) {
    if (e.type == EclipseType::Partial) continue;
    ++central;
    const UtDate d = UtDateOf(e.greatestJd);
    SCOPED_TRACE(std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day));
    EXPECT_TRUE(std::isfinite(e.durationSeconds));
    EXPECT_GT(e.durationSeconds, 0.0);
    if (d.year == 1966 && d.month == 5) {
      EXPECT_NEAR(5.0, e.durationSeconds, 1.5);
    }
  }
  EXPECT_GT(central, 250);
}

}  // namespace
}  // namespace orbelia::precise
