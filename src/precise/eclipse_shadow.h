#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "precise/eclipses.h"

namespace orbelia::precise {

// The Moon's shadow on the Earth at an instant, and the eclipse it belongs
// to. Vectors are geocentric and fixed to the Earth, in kilometres: x to
// 0 N 0 E, y to 0 N 90 E, z to the north pole. Links no Qt.

inline constexpr double kEarthEquatorKm = 6378.137;
inline constexpr double kEarthFlattening = 1.0 / 298.257223563;
inline constexpr double kSunRadiusKm = 696000.0;
inline constexpr double kMoonRadiusKm = 1737.4;

struct GeoPoint {
  double latDeg = 0.0;  // [-90, 90]
  double lonDeg = 0.0;  // [-180, 180]
};

// A solar eclipse as a whole and, when central, the path of its central
// phase.
struct SolarEclipse {
  Eclipse eclipse;
  // Empty for a partial eclipse; the limits are where the Sun is just
  // covered (or just fits inside the Moon) at most.
  std::vector<GeoPoint> centreLine, northLimit, southLimit;
};

// A lunar eclipse as a whole, with where the Moon stood overhead at each
// contact: the middle of the half of the Earth that saw it.
struct LunarEclipse {
  Eclipse eclipse;
  GeoPoint subMoonAtContact[6];  // p1, u1, u2, u3, u4, p4, as eclipse.contactsJd (NaN with it)
};

struct EclipseFrame {
  enum class Kind { None, Solar, Lunar };
  Kind kind = Kind::None;
  double jdUt = 0.0;
  double sunKm[3] = {0, 0, 0};
  double moonKm[3] = {0, 0, 0};
  GeoPoint subMoon;  // where the Moon stands overhead (geocentric)
  std::shared_ptr<const SolarEclipse> solar;  // with Kind::Solar
  std::shared_ptr<const Eclipse> lunar;       // with Kind::Lunar: lunarEclipse->eclipse
  std::shared_ptr<const LunarEclipse> lunarEclipse;
  // With Kind::Lunar, at this instant: the fraction of the Moon's diameter
  // in the Earth's umbra (< 0 outside it) and in its penumbra, as the
  // library reckons them for the eclipse's own magnitudes.
  double umbralMagnitude = 0.0;
  double penumbralMagnitude = 0.0;
};

// The Sun and the Moon at an instant (UT), with the eclipse in progress
// then, if any. A few library calls; eclipses already found are kept.
EclipseFrame EclipseFrameAt(double jdUt);

// The solar eclipse whose penumbra touches the Earth at jdUt, or null.
std::shared_ptr<const SolarEclipse> SolarEclipseAt(double jdUt);

// What a place on the ground sees of the Sun at the frame's instant.
struct LocalShadow {
  bool sunUp = false;       // the Sun's centre above kSunriseAltDeg, as at sunrise and sunset
  double obscuration = 0;   // [0, 1] of the Sun's disc covered (0 with the Sun down)
  double magnitude = 0;     // the fraction of the Sun's diameter covered
  bool umbra = false;       // the Sun wholly covered
  bool antumbra = false;    // the Moon wholly inside the Sun's disc
};
LocalShadow ShadowAt(const EclipseFrame& frame, double latDeg, double lonDeg);

// Where the shadow's axis meets the ground (the Sun's side of the
// ellipsoid), or, when it misses the Earth, the point of the Earth's rim
// seen nearest it from the Sun. Nothing outside a solar eclipse.
std::optional<GeoPoint> ShadowCentre(const EclipseFrame& frame);

// The outline of the umbra or antumbra on the ground, `count` points round
// it, NaN where that side of the outline misses the Earth; empty when all
// of it does, or outside a solar eclipse.
std::vector<GeoPoint> CoreOutline(const EclipseFrame& frame, int count);

// The covered fraction of a disc of radius 1 by one of radius k at a
// distance x between centres (both in the first's radii).
double DiscCover(double k, double x);

// The covered fraction of the Sun, DiscCover, on a grid of the discs'
// ratio and distance, for the per-point work.
class CoverTable {
 public:
  static constexpr float kMinK = 0.85f;
  static constexpr float kMaxK = 1.15f;
  static constexpr int kKs = 61;
  static constexpr float kMaxX = 2.2f;
  static constexpr int kXs = 1101;

  static const CoverTable& shared();

