#pragma once

#include <cstdint>

namespace orbelia {

// How light it is at a place, from the altitude of the Sun's centre:
// day above -0.833 degrees (sunrise and sunset), then civil, nautical and
// astronomical twilight down to -6, -12 and -18 degrees, then night. A
// level itself belongs to the lighter side.
enum class Light { Day, Civil, Nautical, Astronomical, Night };

Light LightOfSunAltitude(double sunCentreAltDeg);

// "day", "civil", "nautical", "astronomical", "night".
const char* LightName(Light light);
// For a person: "day", "civil twilight", ... "night".
const char* LightDescription(Light light);

// Local mean solar time at a longitude: UT plus 4 minutes a degree east,
// hours in [0, 24). utcMs is on the millisecond time line.
double LocalMeanSolarTimeHours(std::int64_t utcMs, double lonDeg);

}  // namespace orbelia
