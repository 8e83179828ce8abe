#pragma once

#include "astro/extended.h"
#include "time/tdatetime.h"

namespace orbelia {

// v rounded to 13 decimal places (ties to even).
Extended RoundTo13(Extended v);

// Julian date of an instant in UT.
double JulianDate(TDateTime t);

// Greenwich sidereal time as a fraction of 24 hours, normally in [0, 1].
double GreenwichSiderealTime(TDateTime t);

// Sidereal hours brought into range by whole days: 24 is subtracted while
// s > 24 and added while s < -1e-15, so the result lies in [-1e-15, 24].
double ReduceSiderealHours(double s);

// Longitude where a body of right ascension raHours stands overhead at t:
// degrees, east positive, (-180, 180].
Extended SubPointLongitude(Extended raHours, TDateTime t);

Extended NormalizeAngle360(Extended x);   // [0, 360]
Extended NormalizeAngle180(Extended x);   // (-180, 180]
Extended NormalizeLatitude(Extended x);   // [-90, 90], folded over the poles

}  // namespace orbelia
