#pragma once

#include <string>

namespace orbelia {

// The Maidenhead grid locator of a point: pairs 1 to 5 of field (A-R),
// square (0-9), subsquare (a-x), extended square (0-9) and extended
// subsquare (a-x); "FN20xr" for 40.7128, -74.0060 with 3 pairs. A latitude
// of 90 lies in the last row; a longitude of 180 is -180. Out-of-range
// pairs are clamped to 1..5; latitudes to [-90, 90], longitudes folded.
// Exact: a point on a boundary lies in the square to its north or east.
// NaN and infinities read as 0.
std::string Maidenhead(double latDeg, double lonDeg, int pairs = 3);

}  // namespace orbelia
