#pragma once

#include <array>

namespace orbelia {

// A point on the globe in single precision.
struct TCoord {
  float Lat = 0;  // degrees, north positive, [-90, 90]
  float Lon = 0;  // degrees, east positive, [-180, 180]
};

inline constexpr int kTerminatorPoints = 360;
using TerminatorPoints = std::array<TCoord, kTerminatorPoints>;

}  // namespace orbelia
