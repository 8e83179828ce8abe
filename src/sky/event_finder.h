#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace orbelia {

// Finds where a smooth function of time crosses a level: sampled over an
// interval, with each local extremum between samples refined, so that a
// level touched between two samples (a body grazing the horizon) is not
// missed; every sign change is then refined by bracketing to a second.
// Times are milliseconds on the time line.

inline constexpr std::int64_t kEventPrecisionMs = 1000;

struct CurvePoint {
  std::int64_t t = 0;
  double v = 0;
};

struct Crossing {
  std::int64_t t = 0;  // ms, within kEventPrecisionMs / 2 of the crossing
  bool rising = false;
};

// Samples of f over [t0, t1], about stepMs apart (t0 and t1 included), and
// one more a step before t0 and one a step after t1, so that a turn in the
// first or the last interval of the span is refined too; the refined
// extrema are merged in time order.
template <typename F>
void SampleCurve(const F& f, std::int64_t t0, std::int64_t t1, std::int64_t stepMs, std::vector<CurvePoint>& out) {
  out.clear();
  const std::int64_t span = t1 - t0;
  const std::int64_t n = std::max<std::int64_t>(2, (span + stepMs - 1) / stepMs);
  std::vector<CurvePoint> samples;
  samples.reserve(static_cast<std::size_t>(n + 3));
  samples.push_back({t0 - stepMs, f(t0 - stepMs)});
  for (std::int64_t k = 0; k <= n; ++k) {
    const std::int64_t t = t0 + span * k / n;
    samples.push_back({t, f(t)});
  }
  samples.push_back({t1 + stepMs, f(t1 + stepMs)});
  out.reserve(samples.size() + 4);
  out.push_back(samples.front());
  for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
    const double before = samples[i].v - samples[i - 1].v;
    const double after = samples[i + 1].v - samples[i].v;
    // A turn at sample i, or between it and the next when they are equal.
    if ((before > 0 && after <= 0) || (before < 0 && after >= 0)) {
      // Golden-section search for the extremum in the two intervals around it.
      const double sign = before > 0 ? 1.0 : -1.0;
      constexpr double kInvPhi = 0.6180339887498949;
      std::int64_t a = samples[i - 1].t;
      std::int64_t b = samples[i + 1].t;
      std::int64_t c = b - static_cast<std::int64_t>(std::llround(static_cast<double>(b - a) * kInvPhi));
      std::int64_t d = a + static_cast<std::int64_t>(std::llround(static_cast<double>(b - a) * kInvPhi));
      double fc = sign * f(c);
      double fd = sign * f(d);
      while (b - a > kEventPrecisionMs) {
        if (fc > fd) {
          b = d;
          d = c;
          fd = fc;
          c = b - static_cast<std::int64_t>(std::llround(static_cast<double>(b - a) * kInvPhi));
          fc = sign * f(c);
        } else {
          a = c;
          c = d;
          fc = fd;
          d = a + static_cast<std::int64_t>(std::llround(static_cast<double>(b - a) * kInvPhi));
          fd = sign * f(d);
        }
      }
      const CurvePoint extremum = fc > fd ? CurvePoint{c, sign * fc} : CurvePoint{d, sign * fd};
      if (extremum.t < samples[i].t) {
        if (extremum.t > out.back().t) out.push_back(extremum);
        out.push_back(samples[i]);
      } else {
        out.push_back(samples[i]);
        if (extremum.t > samples[i].t && extremum.t < samples[i + 1].t) out.push_back(extremum);
      }
    } else {
      out.push_back(samples[i]);
    }
  }
  out.push_back(samples.back());
}

// The crossing of level between a and b (on opposite sides), by regula
// falsi with the Illinois modification, kept bracketed.
template <typename F>
std::int64_t RefineCrossing(const F& f, double level, CurvePoint a, CurvePoint b) {
  double fa = a.v - level;
  double fb = b.v - level;
  int side = 0;
  while (b.t - a.t > kEventPrecisionMs) {
    std::int64_t t = a.t + static_cast<std::int64_t>(std::llround(static_cast<double>(b.t - a.t) * fa / (fa - fb)));
    // Keep every step inside the bracket and away from its ends.
    t = std::clamp(t, a.t + kEventPrecisionMs / 4, b.t - kEventPrecisionMs / 4);
    const double ft = f(t) - level;
    if ((ft >= 0) == (fb >= 0)) {
      b = {t, ft + level};
      fb = ft;
      if (side == -1) fa /= 2;
      side = -1;
    } else {
      a = {t, ft + level};
      fa = ft;
      if (side == 1) fb /= 2;
      side = 1;
    }
  }
  return a.t + (b.t - a.t) / 2;
}

// Every crossing of level by the sampled curve in (t0, t1], in time order;
// t0 and t1 are points of the curve. A point exactly on the level counts as
// above it.
template <typename F>
void FindCrossings(const F& f, const std::vector<CurvePoint>& curve, double level, std::int64_t t0, std::int64_t t1,
                   std::vector<Crossing>& out) {
  out.clear();
  for (std::size_t i = 1; i < curve.size(); ++i) {
    if (curve[i - 1].t < t0 || curve[i].t > t1) continue;
    const bool wasUp = curve[i - 1].v >= level;
    const bool isUp = curve[i].v >= level;
    if (wasUp == isUp) continue;
    // The points at t0 and t1 decide the day, the refinement only the
    // instant: a crossing in the first or last second stays in this day and
    // is not counted by the next or the one before, which sample the same
    // point at their end or start.
    const std::int64_t t = std::clamp(RefineCrossing(f, level, curve[i - 1], curve[i]), t0 + 1, t1 - 1);
    out.push_back({t, isUp});
  }
}

// Upper transits in (t0, t1]: where an hour angle in degrees, (-180, 180],
// passes 0 going up; its jump from 180 to -180 is the lower transit.
template <typename F>
void FindUpperTransits(const F& hourAngleDeg, std::int64_t t0, std::int64_t t1, std::int64_t stepMs,
                       std::vector<std::int64_t>& out) {
  out.clear();
  const std::int64_t span = t1 - t0;
  const std::int64_t n = std::max<std::int64_t>(2, (span + stepMs - 1) / stepMs);
  CurvePoint prev{t0, hourAngleDeg(t0)};
  for (std::int64_t k = 1; k <= n; ++k) {
    const std::int64_t t = t0 + span * k / n;
    const CurvePoint next{t, hourAngleDeg(t)};
    if (prev.v < 0 && next.v >= 0 && next.v - prev.v < 90) {
      out.push_back(std::min(RefineCrossing(hourAngleDeg, 0.0, prev, next), t1 - 1));
    }
    prev = next;
  }
}

}  // namespace orbelia
