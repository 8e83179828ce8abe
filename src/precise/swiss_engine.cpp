#include "precise/swiss_engine.h"

#include <swephexp.h>

#include "astro/position_engine.h"

#include <cstdlib>
#include <filesystem>

namespace orbelia::precise {
namespace {

constexpr double kAuKm = 149597870.7;

// Past its files the library computes with its analytical model, which
// stops near 3000 BC and AD 3000.
constexpr const char* kBeyondReach =
    "beyond the Swiss Ephemeris's years (its analytical model ends near 3000 BC and AD 3000)";

// The three files the JPL-based ephemeris of 1800 to 2399 needs.
constexpr const char* kFiles[] = {"sepl_18.se1", "semo_18.se1", "seas_18.se1"};

EngineStatus open() {
  EngineStatus s;
  const char* env = std::getenv("ORBELIA_EPHE_PATH");
  s.path = env != nullptr && *env != '\0' ? env : kDefaultEphemerisPath;
  swe_set_ephe_path(s.path.c_str());
  s.files = true;
  for (const char* f : kFiles) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(s.path) / f, ec)) s.files = false;
  }
  if (!s.files) {
    s.warning = "the Swiss Ephemeris files are missing from " + s.path +
                "; the analytical model stands in (within a few seconds of arc for the Moon, less exact than the files)";
  }
  return s;
}

// The place of a body; from a place on the Earth when `from` is given
// (latitude, longitude in degrees).
BodyPlace place(double jdUt, int body, const double* from = nullptr) {
  OpenEphemeris();
  const std::lock_guard<std::mutex> lock(SwissLock());
  char err[AS_MAXCH] = {};
  double eq[6] = {};
  double ecl[6] = {};
  int flag = EphemerisFlag();
  if (from != nullptr) {
    // The observer is global state: set it for this call, under the lock.
    swe_set_topo(from[1], from[0], 0.0);
    flag |= SEFLG_TOPOCTR;
  }
  if (swe_calc_ut(jdUt, body, flag | SEFLG_EQUATORIAL, eq, err) < 0 || swe_calc_ut(jdUt, body, flag, ecl, err) < 0) {
    throw PositionError(kBeyondReach);
  }
  BodyPlace p;
  p.raDeg = eq[0];
  p.decDeg = eq[1];
  p.distanceKm = eq[2] * kAuKm;
  p.eclLonDeg = ecl[0];
  p.eclLatDeg = ecl[1];
  return p;
}

}  // namespace

std::mutex& SwissLock() {
  static std::mutex m;
  return m;
}

const EngineStatus& OpenEphemeris() {
  // The first caller opens it while the others wait on the static; no lock
  // of the library's is taken, so that a caller holding one may ask too.
  // Every call into the library comes through here first, so none runs yet.
  static const EngineStatus status = open();
  return status;
}

std::string FallbackWarning() { return OpenEphemeris().warning; }

int EphemerisFlag() { return OpenEphemeris().files ? SEFLG_SWIEPH : SEFLG_MOSEPH; }

double JulianDayUt(int year, int month, int day, double hours) {
  return swe_julday(year, month, day, hours, SE_GREG_CAL);
}

double DeltaTSeconds(double jdUt) {
  OpenEphemeris();
  const std::lock_guard<std::mutex> lock(SwissLock());
  char err[AS_MAXCH] = {};
  return swe_deltat_ex(jdUt, EphemerisFlag(), err) * 86400.0;
}

BodyPlace SunPlace(double jdUt) { return place(jdUt, SE_SUN); }
BodyPlace MoonPlace(double jdUt) { return place(jdUt, SE_MOON); }

BodyPlace SunPlaceFrom(double jdUt, double latDeg, double lonDeg) {
  const double from[2] = {latDeg, lonDeg};
  return place(jdUt, SE_SUN, from);
}

BodyPlace MoonPlaceFrom(double jdUt, double latDeg, double lonDeg) {
  const double from[2] = {latDeg, lonDeg};
  return place(jdUt, SE_MOON, from);
}

double SiderealHours(double jdUt) {
  OpenEphemeris();
  const std::lock_guard<std::mutex> lock(SwissLock());
  return swe_sidtime(jdUt);
}

double EquationOfTimeMin(double jdUt) {
  OpenEphemeris();
  const std::lock_guard<std::mutex> lock(SwissLock());
  char err[AS_MAXCH] = {};
  double days = 0.0;
  if (swe_time_equ(jdUt, &days, err) < 0) throw PositionError(kBeyondReach);
  return days * 1440.0;
}

}  // namespace orbelia::precise
