// Lunar position from the abridged Brown theory, epoch JD 2415020.0:
// Meeus, Astronomical Formulae for Calculators, ch. 30.
#include "astro/moon.h"

#include <algorithm>
#include <cmath>

#include "astro/time_scales.h"
#include "astro/trig.h"

namespace orbelia {
namespace {

// The fundamental arguments that the periodic terms combine.
enum Arg { kD, kMs, kMm, kF };

// multiple × argument; terms list them in the order they are added.
struct Part {
  int multiple = 0;
  Arg arg = kD;
};

// coefficient (degrees) × E^ePower × sin or cos(sum of the parts).
struct Term {
  Extended coefficient;
  int ePower;
  Part parts[4];
};

// Longitude: sine terms.
constexpr Term kLongitudeTerms[] = {
    {+6.28875L, 0, {{1, kMm}}},
    {+1.274018L, 0, {{2, kD}, {-1, kMm}}},
    {+0.658309L, 0, {{2, kD}}},
    {+0.213616L, 0, {{2, kMm}}},
    {-0.185596L, 1, {{1, kMs}}},
    {-0.114336L, 0, {{2, kF}}},
    {+0.058793L, 0, {{2, kD}, {-2, kMm}}},
    {+0.057212L, 1, {{2, kD}, {-1, kMs}, {-1, kMm}}},
    {+0.05332L, 0, {{2, kD}, {1, kMm}}},
    {+0.045874L, 1, {{2, kD}, {-1, kMs}}},
    {+0.041024L, 1, {{1, kMm}, {-1, kMs}}},
    {-0.034718L, 0, {{1, kD}}},
    {-0.030465L, 1, {{1, kMs}, {1, kMm}}},
    {+0.015326L, 0, {{2, kD}, {-2, kF}}},
    {-0.012528L, 0, {{1, kMm}, {2, kF}}},
    {-0.01098L, 0, {{2, kF}, {-1, kMm}}},
    {+0.010674L, 0, {{4, kD}, {-1, kMm}}},
    {+0.010034L, 0, {{3, kMm}}},
    {+0.008548L, 0, {{4, kD}, {-2, kMm}}},
    {-0.00791L, 1, {{2, kD}, {1, kMs}, {-1, kMm}}},
    {-0.006783L, 1, {{2, kD}, {1, kMs}}},
    {+0.005162L, 0, {{1, kMm}, {-1, kD}}},
    {+0.005L, 1, {{1, kD}, {1, kMs}}},
    {+0.004049L, 1, {{2, kD}, {1, kMm}, {-1, kMs}}},
    {+0.003996L, 0, {{2, kD}, {2, kMm}}},
    {+0.003862L, 0, {{4, kD}}},
    {+0.003665L, 0, {{2, kD}, {-3, kMm}}},
    {+0.002695L, 1, {{2, kMm}, {-1, kMs}}},
    {+0.002602L, 0, {{1, kMm}, {-2, kD}, {-2, kF}}},
    {+0.002396L, 1, {{2, kD}, {-1, kMs}, {-2, kMm}}},
    {-0.002349L, 0, {{1, kD}, {1, kMm}}},
    {+0.002249L, 2, {{2, kD}, {-2, kMs}}},
    {-0.002125L, 1, {{1, kMs}, {2, kMm}}},
    {-0.002079L, 2, {{2, kMs}}},
    {+0.002059L, 2, {{2, kD}, {-2, kMs}, {-1, kMm}}},
    {-0.001773L, 0, {{2, kD}, {1, kMm}, {-2, kF}}},
    {+0.00122L, 1, {{4, kD}, {-1, kMs}, {-1, kMm}}},
    {-0.00111L, 0, {{2, kMm}, {2, kF}}},
    {+0.000892L, 0, {{1, kMm}, {-3, kD}}},
    {-0.000811L, 1, {{2, kD}, {1, kMs}, {1, kMm}}},
    {+0.000761L, 1, {{4, kD}, {-1, kMs}, {-2, kMm}}},
    {+0.000717L, 2, {{1, kMm}, {-2, kMs}}},
    {+0.000704L, 2, {{1, kMm}, {-2, kD}, {-2, kMs}}},
    {+0.000693L, 1, {{2, kD}, {1, kMs}, {-2, kMm}}},
    {+0.000598L, 1, {{2, kD}, {-1, kMs}, {-2, kF}}},
    {+0.00055L, 0, {{4, kD}, {1, kMm}}},
    {+0.000538L, 0, {{4, kMm}}},
    {+0.000521L, 1, {{4, kD}, {-1, kMs}}},
    {+0.000486L, 0, {{2, kMm}, {-1, kD}}},
    {-0.001595L, 0, {{2, kD}, {2, kF}}},
};
static_assert(std::size(kLongitudeTerms) == 50);

// Latitude: sine terms.
constexpr Term kLatitudeTerms[] = {
    {+5.128189L, 0, {{1, kF}}},
    {+0.280606L, 0, {{1, kMm}, {1, kF}}},
    {+0.277693L, 0, {{1, kMm}, {-1, kF}}},
    {+0.173238L, 0, {{2, kD}, {-1, kF}}},
    {+0.055413L, 0, {{2, kD}, {1, kF}, {-1, kMm}}},
    {+0.046272L, 0, {{2, kD}, {-1, kMm}, {-1, kF}}},
    {+0.032573L, 0, {{2, kD}, {1, kF}}},
    {+0.017198L, 0, {{2, kMm}, {1, kF}}},
    {+0.009266999L, 0, {{2, kD}, {1, kMm}, {-1, kF}}},
    {+0.008823L, 0, {{2, kMm}, {-1, kF}}},
    {+0.008247L, 1, {{2, kD}, {-1, kMs}, {-1, kF}}},
    {+0.004323L, 0, {{2, kD}, {-2, kMm}, {-1, kF}}},
    {+0.0042L, 0, {{2, kD}, {1, kMm}, {1, kF}}},
    {+0.003372L, 1, {{1, kF}, {-2, kD}, {-1, kMs}}},
    {+0.002472L, 1, {{2, kD}, {1, kF}, {-1, kMs}, {-1, kMm}}},
    {+0.002222L, 1, {{2, kD}, {1, kF}, {-1, kMs}}},
    {+0.002072L, 0, {{2, kD}, {-1, kMs}, {-1, kMm}, {-1, kF}}},
    {+0.001877L, 1, {{1, kMm}, {1, kF}, {-1, kMs}}},
    {+0.001828L, 0, {{4, kD}, {-1, kMm}, {-1, kF}}},
    {-0.001803L, 1, {{1, kMs}, {1, kF}}},
    {-0.00175L, 0, {{3, kF}}},
    {+0.00157L, 1, {{1, kMm}, {-1, kMs}, {-1, kF}}},
    {-0.001487L, 0, {{1, kD}, {1, kF}}},
    {-0.001481L, 1, {{1, kMs}, {1, kMm}, {1, kF}}},
    {+0.001417L, 1, {{1, kF}, {-1, kMs}, {-1, kMm}}},
    {+0.00135L, 1, {{1, kF}, {-1, kMs}}},
    {+0.00133L, 0, {{1, kF}, {-1, kD}}},
    {+0.001106L, 0, {{3, kMm}, {1, kF}}},
    {+0.00102L, 0, {{4, kD}, {-1, kF}}},
    {+0.000833L, 0, {{4, kD}, {1, kF}, {-1, kMm}}},
    {+0.000781L, 0, {{1, kMm}, {-3, kF}}},
    {+0.00067L, 0, {{4, kD}, {1, kF}, {-2, kMm}}},
    {+0.000606L, 0, {{2, kD}, {-3, kF}}},
    {+0.000597L, 0, {{2, kD}, {2, kMm}, {-1, kF}}},
    {+0.000492L, 1, {{2, kD}, {1, kMm}, {-1, kMs}, {-1, kF}}},
    {+0.00045L, 0, {{2, kMm}, {-2, kD}, {-1, kF}}},
    {+0.000439L, 0, {{3, kMm}, {-1, kF}}},
    {+0.000423L, 0, {{2, kD}, {2, kMm}, {1, kF}}},
    {+0.000422L, 0, {{2, kD}, {-3, kMm}, {-1, kF}}},
    {-0.000367L, 1, {{2, kD}, {1, kMs}, {1, kF}, {-1, kMm}}},
    {-0.000353L, 1, {{2, kD}, {1, kMs}, {1, kF}}},
    {+0.000331L, 0, {{4, kD}, {1, kF}}},
    {+0.000317L, 1, {{2, kD}, {1, kMm}, {1, kF}, {-1, kMs}}},
    {+0.000306L, 2, {{2, kD}, {-2, kMs}, {-1, kF}}},
    {-0.000283L, 0, {{1, kMm}, {3, kF}}},
};
static_assert(std::size(kLatitudeTerms) == 45);

// Parallax: cosine terms, added to kParallaxConstantDeg.
constexpr Extended kParallaxConstantDeg = 0.950724L;
constexpr Term kParallaxTerms[] = {
    {+0.051818L, 0, {{1, kMm}}},
    {+0.009531L, 0, {{2, kD}, {-1, kMm}}},
    {+0.007843L, 0, {{2, kD}}},
    {+0.002824L, 0, {{2, kMm}}},
    {+0.000857L, 0, {{2, kD}, {1, kMm}}},
    {+0.000533L, 1, {{2, kD}, {-1, kMs}}},
    {+0.000401L, 1, {{2, kD}, {-1, kMs}, {-1, kMm}}},
    {+0.000173L, 0, {{3, kMm}}},
    {+0.000167L, 0, {{4, kD}, {-1, kMm}}},
    {-0.000111L, 1, {{1, kMs}}},
    {+0.000103L, 0, {{4, kD}, {-2, kMm}}},
    {-0.000084L, 0, {{2, kMm}, {-2, kD}}},
    {-0.000083L, 1, {{2, kD}, {1, kMs}}},
    {+0.000079L, 0, {{2, kD}, {2, kMm}}},
    {+0.000072L, 0, {{4, kD}}},
    {+0.000064L, 1, {{2, kD}, {1, kMm}, {-1, kMs}}},
    {-0.000063L, 1, {{2, kD}, {1, kMs}, {-1, kMm}}},
    {+0.000041L, 1, {{1, kD}, {1, kMs}}},
    {+0.000035L, 1, {{2, kMm}, {-1, kMs}}},
    {-0.000033L, 0, {{3, kMm}, {-2, kD}}},
    {-0.00003L, 0, {{1, kD}, {1, kMm}}},
    {-0.000029L, 0, {{2, kF}, {-2, kD}}},
    {-0.000029L, 1, {{1, kMs}, {2, kMm}}},
    {+0.000026L, 2, {{2, kD}, {-2, kMs}}},
    {-0.000023L, 0, {{1, kMm}, {2, kF}, {-2, kD}}},
    {+0.000019L, 1, {{4, kD}, {-1, kMs}, {-1, kMm}}},
};
static_assert(std::size(kParallaxTerms) == 26);

// The largest multiple of an argument that any term uses.
template <std::size_t N>
constexpr int MaxMultipleIn(const Term (&terms)[N], Arg arg) {
  int most = 0;
  for (const Term& term : terms) {
    for (const Part& p : term.parts) {
      if (p.multiple != 0 && p.arg == arg) most = std::max(most, p.multiple < 0 ? -p.multiple : p.multiple);
    }
  }
  return most;
}

constexpr int MaxMultiple(Arg arg) {
  return std::max({MaxMultipleIn(kLongitudeTerms, arg), MaxMultipleIn(kLatitudeTerms, arg),
                   MaxMultipleIn(kParallaxTerms, arg)});
}

constexpr int kMaxMultiple = 4;
static_assert(MaxMultiple(kD) <= kMaxMultiple && MaxMultiple(kMs) <= kMaxMultiple &&
              MaxMultiple(kMm) <= kMaxMultiple && MaxMultiple(kF) <= kMaxMultiple);

// The four arguments in radians, indexed by Arg; the sine and cosine of each
// whole multiple of them that a term uses; and the powers of E.
struct Arguments {
  Extended radians[4];
  // phasors[arg][m] = (sin, cos) of m x radians[arg], for the multiples in use.
  SinCos phasors[4][kMaxMultiple + 1];
  Extended ePowers[3];

