#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "sky/horizon.h"

namespace orbelia {

// The zone that local dates and times are read in: the system zone's rules
// (daylight saving included), or a fixed offset.
struct SkyZone {
  const Clock* clock = nullptr;      // the system zone, when set
  std::int32_t fixedOffsetMin = 0;   // minutes east, when clock is null (0 for GMT)

  std::int32_t offsetAtUtc(std::int64_t utcMs) const;
  // The UTC instant of a local wall-clock reading (both ms on the time line),
  // with the clock's rule for readings in a gap or an overlap.
  std::int64_t utcOfWall(std::int64_t wallMs) const;
};

struct SkyDate {
  int year = 2000;  // 1..9999
  int month = 1;    // 1..12
  int day = 1;      // 1..31
};

// Altitudes of the Sun's centre (degrees) that mark its events.
inline constexpr double kSunriseAltDeg = -0.833;  // 34' of refraction and 16' of semi-diameter
inline constexpr double kCivilAltDeg = -6;
inline constexpr double kNauticalAltDeg = -12;
inline constexpr double kAstronomicalAltDeg = -18;
// The Moon rises and sets when its centre's geocentric altitude is
// 0.7275 parallax - 34' (Meeus, Astronomical Algorithms, ch. 15).
double MoonRiseAltDeg(double parallaxArcmin);

enum class SunState { Normal, UpAllDay, DownAllDay };

// An event's instant (UTC, ms on the time line), or nothing when it does
// not happen that day.
using EventTime = std::optional<std::int64_t>;

struct TwilightEvents {
  EventTime dawn;  // the first time the Sun climbs past the level
  EventTime dusk;  // the first time it sinks past it
  SunState state = SunState::Normal;  // UpAllDay or DownAllDay when it never crosses
};

// Everything that happens in the sky of a place on one local day, midnight
// to midnight in the zone.
struct DayEvents {
  SkyDate date;
  std::int64_t startUtcMs = 0;   // local midnight
  std::int64_t endUtcMs = 0;     // the next local midnight
  std::int32_t zoneOffsetMin = 0;  // in force at local noon

  SunState sunState = SunState::Normal;  // against the sunrise altitude
  EventTime sunrise;             // the first of the day
  EventTime sunset;              // the first of the day
  EventTime sunTransit;
  double sunTransitAltDeg = 0;   // degrees, when sunTransit is set
  std::int64_t dayLengthMs = 0;  // time above the sunrise altitude
  TwilightEvents civil;
  TwilightEvents nautical;
  TwilightEvents astronomical;

  std::vector<std::int64_t> moonrises;  // in time order; none, one or two
  std::vector<std::int64_t> moonsets;
  EventTime moonTransit;
  double moonIlluminated = 0;    // [0, 1], at local noon
};

// Computes the day's events into out, reusing its storage.
void ComputeDayEvents(const SkyPlace& place, const SkyDate& date, const SkyZone& zone, DayEvents& out);

// The wall-clock midnight that starts a date, ms on the time line.
std::int64_t WallMidnightMs(const SkyDate& date);
// The date a wall-clock reading (ms on the time line) falls on.
SkyDate DateOfWallMs(std::int64_t wallMs);

}  // namespace orbelia
