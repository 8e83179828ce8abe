#include "precise/eclipse_shadow.h"

#include <swephexp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <string>

#include "astro/position_engine.h"
#include "astro/sunrise.h"
#include "precise/swiss_engine.h"

namespace orbelia::precise {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kE2 = kEarthFlattening * (2.0 - kEarthFlattening);
// A whole eclipse, first to last contact on the Earth, lasts less than this
// (days), for the Sun's and the Moon's alike.
constexpr double kLongestSpanDays = 0.3;
const double kSunriseSin = std::sin(kSunriseAltDeg * kDeg);

using Vec = std::array<double, 3>;

Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }
Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec bodyVector(const BodyPlace& p, double siderealDeg) {
  const double lon = (p.raDeg - siderealDeg) * kDeg;
  const double dec = p.decDeg * kDeg;
  return {p.distanceKm * std::cos(dec) * std::cos(lon), p.distanceKm * std::cos(dec) * std::sin(lon),
          p.distanceKm * std::sin(dec)};
}

void placeBodies(EclipseFrame& f) {
  const double sidereal = SiderealHours(f.jdUt) * 15.0;
  const BodyPlace sun = SunPlace(f.jdUt);
  const BodyPlace moon = MoonPlace(f.jdUt);
  const Vec s = bodyVector(sun, sidereal);
  const Vec m = bodyVector(moon, sidereal);
  std::copy(s.begin(), s.end(), f.sunKm);
  std::copy(m.begin(), m.end(), f.moonKm);
  f.subMoon.latDeg = moon.decDeg;
  f.subMoon.lonDeg = std::remainder(moon.raDeg - sidereal, 360.0);
}

// The point on the ellipsoid of a latitude and longitude, with its normal.
Vec groundPoint(const Vec& up) {
  const double n = kEarthEquatorKm / std::sqrt(1.0 - kE2 * up[2] * up[2]);
  return {n * up[0], n * up[1], n * (1.0 - kE2) * up[2]};
}

Vec upVector(double latDeg, double lonDeg) {
  const double la = latDeg * kDeg;
  const double lo = lonDeg * kDeg;
  return {std::cos(la) * std::cos(lo), std::cos(la) * std::sin(lo), std::sin(la)};
}

// The discs seen from a point: their radii and the distance between their
// centres, radians.
struct Discs {
  double sun = 0, moon = 0, apart = 0;
  bool sunUp = false;
};

Discs discsAt(const EclipseFrame& f, const Vec& up) {
  const Vec p = groundPoint(up);
  const Vec s = sub(Vec{f.sunKm[0], f.sunKm[1], f.sunKm[2]}, p);
  const Vec m = sub(Vec{f.moonKm[0], f.moonKm[1], f.moonKm[2]}, p);
  const double ns = norm(s);
  const double nm = norm(m);
  const Vec c{s[1] * m[2] - s[2] * m[1], s[2] * m[0] - s[0] * m[2], s[0] * m[1] - s[1] * m[0]};
  Discs d;
  d.sun = std::asin(kSunRadiusKm / ns);
  d.moon = std::asin(kMoonRadiusKm / nm);
  d.apart = std::atan2(norm(c), dot(s, m));
  d.sunUp = dot(s, up) > kSunriseSin * ns;
  return d;
}

// The shadow's frame: the axis from the Sun's centre through the Moon's,
// two directions across it, and the cones that touch both bodies, their
// radii (km) at the Moon and their change per km beyond it: the
// penumbra's outer one opens, the umbra's inner one closes (its radius is
// negative past its tip, the antumbra).
struct Cones {
  Vec axis, u, w, moon;
  double outerKm = 0, outerSlope = 0, innerKm = 0, innerSlope = 0;

