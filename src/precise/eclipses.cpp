#include "precise/eclipses.h"

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "precise/swiss_engine.h"

namespace orbelia::precise {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kAuKm = 149597870.7;
constexpr double kEarthRadiusKm = 6378.137;
constexpr double kSecondsPerDay = 86400.0;
// After one eclipse, the next of the same kind is at least about two weeks
// away (a half lunation); a day on is safe and skips the one just found.
constexpr double kStepDays = 1.0;
// The library's "no such value" for the saros numbers.
constexpr double kNoSaros = -99999999.0;

// The span the data files cover (1800 to 2399); outside it the library
// would look for other files, so the analytical model is asked directly.
constexpr double kFilesFirstJd = 2378496.5;  // 1800-01-01
constexpr double kFilesLastJd = 2597641.5;   // 2400-01-01

int flagAt(double jd) {
  const int flag = EphemerisFlag();
  return jd > kFilesFirstJd + 2.0 && jd < kFilesLastJd - 2.0 ? flag : SEFLG_MOSEPH;
}

double orNaN(double jd) { return jd > 0.0 ? jd : kNaN; }

int sarosOf(double v) { return v == kNoSaros ? 0 : static_cast<int>(v); }

[[noreturn]] void fail(const char* what, const char* err) {
  std::string message = std::string("the Swiss Ephemeris could not ") + what;
  if (err[0] != '\0') message += std::string(": ") + err;
  throw std::runtime_error(message);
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
  if (swe_calc_ut(jdUt, body, flag | SEFLG_EQUATORIAL | SEFLG_XYZ, x, err) < 0) fail("place the Sun or the Moon", err);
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
  if (swe_calc_ut(jdUt, body, flag | SEFLG_TOPOCTR, x, err) < 0) fail("place the Sun or the Moon", err);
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
  if (swe_sol_eclipse_where(jdUt - kStep, flag, before, ignored, err) < 0 ||
      swe_sol_eclipse_where(jdUt + kStep, flag, after, ignored, err) < 0 || !(sinAlt > 0.0)) {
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

// The library's local circumstances of this eclipse at a place, into tret
// (and attr): its flags, or 0 when the place does not see it. The library
// looks forward for the next eclipse seen from the place, so the search
// starts just before this one's first contact and its answer counts only
// when it falls within this eclipse.
int localSearch(const Eclipse& eclipse, const GeoPlace& place, int flag, double tret[10], double attr[20]) {
  char err[AS_MAXCH] = {};
  double geo[3] = {place.lonDeg, place.latDeg, place.heightM};
  const double start = (std::isnan(eclipse.beginJd) ? eclipse.greatestJd - 0.2 : eclipse.beginJd) - 0.01;
  const double end = (std::isnan(eclipse.endJd) ? eclipse.greatestJd + 0.2 : eclipse.endJd) + 0.01;
  const bool solar = eclipse.kind == EclipseKind::Solar;
  const int flags = solar ? swe_sol_eclipse_when_loc(start, flag, geo, tret, attr, 0, err)
                          : swe_lun_eclipse_when_loc(start, flag, geo, tret, attr, 0, err);
  if (flags < 0) fail(solar ? "find a solar eclipse's local circumstances" : "find a lunar eclipse's local circumstances", err);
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
  if (swe_sol_eclipse_where(e.greatestJd, flag, geo, attr, err) < 0) fail("place a solar eclipse", err);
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
    // The central phase at the place of greatest eclipse: its local
    // circumstances, searched from the global first contact.
    double ltret[10] = {};
    double lattr[20] = {};
    const int lflags = localSearch(e, {geo[1], geo[0], 0.0}, flag, ltret, lattr);
    if (lflags > 0 && ltret[2] > 0.0 && ltret[3] > 0.0) {
      e.durationSeconds = (ltret[3] - ltret[2]) * kSecondsPerDay;
    }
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
  if (swe_lun_eclipse_how(e.greatestJd, flag, geo, attr, err) < 0) fail("measure a lunar eclipse", err);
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

// The first instant the analytical model cannot place the Sun at.
constexpr double kModelEndJd = 2818000.5;

// The next eclipse of one kind whose greatest eclipse is at or after jd;
// near the model's end, where the search runs out, one at infinity.
Eclipse nextOf(EclipseKind kind, double jd) {
  if (jd > kModelEndJd - 200.0) {
    Eclipse none;
    none.kind = kind;
    none.greatestJd = std::numeric_limits<double>::infinity();
    return none;
  }
  // Held one eclipse at a time: a long search leaves room for others.
  const std::lock_guard<std::mutex> lock(SwissLock());
  const int flag = flagAt(jd);
  char err[AS_MAXCH] = {};
  double tret[10] = {};
  if (kind == EclipseKind::Solar) {
    const int flags = swe_sol_eclipse_when_glob(jd, flag, 0, tret, 0, err);
    if (flags <= 0) fail("find a solar eclipse", err);
    return solarEclipse(tret, flags, flag);
  }
  const int flags = swe_lun_eclipse_when(jd, flag, 0, tret, 0, err);
  if (flags <= 0) fail("find a lunar eclipse", err);
  return lunarEclipse(tret, flags, flag);
}

// Walks both kinds forward in step, in time order, until stop says so.
template <typename Stop>
std::vector<Eclipse> walk(double fromJd, bool solar, bool lunar, Stop stop) {
  std::vector<Eclipse> found;
  if (!solar && !lunar) return found;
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
    if (std::isinf(next.greatestJd) || stop(found, next)) break;
    found.push_back(next);
    next = nextOf(next.kind, next.greatestJd + kStepDays);
  }
  return found;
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

std::vector<Eclipse> FindEclipses(double fromJd, double toJd, bool solar, bool lunar) {
  if (!(toJd > fromJd)) return {};
  return walk(fromJd, solar, lunar,
              [toJd](const std::vector<Eclipse>&, const Eclipse& next) { return next.greatestJd >= toJd; });
}

std::vector<Eclipse> NextEclipses(double fromJd, int count, bool solar, bool lunar) {
  if (count <= 0) return {};
  return walk(fromJd, solar, lunar, [count](const std::vector<Eclipse>& found, const Eclipse&) {
    return static_cast<int>(found.size()) >= count;
  });
}

LocalSolar SolarAt(const Eclipse& eclipse, const GeoPlace& place) {
  LocalSolar local;
  for (int i = 0; i < 5; ++i) local.contactsJd[i] = local.sunAltDeg[i] = kNaN;
  local.durationSeconds = kNaN;
  OpenEphemeris();
  const std::lock_guard<std::mutex> lock(SwissLock());
  const int flag = flagAt(eclipse.greatestJd);
  double tret[10] = {};
  double attr[20] = {};
  const int flags = localSearch(eclipse, place, flag, tret, attr);
  if (flags == 0) return local;
  local.visible = (flags & SE_ECL_VISIBLE) != 0;
  const int order[5] = {1, 2, 0, 3, 4};
  for (int i = 0; i < 5; ++i) {
    local.contactsJd[i] = orNaN(tret[order[i]]);
    if (!std::isnan(local.contactsJd[i])) local.sunAltDeg[i] = altitude(local.contactsJd[i], SE_SUN, flag, place);
  }
  // Magnitude and obscuration at the local maximum.
  char err[AS_MAXCH] = {};
  double geo[3] = {place.lonDeg, place.latDeg, place.heightM};
  double how[20] = {};
  if (swe_sol_eclipse_how(tret[0], flag, geo, how, err) < 0) fail("measure a solar eclipse", err);
  local.magnitude = how[0];
  local.obscuration = std::clamp(how[2], 0.0, 1.0);
  if (!std::isnan(local.contactsJd[1]) && !std::isnan(local.contactsJd[3])) {
    local.durationSeconds = (local.contactsJd[3] - local.contactsJd[1]) * kSecondsPerDay;
  }
  local.beginsBeforeSunrise = (flags & SE_ECL_1ST_VISIBLE) == 0;
  local.endsAfterSunset = (flags & SE_ECL_4TH_VISIBLE) == 0;
  return local;
}

LocalLunar LunarAt(const Eclipse& eclipse, const GeoPlace& place) {
  LocalLunar local;
  for (int i = 0; i < 6; ++i) local.contactsJd[i] = local.moonAltDeg[i] = kNaN;
  local.maxJd = local.moonAltAtMaxDeg = kNaN;
  OpenEphemeris();
  const std::lock_guard<std::mutex> lock(SwissLock());
  const int flag = flagAt(eclipse.greatestJd);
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
