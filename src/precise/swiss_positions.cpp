#include "precise/swiss_positions.h"

#include <cmath>

#include "astro/moon.h"
#include "astro/time_scales.h"
#include "precise/swiss_engine.h"

namespace orbelia::precise {
namespace {

constexpr double kDegPerRad = 57.29577951308232;

class Swiss final : public PositionEngine {
 public:
  void sun(TDateTime utc, Extended& raHours, Extended& decDeg, Extended& eotMin) const override {
    const double jd = JulianDate(utc);
    const BodyPlace p = SunPlace(jd);
    raHours = p.raDeg / 15.0;
    decDeg = p.decDeg;
    eotMin = EquationOfTimeMin(jd);
  }
  void moon(TDateTime utc, Extended& raHours, Extended& decDeg, Extended& parallaxArcmin) const override {
    const BodyPlace p = MoonPlace(JulianDate(utc));
    raHours = p.raDeg / 15.0;
    decDeg = p.decDeg;
    // With the radius that turns the parallax back into a distance, so
    // that the distances shown are the library's.
    parallaxArcmin = std::asin(static_cast<double>(kEarthRadiusKm) / p.distanceKm) * kDegPerRad * 60.0;
  }
  double siderealFraction(TDateTime utc) const override { return SiderealHours(JulianDate(utc)) / 24.0; }
  bool dearSidereal() const override { return true; }
  bool fromPlace(Body body, TDateTime utc, double latDeg, double lonDeg, Extended& raHours, Extended& decDeg,
                 double& distanceKm) const override {
    const double jd = JulianDate(utc);
    const BodyPlace p = body == Body::Sun ? SunPlaceFrom(jd, latDeg, lonDeg) : MoonPlaceFrom(jd, latDeg, lonDeg);
    raHours = p.raDeg / 15.0;
    decDeg = p.decDeg;
    distanceKm = p.distanceKm;
    return true;
  }
};

}  // namespace

const PositionEngine& SwissEngine() {
  static const Swiss engine;
  return engine;
}

}  // namespace orbelia::precise
