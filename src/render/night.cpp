#include "render/night.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "render/cancel.h"

namespace orbelia {

// A thread kept for the layer's frames, that takes shares of the rows while
// the caller's thread does too. Waking a sleeping thread can take longer
// than the work: whatever the helper has not begun by the time the
// caller's thread has drawn every share is taken back, not waited for.
class NightLayer::Helper {
 public:
  Helper() : thread_([this] { serve(); }) {}
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;
  ~Helper() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  // job() on this thread and on the helper's, unless the helper has not
  // begun it when this thread's has returned; returns when the helper's
  // has too.
  template <typename J>
  void run(const J& job) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      job_ = [](const void* j) { (*static_cast<const J*>(j))(); };
      context_ = &job;
    }
    wake_.notify_one();
    job();
    std::unique_lock<std::mutex> lock(mutex_);
    if (!running_) {
      job_ = nullptr;  // done already, or not begun: taken back
      return;
    }
    done_.wait(lock, [this] { return !running_; });
  }

 private:
  void serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || job_ != nullptr; });
      if (stop_) return;
      void (*const job)(const void*) = job_;
      const void* const context = context_;
      running_ = true;
      lock.unlock();
      job(context);
      lock.lock();
      running_ = false;
      job_ = nullptr;
      done_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  void (*job_)(const void*) = nullptr;
  const void* context_ = nullptr;
  bool running_ = false;
  bool stop_ = false;
  std::thread thread_;  // last, so that it starts when the rest is ready
};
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

// The bands' factors out of 256, worked out once.
const NightLayer::Step& bandStep(int band) {
  static const std::array<NightLayer::Step, kNightBandCount> steps = [] {
    std::array<NightLayer::Step, kNightBandCount> out{};
    for (std::size_t k = 0; k < out.size(); ++k) {
      out[k] = {fixed256(kBandFactors[k][0]), fixed256(kBandFactors[k][1]), fixed256(kBandFactors[k][2]), 0};
    }
    return out;
  }();
  return steps[static_cast<std::size_t>(band)];
}

// The darkening at altitude hDeg: just below each edge a straight blend,
// blendDeg deep, from the band above into the band below, then the band
// below's own factors.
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

// Each channel the larger of the two.
inline QRgb lighter(QRgb p, QRgb q) {
  return qRgb(std::max(qRed(p), qRed(q)), std::max(qGreen(p), qGreen(q)), std::max(qBlue(p), qBlue(q)));
}

// The same darkening over a run of pixels, from src (which may be p) into
// p, or with kKeepLighter each channel of p raised to the darkened one.
// Four at a time where SSE2 is there (every x86-64): each byte widened to
// 16 bits, multiplied by its channel's factor (alpha by 256, so it stays
// 255), rounded and narrowed.
template <bool kKeepLighter = false>
void darkenRun(QRgb* p, const QRgb* src, int n, const NightLayer::Step& s) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i factors = _mm_setr_epi16(static_cast<short>(s.b), static_cast<short>(s.g), static_cast<short>(s.r),
                                         256, static_cast<short>(s.b), static_cast<short>(s.g),
                                         static_cast<short>(s.r), 256);
  const __m128i half = _mm_set1_epi16(128);
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i lo = _mm_unpacklo_epi8(v, zero);
    __m128i hi = _mm_unpackhi_epi8(v, zero);
    lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, factors), half), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, factors), half), 8);
    __m128i out = _mm_packus_epi16(lo, hi);
    if constexpr (kKeepLighter) out = _mm_max_epu8(out, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), out);
  }
#endif
  for (; i < n; ++i) p[i] = kKeepLighter ? lighter(p[i], darken(src[i], s)) : darken(src[i], s);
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
  std::uint32_t add(std::uint32_t shaded, std::uint32_t lightLinear, std::uint32_t weight) const {
    const std::uint32_t sum = toLinear[shaded] + ((lightLinear * weight) >> 8);
    return toSrgb[std::min<std::uint32_t>(sum, 65535u) >> kBackShift];
  }
  // The light, weighted out of 256 (times the gain), over the shaded pixel p.
  QRgb lit(QRgb p, const NightLayer::LitPixel& l, std::uint32_t weight) const {
    return 0xFF000000u | (add((p >> 16) & 0xFFu, l.r, weight) << 16) | (add((p >> 8) & 0xFFu, l.g, weight) << 8) |
           add(p & 0xFFu, l.b, weight);
  }
};

