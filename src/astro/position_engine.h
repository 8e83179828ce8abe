#pragma once

#include <stdexcept>

#include "astro/extended.h"
#include "time/tdatetime.h"

namespace orbelia {

// An engine asked for an instant beyond the years that its theory reaches.
class PositionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An engine's data files are damaged or unreadable: a fault of the
// installation, not of the instant asked for (commands end with status 1,
// not 2). The message names the file.
class EphemerisFileError : public PositionError {
 public:
  using PositionError::PositionError;
};

// Where the Sun's and the Moon's places come from. The standard engine is
// the analytical series of the window's readouts; another (the Swiss
// Ephemeris, in its own library) can stand in for it in the commands.
// Instants are UT; both sides take UTC for it (the two differ by under 0.9 s).
// The standard engine answers for every instant of the calendar; another may
// throw PositionError.
class PositionEngine {
 public:
  virtual ~PositionEngine() = default;

  // Apparent place of date: raHours in [0, 24]; decDeg in [-90, 90]; eotMin
  // in minutes of time, positive when the true Sun is ahead of the mean Sun.
  virtual void sun(TDateTime utc, Extended& raHours, Extended& decDeg, Extended& eotMin) const = 0;

  // Apparent geocentric place of date: raHours in [0, 24]; decDeg in
  // [-90, 90]; parallaxArcmin the equatorial horizontal parallax, with
  // kEarthRadiusKm for the Earth's radius.
  virtual void moon(TDateTime utc, Extended& raHours, Extended& decDeg, Extended& parallaxArcmin) const = 0;

  // Greenwich sidereal time as a fraction of 24 hours, [0, 1].
  virtual double siderealFraction(TDateTime utc) const = 0;

  // Whether siderealFraction is dear (a nutation series each time): a
  // search over many close instants then reads it off a few exact ones,
  // interpolated within a millisecond of arc.
  virtual bool dearSidereal() const { return false; }

  enum class Body { Sun, Moon };
  // The body seen from a place at sea level on the Earth's ellipsoid:
  // apparent right ascension and declination of date and the distance from
  // the place, km. False when the engine leaves that to the spherical Earth
  // of the standard path (its Moon moved by its parallax, its Sun as seen
  // from the centre).
  virtual bool fromPlace(Body /*body*/, TDateTime /*utc*/, double /*latDeg*/, double /*lonDeg*/,
                         Extended& /*raHours*/, Extended& /*decDeg*/, double& /*distanceKm*/) const {
    return false;
  }
};

// The analytical series: SunPosition, MoonPosition, GreenwichSiderealTime.
const PositionEngine& StandardEngine();

// Throws PositionError when the engine cannot place the Sun or the Moon at utc.
void CheckEngineReaches(const PositionEngine& engine, TDateTime utc);

// Longitude where a body of right ascension raHours stands overhead at utc,
// with the engine's sidereal time: degrees, east positive, (-180, 180].
Extended SubPointLongitude(Extended raHours, TDateTime utc, const PositionEngine& engine);
// The same from a Greenwich sidereal time (a fraction of 24 hours).
Extended SubPointLongitudeAt(Extended raHours, double siderealFraction);

}  // namespace orbelia
