#include "precise/eclipses.h"

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "astro/golden_section.h"
#include "astro/position_engine.h"
#include "precise/swiss_engine.h"

namespace orbelia::precise {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The Sun's centre at sunrise and sunset, true altitude in degrees (the
// sky command's rule): where the library's contacts are replaced, whether
// one happens before sunrise or after sunset is judged by it.
constexpr double kSunriseAltDeg = -0.833;
constexpr double kAuKm = 149597870.7;
constexpr double kEarthRadiusKm = 6378.137;
constexpr double kSecondsPerDay = 86400.0;
// After one eclipse, the next of the same kind is at least about two weeks
// away (a half lunation); a day on is safe and skips the one just found.
constexpr double kStepDays = 1.0;
// The library's "no such value" for the saros numbers.
constexpr double kNoSaros = -99999999.0;

double orNaN(double jd) { return jd > 0.0 ? jd : kNaN; }

int sarosOf(double v) { return v == kNoSaros ? 0 : static_cast<int>(v); }

// The library's answer that it could not: a damaged file is named (by
// CheckAnswer); anything else is beyond what it can work out.
[[noreturn]] void fail(const char* what, const char* err, int flag) {
  CheckAnswer(-1, err, flag);
  std::string message = std::string("the Swiss Ephemeris could not ") + what;
  std::string text;
  for (const char* c = err; *c != '\0'; ++c) {
    const bool blank = static_cast<unsigned char>(*c) < 0x20;
    if (!(blank && (text.empty() || text.back() == ' '))) text.push_back(blank ? ' ' : *c);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == ';')) text.pop_back();
  if (!text.empty()) message += ": " + text;
  throw PositionError(message);
}

EclipseType solarType(int flags) {
  if (flags & SE_ECL_ANNULAR_TOTAL) return EclipseType::Hybrid;
  if (flags & SE_ECL_TOTAL) return EclipseType::Total;
  if (flags & SE_ECL_ANNULAR) return EclipseType::Annular;
  return EclipseType::Partial;
}

EclipseType lunarType(int flags) {
  if (flags & SE_ECL_TOTAL) return EclipseType::Total;
  if (flags & SE_ECL_PARTIAL) return EclipseType::Partial;
  return EclipseType::Penumbral;
}

// Geocentric equatorial rectangular place of a body, km (true equator of
// date). The Sun's and the Moon's are taken alike so the shadow's axis
// keeps their relative geometry.
void rectangular(double jdUt, int body, int flag, double out[3]) {
  char err[AS_MAXCH] = {};
  double x[6] = {};
  if (CheckAnswer(swe_calc_ut(jdUt, body, flag | SEFLG_EQUATORIAL | SEFLG_XYZ, x, err), err, flag, true) < 0) {
    fail("place the Sun or the Moon", err, flag);
  }
  for (int i = 0; i < 3; ++i) out[i] = x[i] * kAuKm;
}

// Least distance of the shadow's axis (the line from the Sun through the
// Moon) from the Earth's centre, in Earth radii; positive when the axis
// passes north of the centre.
double gammaAt(double jdUt, int flag) {
  double sun[3];
  double moon[3];
  rectangular(jdUt, SE_SUN, flag, sun);
  rectangular(jdUt, SE_MOON, flag, moon);
  double axis[3] = {moon[0] - sun[0], moon[1] - sun[1], moon[2] - sun[2]};
  const double len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  for (double& a : axis) a /= len;
  const double along = moon[0] * axis[0] + moon[1] * axis[1] + moon[2] * axis[2];
  double perp[3];
  for (int i = 0; i < 3; ++i) perp[i] = moon[i] - along * axis[i];
  const double d = std::sqrt(perp[0] * perp[0] + perp[1] * perp[1] + perp[2] * perp[2]) / kEarthRadiusKm;
  return perp[2] < 0.0 ? -d : d;
}

// The Sun's or the Moon's true altitude at a place, degrees, seen from
// the place (the Moon's parallax reaches a degree).
double altitude(double jdUt, int body, int flag, const GeoPlace& place) {
  char err[AS_MAXCH] = {};
  double x[6] = {};
  swe_set_topo(place.lonDeg, place.latDeg, place.heightM);
  if (CheckAnswer(swe_calc_ut(jdUt, body, flag | SEFLG_TOPOCTR, x, err), err, flag, true) < 0) {
    fail("place the Sun or the Moon", err, flag);
  }
  double geo[3] = {place.lonDeg, place.latDeg, place.heightM};
  double az[3] = {};
  swe_azalt(jdUt, SE_ECL2HOR, geo, 0.0, 10.0, x, az);
  return az[1];
}

