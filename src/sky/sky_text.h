#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sky/daily_events.h"
#include "text/number_format.h"

namespace orbelia {

// "2024-06-21".
std::string IsoDateText(const SkyDate& date);
// "-12.35°": an angle with `decimals` decimals and the degree sign.
std::string AngleText(double deg, int decimals, const NumberFormat& nf);
// "301.20°": an azimuth or a bearing to two decimals, 0.00 rather than
// 360.00 or -0.00 (AppendBearing).
std::string BearingText(double deg, const NumberFormat& nf);
// "2024-06-21T04:43:12+02:00": the instant (ms on the time line, UTC) to the
// nearest second, in the zone's offset in force then.
void AppendIsoLocal(std::string& out, std::int64_t utcMs, const SkyZone& zone);
// "+02:00", "-03:30", "+00:00".
void AppendOffset(std::string& out, std::int32_t offsetMin);

// "52.5200° N, 13.4050° E", or with degreesMinutes "52° 31.2000' N, 13° 24.3000' E".
void AppendPlaceText(std::string& out, const SkyPlace& place, const NumberFormat& nf, bool degreesMinutes = false);
// "2024-06-21 (UTC+02:00)": the date and the offset in force at its noon.
void AppendDayHeading(std::string& out, const DayEvents& day);

// One labelled line of a sky table.
struct SkyRow {
  const char* label = "";
  std::string value;
};

// The day's events as a person reads them: local times "hh:mm:ss" with the
// locale's separators (and the offset, "(UTC+01:00)", where it is not the
// day's or the clocks repeat the hour), and what does not happen said in
// words. One row a kind, always the same rows in the same order; a kind that
// happens twice lists both times.
void SkyEventRows(const DayEvents& day, const SkyZone& zone, const NumberFormat& nf, std::vector<SkyRow>& rows);
// The same as a table: a row an event, in time order, then the kinds that
// do not happen, the day's length and the Moon's lit fraction.
void SkyEventTable(const DayEvents& day, const SkyZone& zone, const NumberFormat& nf, std::vector<SkyRow>& rows);
// Altitude and azimuth of the Sun and the Moon, and the Moon's distance.
void SkyNowRows(const SkyNow& now, const NumberFormat& nf, std::vector<SkyRow>& rows);
// Rows as aligned text, one a line, each indented by indent.
void AppendSkyRows(std::string& out, const std::vector<SkyRow>& rows, const char* indent);

}  // namespace orbelia
