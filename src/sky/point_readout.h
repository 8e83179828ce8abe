#pragma once

#include <string>

#include "places/gazetteer.h"
#include "sky/point_sky.h"
#include "text/number_format.h"

namespace orbelia {

// The status bar's line for the point under the pointer: its sky
// (AppendPointSkyText) and the wall clock of the nearest of places, named,
// in that place's zone; the sky alone without places (not yet loaded).
// sky and out are reused.
void PointReadout(const PointSkyFrame& frame, double latDeg, double lonDeg, const NumberFormat& nf,
                  bool degreesMinutes, const Gazetteer* places, PointSky& sky, std::string& out);

}  // namespace orbelia