  Cones(const Vec& sun, const Vec& moonKm) : moon(moonKm) {
    const Vec along = sub(moon, sun);
    const double apartKm = norm(along);
    axis = {along[0] / apartKm, along[1] / apartKm, along[2] / apartKm};
    const Vec pole = std::fabs(axis[2]) < 0.9 ? Vec{0, 0, 1} : Vec{1, 0, 0};
    u = cross(axis, pole);
    const double nu = norm(u);
    for (double& c : u) c /= nu;
    w = cross(axis, u);
    const double outerSin = (kSunRadiusKm + kMoonRadiusKm) / apartKm;
    const double innerSin = (kSunRadiusKm - kMoonRadiusKm) / apartKm;
    const double outerCos = std::sqrt(1.0 - outerSin * outerSin);
    const double innerCos = std::sqrt(1.0 - innerSin * innerSin);
    outerKm = kMoonRadiusKm / outerCos;
    outerSlope = outerSin / outerCos;
    innerKm = kMoonRadiusKm / innerCos;
    innerSlope = innerSin / innerCos;
  }

  // The umbra's or antumbra's radius at a point's depth, and how far the
  // point lies outside it (negative inside).
  double coreKm(const Vec& p) const { return std::fabs(innerKm - (dot(p, axis) - dot(moon, axis)) * innerSlope); }
  double outsideCoreKm(const Vec& p) const {
    const Vec q = sub(p, moon);
    return std::hypot(dot(q, u), dot(q, w)) - coreKm(p);
  }
};

Cones conesOf(const EclipseFrame& f) {
  return Cones({f.sunKm[0], f.sunKm[1], f.sunKm[2]}, {f.moonKm[0], f.moonKm[1], f.moonKm[2]});
}

Cones conesAt(double jdUt) {
  EclipseFrame f;
  f.jdUt = jdUt;
  placeBodies(f);
  return conesOf(f);
}

// Where the Moon stands overhead at an instant.
GeoPoint subMoonAt(double jdUt) {
  EclipseFrame f;
  f.jdUt = jdUt;
  placeBodies(f);
  return f.subMoon;
}

// The point of the ellipsoid on the core's outline at an angle round the
// axis (from u toward w), on the Sun's side; false where that side of the
// outline misses the Earth.
// The point of the ellipsoid on the line along the axis through (ou, ow)
// of the plane across the axis through the Earth's centre, on the Sun's
// side; false where the line misses the Earth.
bool alongAxis(const Cones& c, double ou, double ow, Vec& p) {
  constexpr double kPolarScale = 1.0 / ((1.0 - kEarthFlattening) * (1.0 - kEarthFlattening));
  const Vec scale{1.0, 1.0, kPolarScale};
  const Vec o{ou * c.u[0] + ow * c.w[0], ou * c.u[1] + ow * c.w[1], ou * c.u[2] + ow * c.w[2]};
  double qa = 0, qb = 0, qc = -kEarthEquatorKm * kEarthEquatorKm;
  for (int i = 0; i < 3; ++i) {
    qa += scale[i] * c.axis[i] * c.axis[i];
    qb += 2.0 * scale[i] * o[i] * c.axis[i];
    qc += scale[i] * o[i] * o[i];
  }
  const double disc = qb * qb - 4.0 * qa * qc;
  if (disc < 0.0) return false;
  const double s = (-qb - std::sqrt(disc)) / (2.0 * qa);  // the axis runs away from the Sun
  p = {o[0] + s * c.axis[0], o[1] + s * c.axis[1], o[2] + s * c.axis[2]};
  return true;
}

bool outlinePoint(const Cones& c, double angle, Vec& p) {
  const double mu = dot(c.moon, c.u);
  const double mw = dot(c.moon, c.w);
  // The first guess: the core's radius where its axis passes nearest the
  // Earth's centre. (Its radius at the Moon, the core's full width there,
  // would put the far side's line off the Earth once the axis passes more
  // than about 0.73 Earth radii from the centre.)
  double radius = c.coreKm(Vec{0.0, 0.0, 0.0});
  // The radius depends on the depth: a few rounds settle both.
  for (int round = 0; round < 4; ++round) {
    if (!alongAxis(c, mu + radius * std::cos(angle), mw + radius * std::sin(angle), p)) return false;
    radius = c.coreKm(p);
  }
  return true;
}


GeoPoint geodetic(const Vec& p) {
  const double across = std::hypot(p[0], p[1]);
  return {std::atan2(p[2], (1.0 - kE2) * across) / kDeg, std::atan2(p[1], p[0]) / kDeg};
}

