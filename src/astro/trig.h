#pragma once

#include <cmath>
#include <cstdint>

#include "astro/extended.h"

namespace orbelia {

struct SinCos {
  Extended sin = 0;
  Extended cos = 1;
};

// An angle reduced to [-pi/4, pi/4] and its quadrant.
struct ReducedAngle {
  Extended r = 0;
  int quadrant = 0;  // 0..3
};

// The library's extended sine and cosine reduce any argument past pi/4 with
// their slow exact method; the arguments here are at most a few thousand
// radians, so a three-part pi/2 (Cody and Waite) reduces them to the last bit
// at a fraction of the cost.
inline ReducedAngle ReduceQuarterTurns(Extended x) {
  // pi/2 in three parts; the first two have 32 significant bits, so that
  // k times each is exact for |k| < 2^31.
  constexpr Extended kHalfPi1 = 0xc90fdaa200000000p-63L;
  constexpr Extended kHalfPi2 = 0x85a308d300000000p-97L;
  constexpr Extended kHalfPi3 = 0x98cc51701b839a25p-132L;
  constexpr Extended kTwoOverPi = 0xa2f9836e4e44152ap-64L;
  const Extended k = std::rint(x * kTwoOverPi);  // rint, not nearbyint: no save of the FPU state
  return {((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3, static_cast<int>(static_cast<std::int64_t>(k) & 3)};
}

inline constexpr Extended kReducibleLimit = 1e9L;

inline Extended Sin(Extended x) {
  if (!(std::fabs(x) < kReducibleLimit)) return std::sin(x);
  const ReducedAngle a = ReduceQuarterTurns(x);
  switch (a.quadrant) {
    case 0: return std::sin(a.r);
    case 1: return std::cos(a.r);
    case 2: return -std::sin(a.r);
    default: return -std::cos(a.r);
  }
}

inline Extended Cos(Extended x) {
  if (!(std::fabs(x) < kReducibleLimit)) return std::cos(x);
  const ReducedAngle a = ReduceQuarterTurns(x);
  switch (a.quadrant) {
    case 0: return std::cos(a.r);
    case 1: return -std::sin(a.r);
    case 2: return -std::cos(a.r);
    default: return std::sin(a.r);
  }
}

}  // namespace orbelia
