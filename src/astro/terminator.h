#pragma once

#include "astro/coord.h"
#include "astro/extended.h"

namespace orbelia {

// The great circle 90 degrees of arc from the sub-solar point (sunDecDeg,
// sunLonDeg), as 360 points; point 0 lies on the equator 90 degrees east of
// the sub-solar longitude, point 90 is the northernmost point.
void ComputeTerminator(Extended sunDecDeg, Extended sunLonDeg, TerminatorPoints& out);

// Position in the lunation from the two sub-point longitudes (degrees):
// 0 new, 0.25 first quarter, 0.5 full, 0.75 last quarter; in [0, 1].
double MoonPhase(Extended moonLon, Extended sunLon);

// The name of a phase value in [0, 1].
const char* PhaseName(double phase);
inline constexpr double kPhaseTolerance = 0.016931597116;

}  // namespace orbelia