// The limits of the path at an instant: the points of the core's outline
// whose distance outside the core is at its least then, so that they see
// the Sun just covered (or just inside the Moon) at most. Round the
// outline that distance's rate of change turns sign twice, ahead of the
// shadow and behind it; the limits are where it does.
int limitsAt(double jdUt, GeoPoint out[2], bool firstRising[2]) {
  constexpr double kRateDays = 10.0 / 86400.0;
  const Cones now = conesAt(jdUt);
  const Cones before = conesAt(jdUt - kRateDays);
  const Cones after = conesAt(jdUt + kRateDays);
  const auto rate = [&](double angle, double& value) {
    Vec p;
    if (!outlinePoint(now, angle, p)) return false;
    value = after.outsideCoreKm(p) - before.outsideCoreKm(p);
    return true;
  };
  constexpr int kAngles = 36;
  constexpr double kTurn = 2.0 * std::numbers::pi;
  double values[kAngles];
  bool known[kAngles];
  for (int i = 0; i < kAngles; ++i) known[i] = rate(kTurn * i / kAngles, values[i]);
  int found = 0;
  for (int i = 0; i < kAngles && found < 2; ++i) {
    const int j = (i + 1) % kAngles;
    if (!known[i] || !known[j] || (values[i] < 0.0) == (values[j] < 0.0)) continue;
    double a = kTurn * i / kAngles;
    double b = a + kTurn / kAngles;
    const bool rising = values[i] < 0.0;
    bool ok = true;
    for (int k = 0; k < 30 && ok; ++k) {
      const double mid = 0.5 * (a + b);
      double v = 0;
      ok = rate(mid, v);
      ((v < 0.0) == rising ? a : b) = mid;
    }
    Vec p;
    if (!ok || !outlinePoint(now, 0.5 * (a + b), p)) continue;
    out[found] = geodetic(p);
    firstRising[found] = rising;
    ++found;
  }
  return found;
}

// The central line and the limits, sampled over the central phase.
void tracePath(SolarEclipse& e, double centralBegin, double centralEnd) {
  constexpr double kStepDays = 60.0 / 86400.0;
  const auto centreAt = [&](double jd, GeoPoint& g) {
    double geopos[10] = {};
    double attr[20] = {};
    char err[AS_MAXCH] = {};
    const std::lock_guard<std::mutex> lock(SwissLock());
    const int flag = EphemerisFlagAt(jd);
    const int ret = CheckAnswer(swe_sol_eclipse_where(jd, flag, geopos, attr, err), err, flag);
    if (ret <= 0 || (ret & SE_ECL_CENTRAL) == 0) return false;
    g = {geopos[1], geopos[0]};
    return true;
  };
  // The two limits, told apart by the way the rate turns at each.
  std::vector<GeoPoint> left, right;
  const double from = centralBegin + 1.0 / 86400.0;
  const double to = centralEnd - 1.0 / 86400.0;
  const int steps = std::max(1, static_cast<int>(std::ceil((to - from) / kStepDays)));
  for (int i = 0; i <= steps; ++i) {
    const double jd = from + (to - from) * i / steps;
    GeoPoint c;
    if (centreAt(jd, c)) e.centreLine.push_back(c);
    GeoPoint limits[2];
    bool rising[2] = {false, false};
    const int n = limitsAt(jd, limits, rising);
    for (int k = 0; k < n; ++k) (rising[k] ? left : right).push_back(limits[k]);
  }
  // Name them by where they lie.
  const auto meanLat = [](const std::vector<GeoPoint>& v) {
    double s = 0;
    for (const GeoPoint& g : v) s += g.latDeg;
    return v.empty() ? 0.0 : s / static_cast<double>(v.size());
  };
  if (meanLat(left) >= meanLat(right)) {
    e.northLimit = std::move(left);
    e.southLimit = std::move(right);
  } else {
    e.northLimit = std::move(right);
    e.southLimit = std::move(left);
  }
}