// The width of the central path at greatest eclipse. The core shadow is a
// near-cylinder of the library's diameter along the Sun's direction; it
// meets the ground in an ellipse stretched by 1/sin(altitude) toward the
// Sun's azimuth, and the path is as wide as that ellipse measured across
// the shadow's track.
double pathWidthKm(double jdUt, const double geo[2], const double attr[20], int flag) {
  constexpr double kDeg = 3.14159265358979323846 / 180.0;
  constexpr double kStep = 60.0 / kSecondsPerDay;
  char err[AS_MAXCH] = {};
  double before[10] = {};
  double after[10] = {};
  double ignored[20] = {};
  const double diameterKm = std::fabs(attr[3]);
  const double sinAlt = std::sin(attr[5] * kDeg);
  if (CheckAnswer(swe_sol_eclipse_where(jdUt - kStep, flag, before, ignored, err), err, flag) < 0 ||
      CheckAnswer(swe_sol_eclipse_where(jdUt + kStep, flag, after, ignored, err), err, flag) < 0 || !(sinAlt > 0.0)) {
    return diameterKm;
  }
  // The track's direction, east and north, near the place.
  const double east = std::remainder(after[0] - before[0], 360.0) * std::cos(geo[1] * kDeg);
  const double north = after[1] - before[1];
  const double len = std::hypot(east, north);
  if (!(len > 0.0)) return diameterKm;
  // Across the track, and the Sun's azimuth (the library counts it from
  // the south; only the axis matters).
  const double acrossE = -north / len;
  const double acrossN = east / len;
  const double az = attr[4] * kDeg;
  const double alongSun = acrossE * std::sin(az) + acrossN * std::cos(az);
  const double acrossSun = acrossE * std::cos(az) - acrossN * std::sin(az);
  return diameterKm * std::sqrt(alongSun * alongSun / (sinAlt * sinAlt) + acrossSun * acrossSun);
}

// The Sun's and the Moon's discs seen from a place, worked out from their
// apparent topocentric places: the Moon's disc with NASA's radii for the
// outer and the inner contacts (k = 0.2725076 and 0.272281 Earth radii),
// the Sun's of 959.63" at 1 au (Espenak and Meeus, Five Millennium Canon of
// Solar Eclipses).
class Discs {
 public:
  Discs(const GeoPlace& place, int flag) : place_(place), flag_(flag) {}

  // The gap between the discs' edges, radians: < 0 while they overlap.
  double outerGap(double jdUt) const {
    const Seen s = seen(jdUt);
    return s.apart - (s.sun + s.moonOuter);
  }
  // The gap to the inner contact: < 0 while one disc lies within the other.
  double innerGap(double jdUt) const {
    const Seen s = seen(jdUt);
    return s.apart - std::fabs(s.sun - s.moonInner);
  }

  // The Moon's centre from the Sun's on the sky, radians: east (along the
  // right ascension) and north.
  void offset(double jdUt, double& east, double& north) const {
    double s[3], m[3], sunKm = 0.0, moonKm = 0.0;
    direction(jdUt, SE_SUN, s, sunKm);
    direction(jdUt, SE_MOON, m, moonKm);
    const double across = std::hypot(s[0], s[1]);
    const double e[3] = {-s[1] / across, s[0] / across, 0.0};
    const double n[3] = {s[1] * e[2] - s[2] * e[1], s[2] * e[0] - s[0] * e[2], s[0] * e[1] - s[1] * e[0]};
    east = m[0] * e[0] + m[1] * e[1] + m[2] * e[2];
    north = m[0] * n[0] + m[1] * n[1] + m[2] * n[2];
  }

 private:
  struct Seen {
    double apart, sun, moonOuter, moonInner;
  };

  static constexpr double kMoonOuterKm = 0.2725076 * kEarthRadiusKm;
  static constexpr double kMoonInnerKm = 0.272281 * kEarthRadiusKm;
  static constexpr double kSunKm = 959.63 / 206264.80624709636 * kAuKm;

