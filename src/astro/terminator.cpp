#include "astro/terminator.h"

#include <array>
#include <cmath>
#include <numbers>

#include "astro/time_scales.h"
#include "astro/trig.h"

namespace orbelia {

namespace {

// sin and cos of the curve parameter, one degree apart; the same for every
// call, so they are worked out once.
struct ParameterTable {
  std::array<double, kTerminatorPoints> sin;
  std::array<double, kTerminatorPoints> cos;
  ParameterTable() {
    for (int i = 0; i < kTerminatorPoints; ++i) {
      const Extended theta = static_cast<Extended>(i) * kDegToRad;
      sin[static_cast<std::size_t>(i)] = static_cast<double>(Sin(theta));
      cos[static_cast<std::size_t>(i)] = static_cast<double>(Cos(theta));
    }
  }
};

const ParameterTable& Parameters() {
  static const ParameterTable table;
  return table;
}

}  // namespace

void ComputeTerminator(Extended sunDecDeg, Extended sunLonDeg, TerminatorPoints& out) {
  const Extended d = sunDecDeg * kDegToRad;
  // Centred on the true sub-solar longitude, so that the curve and the Sun
  // marker agree; the mean Sun's hour angle is off by the equation of time
  // (up to about 4 degrees).
  const Extended h = sunLonDeg * kDegToRad;
  const Extended sinD = Sin(d);
  const Extended sinH = Sin(h);
  const Extended cosH = Cos(h);
  const double cosD = static_cast<double>(Cos(d));
  const double sinDsinH = static_cast<double>(sinD * sinH);
  const double sinDcosH = static_cast<double>(sinD * cosH);
  const double cosHd = static_cast<double>(cosH);
  const double sinHd = static_cast<double>(sinH);
  const ParameterTable& table = Parameters();
  // The points are kept in single precision, so each one is worked out in
  // double: 29 bits to spare, at a fraction of the extended cost, which
  // matters 360 times per refresh.
  constexpr double kToDegrees = 180.0 / std::numbers::pi;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double sinT = table.sin[i];
    const double cosT = table.cos[i];
    const double lat = std::asin(sinT * cosD);
    const double lon = std::atan2(cosT * cosHd - sinT * sinDsinH, -sinT * sinDcosH - cosT * sinHd);
    out[i].Lat = static_cast<float>(lat * kToDegrees);
    out[i].Lon = static_cast<float>(lon * kToDegrees);
  }
}

double MoonPhase(Extended moonLon, Extended sunLon) {
  // (cos(sunLon - moonLon) - 1) / 2, in [-1, 0]. Taken from the difference
  // directly: the expanded cos*cos + sin*sin - 1 leaves a tiny negative
  // remainder for equal longitudes, which the wrap below turns into 1.
  double q = static_cast<double>((Cos((sunLon - moonLon) * kDegToRad) - 1.0L) / 2.0L);
  const Extended g = NormalizeAngle180(sunLon - moonLon);
  if (g < 0) q = -q;  // the Moon east of the Sun: waxing
  q = q / 2.0;
  if (q < 0) q = q + 1.0;
  return q;
}

const char* PhaseName(double phase) {
  constexpr double e = kPhaseTolerance;
  if (phase <= e || phase >= 1.0 - e) return "New Moon";
  if (phase < 0.25 - e) return "Waxing Crescent";
  if (phase <= 0.25 + e) return "First Quarter";
  if (phase < 0.5 - e) return "Waxing Gibbous";
  if (phase <= 0.5 + e) return "Full Moon";
  if (phase < 0.75 - e) return "Waning Gibbous";
  if (phase <= 0.75 + e) return "Last Quarter";
  return "Waning Crescent";
}

}  // namespace orbelia