// The first eclipse of a kind whose greatest eclipse is at or after
// startJd, or null where the library finds none.
std::shared_ptr<const Eclipse> nextEclipse(double startJd, EclipseKind kind) {
  std::vector<Eclipse> next;
  try {
    next = NextEclipses(startJd, 1, kind == EclipseKind::Solar, kind == EclipseKind::Lunar);
  } catch (const EphemerisFileError&) {
    throw;  // the files damaged: the caller says so
  } catch (const std::runtime_error&) {
    return nullptr;  // beyond the library's years: no shadow to draw
  }
  if (next.empty() || std::isnan(next.front().beginJd) || std::isnan(next.front().endJd)) return nullptr;
  return std::make_shared<const Eclipse>(next.front());
}

const Eclipse& eclipseOf(const LunarEclipse& e) { return e.eclipse; }
const Eclipse& eclipseOf(const SolarEclipse& e) { return e.eclipse; }

// The eclipses found so far, and the spans known to hold none.
template <typename E>
class EclipseCache {
 public:
  template <typename Find>
  std::shared_ptr<const E> at(double jd, Find&& find) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& e : found_) {
      if (eclipseOf(*e).beginJd <= jd && jd <= eclipseOf(*e).endJd) return e;
    }
    for (const auto& s : empty_) {
      if (s[0] <= jd && jd < s[1]) return nullptr;
    }
    // An eclipse under way at jd has its greatest within the longest span
    // of it. The search starts further back, so that the gaps it crosses
    // answer a run of frames going back in time as well as forward: no
    // eclipse is under way from one's end to the next's beginning.
    double start = jd - kLookBackDays;
    double emptyFrom = start + kLongestSpanDays;
    for (int tries = 0; tries < 4; ++tries) {
      std::shared_ptr<const E> e = find(start);
      if (!e) return nullptr;
      const Eclipse& g = eclipseOf(*e);
      remember(empty_, std::array<double, 2>{emptyFrom, g.beginJd});
      if (g.beginJd > jd) return nullptr;
      const bool known = std::any_of(found_.begin(), found_.end(),
                                     [&](const auto& k) { return eclipseOf(*k).greatestJd == g.greatestJd; });
      if (!known) remember(found_, e);
      if (jd <= g.endJd) return e;
      start = g.greatestJd + 0.01;
      emptyFrom = g.endJd;
    }
    return nullptr;
  }

  static EclipseCache& shared() {
    static EclipseCache cache;
    return cache;
  }

 private:
  static constexpr std::size_t kKept = 32;
  // Eclipses of one kind are more than four weeks apart: one at most lies
  // between this far back and the instant asked for.
  static constexpr double kLookBackDays = 20.0;

  template <typename T>
  static void remember(std::vector<T>& kept, T item) {
    if (kept.size() >= kKept) kept.erase(kept.begin());
    kept.push_back(std::move(item));
  }

  std::mutex mutex_;
  std::vector<std::shared_ptr<const E>> found_;
  std::vector<std::array<double, 2>> empty_;
};

}  // namespace

double DiscCover(double k, double x) {
  if (x >= 1.0 + k) return 0.0;
  if (x <= std::fabs(1.0 - k)) return k >= 1.0 ? 1.0 : k * k;
  const double a = std::acos(std::clamp((x * x + 1.0 - k * k) / (2.0 * x), -1.0, 1.0));
  const double b = std::acos(std::clamp((x * x + k * k - 1.0) / (2.0 * x * k), -1.0, 1.0));
  const double lens = a + k * k * b - 0.5 * std::sqrt(std::max(0.0, (-x + 1 + k) * (x + 1 - k) * (x - 1 + k) * (x + 1 + k)));
  return std::clamp(lens / std::numbers::pi, 0.0, 1.0);
}

std::shared_ptr<const SolarEclipse> SolarEclipseAt(double jdUt) {
  return EclipseCache<SolarEclipse>::shared().at(jdUt, [](double start) -> std::shared_ptr<const SolarEclipse> {
    const std::shared_ptr<const Eclipse> e = nextEclipse(start, EclipseKind::Solar);
    if (!e) return nullptr;
    auto whole = std::make_shared<SolarEclipse>();
    whole->eclipse = *e;
    if (e->type != EclipseType::Partial && e->centralEndJd > e->centralBeginJd) {
      tracePath(*whole, e->centralBeginJd, e->centralEndJd);
    }
    return whole;
  });
}

