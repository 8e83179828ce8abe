#include "sky/daily_events.h"

#include "sky/event_finder.h"

namespace orbelia {
namespace {

// Sampling steps: short enough that neither body crosses a level twice
// between two samples unless it turns there, and the turn is refined.
constexpr std::int64_t kSunStepMs = 20 * 60'000;
constexpr std::int64_t kMoonStepMs = 20 * 60'000;

EventTime First(const std::vector<Crossing>& crossings, bool rising) {
  for (const Crossing& c : crossings) {
    if (c.rising == rising) return c.t;
  }
  return std::nullopt;
}

SunState StateOf(const std::vector<Crossing>& crossings, bool upAtStart) {
  if (!crossings.empty()) return SunState::Normal;
  return upAtStart ? SunState::UpAllDay : SunState::DownAllDay;
}

// Work space kept between calls, so that a run of days allocates nothing.
struct Scratch {
  std::vector<CurvePoint> curve;
  std::vector<Crossing> crossings;
  std::vector<std::int64_t> transits;
};

}  // namespace

std::int32_t SkyZone::offsetAtUtc(std::int64_t utcMs) const {
  return clock != nullptr ? clock->offsetAtUtc(utcMs) : fixedOffsetMin;
}

std::int64_t SkyZone::utcOfWall(std::int64_t wallMs) const {
  if (clock == nullptr) return wallMs - std::int64_t{fixedOffsetMin} * 60'000;
  const std::int32_t offset =
      ZoneOffsetAtWallTime(wallMs, [this](std::int64_t utcMs) { return clock->offsetAtUtc(utcMs); });
  return wallMs - std::int64_t{offset} * 60'000;
}

double MoonRiseAltDeg(double parallaxArcmin) { return 0.7275 * parallaxArcmin / 60 - 34.0 / 60; }

std::int64_t WallMidnightMs(const SkyDate& date) {
  DateTimeFields f;
  f.year = date.year;
  f.month = date.month;
  f.day = date.day;
  return MsTimeLineOf(f);
}

SkyDate DateOfWallMs(std::int64_t wallMs) {
  const DateTimeFields f = FieldsOfMs(wallMs);
  return {f.year, f.month, f.day};
}

void ComputeDayEvents(const SkyPlace& place, const SkyDate& date, const SkyZone& zone, DayEvents& out) {
  thread_local Scratch scratch;
  const std::int64_t midnight = WallMidnightMs(date);
  out.date = date;
  out.startUtcMs = zone.utcOfWall(midnight);
  out.endUtcMs = zone.utcOfWall(midnight + kMsPerDay);
  const std::int64_t noonUtc = zone.utcOfWall(midnight + kMsPerDay / 2);
  out.zoneOffsetMin = zone.offsetAtUtc(noonUtc);
  const std::int64_t t0 = out.startUtcMs;
  const std::int64_t t1 = out.endUtcMs;

  // The Sun.
  const auto sunAlt = [&place](std::int64_t ms) { return SunAltitudeDeg(place, FromMsTimeLine(ms)); };
  SampleCurve(sunAlt, t0, t1, kSunStepMs, scratch.curve);
  FindCrossings(sunAlt, scratch.curve, kSunriseAltDeg, scratch.crossings);
  out.sunrise = First(scratch.crossings, true);
  out.sunset = First(scratch.crossings, false);
  bool up = scratch.curve.front().v >= kSunriseAltDeg;
  out.sunState = StateOf(scratch.crossings, up);
  out.dayLengthMs = 0;
  std::int64_t from = t0;
  for (const Crossing& c : scratch.crossings) {
    if (up) out.dayLengthMs += c.t - from;
    up = c.rising;
    from = c.t;
  }
  if (up) out.dayLengthMs += t1 - from;

  struct Level {
    double altDeg;
    TwilightEvents DayEvents::*events;
  };
  static constexpr Level kTwilights[] = {{kCivilAltDeg, &DayEvents::civil},
                                         {kNauticalAltDeg, &DayEvents::nautical},
                                         {kAstronomicalAltDeg, &DayEvents::astronomical}};
  for (const Level& level : kTwilights) {
    FindCrossings(sunAlt, scratch.curve, level.altDeg, scratch.crossings);
    TwilightEvents& events = out.*level.events;
    events.dawn = First(scratch.crossings, true);
    events.dusk = First(scratch.crossings, false);
    events.state = StateOf(scratch.crossings, scratch.curve.front().v >= level.altDeg);
  }

  const auto sunHourAngle = [&place](std::int64_t ms) { return SunHourAngleDeg(place, FromMsTimeLine(ms)); };
  FindUpperTransits(sunHourAngle, t0, t1, kSunStepMs, scratch.transits);
  out.sunTransit = scratch.transits.empty() ? EventTime() : EventTime(scratch.transits.front());
  out.sunTransitAltDeg = out.sunTransit ? sunAlt(*out.sunTransit) : 0;

  // The Moon: its altitude less the rising altitude, which follows the parallax.
  const auto moonAboveRise = [&place](std::int64_t ms) {
    Extended parallax = 0;
    const double alt = MoonAltitudeDeg(place, FromMsTimeLine(ms), parallax);
    return alt - MoonRiseAltDeg(static_cast<double>(parallax));
  };
  SampleCurve(moonAboveRise, t0, t1, kMoonStepMs, scratch.curve);
  FindCrossings(moonAboveRise, scratch.curve, 0.0, scratch.crossings);
  out.moonrises.clear();
  out.moonsets.clear();
  for (const Crossing& c : scratch.crossings) (c.rising ? out.moonrises : out.moonsets).push_back(c.t);

  const auto moonHourAngle = [&place](std::int64_t ms) { return MoonHourAngleDeg(place, FromMsTimeLine(ms)); };
  FindUpperTransits(moonHourAngle, t0, t1, kMoonStepMs, scratch.transits);
  out.moonTransit = scratch.transits.empty() ? EventTime() : EventTime(scratch.transits.front());
  out.moonIlluminated = MoonIlluminatedFraction(FromMsTimeLine(noonUtc));
}

}  // namespace orbelia
