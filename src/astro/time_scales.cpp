#include "astro/time_scales.h"

#include <cmath>
#include <cstdint>

namespace orbelia {
namespace {

// The folding routines treat anything this close to zero as zero.
constexpr Extended kZeroBand = 1e-18L;
// Sidereal hours this little below zero are left as they are.
constexpr double kSiderealBand = 1e-15;
// Above this magnitude Trunc to a 64-bit integer is not defined.
constexpr Extended kInt64Limit = 9223372036854775808.0L;  // 2^63

// Julian date of 00:00 UT on a Gregorian date (proleptic for every year).
// Integer day-number formula of Fliegel and Van Flandern (1968); the
// divisions truncate toward zero, as C++ integer division does.
Extended JulianDateAtMidnight(std::int64_t y, std::int64_t m, std::int64_t d) {
  const std::int64_t a = (m - 14) / 12;  // -1 for January and February, else 0
  const std::int64_t n = (1461 * (y + 4800 + a)) / 4 + (367 * (m - 2 - 12 * a)) / 12 -
                         (3 * ((y + 4900 + a) / 100)) / 4 + d;
  return static_cast<Extended>(n) - 32075.5L;
}

}  // namespace

Extended RoundTo13(Extended v) {
  // The program never leaves the default rounding mode, so rint rounds
  // halves to even here.
  return std::rint(v * 1e13L) * 1e-13L;
}

double JulianDate(TDateTime t) {
  const double day = std::trunc(t);
  // Before the epoch the fraction is negative; its magnitude is the time of day.
  const double timeOfDay = std::fabs(t - day);
  const DateTimeFields date = SplitDateTime(day);
  return static_cast<double>(JulianDateAtMidnight(date.year, date.month, date.day) +
                             static_cast<Extended>(timeOfDay));
}

double ReduceSiderealHours(double s) {
  // The same value as subtracting or adding 24 one day at a time, in one
  // step: every subtraction of a whole day is exact (24 is a multiple of the
  // spacing of doubles below 2^55), and so is fmod, which leaves
  // (-24, 24) with the sign of s.
  if (s > 24.0) {
    const double r = std::fmod(s, 24.0);
    return r == 0 ? 24.0 : r;  // a whole number of days stops at 24
  }
  if (s < -kSiderealBand) {
    const double r = std::fmod(s, 24.0);
    if (r == 0) return 0.0;  // whole days end on +0
    // Only the last day, which leaves the negative side, rounds.
    return r >= -kSiderealBand ? r : static_cast<double>(static_cast<Extended>(r) + 24.0L);
  }
  return s;
}

// Mean sidereal time at Greenwich from the 1984-01-01 0h UT epoch, with the
// day count from midnight and the solar-to-sidereal rate for the time of day.
double GreenwichSiderealTime(TDateTime t) {
  const DateTimeFields f = SplitDateTime(t);
  const double jd0 = static_cast<double>(JulianDateAtMidnight(f.year, f.month, f.day));
  const double s0 =
      static_cast<double>((static_cast<Extended>(jd0) - 2445700.5L) * 0.0657098242L + 6.656306L);
  const std::int64_t msOfDay =
      ((static_cast<std::int64_t>(f.hour) * 60 + f.minute) * 60 + f.second) * 1000 + f.millisecond;
  const double ut = static_cast<double>(static_cast<Extended>(msOfDay) / 86400000.0L * 24.0L);
  const double s =
      static_cast<double>(static_cast<Extended>(ut) * 1.0027379093L + static_cast<Extended>(s0));
  return static_cast<double>(static_cast<Extended>(ReduceSiderealHours(s)) / 24.0L);
}

Extended SubPointLongitude(Extended raHours, TDateTime t) {
  const Extended gstHours = 24.0L * static_cast<Extended>(GreenwichSiderealTime(t));
  return NormalizeAngle180((raHours - gstHours) * 15.0L);
}

Extended NormalizeAngle360(Extended x) {
  if (!(std::fabs(x) < kInt64Limit)) {
    // Beyond the whole-turn count's range (and for NaN or infinity): x is
    // a whole number here, so the remainder is exact.
    Extended r = std::fmod(x, 360.0L);
    if (r < 0) r += 360.0L;
    return RoundTo13(r);
  }
  // k <= 0 for negative x: the count truncates toward zero.
  const Extended k = static_cast<Extended>(static_cast<std::int64_t>(std::trunc(x)) / 360);
  Extended r;
  if (x > kZeroBand) {
    r = x - 360.0L * k;
  } else if (x >= -kZeroBand) {
    r = 0.0L;
  } else {
    // Whole negative turns land on 360, not 0.
    r = x + 360.0L - 360.0L * k;
  }
  return RoundTo13(r);
}

Extended NormalizeAngle180(Extended x) {
  const Extended a = NormalizeAngle360(x);
  return a > 180.0L ? RoundTo13(a - 360.0L) : RoundTo13(a);
}

Extended NormalizeLatitude(Extended x) {
  Extended a = NormalizeAngle180(x);
  if (a > kZeroBand) {
    if (a > 90.0L) a = 180.0L - a;  // folded back over the north pole
  } else if (a >= -kZeroBand) {
    a = 0.0L;
  } else {
    if (a < -90.0L) a = -180.0L - a;  // and over the south pole
  }
  return RoundTo13(a);
}

}  // namespace orbelia
