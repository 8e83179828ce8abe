/*
 * Turns a PointSkyFrame, which all points share at one instant, into one point's sky, and writes
 * the texts the status bar and the cards show. ComputePointSky fills a PointSky from the frame's
 * sub-solar and sub-lunar points by hour angle. AppendPointSkyText then writes that PointSky as
 * position, locator, light, Sun and Moon. AppendPlaceClock writes a wall clock from an offset in
 * minutes, and PathRows turns a PlacePair into its two path rows. Every number goes through the
 * caller's NumberFormat.
 */
#include "sky/point_sky.h"

#include <cmath>
#include <cstdio>

#include "astro/time_scales.h"
#include "geo/maidenhead.h"
#include "sky/sky_text.h"
#include "text/angle_text.h"
#include "text/number_text.h"
#include "time/tdatetime.h"

namespace orbelia {
namespace {

// The hour angle of a body overhead at subLonDeg, as HourAngleDeg folds it.
double HourAngleAt(double lonDeg, double subLonDeg) {
  // The point's longitude less the sub-point's, taken in Extended precision: 10 − 170 gives −160,
  // and wider differences are folded by NormalizeAngle180.
  return static_cast<double>(NormalizeAngle180(static_cast<Extended>(lonDeg) - static_cast<Extended>(subLonDeg)));
}

void AppendAngle(std::string& out, double deg, const NumberFormat& nf) {
  AppendFixed(out, deg, 1, nf);
  out += "\xC2\xB0";  // °
}

void AppendBody(std::string& out, const char* body, const Horizontal& h, const NumberFormat& nf) {
  out += body;
  out += " alt ";
  AppendAngle(out, h.altDeg, nf);
  out += " az ";
  AppendBearing(out, h.azDeg, 1, nf);
}

void AppendDistance(std::string& out, double km, const NumberFormat& nf) {
  constexpr double kKmPerMile = 1.609344;  // the international mile
  AppendFixed(out, km, 1, nf);
  out += " km (";
  // 1234.5 km divided by 1.609344 is 767.08, shown as "767.1 mi".
  AppendFixed(out, km / kKmPerMile, 1, nf);
  out += " mi)";
}

}  // namespace

void ComputePointSky(const PointSkyFrame& frame, double latDeg, double lonDeg, PointSky& out) {
  out.latDeg = latDeg;
  out.lonDeg = lonDeg;
  // The Sun is left as seen from the Earth's centre, and the light below is judged from this
  // geocentric altitude.
  out.sun = HorizontalOfHourAngle(HourAngleAt(lonDeg, frame.sunLonDeg), frame.sunDecDeg, latDeg);
  const Horizontal moon = HorizontalOfHourAngle(HourAngleAt(lonDeg, frame.moonLonDeg), frame.moonDecDeg, latDeg);
  // Only the Moon gets the parallax correction, from the frame's horizontal parallax.
  out.moon = Topocentric(moon, frame.moonParallaxArcmin);
  // This needs out.sun, so the Sun must be computed first.
  out.light = LightOfSunAltitude(out.sun.altDeg);
  out.locator = Maidenhead(latDeg, lonDeg);
  // Depends only on the instant and the longitude, not on the latitude.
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
  // Reached only for a value that none of the five cases names; it gives empty text.
  return "";
}

void AppendPlaceClock(std::string& out, std::string_view name, std::int64_t utcMs, std::int32_t offsetMin,
                      const NumberFormat& nf) {
  out += name;
  out.push_back(' ');
  // The offset in minutes times 60,000 gives milliseconds, so +60 adds 3,600,000 before the fields
  // are split.
  const DateTimeFields f = FieldsOfMs(utcMs + std::int64_t{offsetMin} * 60'000);
  char clock[32];
  // snprintf writes at most 32 bytes, so separators long enough to pass that are cut off.
  std::snprintf(clock, sizeof clock, "%02d%s%02d%s%02d", f.hour, nf.timeSeparator.c_str(), f.minute,
                nf.timeSeparator.c_str(), f.second);
  out += clock;
  out += " (UTC";
  AppendOffset(out, offsetMin);
  out.push_back(')');
}

void PathRows(const PlacePair& pair, const NumberFormat& nf, std::vector<SkyRow>& rows) {
  rows.clear();
  const GeodesicSolution& path = pair.path;
  std::string text;
  switch (pair.kind) {
    // The same place has no bearing, so neither path row gives a distance.
    case PairKind::SamePlace:
      rows.push_back({"Short path", "none: the point is your position"});
      rows.push_back({"Long path", "none"});
      return;
    case PairKind::NearlyAntipodal: {
      AppendDistance(text, path.distanceKm, nf);
      if (pair.everyMeridian()) {
        text += ", the opposite pole: every meridian is as short";
      } else {
        text += ", at or near the antipode: bearing ";
        std::string shortest, km;
        // Route distances are compared as one-decimal text against this, so a route that differs
        // only past the tenth is not marked as longer.
        AppendFixed(shortest, path.distanceKm, 1, nf);
        for (std::size_t i = 0; i < pair.routes.size(); ++i) {
          // Joins the routes as "a", "a or b", "a, b or c".
          if (i > 0) text += i + 1 == pair.routes.size() ? " or " : ", ";
          AppendBearing(text, pair.routes[i].bearingDeg, 1, nf);
          // A route that is longer at the tenth shown says by how much.
          km.clear();
          AppendFixed(km, pair.routes[i].distanceKm, 1, nf);
          if (km != shortest) text += " (" + km + " km)";
        }
      }
      rows.push_back({"Short path", std::move(text)});
      rows.push_back({"Long path", "none: more than one route is about as short"});
      return;
    }
    case PairKind::Apart: break;
  }
  // Only PairKind::Apart reaches this point.
  AppendDistance(text, path.distanceKm, nf);
  text += ", bearing ";
  AppendBearing(text, path.bearingDeg, 1, nf);
  text += ", arriving ";
  AppendBearing(text, path.finalBearingDeg, 1, nf);
  // Copied, not moved, because text is cleared and reused for the long path.
  rows.push_back({"Short path", text});
  text.clear();
  AppendDistance(text, path.longPathDistanceKm, nf);
  text += ", bearing ";
  AppendBearing(text, path.longPathBearingDeg, 1, nf);
  rows.push_back({"Long path", std::move(text)});
}

}  // namespace orbelia
