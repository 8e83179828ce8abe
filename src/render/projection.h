#pragma once

#include <cmath>

namespace orbelia {

struct PixelPoint {
  int x = 0;
  int y = 0;
};

// Rounds half to even. Points beyond +-2^29 pixels (and NaN) are held at
// that distance, far off any map, so that the int never overflows.
inline int RoundToPixel(double v) {
  constexpr double kFar = 536870912.0;
  if (!(v >= -kFar)) return -536870912;
  if (v > kFar) return 536870912;
  return static_cast<int>(std::rint(v));
}

// Equirectangular projection onto a W x H map: longitude -180 at the left
// edge, latitude +90 at the top. Halves round to even (62.5 gives 62).
inline PixelPoint GeoToPixel(double lon, double lat, int width, int height) {
  const double halfW = width / 2.0;
  const double halfH = height / 2.0;
  const double x = halfW + (halfW * lon) / 180.0;
  const double y = halfH - (halfH * lat) / 90.0;
  return {RoundToPixel(x), RoundToPixel(y)};
}

}  // namespace orbelia
