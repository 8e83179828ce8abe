#pragma once

#include <string>

#include "sky/point_sky.h"
#include "text/number_format.h"

namespace orbelia {

// The status bar's line for the point under the pointer: its sky
// (AppendPointSkyText) and the wall clock of the nearest place, named, in
// that place's zone. sky and out are reused.
void PointReadout(const PointSkyFrame& frame, double latDeg, double lonDeg, const NumberFormat& nf,
                  bool degreesMinutes, PointSky& sky, std::string& out);

}  // namespace orbelia
