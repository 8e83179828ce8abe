// Low-accuracy solar position: Meeus, Astronomical Algorithms, ch. 22 and 25.
#include "astro/sun.h"

#include <cmath>

#include "astro/time_scales.h"
#include "astro/trig.h"

namespace orbelia {
namespace {

// Doubled and tripled angles go into sine and cosine through these factors.
constexpr Extended kDoubleDegToRad = 2.0L * kPi / 180.0L;
constexpr Extended kTripleDegToRad = 3.0L * kPi / 180.0L;

// Longitude of the Moon's ascending node, degrees (Meeus 22.1 abridged).
Extended MoonNodeLongitude(Extended T) {
  const Extended T2 = T * T;
  const Extended T3 = T2 * T;
  return 125.04452L - 1934.136261L * T + 0.0020708L * T2 + T3 / 450000.0L;
}

// The routines below share the mean longitude and the true obliquity, which
// a refresh needs several times; these take them ready-made.
Extended TrueObliquityAt(Extended T, Extended L) {
  const Extended Lm = 481267.8813L * T + 218.3165L;
  const Extended T2 = T * T;
  const Extended T3 = T2 * T;
  // 23 deg 26' 21.448" (Meeus 22.2).
  const Extended eps0 = 23.43929111111111L - (46.815L * T + 0.00059L * T2 - 0.001813L * T3) / 3600.0L;
  const Extended Om = MoonNodeLongitude(T);
  const Extended deps = (9.2L * Cos(Om * kDegToRad) + 0.57L * Cos(L * kDoubleDegToRad) +
                         0.1L * Cos(Lm * kDoubleDegToRad) - 0.09L * Cos(Om * kDoubleDegToRad)) /
                        3600.0L;
  return eps0 + deps;
}

Extended NutationInLongitudeAt(Extended T, Extended L) {
  const Extended Lm = NormalizeAngle360(481267.8813L * T + 218.3165L);
  const Extended Om = MoonNodeLongitude(T);
  return (-17.2L * Sin(Om * kDegToRad) - 1.32L * Sin(L * kDoubleDegToRad) -
          0.23L * Sin(Lm * kDoubleDegToRad) + 0.21L * Sin(Om * kDoubleDegToRad)) /
         3600.0L;
}

void SunEquatorialAt(Extended T, Extended L0, Extended trueObliquity, Extended& alphaDeg, Extended& deltaDeg) {
  const Extended T2 = T * T;
  const Extended T3 = T2 * T;
  const Extended M = NormalizeAngle360(35999.0503L * T + 357.5291L - 0.0001559L * T2 - 0.00000048L * T3);
  const Extended ceq = (1.9146L - 0.004817L * T - 0.000014L * T2) * Sin(M * kDegToRad) +
                       (0.019993L - 0.000101L * T) * Sin(M * kDoubleDegToRad) +
                       0.00029L * Sin(M * kTripleDegToRad);
  const Extended Ls = L0 + ceq;
  const Extended Om1 = 125.04L - 1934.136L * T;
  // The node term comes on top of the nutation already in the true obliquity.
  const Extended eps = trueObliquity + 0.00256L * Cos(Om1 * kDegToRad);
  const Extended lam = Ls - 0.00569L - 0.00478L * Sin(Om1 * kDegToRad);
  const Extended epsRad = eps * kDegToRad;
  const Extended lamRad = lam * kDegToRad;
  const Extended sinLam = Sin(lamRad);
  Extended alpha = std::atan2(Cos(epsRad) * sinLam, Cos(lamRad)) * 180.0L / kPi;
  if (alpha < 0) alpha += 360.0L;
  alphaDeg = alpha;
  deltaDeg = std::asin(Sin(epsRad) * sinLam) * 180.0L / kPi;
}

}  // namespace

Extended SunMeanLongitude(Extended T) {
  return NormalizeAngle360((36000.76983L * T + 280.46645L) + (0.0003032L * T) * T);
}

Extended TrueObliquity(Extended T) { return TrueObliquityAt(T, SunMeanLongitude(T)); }

Extended NutationInLongitude(Extended T) { return NutationInLongitudeAt(T, SunMeanLongitude(T)); }

void SunEquatorial(Extended T, Extended& alphaDeg, Extended& deltaDeg) {
  SunEquatorialAt(T, SunMeanLongitude(T), TrueObliquity(T), alphaDeg, deltaDeg);
}

void SunPosition(TDateTime t, Extended& raHours, Extended& decDeg, Extended& eotMin) {
  const Extended T = (static_cast<Extended>(JulianDate(t)) - 2451545.0L) / 36525.0L;
  const Extended L0 = SunMeanLongitude(T);
  const Extended eps = TrueObliquityAt(T, L0);
  Extended alpha = 0;
  Extended delta = 0;
  SunEquatorialAt(T, L0, eps, alpha, delta);
  const Extended dpsi = NutationInLongitudeAt(T, L0);
  // Equation of time, degrees (Meeus 28.1).
  Extended e = dpsi * Cos(eps * kDegToRad) + ((L0 - 0.0057183L) - alpha);
  // Near the March equinox alpha has wrapped past 0 while L0 is still just
  // below 360: bring that case back. Only the positive side can wrap.
  if (e > 5.0L) e -= 360.0L;
  raHours = alpha / 15.0L;
  decDeg = delta;
  eotMin = std::rint(e * 4.0L * 1000.0L) / 1000.0L;
}

}  // namespace orbelia
