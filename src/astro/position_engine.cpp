#include "astro/position_engine.h"

#include "astro/moon.h"
#include "astro/sun.h"
#include "astro/time_scales.h"

namespace orbelia {
namespace {

class Standard final : public PositionEngine {
 public:
  void sun(TDateTime utc, Extended& raHours, Extended& decDeg, Extended& eotMin) const override {
    SunPosition(utc, raHours, decDeg, eotMin);
  }
  void moon(TDateTime utc, Extended& raHours, Extended& decDeg, Extended& parallaxArcmin) const override {
    MoonPosition(utc, raHours, decDeg, parallaxArcmin);
  }
  double siderealFraction(TDateTime utc) const override { return GreenwichSiderealTime(utc); }
};

}  // namespace

const PositionEngine& StandardEngine() {
  static const Standard engine;
  return engine;
}

void CheckEngineReaches(const PositionEngine& engine, TDateTime utc) {
  Extended ra = 0;
  Extended dec = 0;
  Extended extra = 0;
  engine.sun(utc, ra, dec, extra);
  engine.moon(utc, ra, dec, extra);
}

Extended SubPointLongitude(Extended raHours, TDateTime utc, const PositionEngine& engine) {
  return SubPointLongitudeAt(raHours, engine.siderealFraction(utc));
}

Extended SubPointLongitudeAt(Extended raHours, double siderealFraction) {
  // The same steps as SubPointLongitude(raHours, utc), which the standard
  // engine's figures must match to the digit.
  const Extended gstHours = 24.0L * static_cast<Extended>(siderealFraction);
  return NormalizeAngle180((raHours - gstHours) * 15.0L);
}

}  // namespace orbelia