  void direction(double jdUt, int body, double unit[3], double& distanceKm) const {
    char err[AS_MAXCH] = {};
    double x[6] = {};
    swe_set_topo(place_.lonDeg, place_.latDeg, place_.heightM);
    const int flag = flag_ | SEFLG_TOPOCTR | SEFLG_EQUATORIAL | SEFLG_XYZ;
    if (CheckAnswer(swe_calc_ut(jdUt, body, flag, x, err), err, flag_, true) < 0) {
      fail("place the Sun or the Moon", err, flag_);
    }
    const double n = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (int i = 0; i < 3; ++i) unit[i] = x[i] / n;
    distanceKm = n * kAuKm;
  }

  Seen seen(double jdUt) const {
    double s[3], m[3], sunKm = 0.0, moonKm = 0.0;
    direction(jdUt, SE_SUN, s, sunKm);
    direction(jdUt, SE_MOON, m, moonKm);
    const double c[3] = {s[1] * m[2] - s[2] * m[1], s[2] * m[0] - s[0] * m[2], s[0] * m[1] - s[1] * m[0]};
    Seen out;
    out.apart = std::atan2(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]), s[0] * m[0] + s[1] * m[1] + s[2] * m[2]);
    out.sun = std::asin(kSunKm / sunKm);
    out.moonOuter = std::asin(kMoonOuterKm / moonKm);
    out.moonInner = std::asin(kMoonInnerKm / moonKm);
    return out;
  }

  GeoPlace place_;
  int flag_;
};

constexpr double kSecond = 1.0 / kSecondsPerDay;

// Where gap turns positive going from `inside` (gap < 0 there) in the
// direction of step: widening steps find it, halving pins it to 0.01 s.
// NaN when it does not within `reach` days.
template <typename Gap>
double edgeFrom(const Gap& gap, double inside, double step, double reach) {
  double in = inside;
  double out = inside + step;
  while (gap(out) < 0.0) {
    if (std::fabs(out - inside) > reach) return kNaN;
    in = out;
    step *= 2.0;
    out = inside + step;
  }
  while (std::fabs(out - in) > 0.01 * kSecond) {
    const double mid = 0.5 * (in + out);
    (gap(mid) < 0.0 ? in : out) = mid;
  }
  return 0.5 * (in + out);
}

// The central phase around a maximum: second and third contacts, or NaN.
void centralPhase(const Discs& discs, double maxJd, double& c2, double& c3) {
  const auto inner = [&](double jd) { return discs.innerGap(jd); };
  c2 = c3 = kNaN;
  if (!(inner(maxJd) < 0.0)) return;
  // The longest total or annular phase lasts under 13 minutes.
  constexpr double kReach = 20.0 * 60.0 * kSecond;
  c2 = edgeFrom(inner, maxJd, -0.5 * kSecond, kReach);
  c3 = edgeFrom(inner, maxJd, 0.5 * kSecond, kReach);
}

// The point near `near` where the shadow's axis meets the ground at an
// instant, as the discs place it: the Sun's and the Moon's centres meet
// there. The library's place of greatest eclipse may lie a few seconds of
// arc off the axis, tens of km on the ground under a low Sun, which is
// more than a narrow path's width. Newton's method on the Moon's offset
// from the Sun, which moves nearly linearly with the place; the best point
// it reaches is kept.
GeoPlace axisPoint(double jdUt, GeoPlace near, int flag) {
  constexpr double kStepDeg = 0.01;
  constexpr double kFarthestDeg = 3.0;
  const auto offsetAt = [&](const GeoPlace& p, double out[2]) { Discs(p, flag).offset(jdUt, out[0], out[1]); };
  GeoPlace best = near;
  double bestApart = kInf;
  for (int i = 0; i < 4; ++i) {
    double o[2], dLat[2], dLon[2];
    offsetAt(near, o);
    const double apart = std::hypot(o[0], o[1]);
    if (!(apart < bestApart)) break;
    best = near;
    bestApart = apart;
    offsetAt({near.latDeg + kStepDeg, near.lonDeg, near.heightM}, dLat);
    offsetAt({near.latDeg, near.lonDeg + kStepDeg, near.heightM}, dLon);
    const double a = (dLat[0] - o[0]) / kStepDeg, b = (dLon[0] - o[0]) / kStepDeg;
    const double c = (dLat[1] - o[1]) / kStepDeg, d = (dLon[1] - o[1]) / kStepDeg;
    const double det = a * d - b * c;
    if (!(std::fabs(det) > 0.0)) break;
    const double moveLat = (-o[0] * d + o[1] * b) / det;
    const double moveLon = (o[0] * c - o[1] * a) / det;
    if (!(std::fabs(moveLat) < kFarthestDeg && std::fabs(moveLon) < kFarthestDeg) ||
        std::fabs(near.latDeg + moveLat) > 90.0) {
      break;
    }
    near.latDeg += moveLat;
    near.lonDeg = std::remainder(near.lonDeg + moveLon, 360.0);
  }
  return best;
}

