#include "sky/horizon.h"

#include <algorithm>
#include <cmath>

#include "astro/moon.h"
#include "astro/time_scales.h"
#include "astro/trig.h"

namespace orbelia {
namespace {

constexpr double kDegToRadD = static_cast<double>(kDegToRad);
constexpr double kRadToDegD = static_cast<double>(kRadToDeg);
constexpr double kSunDistanceKm = 149'597'870.7;  // one astronomical unit

// Earth radii from the Earth's centre to the Moon's.
double MoonDistanceEarthRadii(Extended parallaxArcmin) {
  return 1.0 / std::sin(static_cast<double>(parallaxArcmin) / 60.0 * kDegToRadD);
}

}  // namespace

double HourAngleDeg(Extended raHours, TDateTime utc, const SkyPlace& place, const PositionEngine& engine) {
  return HourAngleDegAt(raHours, engine.siderealFraction(utc), place);
}

double HourAngleDegAt(Extended raHours, double siderealFraction, const SkyPlace& place) {
  return static_cast<double>(
      NormalizeAngle180(static_cast<Extended>(place.lonDeg) - SubPointLongitudeAt(raHours, siderealFraction)));
}

Horizontal GeocentricHorizontal(Extended raHours, Extended decDeg, TDateTime utc, const SkyPlace& place,
                                const PositionEngine& engine) {
  return GeocentricHorizontalAt(raHours, decDeg, engine.siderealFraction(utc), place);
}

Horizontal GeocentricHorizontalAt(Extended raHours, Extended decDeg, double siderealFraction, const SkyPlace& place) {
  return HorizontalOfHourAngle(HourAngleDegAt(raHours, siderealFraction, place), static_cast<double>(decDeg),
                               place.latDeg);
}

Horizontal HorizontalOfHourAngle(double hourAngleDeg, double decDeg, double latDeg) {
  const double h = hourAngleDeg * kDegToRadD;
  const double dec = decDeg * kDegToRadD;
  const double lat = latDeg * kDegToRadD;
  const double sinAlt = std::sin(lat) * std::sin(dec) + std::cos(lat) * std::cos(dec) * std::cos(h);
  // Meeus 13.5 turned to count from north through east.
  const double east = -std::cos(dec) * std::sin(h);
  const double north = std::sin(dec) * std::cos(lat) - std::cos(dec) * std::cos(h) * std::sin(lat);
  double az = std::atan2(east, north) * kRadToDegD;
  if (az < 0) az += 360;
  if (az >= 360) az -= 360;
  // Due north at an hour angle of 0 comes out of atan2 as -0, which prints
  // as "-0"; adding 0 drops the sign.
  return {std::asin(std::clamp(sinAlt, -1.0, 1.0)) * kRadToDegD, az + 0.0};
}

Horizontal Topocentric(const Horizontal& geocentric, Extended parallaxArcmin) {
  // The body's vector from the centre, in Earth radii, less the place's
  // vector (straight up, length 1).
  const double r = MoonDistanceEarthRadii(parallaxArcmin);
  const double alt = geocentric.altDeg * kDegToRadD;
  const double up = r * std::sin(alt) - 1;
  const double level = r * std::cos(alt);
  return {std::atan2(up, level) * kRadToDegD, geocentric.azDeg};
}

double TopocentricDistanceKm(double geocentricAltDeg, Extended parallaxArcmin) {
  const double r = MoonDistanceEarthRadii(parallaxArcmin);
  const double alt = geocentricAltDeg * kDegToRadD;
  return std::sqrt(r * r - 2 * r * std::sin(alt) + 1) * static_cast<double>(kEarthRadiusKm);
}

SkyNow SkyAt(const SkyPlace& place, TDateTime utc, const PositionEngine& engine) {
  SkyNow now;
  Extended ra = 0;
  Extended dec = 0;
  Extended moonRa = 0;
  Extended moonDec = 0;
  double sunKm = 0;
  double moonKm = 0;
  using Body = PositionEngine::Body;
  if (engine.fromPlace(Body::Sun, utc, place.latDeg, place.lonDeg, ra, dec, sunKm) &&
      engine.fromPlace(Body::Moon, utc, place.latDeg, place.lonDeg, moonRa, moonDec, moonKm)) {
    // Places seen from the place turn into the horizon's frame as a
    // geocentric one does.
    now.sun = GeocentricHorizontal(ra, dec, utc, place, engine);
    now.moon = GeocentricHorizontal(moonRa, moonDec, utc, place, engine);
    now.moonDistanceKm = moonKm;
    return now;
  }
  Extended eot = 0;
  engine.sun(utc, ra, dec, eot);
  now.sun = GeocentricHorizontal(ra, dec, utc, place, engine);
  Extended parallax = 0;
  engine.moon(utc, ra, dec, parallax);
  const Horizontal moon = GeocentricHorizontal(ra, dec, utc, place, engine);
  now.moon = Topocentric(moon, parallax);
  now.moonDistanceKm = TopocentricDistanceKm(moon.altDeg, parallax);
  return now;
}

double MoonIlluminatedFraction(TDateTime utc, const PositionEngine& engine) {
  Extended sunRa = 0;
  Extended sunDec = 0;
  Extended eot = 0;
  engine.sun(utc, sunRa, sunDec, eot);
  Extended moonRa = 0;
  Extended moonDec = 0;
  Extended parallax = 0;
  engine.moon(utc, moonRa, moonDec, parallax);
  const double d0 = static_cast<double>(sunDec) * kDegToRadD;
  const double d = static_cast<double>(moonDec) * kDegToRadD;
  const double dRa = static_cast<double>(sunRa - moonRa) * 15 * kDegToRadD;
  // Elongation (48.2), phase angle (48.3), illuminated fraction (48.1).
  const double psi = std::acos(std::clamp(std::sin(d0) * std::sin(d) + std::cos(d0) * std::cos(d) * std::cos(dRa), -1.0, 1.0));
  const double moonKm = MoonDistanceEarthRadii(parallax) * static_cast<double>(kEarthRadiusKm);
  const double i = std::atan2(kSunDistanceKm * std::sin(psi), moonKm - kSunDistanceKm * std::cos(psi));
  return (1 + std::cos(i)) / 2;
}

}  // namespace orbelia
