#pragma once

#include "astro/extended.h"
#include "time/tdatetime.h"

namespace orbelia {

inline constexpr Extended kEarthRadiusKm = 6378.14L;

// raHours in [0, 24]; decDeg in [-90, 90]; parallaxArcmin the equatorial
// horizontal parallax in arcminutes.
void MoonPosition(TDateTime t, Extended& raHours, Extended& decDeg, Extended& parallaxArcmin);

// Distance in km from the surface point below the Moon to its centre.
Extended MoonDistanceKm(Extended parallaxArcmin);

// Distance in km from the Earth's centre to the Moon's: the equatorial
// radius over the sine of the horizontal parallax (Meeus, Astronomical
// Algorithms, ch. 47).
Extended MoonGeocentricDistanceKm(Extended parallaxArcmin);

}  // namespace orbelia
