#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geo/geodesic.h"
#include "sky/horizon.h"
#include "sky/light.h"
#include "sky/sky_text.h"
#include "text/number_format.h"

namespace orbelia {

// What the sky of every point shares at one instant: the sub-points of the
// Sun and the Moon and the Moon's parallax, as a refresh computed them.
struct PointSkyFrame {
  std::int64_t utcMs = 0;         // the instant, ms on the time line
  double sunDecDeg = 0;           // [-90, 90]
  double sunLonDeg = 0;           // sub-solar longitude, east positive, (-180, 180]
  double moonDecDeg = 0;          // [-90, 90]
  double moonLonDeg = 0;          // sub-lunar longitude, east positive, (-180, 180]
  double moonParallaxArcmin = 0;  // equatorial horizontal parallax
};

// The sky of one point, as the status bar and the card show it.
struct PointSky {
  double latDeg = 0;          // [-90, 90]
  double lonDeg = 0;          // east positive, [-180, 180]
  Horizontal sun;             // the Sun's centre, seen from the Earth's centre
  Horizontal moon;            // the Moon's centre, seen from the surface of a spherical Earth
  Light light = Light::Day;   // from the Sun's altitude
  std::string locator;        // the six-character Maidenhead locator
  double meanSolarHours = 0;  // local mean solar time, [0, 24)
};

// One point's sky from the frame: two hour angles and one topocentric
// conversion, the same values as SkyAt gives with the standard engine.
// Reuses out's storage.
void ComputePointSky(const PointSkyFrame& frame, double latDeg, double lonDeg, PointSky& out);

// The point's line of the status bar: "52.5200° N, 13.4050° E  JO62ml  night
// Sun alt -12.3° az 301.2°  Moon alt 20.1° az 140.0°", the position as the
// window writes positions.
void AppendPointSkyText(std::string& out, const PointSky& sky, const NumberFormat& nf, bool degreesMinutes);
// "Sun alt -12.3° az 301.2°   Moon alt 20.1° az 140.0°".
void AppendSunMoon(std::string& out, const PointSky& sky, const NumberFormat& nf);
// The light in words: "day", "civil twilight" ... "night".
const char* LightText(Light light);
// A place's wall clock at an instant: "Berlin 23:41:05 (UTC+01:00)".
void AppendPlaceClock(std::string& out, std::string_view name, std::int64_t utcMs, std::int32_t offsetMin,
                      const NumberFormat& nf);

// The way from one point to another along the ellipsoid, as a card shows
// it: "Short path": "1234.5 km (767.1 mi), bearing 45.2°, arriving 60.1°";
// "Long path": "38840.1 km (24134.2 mi), bearing 225.2°". The same place
// has neither; a nearly antipodal pair has the bearing of every route about
// as short and no long path.
void PathRows(const PlacePair& pair, const NumberFormat& nf, std::vector<SkyRow>& rows);

}  // namespace orbelia
