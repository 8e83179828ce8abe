#pragma once

#include "astro/extended.h"
#include "time/tdatetime.h"

namespace orbelia {

// T: Julian centuries from JD 2451545.0.
Extended SunMeanLongitude(Extended T);     // degrees, [0, 360]
Extended TrueObliquity(Extended T);        // degrees
Extended NutationInLongitude(Extended T);  // degrees

// Apparent right ascension (degrees, [0, 360)) and declination (degrees).
void SunEquatorial(Extended T, Extended& alphaDeg, Extended& deltaDeg);

// raHours in [0, 24); decDeg in [-90, 90]; eotMin in minutes of time,
// three decimals, positive when the true Sun is ahead of the mean Sun.
void SunPosition(TDateTime t, Extended& raHours, Extended& decDeg, Extended& eotMin);

}  // namespace orbelia