// Whether gap crosses zero at t in the way a contact does (into the
// overlap when entering, out of it otherwise) within slack either side.
template <typename Gap>
bool crossesAt(const Gap& gap, double t, bool entering, double slack) {
  const double before = gap(t - slack);
  const double after = gap(t + slack);
  return entering ? before > 0.0 && after < 0.0 : before < 0.0 && after > 0.0;
}

// Contacts c1, c2, max, c3, c4 in time order, the outer ones and the
// maximum there, the inner ones both there or both not.
bool inOrder(const double c[5]) {
  if (std::isnan(c[0]) || std::isnan(c[2]) || std::isnan(c[4]) || std::isnan(c[1]) != std::isnan(c[3])) return false;
  double last = -kInf;
  for (int i = 0; i < 5; ++i) {
    if (std::isnan(c[i])) continue;
    if (!(c[i] > last)) return false;
    last = c[i];
  }
  return true;
}

// The library's local contacts hold when they are in order, each outer
// and inner one crosses its edge there, the maximum is the least gap near
// it, and a central phase has both its contacts.
bool contactsHold(const Discs& discs, const double c[5]) {
  if (!inOrder(c)) return false;
  const auto outer = [&](double jd) { return discs.outerGap(jd); };
  const auto inner = [&](double jd) { return discs.innerGap(jd); };
  constexpr double kSlack = 5.0 * kSecond;
  if (!crossesAt(outer, c[0], true, kSlack) || !crossesAt(outer, c[4], false, kSlack)) return false;
  const double atMax = outer(c[2]);
  if (!(atMax < 0.0 && atMax <= outer(c[2] - 30.0 * kSecond) && atMax <= outer(c[2] + 30.0 * kSecond))) return false;
  if (std::isnan(c[1])) return !(inner(c[2]) < 0.0);
  return crossesAt(inner, c[1], true, kSlack) && crossesAt(inner, c[3], false, kSlack);
}

// The contacts worked out from the discs, from the library's maximum: the
// least gap within an hour of it, the edges outward from there.
bool ownContacts(const Discs& discs, double libraryMax, double c[5]) {
  const auto outer = [&](double jd) { return discs.outerGap(jd); };
  constexpr double kHour = 1.0 / 24.0;
  // The gaps fall and rise once within hours of an eclipse's maximum.
  c[2] = GoldenMinimum(outer, libraryMax - kHour, libraryMax + kHour, 0.01 * kSecond);
  if (!(outer(c[2]) < 0.0)) return false;
  // A partial phase lasts under four hours each side of its maximum.
  c[0] = edgeFrom(outer, c[2], -kSecond, 4.0 * kHour);
  c[4] = edgeFrom(outer, c[2], kSecond, 4.0 * kHour);
  centralPhase(discs, c[2], c[1], c[3]);
  return !std::isnan(c[0]) && !std::isnan(c[4]);
}

