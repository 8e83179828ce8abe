#include "astro/terminator.h"

#include <cmath>

#include "astro/time_scales.h"

namespace orbelia {

void ComputeTerminator(Extended sunDecDeg, Extended sunLonDeg, TerminatorPoints& out) {
  const Extended d = sunDecDeg * kDegToRad;
  // Centred on the true sub-solar longitude, so that the curve and the Sun
  // marker agree; the mean Sun's hour angle is off by the equation of time
  // (up to about 4 degrees).
  const Extended h = sunLonDeg * kDegToRad;
  const Extended sinD = std::sin(d);
  const Extended cosD = std::cos(d);
  const Extended sinH = std::sin(h);
  const Extended cosH = std::cos(h);
  for (int i = 0; i < kTerminatorPoints; ++i) {
    const Extended theta = static_cast<Extended>(i) * kDegToRad;
    const Extended sinT = std::sin(theta);
    const Extended cosT = std::cos(theta);
    const Extended lat = std::asin(sinT * cosD);
    const Extended lon = std::atan2(cosT * cosH - sinT * sinD * sinH, -sinT * sinD * cosH - cosT * sinH);
    TCoord& p = out[static_cast<std::size_t>(i)];
    p.Lat = static_cast<float>(lat * 180.0L / kPi);
    p.Lon = static_cast<float>(lon * 180.0L / kPi);
  }
}

double MoonPhase(Extended moonLon, Extended sunLon) {
  const Extended s = sunLon * kDegToRad;
  const Extended m = moonLon * kDegToRad;
  // (cos(sunLon - moonLon) - 1) / 2, in [-1, 0].
  double q = static_cast<double>((std::cos(s) * std::cos(m) + std::sin(s) * std::sin(m) - 1.0L) / 2.0L);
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