const LinearLight& linearLight() {
  static const LinearLight table;
  return table;
}

constexpr std::uint32_t kFullLight = static_cast<std::uint32_t>(kLightsGain * 256.0 + 0.5);

std::uint32_t lightWeight(const NightLayer::Step& s) { return (s.light * kFullLight + 128u) >> 8; }

// The lights' weight in full night.
std::uint32_t nightLightWeight() {
  static const std::uint32_t weight = lightWeight(stepAt(-90.0, 1.0));
  return weight;
}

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

// The first k in (good, bad] where value(k) < threshold, for a value that
// does not grow with k, below threshold at bad (or bad the end).
template <typename V>
int halve(int good, int bad, float threshold, V&& value) {
  int lo = good + 1;
  int hi = bad;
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

// The first k in [from, n) where value(k) < threshold, knowing that it lies
// near guess (as on the row above): doubling steps from there, forwards or
// backwards, then halving.
template <typename V>
int firstBelowNear(int from, int n, int guess, float threshold, V&& value) {
  const int g = std::clamp(guess, from, n);
  if (g < n && !(value(g) < threshold)) {
    int good = g;  // value(good) >= threshold
    for (int step = 1;; step *= 2) {
      const int probe = good + step;
      if (probe >= n) return halve(good, n, threshold, value);
      if (value(probe) < threshold) return halve(good, probe, threshold, value);
      good = probe;
    }
  }
  int bad = g;  // value(bad) < threshold, or bad == n
  for (int step = 1;; step *= 2) {
    const int probe = bad - step;
    if (probe < from) return halve(from - 1, bad, threshold, value);
    if (!(value(probe) < threshold)) return halve(probe, bad, threshold, value);
    bad = probe;
  }
}

}  // namespace

QRgb ShadePixel(QRgb base, NightBand band) {
  if (band == NightBand::Day) return base;
  return darken(base, bandStep(static_cast<int>(band)));
}

void LightenToBand(QRgb* pixels, const QRgb* base, int count, NightBand band) {
  darkenRun<true>(pixels, base, count, bandStep(static_cast<int>(band)));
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
  stepLanes_.resize(steps_.size());
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    const Step& st = steps_[i];
    stepLanes_[i] =
        std::uint64_t{st.b} | std::uint64_t{st.g} << 16 | std::uint64_t{st.r} << 32 | std::uint64_t{256} << 48;
  }
  // Each edge, then the end of its blend.
  for (std::size_t k = 0; k < kBandEdgeDeg.size(); ++k) {
    thresholds_[2 * k] = static_cast<float>(std::sin(kBandEdgeDeg[k] * kDegToRad));
    thresholds_[2 * k + 1] = static_cast<float>(std::sin((kBandEdgeDeg[k] - blendDeg) * kDegToRad));
  }
  thresholds_.back() = lowSin_;
  for (int k = 0; k < kNightBandCount; ++k) bandSteps_[static_cast<std::size_t>(k)] = bandStep(k);
}

