#pragma once

#include <mutex>
#include <string>

namespace orbelia::precise {

// The precise engine: the Swiss Ephemeris over its data files (JPL-based,
// 1800 to 2399 in swe-basic-data; each file holds 600 years), or its
// analytical model where the files are missing or do not reach. Links no Qt.

// Where the data files are looked for: $ORBELIA_EPHE_PATH when set, else
// the folder Debian's swe-basic-data installs. The library's own
// $SE_EPHE_PATH, when set, wins over both (the library reads it itself).
inline constexpr const char* kDefaultEphemerisPath = "/usr/share/libswe/ephe";

// What opening the ephemeris found: the folder the library reads, and
// whether the files of 1800 to 2399 are in it (warning says so when not).
// Whether an answer came from the files is known only from the library's
// answers: see FallbackWarning.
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

// The flag that selects the data files; where they are missing the library
// answers from its analytical model, and CheckAnswer notes it.
int EphemerisFlag();

// The flag to compute at an instant with: the data files', or the
// analytical model's where the files for those years were found missing
// (the library would look for them again on every call). The first
// question in a span of 600 years asks the library which answers there.
// Throws as CheckAnswer does. Call it holding SwissLock.
int EphemerisFlagAt(double jdUt);

// Reads what the library said of one computation: its return value and
// error text, asked with askedFlag. Throws EphemerisFileError when a data
// file is damaged or cannot be read, naming it; notes an answer that the
// analytical model gave in the files' stead (FallbackWarning). With
// positions (swe_calc), returned holds the flags of the ephemeris that
// answered, which tell it even when the text does not. Call it holding
// SwissLock; returns returned.
int CheckAnswer(int returned, const char* err, int askedFlag, bool positions = false);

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
// Throw PositionError beyond the years that the library reaches (its
// analytical model spans 3000 BC to April AD 3003), and EphemerisFileError
// when a data file is damaged, as does EquationOfTimeMin.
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
