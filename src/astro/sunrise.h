#pragma once

namespace orbelia {

// The Sun's centre at sunrise and sunset, true altitude in degrees: 34' of
// refraction and 16' of semi-diameter below the horizon. The one rule for
// whether the Sun is up, for the daily events and for the eclipse's shadow.
inline constexpr double kSunriseAltDeg = -0.833;

}  // namespace orbelia
