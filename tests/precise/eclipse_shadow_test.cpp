#include "precise/eclipse_shadow.h"

#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>
#include <string>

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
