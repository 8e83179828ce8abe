#include "sky/daily_events.h"

#include <algorithm>
#include <array>

#include "astro/moon.h"
#include "astro/sun.h"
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

// A body's right ascension, declination and parallax from the engine at
// nodes three or four hours apart, between which the day's hundreds of
// evaluations interpolate (four-point Lagrange; the error is far below a
// second of arc): the engine's series then run a few dozen times a day.
class Track {
 public:
  template <typename Position>
  void build(const Position& position, std::int64_t t0, std::int64_t t1, std::int64_t stepMs) {
    step_ = stepMs;
    first_ = t0 - stepMs;
    const std::int64_t count = (t1 - t0) / stepMs + 4;
    nodes_.clear();
    for (std::int64_t k = 0; k < count; ++k) {
      Extended ra = 0;
      Extended dec = 0;
      Extended parallax = 0;
      position(FromMsTimeLine(first_ + k * stepMs), ra, dec, parallax);
      double raHours = static_cast<double>(ra);
      // Unwrapped, so that the interpolation never spans the jump at 24 h.
      if (!nodes_.empty()) {
        const double prev = nodes_.back()[0];
        while (raHours - prev > 12) raHours -= 24;
        while (raHours - prev < -12) raHours += 24;
      }
      nodes_.push_back({raHours, static_cast<double>(dec), static_cast<double>(parallax)});
    }
  }

  // Right ascension (hours, unwrapped), declination (degrees), parallax
  // (arcminutes) at t, which lies in the span built.
  std::array<double, 3> at(std::int64_t t) const {
    std::int64_t i = (t - first_) / step_;
    i = std::clamp<std::int64_t>(i, 1, static_cast<std::int64_t>(nodes_.size()) - 3);
    const double x = static_cast<double>(t - first_ - i * step_) / static_cast<double>(step_);
    // Lagrange weights for the nodes at -1, 0, 1, 2.
    const double w[4] = {-x * (x - 1) * (x - 2) / 6, (x + 1) * (x - 1) * (x - 2) / 2, -(x + 1) * x * (x - 2) / 2,
                         (x + 1) * x * (x - 1) / 6};
    std::array<double, 3> v{};
    for (int k = 0; k < 4; ++k) {
      const std::array<double, 3>& n = nodes_[static_cast<std::size_t>(i - 1 + k)];
      for (int c = 0; c < 3; ++c) v[static_cast<std::size_t>(c)] += w[k] * n[static_cast<std::size_t>(c)];
    }
    return v;
  }

 private:
  std::int64_t first_ = 0;
  std::int64_t step_ = 1;
  std::vector<std::array<double, 3>> nodes_;
};

constexpr std::int64_t kSunNodeMs = 4 * 3'600'000;
constexpr std::int64_t kMoonNodeMs = 3 * 3'600'000;

// Work space kept between calls, so that a run of days allocates nothing.
struct Scratch {
  Track sun;
  Track moon;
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
  scratch.sun.build(
      [](TDateTime utc, Extended& ra, Extended& dec, Extended& parallax) {
        Extended eot = 0;
        SunPosition(utc, ra, dec, eot);
        parallax = 0;
      },
      t0, t1, kSunNodeMs);
  scratch.moon.build(MoonPosition, t0, t1, kMoonNodeMs);
  const auto altitude = [&place](const Track& track, std::int64_t ms) {
    const std::array<double, 3> p = track.at(ms);
    return GeocentricHorizontal(p[0], p[1], FromMsTimeLine(ms), place).altDeg;
  };
  const auto hourAngle = [&place](const Track& track, std::int64_t ms) {
    return HourAngleDeg(track.at(ms)[0], FromMsTimeLine(ms), place);
  };
  const auto sunAlt = [&](std::int64_t ms) { return altitude(scratch.sun, ms); };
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

  const auto sunHourAngle = [&](std::int64_t ms) { return hourAngle(scratch.sun, ms); };
  FindUpperTransits(sunHourAngle, t0, t1, kSunStepMs, scratch.transits);
  out.sunTransit = scratch.transits.empty() ? EventTime() : EventTime(scratch.transits.front());
  out.sunTransitAltDeg = out.sunTransit ? sunAlt(*out.sunTransit) : 0;

  // The Moon: its altitude less the rising altitude, which follows the parallax.
  const auto moonAboveRise = [&](std::int64_t ms) {
    const std::array<double, 3> p = scratch.moon.at(ms);
    return GeocentricHorizontal(p[0], p[1], FromMsTimeLine(ms), place).altDeg - MoonRiseAltDeg(p[2]);
  };
  SampleCurve(moonAboveRise, t0, t1, kMoonStepMs, scratch.curve);
  FindCrossings(moonAboveRise, scratch.curve, 0.0, scratch.crossings);
  out.moonrises.clear();
  out.moonsets.clear();
  for (const Crossing& c : scratch.crossings) (c.rising ? out.moonrises : out.moonsets).push_back(c.t);

  const auto moonHourAngle = [&](std::int64_t ms) { return hourAngle(scratch.moon, ms); };
  FindUpperTransits(moonHourAngle, t0, t1, kMoonStepMs, scratch.transits);
  out.moonTransit = scratch.transits.empty() ? EventTime() : EventTime(scratch.transits.front());
  out.moonIlluminated = MoonIlluminatedFraction(FromMsTimeLine(noonUtc));
}

}  // namespace orbelia