EclipseFrame EclipseFrameAt(double jdUt) {
  // The same end as the eclipse lists', whatever the positions reach; an
  // eclipse of the last day of it may run a few hours on.
  if (jdUt >= EclipsesEndJd() + kLongestSpanDays) {
    throw PositionError("eclipses are found in the years 1 to " + std::to_string(kLastEclipseYear));
  }
  EclipseFrame f;
  f.jdUt = jdUt;
  OpenEphemeris();
  placeBodies(f);
  if ((f.solar = SolarEclipseAt(jdUt))) {
    f.kind = EclipseFrame::Kind::Solar;
    return f;
  }
  f.lunarEclipse = EclipseCache<LunarEclipse>::shared().at(jdUt, [](double start) -> std::shared_ptr<const LunarEclipse> {
    const std::shared_ptr<const Eclipse> e = nextEclipse(start, EclipseKind::Lunar);
    if (!e) return nullptr;
    auto whole = std::make_shared<LunarEclipse>();
    whole->eclipse = *e;
    for (int i = 0; i < 6; ++i) {
      const double t = e->contactsJd[i];
      whole->subMoonAtContact[i] = std::isnan(t) ? GeoPoint{t, t} : subMoonAt(t);
    }
    return whole;
  });
  if (!f.lunarEclipse) return f;
  f.kind = EclipseFrame::Kind::Lunar;
  f.lunar = std::shared_ptr<const Eclipse>(f.lunarEclipse, &f.lunarEclipse->eclipse);
  double geopos[3] = {0, 0, 0};
  double attr[20] = {};
  char err[AS_MAXCH] = {};
  const std::lock_guard<std::mutex> lock(SwissLock());
  const int flag = EphemerisFlagAt(jdUt);
  if (CheckAnswer(swe_lun_eclipse_how(jdUt, flag, geopos, attr, err), err, flag) >= 0) {
    f.umbralMagnitude = attr[0];
    f.penumbralMagnitude = attr[1];
  }
  return f;
}

std::optional<GeoPoint> ShadowCentre(const EclipseFrame& frame) {
  if (frame.kind != EclipseFrame::Kind::Solar) return std::nullopt;
  const Cones c = conesOf(frame);
  const double ou = dot(c.moon, c.u);
  const double ow = dot(c.moon, c.w);
  Vec p;
  if (alongAxis(c, ou, ow, p)) return geodetic(p);
  // Off the Earth: the rim as seen along the axis, nearest it.
  const double scale = kEarthEquatorKm / std::hypot(ou, ow);
  for (int i = 0; i < 3; ++i) p[i] = scale * (ou * c.u[i] + ow * c.w[i]);
  return geodetic(p);
}

std::vector<GeoPoint> CoreOutline(const EclipseFrame& frame, int count) {
  std::vector<GeoPoint> out;
  if (frame.kind != EclipseFrame::Kind::Solar) return out;
  const Cones c = conesOf(frame);
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  bool any = false;
  for (int i = 0; i < count; ++i) {
    Vec p;
    const bool on = outlinePoint(c, 2.0 * std::numbers::pi * i / count, p);
    out.push_back(on ? geodetic(p) : GeoPoint{kNaN, kNaN});
    any = any || on;
  }
  if (!any) out.clear();
  return out;
}

LocalShadow ShadowAt(const EclipseFrame& frame, double latDeg, double lonDeg) {
  const Discs d = discsAt(frame, upVector(latDeg, lonDeg));
  LocalShadow s;
  s.sunUp = d.sunUp;
  if (!d.sunUp) return s;
  s.obscuration = DiscCover(d.moon / d.sun, d.apart / d.sun);
  s.magnitude = std::max(0.0, (d.sun + d.moon - d.apart) / (2.0 * d.sun));
  s.umbra = d.moon >= d.sun && d.apart <= d.moon - d.sun;
  s.antumbra = d.moon < d.sun && d.apart <= d.sun - d.moon;
  return s;
}

