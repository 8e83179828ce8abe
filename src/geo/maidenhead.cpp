#include "geo/maidenhead.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orbelia {
namespace {

// Field 20 x 10 degrees; then 10, 24, 10 and 24 divisions.
constexpr int kDivisions[5] = {18, 10, 24, 10, 24};
// Finest divisions (5 pairs) of the whole circle and of one degree of
// longitude; a degree of latitude holds twice as many.
constexpr std::int64_t kFinestUnits = 18 * 10 * 24 * 10 * 24;
constexpr std::int64_t kLonUnitsPerDegree = kFinestUnits / 360;
constexpr std::int64_t kLatUnitsPerDegree = kFinestUnits / 180;

// floor(x * m) for an integer m, exactly: x * m rounded can land on a whole
// number that the true product lies just below (26 / 360 * 4320 gives
// 311.99999999999994 the other way round), so the rounding error, which fma
// gives exactly, decides.
std::int64_t ExactFloorTimes(double x, std::int64_t m) {
  const double scale = static_cast<double>(m);
  const double product = x * scale;
  const double below = std::floor(product);
  const double error = std::fma(x, scale, -product);
  auto index = static_cast<std::int64_t>(below);
  if (below == product && error < 0) --index;
  return index;
}

}  // namespace

std::string Maidenhead(double latDeg, double lonDeg, int pairs) {
  pairs = std::clamp(pairs, 1, 5);
  // NaN and infinities have no square: read them as 0.
  if (!std::isfinite(latDeg)) latDeg = 0;
  if (!std::isfinite(lonDeg)) lonDeg = 0;
  // Index the finest division first, in integers, so that the additions and
  // the folding below are exact; then drop the pairs not asked for.
  const std::int64_t lonFinest =
      ExactFloorTimes(std::fmod(lonDeg, 360.0), kLonUnitsPerDegree) + kFinestUnits / 2;
  std::int64_t lonIndex = ((lonFinest % kFinestUnits) + kFinestUnits) % kFinestUnits;
  std::int64_t latIndex = std::clamp<std::int64_t>(
      ExactFloorTimes(std::clamp(latDeg, -90.0, 90.0), kLatUnitsPerDegree) + kFinestUnits / 2, 0,
      kFinestUnits - 1);
  for (int i = pairs; i < 5; ++i) {
    lonIndex /= kDivisions[i];
    latIndex /= kDivisions[i];
  }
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
