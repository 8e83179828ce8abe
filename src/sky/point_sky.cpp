#include "sky/point_sky.h"

#include <cmath>
#include <cstdio>

#include "astro/time_scales.h"
#include "geo/maidenhead.h"
#include "sky/sky_text.h"
#include "text/number_text.h"
#include "time/tdatetime.h"

namespace orbelia {
namespace {

// The hour angle of a body overhead at subLonDeg, as HourAngleDeg folds it.
double HourAngleAt(double lonDeg, double subLonDeg) {
  return static_cast<double>(NormalizeAngle180(static_cast<Extended>(lonDeg) - static_cast<Extended>(subLonDeg)));
}

void AppendAngle(std::string& out, double deg, const NumberFormat& nf) {
  AppendFixed(out, deg, 1, nf);
  out += "\xC2\xB0";  // °
}

// An azimuth or a bearing to a tenth: 359.96 reads 0.0, not 360.0.
void AppendBearing(std::string& out, double deg, const NumberFormat& nf) {
  double tenths = std::round(deg * 10);
  if (tenths >= 3600) tenths -= 3600;
  AppendAngle(out, tenths / 10, nf);
}

void AppendBody(std::string& out, const char* body, const Horizontal& h, const NumberFormat& nf) {
  out += body;
  out += " alt ";
  AppendAngle(out, h.altDeg, nf);
  out += " az ";
  AppendBearing(out, h.azDeg, nf);
}

void AppendDistance(std::string& out, double km, const NumberFormat& nf) {
  constexpr double kKmPerMile = 1.609344;  // the international mile
  AppendFixed(out, km, 1, nf);
  out += " km (";
  AppendFixed(out, km / kKmPerMile, 1, nf);
  out += " mi)";
}

}  // namespace

void ComputePointSky(const PointSkyFrame& frame, double latDeg, double lonDeg, PointSky& out) {
  out.latDeg = latDeg;
  out.lonDeg = lonDeg;
  out.sun = HorizontalOfHourAngle(HourAngleAt(lonDeg, frame.sunLonDeg), frame.sunDecDeg, latDeg);
  const Horizontal moon = HorizontalOfHourAngle(HourAngleAt(lonDeg, frame.moonLonDeg), frame.moonDecDeg, latDeg);
  out.moon = Topocentric(moon, frame.moonParallaxArcmin);
  out.light = LightOfSunAltitude(out.sun.altDeg);
  out.locator = Maidenhead(latDeg, lonDeg);
  out.meanSolarHours = LocalMeanSolarTimeHours(frame.utcMs, lonDeg);
}

void AppendPointSkyText(std::string& out, const PointSky& sky, const NumberFormat& nf, bool degreesMinutes) {
  AppendPlaceText(out, {sky.latDeg, sky.lonDeg}, nf, degreesMinutes);
  out += "   ";
  out += sky.locator;
  out += "   ";
  out += LightText(sky.light);
  out += "   ";
  AppendSunMoon(out, sky, nf);
}

void AppendSunMoon(std::string& out, const PointSky& sky, const NumberFormat& nf) {
  AppendBody(out, "Sun", sky.sun, nf);
  out += "   ";
  AppendBody(out, "Moon", sky.moon, nf);
}

const char* LightText(Light light) {
  switch (light) {
    case Light::Day: return "day";
    case Light::Civil: return "civil twilight";
    case Light::Nautical: return "nautical twilight";
    case Light::Astronomical: return "astronomical twilight";
    case Light::Night: return "night";
  }
  return "";
}

void AppendPlaceClock(std::string& out, std::string_view name, std::int64_t utcMs, std::int32_t offsetMin,
                      const NumberFormat& nf) {
  out += name;
  out.push_back(' ');
  const DateTimeFields f = FieldsOfMs(utcMs + std::int64_t{offsetMin} * 60'000);
  char clock[32];
  std::snprintf(clock, sizeof clock, "%02d%s%02d%s%02d", f.hour, nf.timeSeparator.c_str(), f.minute,
                nf.timeSeparator.c_str(), f.second);
  out += clock;
  out += " (UTC";
  AppendOffset(out, offsetMin);
  out.push_back(')');
}

void PathRows(const PathFigures& path, const NumberFormat& nf, std::vector<SkyRow>& rows) {
  rows.clear();
  std::string text;
  AppendDistance(text, path.distanceKm, nf);
  if (path.antipodal) {
    rows.push_back({"Short path", text + ", more than one way as short: the antipode"});
    rows.push_back({"Long path", "none: every way is as short"});
    return;
  }
  text += ", bearing ";
  AppendBearing(text, path.bearingDeg, nf);
  text += ", arriving ";
  AppendBearing(text, path.finalBearingDeg, nf);
  rows.push_back({"Short path", text});
  text.clear();
  AppendDistance(text, path.longDistanceKm, nf);
  text += ", bearing ";
  AppendBearing(text, path.longBearingDeg, nf);
  rows.push_back({"Long path", std::move(text)});
}

}  // namespace orbelia
