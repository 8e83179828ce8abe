#include "sky/light.h"

#include <cmath>

#include "sky/daily_events.h"
#include "time/tdatetime.h"

namespace orbelia {

Light LightOfSunAltitude(double sunCentreAltDeg) {
  if (sunCentreAltDeg >= kSunriseAltDeg) return Light::Day;
  if (sunCentreAltDeg >= kCivilAltDeg) return Light::Civil;
  if (sunCentreAltDeg >= kNauticalAltDeg) return Light::Nautical;
  if (sunCentreAltDeg >= kAstronomicalAltDeg) return Light::Astronomical;
  return Light::Night;
}

const char* LightName(Light light) {
  switch (light) {
    case Light::Day: return "day";
    case Light::Civil: return "civil";
    case Light::Nautical: return "nautical";
    case Light::Astronomical: return "astronomical";
    case Light::Night: break;
  }
  return "night";
}

const char* LightDescription(Light light) {
  switch (light) {
    case Light::Civil: return "civil twilight";
    case Light::Nautical: return "nautical twilight";
    case Light::Astronomical: return "astronomical twilight";
    case Light::Day:
    case Light::Night: break;
  }
  return LightName(light);
}

double LocalMeanSolarTimeHours(std::int64_t utcMs, double lonDeg) {
  // The time line starts at a midnight, so the remainder is the time of day.
  const std::int64_t ofDay = ((utcMs % kMsPerDay) + kMsPerDay) % kMsPerDay;
  double hours = static_cast<double>(ofDay) / 3'600'000.0 + lonDeg / 15.0;
  hours = std::fmod(hours, 24.0);
  if (hours < 0) hours += 24.0;
  return hours >= 24.0 ? 0.0 : hours;
}

}  // namespace orbelia
