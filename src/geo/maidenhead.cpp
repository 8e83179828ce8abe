#include "geo/maidenhead.h"

#include <algorithm>
#include <cmath>

namespace orbelia {

std::string Maidenhead(double latDeg, double lonDeg, int pairs) {
  pairs = std::clamp(pairs, 1, 5);
  // Work in units of the finest division (1/24 of 1/10 of 1/24 of 1/10 of a
  // field, per axis), so that each pair is an integer digit.
  double lon = std::fmod(lonDeg + 180.0, 360.0);
  if (lon < 0) lon += 360.0;
  const double lat = std::clamp(latDeg, -90.0, 90.0) + 90.0;
  // Field 20 x 10 degrees; then 10, 24, 10 and 24 divisions.
  static constexpr int kDivisions[5] = {18, 10, 24, 10, 24};
  std::int64_t lonUnits = 1, latUnits = 1;
  for (int i = 0; i < pairs; ++i) lonUnits *= kDivisions[i];
  latUnits = lonUnits;
  auto lonIndex = static_cast<std::int64_t>(std::floor(lon / 360.0 * static_cast<double>(lonUnits)));
  auto latIndex = static_cast<std::int64_t>(std::floor(lat / 180.0 * static_cast<double>(latUnits)));
  lonIndex = std::clamp<std::int64_t>(lonIndex, 0, lonUnits - 1);
  latIndex = std::clamp<std::int64_t>(latIndex, 0, latUnits - 1);
  std::string out(static_cast<std::size_t>(2 * pairs), ' ');
  for (int i = pairs - 1; i >= 0; --i) {
    const int lonDigit = static_cast<int>(lonIndex % kDivisions[i]);
    const int latDigit = static_cast<int>(latIndex % kDivisions[i]);
    lonIndex /= kDivisions[i];
    latIndex /= kDivisions[i];
    const char base = i == 0 ? 'A' : (i % 2 == 1 ? '0' : 'a');
    out[static_cast<std::size_t>(2 * i)] = static_cast<char>(base + lonDigit);
    out[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>(base + latDigit);
  }
  return out;
}

}  // namespace orbelia