// The library's local circumstances of this eclipse at a place, into tret
// (and attr): its flags, or 0 when the place does not see it. The library
// looks for the eclipse seen from the place that is next in the direction
// it is asked: backward from just after this one's last contact, so that
// an eclipse near the end of the years does not send it past them. Its
// answer counts only when it falls within this eclipse.
int localSearch(const Eclipse& eclipse, const GeoPlace& place, int flag, double tret[10], double attr[20]) {
  char err[AS_MAXCH] = {};
  double geo[3] = {place.lonDeg, place.latDeg, place.heightM};
  const double start = (std::isnan(eclipse.beginJd) ? eclipse.greatestJd - 0.2 : eclipse.beginJd) - 0.01;
  const double end = (std::isnan(eclipse.endJd) ? eclipse.greatestJd + 0.2 : eclipse.endJd) + 0.01;
  const bool solar = eclipse.kind == EclipseKind::Solar;
  constexpr int kBackward = 1;
  const int flags = solar ? swe_sol_eclipse_when_loc(end, flag, geo, tret, attr, kBackward, err)
                          : swe_lun_eclipse_when_loc(end, flag, geo, tret, attr, kBackward, err);
  if (flags < 0) {
    fail(solar ? "find a solar eclipse's local circumstances" : "find a lunar eclipse's local circumstances", err, flag);
  }
  CheckAnswer(flags, err, flag);
  return flags > 0 && tret[0] >= start && tret[0] <= end ? flags : 0;
}

Eclipse solarEclipse(const double tret[10], int flags, int flag) {
  Eclipse e;
  e.kind = EclipseKind::Solar;
  e.type = solarType(flags);
  e.greatestJd = tret[0];
  e.beginJd = orNaN(tret[2]);
  e.endJd = orNaN(tret[3]);
  e.centralBeginJd = orNaN(tret[4]);
  e.centralEndJd = orNaN(tret[5]);
  char err[AS_MAXCH] = {};
  double geo[10] = {};
  double attr[20] = {};
  if (CheckAnswer(swe_sol_eclipse_where(e.greatestJd, flag, geo, attr, err), err, flag) < 0) {
    fail("place a solar eclipse", err, flag);
  }
  e.lonDeg = geo[0];
  e.latDeg = geo[1];
  e.magnitude = attr[8];
  e.saros = sarosOf(attr[9]);
  e.sarosMember = sarosOf(attr[10]);
  e.gamma = gammaAt(e.greatestJd, flag);
  e.deltaTSeconds = swe_deltat_ex(e.greatestJd, flag, err) * kSecondsPerDay;
  e.durationSeconds = kNaN;
  e.pathWidthKm = kNaN;
  if (e.type != EclipseType::Partial) {
    e.pathWidthKm = pathWidthKm(e.greatestJd, geo, attr, flag);
    // The central phase on the axis at greatest eclipse, from the discs
    // seen there: the library's local search misses the shortest ones.
    double c2 = kNaN;
    double c3 = kNaN;
    centralPhase(Discs(axisPoint(e.greatestJd, {geo[1], geo[0], 0.0}, flag), flag), e.greatestJd, c2, c3);
    if (!std::isnan(c2) && !std::isnan(c3)) e.durationSeconds = (c3 - c2) * kSecondsPerDay;
  }
  return e;
}

Eclipse lunarEclipse(const double tret[10], int flags, int flag) {
  Eclipse e;
  e.kind = EclipseKind::Lunar;
  e.type = lunarType(flags);
  e.greatestJd = tret[0];
  e.contactsJd[0] = orNaN(tret[6]);
  e.contactsJd[1] = orNaN(tret[2]);
  e.contactsJd[2] = orNaN(tret[4]);
  e.contactsJd[3] = orNaN(tret[5]);
  e.contactsJd[4] = orNaN(tret[3]);
  e.contactsJd[5] = orNaN(tret[7]);
  char err[AS_MAXCH] = {};
  double geo[3] = {};
  double attr[20] = {};
  if (CheckAnswer(swe_lun_eclipse_how(e.greatestJd, flag, geo, attr, err), err, flag) < 0) {
    fail("measure a lunar eclipse", err, flag);
  }
  e.umbralMagnitude = attr[0];
  e.penumbralMagnitude = attr[1];
  e.saros = sarosOf(attr[9]);
  e.sarosMember = sarosOf(attr[10]);
  e.deltaTSeconds = swe_deltat_ex(e.greatestJd, flag, err) * kSecondsPerDay;
  e.latDeg = e.lonDeg = e.magnitude = e.gamma = e.durationSeconds = e.pathWidthKm = kNaN;
  e.centralBeginJd = e.centralEndJd = kNaN;
  e.beginJd = e.contactsJd[0];
  e.endJd = e.contactsJd[5];
  return e;
}