std::shared_ptr<const NightShare::LitIndex> NightShare::lights(const QImage& lights) {
  const std::lock_guard<std::mutex> hold(mutex_);
  if (lit_ && lights.cacheKey() == lit_->key && lights.size() == lit_->size) return lit_;
  auto index = std::make_shared<LitIndex>();
  index->key = lights.cacheKey();
  index->size = lights.size();
  index->rowStart.assign(static_cast<std::size_t>(lights.height()) + 1, 0);
  index->buckets = (lights.width() + LitIndex::kBucket - 1) / LitIndex::kBucket;
  index->bucketStart.assign(static_cast<std::size_t>(index->buckets) * static_cast<std::size_t>(lights.height()), 0);
  const LinearLight& linear = linearLight();
  for (int y = 0; y < lights.height(); ++y) {
    if (RenderCancelRequested()) return nullptr;  // unfinished: made again next time
    const auto* row = reinterpret_cast<const QRgb*>(lights.constScanLine(y));
    for (int x = 0; x < lights.width(); ++x) {
      if (x % LitIndex::kBucket == 0) {
        index->bucketStart[static_cast<std::size_t>(y) * static_cast<std::size_t>(index->buckets) +
                           static_cast<std::size_t>(x / LitIndex::kBucket)] = static_cast<int>(index->pixels.size());
      }
      // The faintest level is mostly the source's compression noise round
      // the cities; leaving it out spares a quarter of the work.
      if (std::max({qRed(row[x]), qGreen(row[x]), qBlue(row[x])}) <= 1) continue;
      index->pixels.push_back({static_cast<std::uint16_t>(x), linear.toLinear[static_cast<std::size_t>(qRed(row[x]))],
                               linear.toLinear[static_cast<std::size_t>(qGreen(row[x]))],
                               linear.toLinear[static_cast<std::size_t>(qBlue(row[x]))]});
    }
    index->rowStart[static_cast<std::size_t>(y) + 1] = static_cast<int>(index->pixels.size());
  }
  lit_ = std::move(index);
  return lit_;
}

std::shared_ptr<const NightShare::FullNight> NightShare::night(const QImage* base, const LitIndex* lit) {
  if (base == nullptr) return nullptr;
  const std::lock_guard<std::mutex> hold(mutex_);
  // A picture's cache key is never 0.
  const qint64 lightsKey = lit != nullptr ? lit->key : 0;
  if (night_ && night_->baseKey == base->cacheKey() && night_->lightsKey == lightsKey) {
    return night_->pixels.empty() ? nullptr : night_;
  }
  if (!seen_ || seenBaseKey_ != base->cacheKey() || seenLightsKey_ != lightsKey) {
    seen_ = true;
    seenBaseKey_ = base->cacheKey();
    seenLightsKey_ = lightsKey;
    return nullptr;
  }
  auto full = std::make_shared<FullNight>();
  full->baseKey = base->cacheKey();
  full->lightsKey = lightsKey;
  night_.reset();  // the old one goes as soon as no frame holds it, before the new one grows
  const int width = base->width();
  try {
    full->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(base->height()));
  } catch (const std::bad_alloc&) {
    night_ = std::move(full);  // remembered as wanting, and not tried again
    return nullptr;
  }
  const NightLayer::Step night = bandStep(kNightBandCount - 1);
  const LinearLight& linear = linearLight();
  const std::uint32_t nightLight = nightLightWeight();
  for (int y = 0; y < base->height(); ++y) {
    if (RenderCancelRequested()) return nullptr;  // unfinished: made again next time
    QRgb* out = full->pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
    std::copy_n(reinterpret_cast<const QRgb*>(base->constScanLine(y)), width, out);
    darkenRun(out, out, width, night);
    if (lit == nullptr) continue;
    const auto y1 = static_cast<std::size_t>(y) + 1;
    for (int i = lit->rowStart[y1 - 1]; i < lit->rowStart[y1]; ++i) {
      const NightLayer::LitPixel& l = lit->pixels[static_cast<std::size_t>(i)];
      out[l.x] = linear.lit(out[l.x], l, nightLight);
    }
  }
  night_ = std::move(full);
  return night_;
}

