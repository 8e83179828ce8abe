#include "sky/daily_events.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "sky/event_finder.h"

namespace orbelia {
namespace {

constexpr std::int64_t kSunNodeMs = 4 * 3'600'000;
constexpr std::int64_t kMoonNodeMs = 3 * 3'600'000;
static_assert(kSkySampleStepMs + 2 * std::max(kSunNodeMs, kMoonNodeMs) <= kSkyDayMarginMs);

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

EventTime First(const std::vector<std::int64_t>& times) {
  return times.empty() ? EventTime() : EventTime(times.front());
}

SkyState StateOf(const std::vector<Crossing>& crossings, bool upAtStart) {
  if (!crossings.empty()) return SkyState::Normal;
  return upAtStart ? SkyState::UpAllDay : SkyState::DownAllDay;
}

void SplitCrossings(const std::vector<Crossing>& crossings, std::vector<std::int64_t>& rising,
                    std::vector<std::int64_t>& setting) {
  rising.clear();
  setting.clear();
  for (const Crossing& c : crossings) (c.rising ? rising : setting).push_back(c.t);
}

// The value of the sampled curve at one of its points.
double ValueAt(const std::vector<CurvePoint>& curve, std::int64_t t) {
  return std::find_if(curve.begin(), curve.end(), [t](const CurvePoint& p) { return p.t == t; })->v;
}

// Work space kept between calls, so that a run of days allocates nothing.
struct Scratch {
  DayCurves curves;
  std::vector<CurvePoint> curve;
  std::vector<Crossing> crossings;
  std::vector<std::int64_t> transits;
};

}  // namespace

// The engine's series then run a few dozen times a day, and the four-point
// Lagrange interpolation between them errs far below a second of arc.
template <typename Position>
void DayCurves::Track::build(const Position& position, std::int64_t from, std::int64_t to, std::int64_t nodeMs) {
  step_ = nodeMs;
  first_ = (FloorDiv(from, nodeMs) - 1) * nodeMs;
  const std::int64_t count = FloorDiv(to, nodeMs) + 3 - first_ / nodeMs;
  nodes_.clear();
  for (std::int64_t k = 0; k < count; ++k) {
    Extended ra = 0;
    Extended dec = 0;
    Extended parallax = 0;
    position(FromMsTimeLine(first_ + k * nodeMs), ra, dec, parallax);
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

std::array<double, 3> DayCurves::Track::at(std::int64_t t) const {
  std::int64_t i = FloorDiv(t - first_, step_);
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

void DayCurves::build(const SkyPlace& place, std::int64_t t0UtcMs, std::int64_t t1UtcMs,
                      const PositionEngine& engine) {
  place_ = place;
  engine_ = &engine;
  const std::int64_t from = t0UtcMs - kSkySampleStepMs;
  const std::int64_t to = t1UtcMs + kSkySampleStepMs;
  sun_.build(
      [&engine](TDateTime utc, Extended& ra, Extended& dec, Extended& parallax) {
        Extended eot = 0;
        engine.sun(utc, ra, dec, eot);
        parallax = 0;
      },
      from, to, kSunNodeMs);
  moon_.build([&engine](TDateTime utc, Extended& ra, Extended& dec,
                        Extended& parallax) { engine.moon(utc, ra, dec, parallax); },
              from, to, kMoonNodeMs);
  // Sidereal time runs nearly straight, with the nutation's ripples of a
  // week and more: its nodes three hours apart interpolate to within
  // 0.0003", the grain of a Julian day's double.
  siderealNodes_ = engine.dearSidereal();
  if (siderealNodes_) {
    sidereal_.build(
        [&engine](TDateTime utc, Extended& hours, Extended& unused1, Extended& unused2) {
          hours = 24.0 * engine.siderealFraction(utc);
          unused1 = unused2 = 0;
        },
        from, to, kMoonNodeMs);
  }
}

double DayCurves::siderealFraction(std::int64_t utcMs) const {
  if (!siderealNodes_) return engine_->siderealFraction(FromMsTimeLine(utcMs));
  const double day = sidereal_.at(utcMs)[0] / 24.0;
  return day - std::floor(day);
}

double DayCurves::sunAltDeg(std::int64_t utcMs) const {
  const std::array<double, 3> p = sun_.at(utcMs);
  return GeocentricHorizontalAt(p[0], p[1], siderealFraction(utcMs), place_).altDeg;
}

double DayCurves::sunHourAngleDeg(std::int64_t utcMs) const {
  return HourAngleDegAt(sun_.at(utcMs)[0], siderealFraction(utcMs), place_);
}

double DayCurves::moonAboveRiseDeg(std::int64_t utcMs) const {
  const std::array<double, 3> p = moon_.at(utcMs);
  return GeocentricHorizontalAt(p[0], p[1], siderealFraction(utcMs), place_).altDeg - MoonRiseAltDeg(p[2]);
}

double DayCurves::moonHourAngleDeg(std::int64_t utcMs) const {
  return HourAngleDegAt(moon_.at(utcMs)[0], siderealFraction(utcMs), place_);
}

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

void ComputeDayEvents(const SkyPlace& place, const SkyDate& date, const SkyZone& zone, DayEvents& out,
                      const PositionEngine& engine) {
  thread_local Scratch scratch;
  const std::int64_t midnight = WallMidnightMs(date);
  out.date = date;
  out.startUtcMs = zone.utcOfWall(midnight);
  out.endUtcMs = zone.utcOfWall(midnight + kMsPerDay);
  const std::int64_t noonUtc = zone.utcOfWall(midnight + kMsPerDay / 2);
  out.zoneOffsetMin = zone.offsetAtUtc(noonUtc);
  const std::int64_t t0 = out.startUtcMs;
  const std::int64_t t1 = out.endUtcMs;
  TwilightEvents* const twilights[] = {&out.civil, &out.nautical, &out.astronomical};

  if (!out.exists()) {
    // The clocks jump over the whole day: nothing happens on it.
    out.sunState = out.moonState = SkyState::NoSuchDay;
    out.sunrise = out.sunset = out.sunTransit = out.moonTransit = std::nullopt;
    out.sunrises.clear();
    out.sunsets.clear();
    out.sunTransitAltDeg = 0;
    out.dayLengthMs = 0;
    for (TwilightEvents* events : twilights) *events = {{}, {}, {}, {}, SkyState::NoSuchDay};
    out.moonrises.clear();
    out.moonsets.clear();
    out.moonTransits.clear();
    out.moonIlluminated = 0;
    return;
  }

  DayCurves& curves = scratch.curves;
  curves.build(place, t0, t1, engine);

  // The Sun.
  const auto sunAlt = [&curves](std::int64_t ms) { return curves.sunAltDeg(ms); };
  SampleCurve(sunAlt, t0, t1, kSkySampleStepMs, scratch.curve);
  FindCrossings(sunAlt, scratch.curve, kSunriseAltDeg, t0, t1, scratch.crossings);
  SplitCrossings(scratch.crossings, out.sunrises, out.sunsets);
  out.sunrise = First(out.sunrises);
  out.sunset = First(out.sunsets);
  const double sunAtStart = ValueAt(scratch.curve, t0);
  bool up = sunAtStart >= kSunriseAltDeg;
  out.sunState = StateOf(scratch.crossings, up);
  out.dayLengthMs = 0;
  std::int64_t from = t0;
  for (const Crossing& c : scratch.crossings) {
    if (up) out.dayLengthMs += c.t - from;
    up = c.rising;
    from = c.t;
  }
  if (up) out.dayLengthMs += t1 - from;

  static constexpr double kTwilightAltDeg[] = {kCivilAltDeg, kNauticalAltDeg, kAstronomicalAltDeg};
  for (int k = 0; k < 3; ++k) {
    FindCrossings(sunAlt, scratch.curve, kTwilightAltDeg[k], t0, t1, scratch.crossings);
    TwilightEvents& events = *twilights[k];
    SplitCrossings(scratch.crossings, events.dawns, events.dusks);
    events.dawn = First(events.dawns);
    events.dusk = First(events.dusks);
    events.state = StateOf(scratch.crossings, sunAtStart >= kTwilightAltDeg[k]);
  }

  FindUpperTransits([&curves](std::int64_t ms) { return curves.sunHourAngleDeg(ms); }, t0, t1, kSkySampleStepMs,
                    scratch.transits);
  out.sunTransit = First(scratch.transits);
  out.sunTransitAltDeg = out.sunTransit ? sunAlt(*out.sunTransit) : 0;

  // The Moon: its altitude less the rising altitude, which follows the parallax.
  const auto moonAboveRise = [&curves](std::int64_t ms) { return curves.moonAboveRiseDeg(ms); };
  SampleCurve(moonAboveRise, t0, t1, kSkySampleStepMs, scratch.curve);
  FindCrossings(moonAboveRise, scratch.curve, 0.0, t0, t1, scratch.crossings);
  SplitCrossings(scratch.crossings, out.moonrises, out.moonsets);
  out.moonState = StateOf(scratch.crossings, ValueAt(scratch.curve, t0) >= 0);

  FindUpperTransits([&curves](std::int64_t ms) { return curves.moonHourAngleDeg(ms); }, t0, t1, kSkySampleStepMs,
                    out.moonTransits);
  out.moonTransit = First(out.moonTransits);
  out.moonIlluminated = MoonIlluminatedFraction(FromMsTimeLine(noonUtc), engine);
}

}  // namespace orbelia
