#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "astro/sunrise.h"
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

// Altitudes of the Sun's centre (degrees) that mark its events, after
// kSunriseAltDeg.
inline constexpr double kCivilAltDeg = -6;
inline constexpr double kNauticalAltDeg = -12;
inline constexpr double kAstronomicalAltDeg = -18;
// The Moon rises and sets when its centre's geocentric altitude is
// 0.7275 parallax - 34' (Meeus, Astronomical Algorithms, ch. 15).
double MoonRiseAltDeg(double parallaxArcmin);

// What a body does over a day against a level.
enum class SkyState {
  Normal,      // it crosses the level
  UpAllDay,    // it stays above it
  DownAllDay,  // it stays below it
  NoSuchDay,   // the zone's clocks skip the day (a zone moved across the date line)
};

// An event's instant (UTC, ms on the time line), or nothing when it does
// not happen that day.
using EventTime = std::optional<std::int64_t>;

struct TwilightEvents {
  EventTime dawn;  // the first time the Sun climbs past the level
  EventTime dusk;  // the first time it sinks past it
  std::vector<std::int64_t> dawns;  // every one, in time order
  std::vector<std::int64_t> dusks;
  SkyState state = SkyState::Normal;  // not Normal when it never crosses
};

// Everything that happens in the sky of a place on one local day, midnight
// to midnight in the zone.
struct DayEvents {
  SkyDate date;
  std::int64_t startUtcMs = 0;   // local midnight
  std::int64_t endUtcMs = 0;     // the next local midnight; startUtcMs when the day does not exist
  std::int32_t zoneOffsetMin = 0;  // in force at local noon

  SkyState sunState = SkyState::Normal;  // against the sunrise altitude
  EventTime sunrise;             // the first of the day
  EventTime sunset;              // the first of the day
  std::vector<std::int64_t> sunrises;  // every one, in time order
  std::vector<std::int64_t> sunsets;
  EventTime sunTransit;
  double sunTransitAltDeg = 0;   // degrees, when sunTransit is set
  std::int64_t dayLengthMs = 0;  // time above the sunrise altitude
  TwilightEvents civil;
  TwilightEvents nautical;
  TwilightEvents astronomical;

  SkyState moonState = SkyState::Normal;  // against the Moon's rising altitude
  std::vector<std::int64_t> moonrises;  // in time order; none, one or two
  std::vector<std::int64_t> moonsets;
  EventTime moonTransit;                  // the first of the day
  std::vector<std::int64_t> moonTransits;  // a 25-hour day can hold two
  double moonIlluminated = 0;    // [0, 1], at local noon; 0 when the day does not exist

  bool exists() const { return endUtcMs > startUtcMs; }
};

// The curves that a day's events are found on, for instants from a
// sampling step before the day to a step after it: the engine's positions
// at nodes a few hours apart, interpolated. The nodes lie on a fixed grid
// of the time line, so two days that share an instant give it the same
// values.
class DayCurves {
 public:
  void build(const SkyPlace& place, std::int64_t t0UtcMs, std::int64_t t1UtcMs,
             const PositionEngine& engine = StandardEngine());
  double sunAltDeg(std::int64_t utcMs) const;         // the Sun's centre, geocentric
  double sunHourAngleDeg(std::int64_t utcMs) const;   // (-180, 180]
  double moonAboveRiseDeg(std::int64_t utcMs) const;  // the Moon's centre less MoonRiseAltDeg
  double moonHourAngleDeg(std::int64_t utcMs) const;  // (-180, 180]

  // Right ascension (hours, unwrapped), declination (degrees) and parallax
  // (arcminutes) interpolated between nodes.
  class Track {
   public:
    template <typename Position>
    void build(const Position& position, std::int64_t from, std::int64_t to, std::int64_t nodeMs);
    std::array<double, 3> at(std::int64_t t) const;

   private:
    std::int64_t first_ = 0;
    std::int64_t step_ = 1;
    std::vector<std::array<double, 3>> nodes_;
  };

 private:
  // The engine's sidereal time, or the nodes' where it is dear.
  double siderealFraction(std::int64_t utcMs) const;

  SkyPlace place_;
  const PositionEngine* engine_ = &StandardEngine();
  Track sun_;
  Track moon_;
  bool siderealNodes_ = false;
  Track sidereal_;  // hours, unwrapped
};

// Sampling steps of the curves: short enough that neither body crosses a
// level twice between two samples unless it turns there, and the turn is
// refined.
inline constexpr std::int64_t kSkySampleStepMs = 20 * 60'000;
// How far past a day, either side, its curves need the engine: a sampling
// step and the interpolation's nodes.
inline constexpr std::int64_t kSkyDayMarginMs = 9 * 3'600'000;

// Computes the day's events into out, reusing its storage, from the
// engine's places.
void ComputeDayEvents(const SkyPlace& place, const SkyDate& date, const SkyZone& zone, DayEvents& out,
                      const PositionEngine& engine = StandardEngine());

// The wall-clock midnight that starts a date, ms on the time line.
std::int64_t WallMidnightMs(const SkyDate& date);
// The date a wall-clock reading (ms on the time line) falls on.
SkyDate DateOfWallMs(std::int64_t wallMs);

}  // namespace orbelia