CoverTable::CoverTable() : v_(static_cast<std::size_t>(kKs * kXs)) {
  for (int i = 0; i < kKs; ++i) {
    const double k = kMinK + (kMaxK - kMinK) * i / (kKs - 1);
    for (int j = 0; j < kXs; ++j) {
      v_[static_cast<std::size_t>(i * kXs + j)] = static_cast<float>(DiscCover(k, kMaxX * j / (kXs - 1)));
    }
  }
}

const CoverTable& CoverTable::shared() {
  static const CoverTable table;
  return table;
}

ShadowField::ShadowField(const EclipseFrame& frame) {
  if (frame.kind != EclipseFrame::Kind::Solar) return;
  table_ = &CoverTable::shared();
  const Vec s{frame.sunKm[0], frame.sunKm[1], frame.sunKm[2]};
  const Vec m{frame.moonKm[0], frame.moonKm[1], frame.moonKm[2]};
  const Cones cones(s, m);
  const Vec& a = cones.axis;
  sunDownKm_ = static_cast<float>(kSunriseSin * norm(s));
  for (int i = 0; i < 3; ++i) {
    sun_[i] = static_cast<float>(s[i]);
    u_[i] = static_cast<float>(cones.u[i]);
    w_[i] = static_cast<float>(cones.w[i]);
    axis_[i] = static_cast<float>(a[i]);
  }
  moonU_ = static_cast<float>(dot(m, cones.u));
  moonW_ = static_cast<float>(dot(m, cones.w));
  moonDepth_ = static_cast<float>(dot(m, a));
  outerKm_ = static_cast<float>(cones.outerKm);
  outerSlope_ = static_cast<float>(cones.outerSlope);
  innerKm_ = static_cast<float>(cones.innerKm);
  innerSlope_ = static_cast<float>(cones.innerSlope);

  // Where the penumbra can fall. Seen along the axis, the Earth's points
  // lie within a disc of its equatorial radius, the penumbra within one of
  // its widest radius round the axis's trace; a point's height toward the
  // Sun is fixed by where it lies on the disc, to within the ellipsoid's
  // difference from the sphere; past the disc's rim, down to the depth
  // where the Sun sets by kSunriseAltDeg. The cap is centred on the
  // sphere's point nearest that trace, wide enough for both spreads.
  const double centreDepth = -dot(m, a);  // the Earth's centre beyond the Moon
  const Vec trace{m[0] + centreDepth * a[0], m[1] + centreDepth * a[1], m[2] + centreDepth * a[2]};
  const double traceKm = norm(trace);  // the axis's distance from the Earth's centre, gamma
  constexpr double kSpheroidKm = 30.0;  // the ellipsoid's points and normals against the sphere's
  const double reachKm = cones.outerKm + (centreDepth + kEarthEquatorKm) * cones.outerSlope + kSpheroidKm;
  any_ = centreDepth > 0.0 && traceKm < kEarthEquatorKm + reachKm;
  if (!any_) return;
  const double re = kEarthEquatorKm;
  const double onDiscKm = std::min(traceKm, re);
  const auto heightAt = [re](double r) { return std::sqrt(std::max(0.0, re * re - r * r)); };
  const double centreHeight = heightAt(onDiscKm);
  const double lowest = traceKm + reachKm >= re ? re * kSunriseSin : heightAt(traceKm + reachKm);
  const double highest = heightAt(std::max(0.0, traceKm - reachKm));
  const double acrossKm = reachKm + (traceKm - onDiscKm);
  const double upKm = std::max(centreHeight - lowest, highest - centreHeight) + 2.0 * kSpheroidKm;
  const double chordKm = std::hypot(acrossKm, upKm);
  Vec centre{centreHeight * -a[0], centreHeight * -a[1], centreHeight * -a[2]};
  if (traceKm > 0.0) {
    for (int i = 0; i < 3; ++i) centre[i] += trace[i] * (onDiscKm / traceKm);
  }
  const double nc = norm(centre);
  for (int i = 0; i < 3; ++i) cap_[i] = static_cast<float>(centre[i] / nc);
  const double chord = chordKm / re;
  capCos_ = chord >= 2.0 ? -1.5f : static_cast<float>(1.0 - 0.5 * chord * chord) - 1e-4f;
}

}  // namespace orbelia::precise
