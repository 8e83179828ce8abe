#include "render/night.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orbelia {
namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// The darkening of each band, as factors on the sRGB channels (red, green,
// blue). Each step is darker than the last and a little bluer, as a moonlit
// landscape looks; at night the land keeps over a quarter of its brightness
// (in sRGB), so that coastlines stay easy to see.
constexpr std::array<std::array<double, 3>, kNightBandCount> kBandFactors = {{
    {1.00, 1.00, 1.00},  // day
    {0.70, 0.71, 0.75},  // civil twilight
    {0.52, 0.54, 0.60},  // nautical twilight
    {0.39, 0.41, 0.48},  // astronomical twilight
    {0.28, 0.30, 0.37},  // night
}};

// Upper edge of each band after the first, degrees of the Sun's altitude.
constexpr std::array<double, kNightBandCount - 1> kBandEdgeDeg = {0.0, -6.0, -12.0, -18.0};

// City lights at full weight, relative to the picture's own levels in
// linear light: the source is dim, as a night photograph from orbit is.
constexpr double kLightsGain = 2.5;

constexpr int kSteps = 2048;

std::uint16_t fixed256(double f) { return static_cast<std::uint16_t>(std::lround(std::clamp(f, 0.0, 1.0) * 256.0)); }

NightLayer::Step bandStep(int band) {
  const auto& f = kBandFactors[static_cast<std::size_t>(band)];
  return {fixed256(f[0]), fixed256(f[1]), fixed256(f[2]), 0};
}

// The darkening at altitude hDeg: each band's factors from its upper edge
// down to blendDeg above its lower edge's, then a straight blend into the next.
NightLayer::Step stepAt(double hDeg, double blendDeg) {
  NightLayer::Step s = bandStep(0);
  for (int k = 0; k < kNightBandCount - 1; ++k) {
    const double edge = kBandEdgeDeg[static_cast<std::size_t>(k)];
    if (hDeg >= edge) break;
    const double t = std::min(1.0, (edge - hDeg) / blendDeg);
    const auto& upper = kBandFactors[static_cast<std::size_t>(k)];
    const auto& lower = kBandFactors[static_cast<std::size_t>(k + 1)];
    s.r = fixed256(upper[0] + (lower[0] - upper[0]) * t);
    s.g = fixed256(upper[1] + (lower[1] - upper[1]) * t);
    s.b = fixed256(upper[2] + (lower[2] - upper[2]) * t);
  }
  // The lights come up smoothly through twilight, from none at sunset to
  // all at the end of astronomical twilight.
  const double u = std::clamp(-hDeg / 18.0, 0.0, 1.0);
  s.light = fixed256(u * u * (3.0 - 2.0 * u));
  return s;
}

