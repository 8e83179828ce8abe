#pragma once

#include "astro/extended.h"
#include "astro/position_engine.h"
#include "time/tdatetime.h"

namespace orbelia {

// A place on the Earth, in double precision.
struct SkyPlace {
  double latDeg = 0;  // degrees, north positive, [-90, 90]
  double lonDeg = 0;  // degrees, east positive, [-180, 180]
};

// Where a body stands in the sky of a place.
struct Horizontal {
  double altDeg = 0;  // degrees above the horizon, [-90, 90]
  double azDeg = 0;   // degrees from north through east, [0, 360)
};

// Altitude and azimuth, as seen from the Earth's centre, of a body of right
// ascension raHours and declination decDeg at the UT instant utc; the hour
// angle comes from the engine's sidereal time.
Horizontal GeocentricHorizontal(Extended raHours, Extended decDeg, TDateTime utc, const SkyPlace& place,
                                const PositionEngine& engine = StandardEngine());

// The same from a Greenwich sidereal time (a fraction of 24 hours).
Horizontal GeocentricHorizontalAt(Extended raHours, Extended decDeg, double siderealFraction, const SkyPlace& place);

// The same from the hour angle (degrees, west of the meridian positive) and
// the declination, at a latitude.
Horizontal HorizontalOfHourAngle(double hourAngleDeg, double decDeg, double latDeg);

// A geocentric position moved to the surface of a spherical Earth, for a
// body with equatorial horizontal parallax parallaxArcmin. The azimuth does
// not change on a sphere.
Horizontal Topocentric(const Horizontal& geocentric, Extended parallaxArcmin);

// Distance in km from the place to a body at the geocentric altitude
// altDeg with that parallax.
double TopocentricDistanceKm(double geocentricAltDeg, Extended parallaxArcmin);

// The Sun and the Moon at a place and instant.
struct SkyNow {
  // Seen from the place with an engine that gives places from the surface;
  // otherwise the Sun geocentric (its parallax is under 9") and the Moon
  // moved to the surface of a spherical Earth.
  Horizontal sun;
  Horizontal moon;
  double moonDistanceKm = 0;  // from the place to the Moon's centre
};
SkyNow SkyAt(const SkyPlace& place, TDateTime utc, const PositionEngine& engine = StandardEngine());

// The hour angle at the place, degrees, (-180, 180]: 0 at the upper transit.
double HourAngleDeg(Extended raHours, TDateTime utc, const SkyPlace& place,
                    const PositionEngine& engine = StandardEngine());

double HourAngleDegAt(Extended raHours, double siderealFraction, const SkyPlace& place);

// The fraction of the Moon's disc that the Sun lights, [0, 1], from the
// engine's Sun and Moon (Meeus, Astronomical Algorithms, ch. 48).
double MoonIlluminatedFraction(TDateTime utc, const PositionEngine& engine = StandardEngine());

}  // namespace orbelia