void NightLayer::draw(QImage& picture, NightStyle style, double sunDecDeg, double sunLonDeg, const QImage* lights,
                      const QImage* base, QRect mapBox) {
  if (style == NightStyle::None || picture.isNull() || RenderCancelRequested()) return;
  if (picture.format() != QImage::Format_RGB32) picture.convertTo(QImage::Format_RGB32);
  const int pictureWidth = picture.width();
  const int height = picture.height();
  if (style != NightStyle::Lights || lights == nullptr || lights->size() != picture.size() ||
      lights->depth() != 32 || pictureWidth > 65535) {
    lights = nullptr;
  }
  // From here on columns are the map's: picture column x is map column
  // x - bx, and rows alike; the map's columns and rows that show are
  // [vx0, vx1) and [vy0, vy1).
  if (mapBox.isEmpty()) mapBox = QRect(0, 0, pictureWidth, height);
  const int width = mapBox.width();
  const int bx = mapBox.x();
  const int by = mapBox.y();
  const int vx0 = std::max(0, -bx);
  const int vx1 = std::min(width, pictureWidth - bx);
  const int vy0 = std::max(0, -by);
  const int vy1 = std::min(mapBox.height(), height - by);
  prepare(width, mapBox.height());
  if (!share_) share_ = std::make_shared<NightShare>();
  // Held for the frame: another thread may replace the share's pieces.
  const std::shared_ptr<const NightShare::LitIndex> lit = lights != nullptr ? share_->lights(*lights) : nullptr;
  QImage convertedBase;
  if (base == &picture || (base != nullptr && base->size() != picture.size())) {
    base = nullptr;
  } else if (base != nullptr && base->format() != QImage::Format_RGB32) {
    convertedBase = base->convertToFormat(QImage::Format_RGB32);
    base = &convertedBase;
  }
  const std::shared_ptr<const NightShare::FullNight> fullNight = share_->night(base, lit.get());
  const QRgb* nightPixels = fullNight ? fullNight->pixels.data() : nullptr;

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
  // each row, each way, the day, each band and each blend are one run, found
  // by searching for the thresholds of sin h; a band's run is darkened by
  // its fixed factors, a blend's pixel by pixel from the table.
  const int xs = static_cast<int>(std::lround((sunLon + 180.0) * width / 360.0)) % width;
  const int eastLength = width / 2 + 1;
  const int westLength = width - eastLength;

  const LinearLight& linear = linearLight();
  const float low = lowSin_;
  const float scale = stepScale_;
  const Step* steps = steps_.data();
  const float* colC = colC_.data();
  const Step night = bandStep(kNightBandCount - 1);
  const std::uint32_t nightLight = nightLightWeight();
  const LitPixel* litPixels = lit ? lit->pixels.data() : nullptr;
  constexpr int kLitBucket = NightShare::LitIndex::kBucket;
  const std::uint64_t* lanes = stepLanes_.data();

  // Row pointers from one detach, so that two threads may draw rows.
  uchar* const bits = picture.bits();
  const qsizetype bytesPerLine = picture.bytesPerLine();

  // Where each threshold fell on the row above, each way: the next row's
  // are close by.
  using Bounds = std::array<std::array<int, kThresholds + 1>, 2>;

  // Rows [y0, y1), with the bounds of the row drawn last.
  const auto drawRows = [&](int y0, int y1, Bounds& previous) {
    for (int y = y0; y < y1; ++y) {
      if (RenderCancelRequested()) return;
      auto* pictureRow = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * bytesPerLine);
      // Read from the base when there is one, so that each pixel is written once.
      const QRgb* baseRow = base != nullptr ? reinterpret_cast<const QRgb*>(base->constScanLine(y)) : pictureRow;
      // Outside the map (the bands round a padded one): the base as it is.
      const int my = y - by;
      if (my < vy0 || my >= vy1 || vx0 >= vx1) {
        if (baseRow != pictureRow) std::copy(baseRow, baseRow + pictureWidth, pictureRow);
        continue;
      }
      if (baseRow != pictureRow && (bx > 0 || bx + width < pictureWidth)) {
        std::copy(baseRow, baseRow + bx + vx0, pictureRow);
        std::copy(baseRow + bx + vx1, baseRow + pictureWidth, pictureRow + bx + vx1);
      }
      // Indexed by map columns.
      QRgb* const row = pictureRow + bx;
      const QRgb* const src = baseRow + bx;
      const float a = rowA_[static_cast<std::size_t>(my)];
      const float b = rowB_[static_cast<std::size_t>(my)];
      const LitPixel* litBegin = lit ? litPixels + lit->rowStart[static_cast<std::size_t>(y)] : nullptr;
      const int* buckets = lit ? lit->bucketStart.data() + static_cast<std::ptrdiff_t>(y) * lit->buckets : nullptr;
      const LitPixel* litEnd = lit ? litPixels + lit->rowStart[static_cast<std::size_t>(y) + 1] : nullptr;

      const auto stepOf = [&](int x) -> const Step& {
        const float s = a + b * colC[x];
        return steps[std::clamp(static_cast<int>((s - low) * scale), 0, kSteps)];
      };
      const QRgb* nightRow =
          nightPixels != nullptr ? nightPixels + static_cast<std::ptrdiff_t>(y) * pictureWidth + bx : nullptr;
      const auto dayRun = [&](int x0, int x1) {
        if (src != row) std::copy(src + x0, src + x1, row + x0);
      };
      const auto nightRun = [&](int x0, int x1) {
        if (nightRow != nullptr) {
          std::copy(nightRow + x0, nightRow + x1, row + x0);
        } else {
          darkenRun(row + x0, src + x0, x1 - x0, night);
        }
      };
      const auto bandRun = [&](const Step& band) {
        return [&, band](int x0, int x1) { darkenRun(row + x0, src + x0, x1 - x0, band); };
      };
      const auto blendRun = [&](int x0, int x1) {
        int x = x0;
  #if defined(__SSE2__)
        // Four at a time, as below: sin h, its step (the float clamp gives
        // the same step as the integer one), the step's factors, and the
        // darkened pixel where sin h < 0, the base's elsewhere.
        const __m128 va = _mm_set1_ps(a);
        const __m128 vb = _mm_set1_ps(b);
        const __m128 zeroPs = _mm_setzero_ps();
        const __m128i zero = _mm_setzero_si128();
        const __m128i half = _mm_set1_epi16(128);
        for (; x + 4 <= x1; x += 4) {
          const __m128 s4 = _mm_add_ps(va, _mm_mul_ps(vb, _mm_loadu_ps(colC + x)));
          const __m128 t = _mm_mul_ps(_mm_sub_ps(s4, _mm_set1_ps(low)), _mm_set1_ps(scale));
          alignas(16) std::int32_t k[4];
          _mm_store_si128(reinterpret_cast<__m128i*>(k),
                          _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(t, zeroPs), _mm_set1_ps(static_cast<float>(kSteps)))));
          const __m128i f01 = _mm_set_epi64x(static_cast<long long>(lanes[k[1]]), static_cast<long long>(lanes[k[0]]));
          const __m128i f23 = _mm_set_epi64x(static_cast<long long>(lanes[k[3]]), static_cast<long long>(lanes[k[2]]));
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
          const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), f01), half), 8);
          const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), f23), half), 8);
          const __m128i night = _mm_castps_si128(_mm_cmplt_ps(s4, zeroPs));
          const __m128i out = _mm_or_si128(_mm_and_si128(night, _mm_packus_epi16(lo, hi)), _mm_andnot_si128(night, v));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), out);
        }
  #endif
        for (; x < x1; ++x) {
          // not by day, however close
          row[x] = a + b * colC[x] < 0.0f ? darken(src[x], stepOf(x)) : src[x];
        }
      };
      // Then the lights of the columns [x0, x1) that are not by day, each
      // weighed by the Sun's altitude at its pixel.
      // (The lights' columns are the picture's.)
      const auto addLights = [&](int x0, int x1) {
        if (litBegin == litEnd) return;
        const LitPixel* l = litPixels + buckets[(x0 + bx) / kLitBucket];
        while (l != litEnd && l->x < x0 + bx) ++l;
        for (; l != litEnd && l->x < x1 + bx; ++l) {
          const int x = l->x - bx;
          const float s = a + b * colC[x];
          if (s >= 0.0f) continue;
          const std::uint32_t w = s < low ? nightLight : lightWeight(stepOf(x));
          if (w != 0) row[x] = linear.lit(row[x], *l, w);
        }
      };
      // Runs of map columns cut to those that show.
      const auto shown = [&](auto&& f) {
        return [&f, vx0, vx1](int x0, int x1) {
          x0 = std::max(x0, vx0);
          x1 = std::min(x1, vx1);
          if (x0 < x1) f(x0, x1);
        };
      };

      if (a - b >= 0.0f) {  // the whole row by day
        dayRun(vx0, vx1);
        continue;
      }
      if (a + b < low) {  // the whole row in the night
        nightRun(vx0, vx1);
        if (nightRow == nullptr) addLights(vx0, vx1);
        continue;
      }
      const auto east = [&](int k) {
        const int x = xs + k;
        return a + b * colC[x < width ? x : x - width];
      };
      const auto west = [&](int k) {
        const int x = xs - 1 - k;
        return a + b * colC[x >= 0 ? x : x + width];
      };
      // The columns from dusk eastwards round to dawn westwards.
      const auto& eastBounds = previous[0];
      const auto& westBounds = previous[1];
      for (const bool eastwards : {true, false}) {
        const int n = eastwards ? eastLength : westLength;
        // bounds[j + 1]: where sin h first falls below thresholds_[j].
        std::array<int, kThresholds + 1>& bounds = previous[eastwards ? 0 : 1];
        for (std::size_t j = 0; j < kThresholds; ++j) {
          const float t = thresholds_[j];
          bounds[j + 1] = eastwards ? firstBelowNear(bounds[j], n, bounds[j + 1], t, east)
                                    : firstBelowNear(bounds[j], n, bounds[j + 1], t, west);
        }
        // Runs [k0, k1) of this way as columns.
        const auto columns = [&](int k0, int k1, auto&& f) {
          if (eastwards) {
            forColumns(xs + k0, xs + k1, width, shown(f));
          } else {
            forColumns(xs - k1, xs - k0, width, shown(f));
          }
        };
        columns(0, bounds[1], dayRun);
        for (int band = 1; band < kNightBandCount; ++band) {
          const auto j = static_cast<std::size_t>(2 * band - 1);
          columns(bounds[j], bounds[j + 1], blendRun);
          const int end = band + 1 < kNightBandCount ? bounds[j + 2] : n;
          if (band + 1 < kNightBandCount) {
            columns(bounds[j + 1], end, bandRun(bandSteps_[static_cast<std::size_t>(band)]));
          } else {
            columns(bounds[j + 1], end, nightRun);
          }
        }
      }
      if (litBegin == litEnd) continue;
      if (nightRow == nullptr) {
        forColumns(xs + eastBounds[1], xs + width - westBounds[1], width, shown(addLights));
      } else {  // the night's own lights came with its pixels; twilight's remain
        forColumns(xs + eastBounds[1], xs + eastBounds[kThresholds], width, shown(addLights));
        forColumns(xs - westBounds[kThresholds], xs - westBounds[1], width, shown(addLights));
      }
    }
  };

  // Rows cost unevenly (a hemisphere may be all day), so each thread takes
  // the next share as it comes free.
  const int shares = (height + kRowsPerShare - 1) / kRowsPerShare;
  if (helper_ && shares >= 4) {
    std::atomic<int> next{0};
    helper_->run([&] {
      Bounds previous{};
      for (int k = next.fetch_add(1, std::memory_order_relaxed); k < shares;
           k = next.fetch_add(1, std::memory_order_relaxed)) {
        drawRows(k * kRowsPerShare, std::min(height, (k + 1) * kRowsPerShare), previous);
      }
    });
  } else {
    Bounds previous{};
    drawRows(0, height, previous);
  }
}

void NightLayer::share(std::shared_ptr<NightShare> share) { share_ = std::move(share); }

void NightLayer::setHelperThread(bool on) {
  if (on && !helper_) {
    helper_ = std::make_unique<Helper>();
  } else if (!on) {
    helper_.reset();
  }
}

NightLayer::NightLayer() = default;
NightLayer::~NightLayer() = default;

}  // namespace orbelia