// The next eclipse of one kind whose greatest eclipse is at or after jd.
Eclipse nextOf(EclipseKind kind, double jd) {
  // Held one eclipse at a time: a long search leaves room for others.
  const std::lock_guard<std::mutex> lock(SwissLock());
  const int startFlag = EphemerisFlagAt(jd);
  char err[AS_MAXCH] = {};
  double tret[10] = {};
  if (kind == EclipseKind::Solar) {
    const int flags = CheckAnswer(swe_sol_eclipse_when_glob(jd, startFlag, 0, tret, 0, err), err, startFlag);
    if (flags <= 0) fail("find a solar eclipse", err, startFlag);
    return solarEclipse(tret, flags, EphemerisFlagAt(tret[0]));
  }
  const int flags = CheckAnswer(swe_lun_eclipse_when(jd, startFlag, 0, tret, 0, err), err, startFlag);
  if (flags <= 0) fail("find a lunar eclipse", err, startFlag);
  return lunarEclipse(tret, flags, EphemerisFlagAt(tret[0]));
}

}  // namespace

const char* EclipseTypeName(EclipseType type) {
  switch (type) {
    case EclipseType::Total: return "total";
    case EclipseType::Annular: return "annular";
    case EclipseType::Hybrid: return "hybrid";
    case EclipseType::Partial: return "partial";
    case EclipseType::Penumbral: return "penumbral";
  }
  return "partial";
}

UtDate UtDateOf(double jdUt) {
  UtDate d;
  swe_revjul(jdUt, SE_GREG_CAL, &d.year, &d.month, &d.day, &d.hours);
  return d;
}

double EclipsesEndJd() { return JulianDayUt(kLastEclipseYear + 1, 1, 1, 0.0); }

void ForEachEclipse(double fromJd, double toJd, bool solar, bool lunar,
                    const std::function<bool(const Eclipse&)>& each) {
  toJd = std::min(toJd, EclipsesEndJd());
  if ((!solar && !lunar) || !(toJd > fromJd)) return;
  OpenEphemeris();
  // The library searches from a little before its start instant; an
  // eclipse found before fromJd is stepped over.
  auto first = [&](EclipseKind kind) {
    Eclipse e = nextOf(kind, fromJd);
    while (e.greatestJd < fromJd) e = nextOf(kind, e.greatestJd + kStepDays);
    return e;
  };
  Eclipse nextSolar;
  Eclipse nextLunar;
  if (solar) nextSolar = first(EclipseKind::Solar);
  if (lunar) nextLunar = first(EclipseKind::Lunar);
  for (;;) {
    const bool takeSolar = solar && (!lunar || nextSolar.greatestJd <= nextLunar.greatestJd);
    Eclipse& next = takeSolar ? nextSolar : nextLunar;
    if (!(next.greatestJd < toJd) || !each(next)) return;
    next = nextOf(next.kind, next.greatestJd + kStepDays);
  }
}

std::vector<Eclipse> FindEclipses(double fromJd, double toJd, bool solar, bool lunar) {
  std::vector<Eclipse> found;
  ForEachEclipse(fromJd, toJd, solar, lunar, [&](const Eclipse& e) {
    found.push_back(e);
    return true;
  });
  return found;
}

std::vector<Eclipse> NextEclipses(double fromJd, int count, bool solar, bool lunar) {
  std::vector<Eclipse> found;
  if (count <= 0) return found;
  ForEachEclipse(fromJd, kInf, solar, lunar, [&](const Eclipse& e) {
    found.push_back(e);
    return static_cast<int>(found.size()) < count;
  });
  return found;
}