  void setPhasors() {
    static constexpr int kMost[4] = {MaxMultiple(kD), MaxMultiple(kMs), MaxMultiple(kMm), MaxMultiple(kF)};
    for (int arg = 0; arg < 4; ++arg) {
      for (int m = 1; m <= kMost[arg]; ++m) {
        const Extended x = static_cast<Extended>(m) * radians[arg];
        phasors[arg][m] = {Sin(x), Cos(x)};
      }
    }
  }
};

// sin and cos of a term's argument, by the angle-sum rule over the phasors
// of its parts: 121 terms share 16 sines and cosines, which keeps a refresh
// within its budget. Agrees with the sine of the summed argument to a few
// units in the last place of the extended format.
SinCos TermSinCos(const Term& term, const Arguments& a) {
  SinCos z{0.0L, 1.0L};
  for (const Part& p : term.parts) {
    if (p.multiple == 0) break;
    const SinCos& w = a.phasors[p.arg][p.multiple < 0 ? -p.multiple : p.multiple];
    const Extended wSin = p.multiple < 0 ? -w.sin : w.sin;
    z = {z.sin * w.cos + z.cos * wSin, z.cos * w.cos - z.sin * wSin};
  }
  return z;
}

template <std::size_t N>
Extended SumOfSines(const Term (&terms)[N], const Arguments& a) {
  Extended sum = 0.0L;
  for (const Term& term : terms) {
    sum += term.coefficient * a.ePowers[term.ePower] * TermSinCos(term, a).sin;
  }
  return sum;
}

template <std::size_t N>
Extended SumOfCosines(const Term (&terms)[N], const Arguments& a) {
  Extended sum = 0.0L;
  for (const Term& term : terms) {
    sum += term.coefficient * a.ePowers[term.ePower] * TermSinCos(term, a).cos;
  }
  return sum;
}

}  // namespace

void MoonPosition(TDateTime t, Extended& raHours, Extended& decDeg, Extended& parallaxArcmin) {
  const Extended jd = JulianDate(t);
  const Extended T = (jd - 2415020.0L) / 36525.0L;
  const Extended T2 = T * T;
  const Extended T3 = T2 * T;

  // Mean elements, degrees.
  Extended Lm = 481267.8831L * T + 270.434164L - 0.001133L * T2 + 0.0000019L * T3;
  Extended Ms = 35999.0498L * T + 358.475833L - 0.00015L * T2 - 0.0000033L * T3;
  Extended Mm = 477198.8491L * T + 296.104608L + 0.009192L * T2 + 0.0000144L * T3;
  Extended D = 445267.1142L * T + 350.737486L - 0.001436L * T2 + 0.0000019L * T3;
  Extended F = 483202.0251L * T + 11.250889L - 0.003211L * T2 - 0.0000003L * T3;
  Extended Om = 259.183275L - 1934.142L * T + 0.002078L * T2 + 0.0000022L * T3;

  // Additive terms.
  const Extended A = Sin((20.2L * T + 51.2L) * kDegToRad);
  const Extended V = 0.003964L * Sin((132.87L * T + 346.56L - 0.0091731L * T2) * kDegToRad);
  const Extended S = Sin(Om * kDegToRad);
  Lm += 0.000233L * A;
  Lm += V + 0.001964L * S;
  Ms -= 0.001778L * A;
  Mm += 0.000817L * A;
  Mm += V + 0.002541L * S;
  D += 0.002011L * A;
  D += V + 0.001964L * S;
  F += V - 0.024691L * S;
  F -= 0.004328L * Sin((Om + 275.05L - 2.3L * T) * kDegToRad);

  const Extended E = 1.0L - 0.002495L * T - 0.00000752L * T2;

  Om = NormalizeAngle360(Om);
  Lm = NormalizeAngle360(Lm);
  Ms = NormalizeAngle360(Ms);
  Mm = NormalizeAngle360(Mm);
  D = NormalizeAngle360(D);
  F = NormalizeAngle360(F);

  Arguments args{};
  args.radians[kD] = D * kDegToRad;
  args.radians[kMs] = Ms * kDegToRad;
  args.radians[kMm] = Mm * kDegToRad;
  args.radians[kF] = F * kDegToRad;
  args.setPhasors();
  args.ePowers[0] = 1.0L;
  args.ePowers[1] = E;
  args.ePowers[2] = E * E;

  // Ecliptic longitude, unfolded: it may lie a few degrees outside [0, 360).
  const Extended lambda = Lm + SumOfSines(kLongitudeTerms, args);

  const Extended bSum = SumOfSines(kLatitudeTerms, args);
  const Extended w1 = 0.0004664L * Cos(Om * kDegToRad);
  const Extended w2 = 0.0000754L * Cos((Om + 275.05L - 2.3L * T) * kDegToRad);
  const Extended beta = bSum * (1.0L - w1 - w2);

  const Extended par = kParallaxConstantDeg + SumOfCosines(kParallaxTerms, args);

  // Mean obliquity in tropical years from 1900 (Meeus, Astronomical Formulae, ch. 18).
  const Extended Y = (jd - 2415020.5L) / 365.2422L;
  const Extended eps = 23.452294L - (0.46845L * Y + 0.00000059L * Y * Y) / 3600.0L;

  const Extended sinBeta = Sin(beta * kDegToRad);
  const Extended cosBeta = Cos(beta * kDegToRad);
  const Extended sinLambda = Sin(lambda * kDegToRad);
  const Extended cosLambda = Cos(lambda * kDegToRad);
  const Extended sinEps = Sin(eps * kDegToRad);
  const Extended cosEps = Cos(eps * kDegToRad);
  const Extended delta = std::asin(sinBeta * cosEps + cosBeta * sinEps * sinLambda);
  // Rounding alone can push the quotient a few units past ±1 near the
  // equinox point; clamping keeps the right ascension continuous there.
  const Extended q = cosBeta * cosLambda / Cos(delta);
  Extended alpha = std::acos(std::clamp(q, -1.0L, 1.0L));
  // ArcCos gives [0, pi]; the half of the circle is the sign of
  // sin(alpha) cos(delta). The ecliptic longitude alone would pick the wrong
  // half while the Moon, off the ecliptic, has crossed 0 h or 12 h of right
  // ascension and its longitude has not yet crossed 0 or 180 degrees.
  if (cosBeta * sinLambda * cosEps - sinBeta * sinEps < 0) alpha = 2.0L * kPi - alpha;

  raHours = alpha * 12.0L / kPi;
  decDeg = delta * 180.0L / kPi;
  parallaxArcmin = par * 60.0L;
}

Extended MoonDistanceKm(Extended parallaxArcmin) {
  // Earth radius over the parallax in radians, less the radius: measured
  // from the surface point below the Moon.
  return (360.0L / (parallaxArcmin / 60.0L)) * (1.0L / (2.0L * kPi)) * kEarthRadiusKm - kEarthRadiusKm;
}

Extended MoonGeocentricDistanceKm(Extended parallaxArcmin) {
  return kEarthRadiusKm / std::sin(parallaxArcmin / 60.0L * kPi / 180.0L);
}

}  // namespace orbelia
