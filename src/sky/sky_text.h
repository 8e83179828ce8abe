#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sky/daily_events.h"
#include "text/number_format.h"

namespace orbelia {

// "2024-06-21".
std::string IsoDateText(const SkyDate& date);
// "2024-06-21T04:43:12+02:00": the instant (ms on the time line, UTC) to the
// nearest second, in the zone's offset in force then.
void AppendIsoLocal(std::string& out, std::int64_t utcMs, const SkyZone& zone);
// "+02:00", "-03:30", "+00:00".
void AppendOffset(std::string& out, std::int32_t offsetMin);

// "52.5200° N, 13.4050° E".
void AppendPlaceText(std::string& out, const SkyPlace& place, const NumberFormat& nf);
// "2024-06-21 (UTC+02:00)": the date and the offset in force at its noon.
void AppendDayHeading(std::string& out, const DayEvents& day);

// One labelled line of a sky table.
struct SkyRow {
  const char* label = "";
  std::string value;
};

// The day's events as a person reads them: local times "hh:mm:ss" with the
// locale's separators, and what does not happen said in words.
void SkyEventRows(const DayEvents& day, const SkyZone& zone, const NumberFormat& nf, std::vector<SkyRow>& rows);
// Altitude and azimuth of the Sun and the Moon, and the Moon's distance.
void SkyNowRows(const SkyNow& now, const NumberFormat& nf, std::vector<SkyRow>& rows);
// Rows as aligned text, one a line, each indented by indent.
void AppendSkyRows(std::string& out, const std::vector<SkyRow>& rows, const char* indent);

}  // namespace orbelia
