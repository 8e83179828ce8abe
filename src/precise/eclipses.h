#pragma once

#include <functional>
#include <vector>

namespace orbelia::precise {

// Solar and lunar eclipses found and measured by the Swiss Ephemeris.
// Instants are Julian days (UT); NaN stands for a contact or a value that
// the eclipse does not have. Links no Qt.

enum class EclipseKind { Solar, Lunar };

// Solar: Total, Annular, Hybrid or Partial; lunar: Total, Partial or
// Penumbral.
enum class EclipseType { Total, Annular, Hybrid, Partial, Penumbral };

const char* EclipseTypeName(EclipseType type);  // "total", "annular", ...

// The proleptic Gregorian date and time of a Julian day (UT).
struct UtDate {
  int year = 0;
  int month = 0;    // 1..12
  int day = 0;      // 1..31
  double hours = 0; // [0, 24)
};
UtDate UtDateOf(double jdUt);

// An eclipse as the whole Earth sees it.
struct Eclipse {
  EclipseKind kind = EclipseKind::Solar;
  EclipseType type = EclipseType::Partial;
  double greatestJd = 0.0;      // UT
  double deltaTSeconds = 0.0;   // TT - UT used for it
  int saros = 0;                // series number, 0 when unknown
  int sarosMember = 0;          // member number in the series, 0 when unknown

  // Solar. The place of greatest eclipse: on the shadow's axis for a
  // central eclipse, on the sunrise/sunset line nearest it for a partial
  // one.
  double latDeg = 0.0;          // [-90, 90]
  double lonDeg = 0.0;          // [-180, 180], east positive
  double magnitude = 0.0;       // ratio of the discs' diameters when central, else fraction covered
  double gamma = 0.0;           // least distance of the shadow's axis from the Earth's centre, Earth radii, + north
  double durationSeconds = 0.0; // central phase at the place of greatest eclipse; NaN when partial
  double pathWidthKm = 0.0;     // width of the umbra's or antumbra's path there; NaN when partial
  double beginJd = 0.0;         // first and last contact of the penumbra with the Earth
  double endJd = 0.0;
  double centralBeginJd = 0.0;  // and of the umbra or antumbra; NaN when partial
  double centralEndJd = 0.0;

  // Lunar.
  double umbralMagnitude = 0.0;    // < 0 for a penumbral eclipse
  double penumbralMagnitude = 0.0;
  // Contacts p1, u1, u2, u3, u4, p4: NaN where that phase does not happen.
  double contactsJd[6] = {};
};

// Eclipses are found whose greatest eclipse falls in the years 1 to 2999
// (UT): the library's analytical model, which stands in beyond the data
// files, ends in April 3003, and a search needs room past its eclipse.
inline constexpr int kLastEclipseYear = 2999;

// The end of kLastEclipseYear: 3000-01-01 00:00 UT, a Julian day.
double EclipsesEndJd();

// Calls each(eclipse) for every eclipse of the chosen kinds whose greatest
// eclipse falls in [fromJd, toJd) and before EclipsesEndJd(), in time
// order, as it is found, until each returns false. Throws
// EphemerisFileError when a data file is damaged, PositionError (or
// another std::runtime_error) when the library cannot work in that span.
void ForEachEclipse(double fromJd, double toJd, bool solar, bool lunar,
                    const std::function<bool(const Eclipse&)>& each);

// Every eclipse of the chosen kinds whose greatest eclipse falls in
// [fromJd, toJd), in time order. Throws as ForEachEclipse.
std::vector<Eclipse> FindEclipses(double fromJd, double toJd, bool solar, bool lunar);

// The first count eclipses of the chosen kinds from fromJd on: fewer where
// the years end.
std::vector<Eclipse> NextEclipses(double fromJd, int count, bool solar, bool lunar);

// A place on the Earth.
struct GeoPlace {
  double latDeg = 0.0;
  double lonDeg = 0.0;
  double heightM = 0.0;
};

// A solar eclipse seen from one place. Contacts are NaN where they do not
// happen there; altitudes are the Sun's true altitude at each contact.
// Contacts are in time order, also at the poles, where the library's own
// search loses them.
struct LocalSolar {
  bool visible = false;        // some of it happens with the Sun above the horizon
  double contactsJd[5] = {};   // c1, c2, max, c3, c4
  double sunAltDeg[5] = {};    // at each contact; NaN where the contact is NaN
  double magnitude = 0.0;      // fraction of the Sun's diameter covered at maximum
  double obscuration = 0.0;    // fraction of the Sun's disc covered at maximum, [0, 1]
  double durationSeconds = 0.0;  // totality or annularity there; NaN when partial there
  bool beginsBeforeSunrise = false;
  bool endsAfterSunset = false;
};

// A lunar eclipse seen from one place: the contacts that happen while the
// Moon is above the horizon there (NaN otherwise).
struct LocalLunar {
  bool visible = false;
  double contactsJd[6] = {};   // p1, u1, u2, u3, u4, p4
  double moonAltDeg[6] = {};   // the Moon's true altitude at each of those
  double maxJd = 0.0;          // greatest eclipse, NaN when the Moon is down then
  double moonAltAtMaxDeg = 0.0;
  bool beginsBeforeMoonrise = false;
  bool endsAfterMoonset = false;
};

// Throw as ForEachEclipse does.
LocalSolar SolarAt(const Eclipse& eclipse, const GeoPlace& place);
LocalLunar LunarAt(const Eclipse& eclipse, const GeoPlace& place);

}  // namespace orbelia::precise