LocalSolar SolarAt(const Eclipse& eclipse, const GeoPlace& place) {
  LocalSolar local;
  for (int i = 0; i < 5; ++i) local.contactsJd[i] = local.sunAltDeg[i] = kNaN;
  local.durationSeconds = kNaN;
  OpenEphemeris();
  const std::lock_guard<std::mutex> lock(SwissLock());
  const int flag = EphemerisFlagAt(eclipse.greatestJd);
  double tret[10] = {};
  double attr[20] = {};
  const int flags = localSearch(eclipse, place, flag, tret, attr);
  if (flags == 0) return local;
  const int order[5] = {1, 2, 0, 3, 4};
  double contacts[5];
  for (int i = 0; i < 5; ++i) contacts[i] = orNaN(tret[order[i]]);
  bool beforeSunrise = (flags & SE_ECL_1ST_VISIBLE) == 0;
  bool afterSunset = (flags & SE_ECL_4TH_VISIBLE) == 0;
  // The library's contact search goes astray where the Sun barely moves
  // in the sky (at the poles): its contacts are checked against the discs,
  // and worked out from them when they do not hold.
  const Discs discs(place, flag);
  double own[5];
  if (!contactsHold(discs, contacts)) {
    // A graze that the discs' slightly smaller Moon does not reach keeps
    // the library's contacts when they are in order.
    if (ownContacts(discs, tret[0], own)) {
      std::copy(own, own + 5, contacts);
      beforeSunrise = altitude(contacts[0], SE_SUN, flag, place) < kSunriseAltDeg;
      afterSunset = altitude(contacts[4], SE_SUN, flag, place) < kSunriseAltDeg;
    } else if (!inOrder(contacts)) {
      return local;
    }
  }
  local.visible = (flags & SE_ECL_VISIBLE) != 0;
  std::copy(contacts, contacts + 5, local.contactsJd);
  local.beginsBeforeSunrise = beforeSunrise;
  local.endsAfterSunset = afterSunset;
  for (int i = 0; i < 5; ++i) {
    if (!std::isnan(local.contactsJd[i])) local.sunAltDeg[i] = altitude(local.contactsJd[i], SE_SUN, flag, place);
  }
  // Magnitude and obscuration at the local maximum.
  char err[AS_MAXCH] = {};
  double geo[3] = {place.lonDeg, place.latDeg, place.heightM};
  double how[20] = {};
  if (CheckAnswer(swe_sol_eclipse_how(local.contactsJd[2], flag, geo, how, err), err, flag) < 0) {
    fail("measure a solar eclipse", err, flag);
  }
  local.magnitude = how[0];
  local.obscuration = std::clamp(how[2], 0.0, 1.0);
  if (!std::isnan(local.contactsJd[1]) && !std::isnan(local.contactsJd[3])) {
    local.durationSeconds = (local.contactsJd[3] - local.contactsJd[1]) * kSecondsPerDay;
  }
  return local;
}

LocalLunar LunarAt(const Eclipse& eclipse, const GeoPlace& place) {
  LocalLunar local;
  for (int i = 0; i < 6; ++i) local.contactsJd[i] = local.moonAltDeg[i] = kNaN;
  local.maxJd = local.moonAltAtMaxDeg = kNaN;
  OpenEphemeris();
  const std::lock_guard<std::mutex> lock(SwissLock());
  const int flag = EphemerisFlagAt(eclipse.greatestJd);
  double tret[10] = {};
  double attr[20] = {};
  const int flags = localSearch(eclipse, place, flag, tret, attr);
  if (flags == 0) return local;
  local.visible = (flags & SE_ECL_VISIBLE) != 0;
  // p1, u1, u2, u3, u4, p4 and the flag that says each is seen.
  const int seen[6] = {SE_ECL_PENUMBBEG_VISIBLE, SE_ECL_PARTBEG_VISIBLE, SE_ECL_TOTBEG_VISIBLE,
                       SE_ECL_TOTEND_VISIBLE,    SE_ECL_PARTEND_VISIBLE, SE_ECL_PENUMBEND_VISIBLE};
  for (int i = 0; i < 6; ++i) {
    if ((flags & seen[i]) == 0 || std::isnan(eclipse.contactsJd[i])) continue;
    local.contactsJd[i] = eclipse.contactsJd[i];
    local.moonAltDeg[i] = altitude(eclipse.contactsJd[i], SE_MOON, flag, place);
  }
  if (flags & SE_ECL_MAX_VISIBLE) {
    local.maxJd = eclipse.greatestJd;
    local.moonAltAtMaxDeg = altitude(eclipse.greatestJd, SE_MOON, flag, place);
  }
  local.beginsBeforeMoonrise = local.visible && tret[8] > 0.0;
  local.endsAfterMoonset = local.visible && tret[9] > 0.0;
  return local;
}

}  // namespace orbelia::precise