inline QRgb darken(QRgb p, const NightLayer::Step& s) {
  const std::uint32_t r = (((p >> 16) & 0xFFu) * s.r + 128u) >> 8;
  const std::uint32_t g = (((p >> 8) & 0xFFu) * s.g + 128u) >> 8;
  const std::uint32_t b = ((p & 0xFFu) * s.b + 128u) >> 8;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// sRGB to linear light and back, in 16 bits. The way back is indexed by
// the linear value over 8: its bins are narrower than the gap between any
// two neighbouring sRGB levels, so a level goes back to itself.
struct LinearLight {
  static constexpr int kBackShift = 3;
  std::array<std::uint16_t, 256> toLinear{};
  std::array<std::uint8_t, (65536 >> kBackShift)> toSrgb{};
  LinearLight() {
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      const double l = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      toLinear[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(std::lround(l * 65535.0));
    }
    for (std::size_t j = 0; j < toSrgb.size(); ++j) {
      const double l = std::min(1.0, (static_cast<double>(j << kBackShift) + (1 << kBackShift) / 2.0) / 65535.0);
      const double c = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
      toSrgb[j] = static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
    }
  }
  std::uint32_t add(std::uint32_t shaded, std::uint32_t light, std::uint32_t weight) const {
    const std::uint32_t sum = toLinear[shaded] + ((toLinear[light] * weight) >> 8);
    return toSrgb[std::min<std::uint32_t>(sum, 65535u) >> kBackShift];
  }
  // The light pixel l, weighted out of 256 (times the gain), over the shaded pixel p.
  QRgb lit(QRgb p, QRgb l, std::uint32_t weight) const {
    return 0xFF000000u | (add((p >> 16) & 0xFFu, (l >> 16) & 0xFFu, weight) << 16) |
           (add((p >> 8) & 0xFFu, (l >> 8) & 0xFFu, weight) << 8) | add(p & 0xFFu, l & 0xFFu, weight);
  }
};

const LinearLight& linearLight() {
  static const LinearLight table;
  return table;
}

constexpr std::uint32_t kFullLight = static_cast<std::uint32_t>(kLightsGain * 256.0 + 0.5);

std::uint32_t lightWeight(const NightLayer::Step& s) { return (s.light * kFullLight + 128u) >> 8; }

// Calls f(begin, end) for the columns [a, b) taken round the picture:
// a and b may lie up to one width outside it.
template <typename F>
void forColumns(int a, int b, int width, F&& f) {
  if (a >= b) return;
  if (a < 0) {
    a += width;
    b += width;
  } else if (a >= width) {
    a -= width;
    b -= width;
  }
  f(a, std::min(b, width));
  if (b > width) f(0, b - width);
}

// The first k in [0, n) where value(k) < threshold, for a value that does
// not grow with k.
template <typename V>
int firstBelow(int n, float threshold, V&& value) {
  int lo = 0;
  int hi = n;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (value(mid) < threshold) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

}  // namespace

QRgb ShadePixel(QRgb base, NightBand band) {
  if (band == NightBand::Day) return base;
  return darken(base, bandStep(static_cast<int>(band)));
}

void NightLayer::prepare(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  sinLat_.resize(static_cast<std::size_t>(height));
  cosLat_.resize(static_cast<std::size_t>(height));
  rowA_.resize(static_cast<std::size_t>(height));
  rowB_.resize(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const double lat = (90.0 - 180.0 * y / height) * kDegToRad;
    sinLat_[static_cast<std::size_t>(y)] = std::sin(lat);
    cosLat_[static_cast<std::size_t>(y)] = std::max(0.0, std::cos(lat));
  }
  sinLon_.resize(static_cast<std::size_t>(width));
  cosLon_.resize(static_cast<std::size_t>(width));
  colC_.resize(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    const double lon = (-180.0 + 360.0 * x / width) * kDegToRad;
    sinLon_[static_cast<std::size_t>(x)] = std::sin(lon);
    cosLon_[static_cast<std::size_t>(x)] = std::cos(lon);
  }

  // One pixel's worth of altitude for the blends; the table ends where the
  // last one does.
  const double blendDeg = 180.0 / height;
  const double lowDeg = kBandEdgeDeg.back() - blendDeg;
  lowSin_ = static_cast<float>(std::sin(lowDeg * kDegToRad));
  stepScale_ = static_cast<float>(kSteps / -static_cast<double>(lowSin_));
  steps_.resize(kSteps + 1);
  for (int i = 0; i < kSteps; ++i) {
    const double s = lowSin_ + (i + 0.5) / stepScale_;
    steps_[static_cast<std::size_t>(i)] = stepAt(std::asin(s) / kDegToRad, blendDeg);
  }
  steps_[kSteps] = steps_[kSteps - 1];
}

void NightLayer::draw(QImage& picture, NightStyle style, double sunDecDeg, double sunLonDeg, const QImage* lights) {
  if (style == NightStyle::None || picture.isNull()) return;
  if (picture.format() != QImage::Format_RGB32) picture.convertTo(QImage::Format_RGB32);
  const int width = picture.width();
  const int height = picture.height();
  if (style != NightStyle::Lights || lights == nullptr || lights->size() != picture.size() ||
      lights->depth() != 32) {
    lights = nullptr;
  }
  prepare(width, height);

  const double sinD = std::sin(sunDecDeg * kDegToRad);
  const double cosD = std::cos(sunDecDeg * kDegToRad);
  const double sunLon = std::remainder(sunLonDeg, 360.0);  // [-180, 180]
  const double sinS = std::sin(sunLon * kDegToRad);
  const double cosS = std::cos(sunLon * kDegToRad);
  for (std::size_t y = 0; y < rowA_.size(); ++y) {
    rowA_[y] = static_cast<float>(sinLat_[y] * sinD);
    rowB_[y] = static_cast<float>(cosLat_[y] * cosD);
  }
  // cos(lon - sunLon) by the angle-difference rule.
  for (std::size_t x = 0; x < colC_.size(); ++x) {
    colC_[x] = static_cast<float>(cosLon_[x] * cosS + sinLon_[x] * sinS);
  }

  // From the column under the Sun, cos(lon - sunLon) falls both ways until
  // the opposite meridian: eastwards over columns xs ... xs + width / 2,
  // westwards over xs - 1 ... xs + width / 2 + 1 (round the picture). So on
  // each row, each way, the day, the twilight and the night are three runs.
  const int xs = static_cast<int>(std::lround((sunLon + 180.0) * width / 360.0)) % width;
  const int eastLength = width / 2 + 1;
  const int westLength = width - eastLength;

  const Step night = bandStep(kNightBandCount - 1);
  const std::uint32_t nightLight = lightWeight(stepAt(-90.0, 1.0));
  const LinearLight& linear = linearLight();
  const float low = lowSin_;
  const float scale = stepScale_;
  const Step* steps = steps_.data();
  const float* colC = colC_.data();

  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    const QRgb* lightRow = lights != nullptr ? reinterpret_cast<const QRgb*>(lights->constScanLine(y)) : nullptr;
    const float a = rowA_[static_cast<std::size_t>(y)];
    const float b = rowB_[static_cast<std::size_t>(y)];

    const auto darkNight = [&](int x0, int x1) {
      for (int x = x0; x < x1; ++x) row[x] = darken(row[x], night);
      if (lightRow == nullptr) return;
      for (int x = x0; x < x1; ++x) {
        const QRgb l = lightRow[x] & 0xFFFFFFu;
        if (l != 0) row[x] = linear.lit(row[x], l, nightLight);
      }
    };
    const auto twilight = [&](int x0, int x1) {
      for (int x = x0; x < x1; ++x) {
        const float s = a + b * colC[x];
        if (s >= 0.0f) continue;
        const int i = std::clamp(static_cast<int>((s - low) * scale), 0, kSteps);
        const Step& st = steps[i];
        QRgb p = darken(row[x], st);
        if (lightRow != nullptr && st.light != 0) {
          const QRgb l = lightRow[x] & 0xFFFFFFu;
          if (l != 0) p = linear.lit(p, l, lightWeight(st));
        }
        row[x] = p;
      }
    };

    if (a - b >= 0.0f) continue;  // the whole row by day
    if (a + b < low) {            // the whole row in the night
      darkNight(0, width);
      continue;
    }
    const auto east = [&](int k) { return a + b * colC[(xs + k) % width]; };
    const auto west = [&](int k) { return a + b * colC[(xs - 1 - k + width) % width]; };
    for (const bool eastwards : {true, false}) {
      const int n = eastwards ? eastLength : westLength;
      const int dusk = eastwards ? firstBelow(n, 0.0f, east) : firstBelow(n, 0.0f, west);
      const int dark = eastwards ? firstBelow(n, low, east) : firstBelow(n, low, west);
      const int k1 = std::max(dusk, dark);
      // Runs [k0, k1) of this way as columns.
      const auto columns = [&](int k0, int kEnd, auto&& f) {
        if (eastwards) {
          forColumns(xs + k0, xs + kEnd, width, f);
        } else {
          forColumns(xs - kEnd, xs - k0, width, f);
        }
      };
      columns(dusk, k1, twilight);
      columns(k1, n, darkNight);
    }
  }
}

}  // namespace orbelia
