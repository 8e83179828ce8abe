#pragma once

#include <numbers>

namespace orbelia {

// Astronomical arithmetic runs in extended precision: the x87 80-bit format
// with a 64-bit significand under GCC and Clang on x86-64.
using Extended = long double;

inline constexpr Extended kPi = std::numbers::pi_v<long double>;
inline constexpr Extended kDegToRad = kPi / 180.0L;
inline constexpr Extended kRadToDeg = 180.0L / kPi;

}  // namespace orbelia
