#include "precise/eclipse_shadow.h"

#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>
#include <algorithm>

#include "astro/sunrise.h"
#include "precise/swiss_engine.h"

namespace orbelia::precise {
namespace {

double jd(int y, int mo, int d, int h, int mi) { return JulianDayUt(y, mo, d, h + mi / 60.0); }

double kmBetween(const GeoPoint& a, const GeoPoint& b) {
  constexpr double r = std::numbers::pi / 180.0;
  const double c = std::sin(a.latDeg * r) * std::sin(b.latDeg * r) +
                   std::cos(a.latDeg * r) * std::cos(b.latDeg * r) * std::cos((a.lonDeg - b.lonDeg) * r);
  return 6371.0 * std::acos(std::min(1.0, c));
}

double nearestKm(const std::vector<GeoPoint>& line, const GeoPoint& p) {
  double best = std::numeric_limits<double>::infinity();
  for (const GeoPoint& g : line) best = std::min(best, kmBetween(g, p));
  return best;
}

// The library's own local circumstances: the covered fraction of the Sun
// seen from a place, from the Sun's and the Moon's topocentric places.
double libraryObscuration(double jdUt, double latDeg, double lonDeg) {
  double geopos[3] = {lonDeg, latDeg, 0.0};
  double attr[20] = {};
  char err[256] = {};
  const int flag = EphemerisFlag();  // opens the files, under the lock itself
  const std::lock_guard<std::mutex> lock(SwissLock());
  swe_sol_eclipse_how(jdUt, flag, geopos, attr, err);
  return std::min(1.0, attr[2]);  // beyond 1 in totality: the discs' ratio squared
}

// The library's instant of greatest eclipse at a place, from a start.
double localMaximum(double startJdUt, double latDeg, double lonDeg) {
  double geopos[3] = {lonDeg, latDeg, 0.0};
  double tret[10] = {};
  double attr[20] = {};
  char err[256] = {};
  const int flag = EphemerisFlag();
  const std::lock_guard<std::mutex> lock(SwissLock());
  swe_sol_eclipse_when_loc(startJdUt, flag, geopos, tret, attr, 0, err);
  return tret[0];
}

// The covered fraction at sample places, by the frame and by the per-point
// field, against the library's local circumstances; the umbra where the
// Sun was wholly covered.
TEST(EclipseShadow, ObscurationAgreesWithLocalCircumstances) {
  struct Case {
    const char* name;
    double jdUt, latDeg, lonDeg;
    bool umbra, antumbra;
  };
  const Case cases[] = {
      {"Dallas in totality", jd(2024, 4, 8, 18, 42), 32.7767, -96.7970, true, false},
      {"New York partial", jd(2024, 4, 8, 19, 25), 40.7128, -74.0060, false, false},
      {"Mexico City partial", jd(2024, 4, 8, 18, 10), 19.4326, -99.1332, false, false},
      {"Madrid partial", jd(2026, 8, 12, 18, 20), 40.4168, -3.7038, false, false},
      {"Luxor in totality", localMaximum(jd(2027, 8, 1, 0, 0), 25.6872, 32.6396), 25.6872, 32.6396, true, false},
      {"Early partial phase", jd(2027, 8, 2, 9, 0), 30.0, 0.0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EclipseFrame f = EclipseFrameAt(c.jdUt);
    ASSERT_EQ(EclipseFrame::Kind::Solar, f.kind);
    const LocalShadow s = ShadowAt(f, c.latDeg, c.lonDeg);
    ASSERT_TRUE(s.sunUp);
    EXPECT_NEAR(libraryObscuration(c.jdUt, c.latDeg, c.lonDeg), s.obscuration, 0.005);
    EXPECT_EQ(c.umbra, s.umbra);
    EXPECT_EQ(c.antumbra, s.antumbra);
    const ShadowField field(f);
    ASSERT_TRUE(field.any());
    constexpr double r = std::numbers::pi / 180.0;
    const auto vx = static_cast<float>(std::cos(c.latDeg * r) * std::cos(c.lonDeg * r));
    const auto vy = static_cast<float>(std::cos(c.latDeg * r) * std::sin(c.lonDeg * r));
    const auto vz = static_cast<float>(std::sin(c.latDeg * r));
    EXPECT_GT(vx * field.capAxis()[0] + vy * field.capAxis()[1] + vz * field.capAxis()[2], field.capCos());
    int core = 0;
    EXPECT_NEAR(s.obscuration, field.at(vx, vy, vz, &core), 0.002);
    EXPECT_EQ(c.umbra ? 1 : c.antumbra ? 2 : 0, core);
  }
}

// The cap round the penumbra holds every point that sees some of the Sun
// covered, over a grid of the whole Earth: near first contact, at
// greatest, for an eclipse whose shadow's axis passes near the Earth's
// rim, and for partial ones whose axis misses it.
TEST(EclipseShadow, CapHoldsThePenumbra) {
  const double instants[] = {jd(2024, 4, 8, 15, 45), jd(2024, 4, 8, 18, 18), jd(2024, 4, 8, 20, 45),
                             jd(2026, 8, 12, 17, 47), jd(2025, 3, 29, 10, 48), jd(2025, 9, 21, 19, 40)};
  constexpr double r = std::numbers::pi / 180.0;
  for (const double t : instants) {
    SCOPED_TRACE(t);
    const EclipseFrame f = EclipseFrameAt(t);
    ASSERT_EQ(EclipseFrame::Kind::Solar, f.kind);
    const ShadowField field(f);
    ASSERT_TRUE(field.any());
    int inside = 0;
    for (double lat = -89.5; lat < 90.0; lat += 1.0) {
      for (double lon = -179.5; lon < 180.0; lon += 1.0) {
        if (ShadowAt(f, lat, lon).obscuration <= 0.0) continue;
        ++inside;
        const double v[3] = {std::cos(lat * r) * std::cos(lon * r), std::cos(lat * r) * std::sin(lon * r),
                             std::sin(lat * r)};
        const float* c = field.capAxis();
        ASSERT_GT(v[0] * c[0] + v[1] * c[1] + v[2] * c[2], field.capCos()) << lat << ", " << lon;
      }
    }
    EXPECT_GT(inside, 0);
  }
}

// The annular eclipse of 2023-10-14 seen from Albuquerque near its
// greatest: the Moon wholly inside the Sun.
TEST(EclipseShadow, AntumbraOfAnAnnularEclipse) {
  const double t = jd(2023, 10, 14, 16, 35);
  const EclipseFrame f = EclipseFrameAt(t);
  ASSERT_EQ(EclipseFrame::Kind::Solar, f.kind);
  EXPECT_EQ(EclipseType::Annular, f.solar->eclipse.type);
  const LocalShadow s = ShadowAt(f, 35.0844, -106.6504);
  EXPECT_TRUE(s.antumbra);
  EXPECT_NEAR(libraryObscuration(t, 35.0844, -106.6504), s.obscuration, 0.005);
}

// NASA's figures for the total eclipse of 2024-04-08 (Espenak, "Total
// Solar Eclipse of 2024 Apr 08", eclipse.gsfc.nasa.gov): greatest eclipse
// at 25°17.4'N 104°08.3'W, the path 197.5 km wide there; Dallas inside
// the path, Houston (94 % covered) outside it.
TEST(EclipseShadow, PathOfTotality2024AgainstNasa) {
  const EclipseFrame f = EclipseFrameAt(jd(2024, 4, 8, 18, 17));
  ASSERT_EQ(EclipseFrame::Kind::Solar, f.kind);
  const SolarEclipse& e = *f.solar;
  EXPECT_EQ(EclipseType::Total, e.eclipse.type);
  ASSERT_FALSE(e.centreLine.empty());
  const GeoPoint greatest{25.0 + 17.4 / 60.0, -(104.0 + 8.3 / 60.0)};
  EXPECT_LT(nearestKm(e.centreLine, greatest), 15.0);
  // The centre line runs from the Pacific to the Atlantic.
  EXPECT_LT(e.centreLine.front().lonDeg, -150.0);
  EXPECT_GT(e.centreLine.back().lonDeg, -40.0);
  EXPECT_NEAR(197.5, nearestKm(e.northLimit, greatest) + nearestKm(e.southLimit, greatest), 10.0);
  EXPECT_GT(e.northLimit.front().latDeg, e.southLimit.front().latDeg);
  const GeoPoint dallas{32.7767, -96.7970};
  const GeoPoint houston{29.7604, -95.3698};
  const double dallasToCentre = nearestKm(e.centreLine, dallas);
  EXPECT_LT(dallasToCentre, nearestKm(e.northLimit, dallas));
  EXPECT_LT(dallasToCentre, nearestKm(e.southLimit, dallas));
  EXPECT_LT(nearestKm(e.southLimit, houston), nearestKm(e.centreLine, houston));
}

// NASA's Besselian elements of the total eclipse of 2027-08-02 (Espenak,
// "Besselian Elements for the Total Solar Eclipse of 2027 Aug 02",
// eclipse.gsfc.nasa.gov/SEbeselm/SEbeselm2001/SE2027Aug02Tbeselm.html):
// polynomials in hours from 10:00 TDT, Delta T 71.7 s. How far a place on
// the ground comes inside the umbra at most, km (negative: it stays
// outside): 0 on the limits of the path, from the elements alone.
double DeepestInUmbra2027Km(const GeoPoint& g) {
  constexpr double r = std::numbers::pi / 180.0;
  constexpr double kF = 1.0 / 298.257223563;
  const auto poly = [](const double (&c)[4], double t) { return c[0] + t * (c[1] + t * (c[2] + t * c[3])); };
  constexpr double x[4] = {-0.019645, 0.5447105, -0.0000444, -0.0000091};
  constexpr double y[4] = {0.160063, -0.2111569, -0.0001217, 0.0000037};
  constexpr double d[4] = {17.76247, -0.010181, -0.000004, 0};
  constexpr double l2[4] = {-0.015464, 0.0000137, -0.0000128, 0};
  constexpr double mu[4] = {328.42249, 15.002093, 0, 0};
  constexpr double kTanF2 = 0.0045834;
  constexpr double kDeltaTS = 71.7;
  const double u = std::atan((1.0 - kF) * std::tan(g.latDeg * r));
  const double rhoSin = (1.0 - kF) * std::sin(u);
  const double rhoCos = std::cos(u);
  const auto depth = [&](double t) {
    const double h = (poly(mu, t) + g.lonDeg - 0.00417807 * kDeltaTS) * r;
    const double dd = poly(d, t) * r;
    const double xi = rhoCos * std::sin(h);
    const double eta = rhoSin * std::cos(dd) - rhoCos * std::cos(h) * std::sin(dd);
    const double zeta = rhoSin * std::sin(dd) + rhoCos * std::cos(h) * std::cos(dd);
    const double radius = std::fabs(poly(l2, t) - zeta * kTanF2);
    return (radius - std::hypot(poly(x, t) - xi, poly(y, t) - eta)) * kEarthEquatorKm;
  };
  // The deepest instant: the shadow crosses the place once, within hours
  // of greatest eclipse (10:07 TDT); a coarse scan, then a golden section.
  double best = -2.5;
  for (double t = -2.5; t <= 2.5; t += 1.0 / 60.0) best = depth(t) > depth(best) ? t : best;
  double a = best - 1.0 / 60.0, b = best + 1.0 / 60.0;
  for (int i = 0; i < 60; ++i) {
    const double m1 = b - 0.618034 * (b - a), m2 = a + 0.618034 * (b - a);
    (depth(m1) > depth(m2) ? b : a) = depth(m1) > depth(m2) ? m2 : m1;
  }
  return depth(0.5 * (a + b));
}

// The limits of the path of totality of 2027-08-02, from the Atlantic to
// the Indian Ocean, touch the umbra of NASA's elements: within 2.5 km. Of
// that, about 1.5 km is the path's width (the Moon's mean radius here,
// NASA's smaller umbral one there) and a kilometre its place (the
// ephemerides and Delta T). The umbra's edge straight across the track at
// each instant, instead of the limits, falls up to 6 km inside them where
// the Sun is low.
TEST(EclipseShadow, PathLimits2027AgainstNasaElements) {
  const EclipseFrame f = EclipseFrameAt(jd(2027, 8, 2, 10, 7));
  ASSERT_EQ(EclipseFrame::Kind::Solar, f.kind);
  const SolarEclipse& e = *f.solar;
  struct Case {
    const char* name;
    const std::vector<GeoPoint>& line;
  };
  const Case cases[] = {{"north", e.northLimit}, {"south", e.southLimit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_GT(c.line.size(), 150u);  // a point a minute, over three hours
    for (const GeoPoint& g : c.line) {
      SCOPED_TRACE(std::to_string(g.latDeg) + ", " + std::to_string(g.lonDeg));
      EXPECT_NEAR(0.0, DeepestInUmbra2027Km(g), 2.5);
    }
  }
}

// A limit went missing where the shadow's axis passes far from the
// Earth's centre: 2026-08-12 (gamma 0.898) drew no northern limit, its list
// "north" holding the southern one. At greatest eclipse (the library's
// 65.2 N 25.2 W, path 294 km wide there) both limits pass beside the
// centre line, the northern one to the north.
TEST(EclipseShadow, LimitMissingFarFromTheCentre2026BothAtGreatest) {
  const EclipseFrame f = EclipseFrameAt(jd(2026, 8, 12, 17, 47));
  ASSERT_EQ(EclipseFrame::Kind::Solar, f.kind);
  const SolarEclipse& e = *f.solar;
  ASSERT_EQ(EclipseType::Total, e.eclipse.type);
  ASSERT_GT(e.northLimit.size(), 80u);  // a point a minute, over an hour and a half
  ASSERT_GT(e.southLimit.size(), 80u);
  const GeoPoint greatest{e.eclipse.latDeg, e.eclipse.lonDeg};
  const auto nearest = [&](const std::vector<GeoPoint>& line) {
    const GeoPoint* best = &line.front();
    for (const GeoPoint& g : line) best = kmBetween(g, greatest) < kmBetween(*best, greatest) ? &g : best;
    return *best;
  };
  const GeoPoint north = nearest(e.northLimit);
  const GeoPoint south = nearest(e.southLimit);
  EXPECT_NEAR(e.eclipse.pathWidthKm, kmBetween(north, greatest) + kmBetween(south, greatest), 15.0);
  EXPECT_GT(north.latDeg, greatest.latDeg);
  EXPECT_LT(south.latDeg, greatest.latDeg);
}

// Whether the library's own local circumstances make the eclipse central
// (total or annular) at a place; nothing when it finds this eclipse unseen
// there, or its maximum there within a degree of the horizon, where the
// library reckons with refraction.
std::optional<bool> libraryCentralAt(const Eclipse& e, const GeoPoint& g) {
  double geopos[3] = {g.lonDeg, g.latDeg, 0.0};
  double tret[10] = {};
  double attr[20] = {};
  char err[256] = {};
  const int flag = EphemerisFlag();
  const std::lock_guard<std::mutex> lock(SwissLock());
  const int ret = swe_sol_eclipse_when_loc(e.beginJd - 0.01, flag, geopos, tret, attr, 0, err);
  if (ret <= 0 || std::fabs(tret[0] - e.greatestJd) > 0.3 || attr[5] < 1.0) return std::nullopt;
  return (ret & (SE_ECL_TOTAL | SE_ECL_ANNULAR)) != 0;
}

// The Sun's true altitude at a place, from the library.
double librarySunAltitude(double jdUt, const GeoPoint& g) {
  double geopos[3] = {g.lonDeg, g.latDeg, 0.0};
  double x[6] = {};
  double hor[3] = {};
  char err[256] = {};
  const int flag = EphemerisFlag();
  const std::lock_guard<std::mutex> lock(SwissLock());
  swe_calc_ut(jdUt, SE_SUN, flag | SEFLG_EQUATORIAL, x, err);
  swe_azalt(jdUt, SE_EQU2HOR, geopos, 0.0, 10.0, x, hor);
  return hor[1];
}

// The point `km` from a toward b (or beyond it), on a sphere.
GeoPoint stepToward(const GeoPoint& a, const GeoPoint& b, double km) {
  constexpr double r = std::numbers::pi / 180.0;
  const double la = a.latDeg * r;
  const double dl = (b.lonDeg - a.lonDeg) * r;
  const double bearing = std::atan2(std::sin(dl) * std::cos(b.latDeg * r),
                                    std::cos(la) * std::sin(b.latDeg * r) - std::sin(la) * std::cos(b.latDeg * r) * std::cos(dl));
  const double d = km / 6371.0;
  const double lat = std::asin(std::sin(la) * std::cos(d) + std::cos(la) * std::sin(d) * std::cos(bearing));
  const double lon = a.lonDeg * r + std::atan2(std::sin(bearing) * std::sin(d) * std::cos(la),
                                               std::cos(d) - std::sin(la) * std::sin(lat));
  return {lat / r, std::remainder(lon / r, 2.0 * 180.0)};
}

// The nearest point of a line of points, each segment taken as straight
// in latitude and longitude (a minute apart, they bend by far less than a
// kilometre).
GeoPoint nearestOn(const std::vector<GeoPoint>& line, const GeoPoint& p) {
  GeoPoint best = line.front();
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const GeoPoint& a = line[i];
    const double dLon = std::remainder(line[i + 1].lonDeg - a.lonDeg, 360.0);
    for (int k = 0; k <= 50; ++k) {
      const GeoPoint q{a.latDeg + (line[i + 1].latDeg - a.latDeg) * k / 50.0,
                       std::remainder(a.lonDeg + dLon * k / 50.0, 360.0)};
      if (kmBetween(q, p) < kmBetween(best, p)) best = q;
    }
  }
  return best;
}

// Every limit of the central eclipses of 2021 to 2027 lies within 10 km of
// the library's: 10 km outside a limit point, away from the centre line,
// the library's local circumstances give a partial eclipse, and 10 km
// inside a central one (at the path's very ends, stretched along the sunrise or
// sunset line, the centre line is no longer straight across). Each limit
// runs the length of the central phase, a point a minute as the centre
// line has, save where that side of the core stays off the Earth; and
// begins and ends with it, within the few hundred kilometres that the
// core, stretched along the sunrise or sunset line, reaches there.
TEST(EclipseShadow, LimitMissingFarFromTheCentreAgainstTheLibrary2021To2027) {
  const std::vector<Eclipse> eclipses =
      FindEclipses(JulianDayUt(2021, 1, 1, 0.0), JulianDayUt(2028, 1, 1, 0.0), true, false);
  int central = 0;
  for (const Eclipse& found : eclipses) {
    if (found.type == EclipseType::Partial) continue;
    ++central;
    const UtDate day = UtDateOf(found.greatestJd);
    SCOPED_TRACE(std::to_string(day.year) + "-" + std::to_string(day.month) + "-" + std::to_string(day.day));
    const std::shared_ptr<const SolarEclipse> e = SolarEclipseAt(found.greatestJd);
    ASSERT_TRUE(e);
    ASSERT_GT(e->centreLine.size(), 10u);
    struct Limit {
      const char* name;
      const std::vector<GeoPoint>& line;
    };
    for (const Limit& limit : {Limit{"north", e->northLimit}, Limit{"south", e->southLimit}}) {
      SCOPED_TRACE(limit.name);
      EXPECT_GE(limit.line.size(), e->centreLine.size() * 70 / 100);
      EXPECT_LT(kmBetween(limit.line.front(), e->centreLine.front()), 600.0);
      EXPECT_LT(kmBetween(limit.line.back(), e->centreLine.back()), 600.0);
      int checked = 0;
      for (std::size_t i = 1; i + 1 < limit.line.size(); i += 3) {
        const GeoPoint& p = limit.line[i];
        const GeoPoint c = nearestOn(e->centreLine, p);
        SCOPED_TRACE(std::to_string(p.latDeg) + ", " + std::to_string(p.lonDeg));
        if (kmBetween(p, c) >= 10.0) {
          const std::optional<bool> out = libraryCentralAt(found, stepToward(p, c, -10.0));
          const std::optional<bool> in = libraryCentralAt(found, stepToward(p, c, 10.0));
          if (!out || !in) continue;
          EXPECT_FALSE(*out);
          EXPECT_TRUE(*in);
        } else {
          // So narrow (where a hybrid eclipse turns) that the centre line
          // gives no side: the library's type changes within 10 km, on
          // the line through it.
          std::vector<bool> central;
          for (double km = -10.0; km <= 10.0; km += 2.0) {
            if (const std::optional<bool> v = libraryCentralAt(found, stepToward(p, c, km))) central.push_back(*v);
          }
          if (central.empty()) continue;
          EXPECT_NE(std::find(central.begin(), central.end(), true), central.end());
          EXPECT_NE(std::find(central.begin(), central.end(), false), central.end());
        }
        ++checked;
      }
      EXPECT_GT(checked, static_cast<int>(limit.line.size() / 3 / 2));
    }
  }
  EXPECT_EQ(10, central);  // NASA's canon: 2021 to 2027, ten central eclipses
}

// The shadow stopped at the geometric horizon while sunrise, sunset and
// the local circumstances take the Sun up from kSunriseAltDeg: at sunrise
// on 2024-04-08, west of where the path begins, the map shaded a place a
// minute and a half after it saw the Sun 94 % covered. Now a place is in
// the shadow exactly while the library's Sun stands above that altitude
// there, by the frame and by the per-point field alike.
TEST(EclipseShadow, HorizonRuleOfSunriseForTheShadow) {
  const GeoPoint place{-5.5658, -159.6085};
  constexpr double r = std::numbers::pi / 180.0;
  const auto vx = static_cast<float>(std::cos(place.latDeg * r) * std::cos(place.lonDeg * r));
  const auto vy = static_cast<float>(std::cos(place.latDeg * r) * std::sin(place.lonDeg * r));
  const auto vz = static_cast<float>(std::sin(place.latDeg * r));
  int between = 0;  // instants with the Sun between the two horizons
  for (int second = 0; second <= 6 * 60; second += 15) {
    const double t = jd(2024, 4, 8, 16, 39) + second / 86400.0;
    const double altDeg = librarySunAltitude(t, place);
    if (std::fabs(altDeg - kSunriseAltDeg) < 0.01) continue;  // the library's Sun is geocentric
    SCOPED_TRACE(std::to_string(second) + " s after 16:39, Sun at " + std::to_string(altDeg));
    const bool up = altDeg > kSunriseAltDeg;
    if (up && altDeg < 0.0) ++between;
    const EclipseFrame f = EclipseFrameAt(t);
    ASSERT_EQ(EclipseFrame::Kind::Solar, f.kind);
    const LocalShadow s = ShadowAt(f, place.latDeg, place.lonDeg);
    EXPECT_EQ(up, s.sunUp);
    // The library's own figure, once its Sun (the centre refracted above
    // the horizon) is up too: 94 % covered.
    const double library = libraryObscuration(t, place.latDeg, place.lonDeg);
    if (!up || library > 0.0) {
      EXPECT_NEAR(up ? library : 0.0, s.obscuration, 0.005);
    } else {
      EXPECT_NEAR(0.94, s.obscuration, 0.02);
    }
    const ShadowField field(f);
    ASSERT_TRUE(field.any());
    EXPECT_GT(vx * field.capAxis()[0] + vy * field.capAxis()[1] + vz * field.capAxis()[2], field.capCos());
    int core = 0;
    EXPECT_NEAR(s.obscuration, field.at(vx, vy, vz, &core), 0.002);
  }
  EXPECT_GT(between, 4);
}

// Only while an eclipse is under way: a solar one from the first to the
// last contact on the Earth, the lunar one of 2025-09-07 through its
// penumbral phase, and neither in between.
TEST(EclipseShadow, FramesOnlyDuringEclipses) {
  struct Case {
    const char* name;
    double jdUt;
    EclipseFrame::Kind kind;
  };
  const Case cases[] = {
      {"before the 2024 eclipse", jd(2024, 4, 8, 15, 30), EclipseFrame::Kind::None},
      {"first contact passed", jd(2024, 4, 8, 15, 50), EclipseFrame::Kind::Solar},
      {"after the 2024 eclipse", jd(2024, 4, 8, 21, 0), EclipseFrame::Kind::None},
      {"a day later", jd(2024, 4, 9, 18, 0), EclipseFrame::Kind::None},
      {"the lunar eclipse", jd(2025, 9, 7, 18, 12), EclipseFrame::Kind::Lunar},
      {"the Moon before it", jd(2025, 9, 7, 14, 0), EclipseFrame::Kind::None},
      {"an ordinary full Moon", jd(2025, 10, 7, 3, 48), EclipseFrame::Kind::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EclipseFrame f = EclipseFrameAt(c.jdUt);
    EXPECT_EQ(c.kind, f.kind);
    if (c.kind == EclipseFrame::Kind::None) {
      EXPECT_FALSE(ShadowField(f).any());
    }
  }
  // The Moon overhead during the lunar eclipse: opposite the Sun.
  const EclipseFrame lunar = EclipseFrameAt(jd(2025, 9, 7, 18, 12));
  ASSERT_TRUE(lunar.lunar);
  EXPECT_NEAR(jd(2025, 9, 7, 18, 12), lunar.lunar->greatestJd, 0.01);
  EXPECT_NEAR(-6.0, lunar.subMoon.latDeg, 2.0);
}

}  // namespace
}  // namespace orbelia::precise
