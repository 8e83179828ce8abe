#pragma once

#include <mutex>
#include <string>

namespace orbelia::precise {

// The precise engine: the Swiss Ephemeris over its data files (JPL-based,
// 1800 to 2399), or its analytical model where the files are missing or
// do not reach. Links no Qt.

// Where the data files are looked for: $ORBELIA_EPHE_PATH when set, else
// the folder Debian's swe-basic-data installs.
inline constexpr const char* kDefaultEphemerisPath = "/usr/share/libswe/ephe";

// What opening the ephemeris found. warning is empty when the files are
// there; otherwise one line saying that the analytical model stands in.
struct EngineStatus {
  std::string path;
  bool files = false;
  std::string warning;
};

// Opens the ephemeris on the first call (from any thread, holding
// SwissLock or not) and returns what it found; later calls return the same.
const EngineStatus& OpenEphemeris();

// The one line saying that an answer came from the library's analytical
// model where its data files were to give it (the files missing, or the
// library looking elsewhere for them); empty while no answer has. Callers
// say it once.
std::string FallbackWarning();

// The library keeps global state: every call into it is made holding this.
std::mutex& SwissLock();

// The flag that selects the data files, or the analytical model when they
// are missing: pass it to every computation.
int EphemerisFlag();

// Julian day (UT) of a proleptic Gregorian date and time, and back.
double JulianDayUt(int year, int month, int day, double hours);

// Delta T = TT - UT at that instant, seconds, as the engine uses it.
double DeltaTSeconds(double jdUt);

// The apparent geocentric place of the Sun or the Moon at an instant (UT):
// right ascension and declination of the true equator and equinox of date,
// degrees, distance in kilometres; and the ecliptic of date.
struct BodyPlace {
  double raDeg = 0.0;      // [0, 360)
  double decDeg = 0.0;     // [-90, 90]
  double distanceKm = 0.0;
  double eclLonDeg = 0.0;  // [0, 360)
  double eclLatDeg = 0.0;
};
// Throw PositionError beyond the years that the library reaches, as does
// EquationOfTimeMin.
BodyPlace SunPlace(double jdUt);
BodyPlace MoonPlace(double jdUt);

// The same seen from a place at sea level on the Earth's ellipsoid
// (topocentric): the distance is from the place.
BodyPlace SunPlaceFrom(double jdUt, double latDeg, double lonDeg);
BodyPlace MoonPlaceFrom(double jdUt, double latDeg, double lonDeg);

// Greenwich apparent sidereal time, hours [0, 24).
double SiderealHours(double jdUt);

// The equation of time, minutes: apparent less mean solar time (a sundial
// ahead of the clock gives a positive value).
double EquationOfTimeMin(double jdUt);

}  // namespace orbelia::precise