  float at(float k, float x) const {
    const float fk = std::clamp((k - kMinK) * ((kKs - 1) / (kMaxK - kMinK)), 0.0f, kKs - 1.001f);
    const float fx = std::clamp(x * ((kXs - 1) / kMaxX), 0.0f, kXs - 1.001f);
    const int i = static_cast<int>(fk);
    const int j = static_cast<int>(fx);
    const float a = fk - static_cast<float>(i);
    const float b = fx - static_cast<float>(j);
    const float* r0 = v_.data() + i * kXs + j;
    const float* r1 = r0 + kXs;
    return (1 - a) * ((1 - b) * r0[0] + b * r0[1]) + a * ((1 - b) * r1[0] + b * r1[1]);
  }

 private:
  CoverTable();
  std::vector<float> v_;
};

// The frame's shadow for many points at a time, in float: the same as
// ShadowAt less the rounding. It works in the shadow's own frame: a point's
// offset from the axis (the line from the Sun's centre through the Moon's)
// against the radii of the cones that touch both bodies, the penumbra's
// outside and the umbra's inside, at the point's depth along the axis.
class ShadowField {
 public:
  explicit ShadowField(const EclipseFrame& frame);

  // Whether any point can be in the penumbra.
  bool any() const { return any_; }
  // A cap of the Earth's unit vectors (of the points' latitude and
  // longitude) round the penumbra: only points with dot(v, capAxis) >
  // capCos can be in it.
  const float* capAxis() const { return cap_; }
  float capCos() const { return capCos_; }

  // The covered fraction at the point of unit vector v; *core is 1 in the
  // umbra, 2 in the antumbra, else 0. Points outside the penumbra cost a
  // few products and no root.
  float at(float vx, float vy, float vz, int* core) const {
    *core = 0;
    // The point on the ellipsoid, its normal's length a / sqrt(1 - e2 z^2)
    // by the series: the terms left out are below a metre.
    const float t = kE2f * vz * vz;
    const float n = kEquatorKmF * (1.0f + t * (0.5f + 0.375f * t));
    const float px = n * vx;
    const float py = n * vy;
    const float pz = n * (1.0f - kE2f) * vz;
    const float xi = px * u_[0] + py * u_[1] + pz * u_[2] - moonU_;
    const float eta = px * w_[0] + py * w_[1] + pz * w_[2] - moonW_;
    const float depth = px * axis_[0] + py * axis_[1] + pz * axis_[2] - moonDepth_;
    const float outer = outerKm_ + depth * outerSlope_;
    const float off2 = xi * xi + eta * eta;
    if (off2 >= outer * outer) return 0.0f;
    // The Sun down: its centre below kSunriseAltDeg seen from the point (the
    // Sun's distance from the point taken as from the Earth's centre: a
    // ten-thousandth of a degree at most).
    if (sun_[0] * vx + sun_[1] * vy + sun_[2] * vz <= n * (1.0f - t) + sunDownKm_) return 0.0f;
    const float inner = innerKm_ - depth * innerSlope_;  // < 0 past the umbra's tip
    const float off = std::sqrt(off2);
    if (off <= std::fabs(inner)) *core = inner > 0.0f ? 1 : 2;
    // Seen from the point, the Moon's radius and the Sun's scale as outer +
    // inner and outer - inner, the distance between their centres as twice
    // the offset.
    const float unit = 1.0f / (outer - inner);
    return table_->at((outer + inner) * unit, 2.0f * off * unit);
  }

 private:
  static constexpr auto kE2f = static_cast<float>(kEarthFlattening * (2.0 - kEarthFlattening));
  static constexpr auto kEquatorKmF = static_cast<float>(kEarthEquatorKm);
  bool any_ = false;
  const CoverTable* table_ = nullptr;
  float sun_[3] = {0, 0, 0};                          // km
  float sunDownKm_ = 0;                               // the Sun's distance times sin(kSunriseAltDeg), < 0
  float u_[3] = {1, 0, 0}, w_[3] = {0, 1, 0};         // across the axis
  float axis_[3] = {0, 0, 1};                         // from the Sun through the Moon
  float moonU_ = 0, moonW_ = 0, moonDepth_ = 0;       // the Moon's centre, km
  float outerKm_ = 0, outerSlope_ = 0;                // the penumbra's radius at the Moon, its growth a km
  float innerKm_ = 0, innerSlope_ = 0;                // the umbra's
  float cap_[3] = {0, 0, 1};
  float capCos_ = 2;
};

}  // namespace orbelia::precise
