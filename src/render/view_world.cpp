#include <QRgb>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <numbers>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/assets.h"
#include "render/cancel.h"
#include "render/huge_pages.h"
#include "render/image_codecs.h"
#include "render/picture_memory.h"
#include "render/resample.h"
#include "render/view_base.h"

// The world pictures sampled through a view: the sources' levels, the
// points' places on them, and the bilinear taps.

namespace orbelia {
namespace {

constexpr double kPi = std::numbers::pi;

// The level read is the coarsest with at least this share of the view's
// pixels per radian at its centre.
constexpr double kFinestShare = 0.6;

// atan2 to about 1e-5 radians (a hundredth of a pixel at 3840 x 2160):
// a short odd polynomial on [0, 1] and the octant's symmetries. Several
// times quicker than the library's, which matters once per pixel a frame.
inline float fastAtan2(float y, float x) {
  const float ax = std::fabs(x);
  const float ay = std::fabs(y);
  const float most = std::max(ax, ay);
  const float a = most > 0.0f ? std::min(ax, ay) / most : 0.0f;
  const float s = a * a;
  float r = a * (0.9998660f + s * (-0.3302995f + s * (0.1801410f + s * (-0.0851330f + s * 0.0208351f))));
  if (ay > ax) r = 1.57079637f - r;
  if (x < 0.0f) r = 3.14159274f - r;
  return y < 0.0f ? -r : r;
}

// One level of a world picture, each texel stored with the one below it
// (the last row with itself), so that a bilinear sample reads two
// neighbouring 8-byte words: one cache line, where the rows apart would
// take two, 8 KB apart, which the caches hold poorly.
struct Level {
  int width = 0;
  int height = 0;
  // Row y: (texel (x, y + 1) << 32) | texel (x, y). An RGB64 picture holds
  // them, in large pages where the system allows.
  QImage store;
  const std::uint64_t* pairs = nullptr;

  explicit Level(const QImage& image) : width(image.width()), height(image.height()) {
    store = NewPicture(image.size(), QImage::Format_RGBX64);
    AskForHugePages(store);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      const auto* below = reinterpret_cast<const QRgb*>(image.constScanLine(std::min(y + 1, height - 1)));
      auto* out = reinterpret_cast<std::uint64_t*>(store.scanLine(y));
      for (int x = 0; x < width; ++x) out[x] = static_cast<std::uint64_t>(below[x]) << 32 | row[x];
    }
    pairs = reinterpret_cast<const std::uint64_t*>(store.constBits());
  }

  QImage image() const {
    QImage out = NewPicture(QSize(width, height));
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
      const std::uint64_t* in = pairs + static_cast<std::ptrdiff_t>(y) * width;
      for (int x = 0; x < width; ++x) row[x] = static_cast<QRgb>(in[x]);
    }
    return out;
  }
};

// A source picture and its halvings, in linear light on the map's own
// grid, made as far as they are asked for and kept for the program's run.
class Mips {
 public:
  explicit Mips(const QString& source) : source_(source) { levels_.reserve(kMostLevels); }

  // Level L (the source halved L times, or as far as it goes), or null
  // when the source does not decode.
  const Level* level(int wanted) {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (levels_.empty()) {
      QImage decoded;
      try {
        decoded = DecodeJpeg(BuiltinJpeg(source_));
      } catch (const ImageError&) {
        return nullptr;
      }
      if (decoded.isNull()) return nullptr;
      if (decoded.format() != QImage::Format_RGB32) decoded.convertTo(QImage::Format_RGB32);
      RequirePixels(decoded);
      levels_.emplace_back(decoded);
    }
    while (static_cast<int>(levels_.size()) <= wanted) {
      const Level& last = levels_.back();
      if (last.width < 4 || last.height < 4 || levels_.size() == kMostLevels) break;
      QImage half = ResampleLinearLight(last.image(), last.width / 2, last.height / 2, PixelGrid::MapCentres);
      if (half.format() != QImage::Format_RGB32) half.convertTo(QImage::Format_RGB32);
      RequirePixels(half);
      levels_.emplace_back(half);
    }
    return &levels_[static_cast<std::size_t>(std::min<int>(wanted, static_cast<int>(levels_.size()) - 1))];
  }

 private:
  static constexpr std::size_t kMostLevels = 8;
  QString source_;
  std::mutex mutex_;
  std::vector<Level> levels_;  // reserved, so that a level handed out never moves
};

Mips& mipsOf(const QString& source) {
  static std::mutex mutex;
  static std::map<QString, std::unique_ptr<Mips>> all;
  const std::lock_guard<std::mutex> hold(mutex);
  std::unique_ptr<Mips>& m = all[source];
  if (!m) m = std::make_unique<Mips>(source);
  return *m;
}

// Bilinear between four pixels by weights out of 256, two channels at a time.
inline QRgb mix2(QRgb p, QRgb q, std::uint32_t f) {
  const std::uint32_t g = 256u - f;
  const std::uint32_t rb = (((p & 0xFF00FFu) * g + (q & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
  const std::uint32_t ag = ((((p >> 8) & 0xFF00FFu) * g + ((q >> 8) & 0xFF00FFu) * f)) & 0xFF00FF00u;
  return rb | ag;
}

inline QRgb darken(QRgb p, std::uint32_t cover) {
  const std::uint32_t c = cover + (cover >> 7);  // 255 -> 256
  const std::uint32_t rb = (((p & 0xFF00FFu) * c) >> 8) & 0xFF00FFu;
  const std::uint32_t g = (((p & 0x00FF00u) * c) >> 8) & 0x00FF00u;
  return 0xFF000000u | rb | g;
}

using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));

F4 splat(float v) { return F4{v, v, v, v}; }

inline F4 select(I4 mask, F4 a, F4 b) {
  I4 ai;
  I4 bi;
  std::memcpy(&ai, &a, sizeof ai);
  std::memcpy(&bi, &b, sizeof bi);
  const I4 r = (ai & mask) | (bi & ~mask);
  F4 out;
  std::memcpy(&out, &r, sizeof out);
  return out;
}

F4 absolute(F4 v) { return select(v < 0.0f, -v, v); }

// fastAtan2 four at a time.
inline __attribute__((always_inline)) F4 atan2x4(F4 y, F4 x) {
  const F4 ax = absolute(x);
  const F4 ay = absolute(y);
  const I4 steep = ay > ax;
  const F4 most = select(steep, ay, ax);
  const F4 least = select(steep, ax, ay);
  const F4 a = least / select(most > 0.0f, most, splat(1.0f));
  const F4 s = a * a;
  F4 r = a * (0.9998660f + s * (-0.3302995f + s * (0.1801410f + s * (-0.0851330f + s * 0.0208351f))));
  r = select(steep, 1.57079637f - r, r);
  r = select(x < 0.0f, 3.14159274f - r, r);
  return select(y < 0.0f, -r, r);
}

inline F4 sqrtx4(F4 v) {
#if defined(__SSE2__)
  __m128 r;
  std::memcpy(&r, &v, sizeof r);
  r = _mm_sqrt_ps(r);  // correctly rounded, as std::sqrt
  F4 out;
  std::memcpy(&out, &r, sizeof out);
  return out;
#else
  F4 out;
  for (int i = 0; i < 4; ++i) out[i] = std::sqrt(v[i]);
  return out;
#endif
}

// Where pixels show on a world picture, as fractions of its width (from
// longitude -180) and height (from the north pole), for n vectors.
void textureCoords(const std::array<float, 9>& m, const float* vx, const float* vy, const float* vz, int n, float* u,
                   float* v) {
  constexpr float kTurn = static_cast<float>(1.0 / (2.0 * kPi));
  constexpr float kHalf = static_cast<float>(1.0 / kPi);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    F4 x;
    F4 y;
    F4 z;
    std::memcpy(&x, vx + i, sizeof x);
    std::memcpy(&y, vy + i, sizeof y);
    std::memcpy(&z, vz + i, sizeof z);
    const F4 ex = m[0] * x + m[1] * y + m[2] * z;
    const F4 ey = m[3] * x + m[4] * y + m[5] * z;
    const F4 ez = m[6] * x + m[7] * y + m[8] * z;
    const F4 lon = atan2x4(ey, ex);
    const F4 lat = atan2x4(ez, sqrtx4(ex * ex + ey * ey));
    const F4 uu = lon * kTurn + 0.5f;
    const F4 vv = 0.5f - lat * kHalf;
    std::memcpy(u + i, &uu, sizeof uu);
    std::memcpy(v + i, &vv, sizeof vv);
  }
  for (; i < n; ++i) {
    const float ex = m[0] * vx[i] + m[1] * vy[i] + m[2] * vz[i];
    const float ey = m[3] * vx[i] + m[4] * vy[i] + m[5] * vz[i];
    const float ez = m[6] * vx[i] + m[7] * vy[i] + m[8] * vz[i];
    u[i] = fastAtan2(ey, ex) * kTurn + 0.5f;
    v[i] = 0.5f - fastAtan2(ez, std::sqrt(ex * ex + ey * ey)) * kHalf;
  }
}

// One world picture's level, and how to sample it bilinearly on the map's
// grid: texel x is centred on longitude -180 + 360 x / width, row y on
// latitude 90 - 180 y / height; longitude wraps round, latitude stops at
// the poles.
struct Texture {
  const std::uint64_t* pairs = nullptr;
  int width = 0;
  int height = 0;
  float fw = 0;
  float fh = 0;

  explicit Texture(const Level* level) {
    if (level == nullptr) return;
    pairs = level->pairs;
    width = level->width;
    height = level->height;
    fw = static_cast<float>(width);
    fh = static_cast<float>(height);
  }

  // The taps of n places (u, v: fractions of the width from longitude
  // -180 and of the height from the north pole): the left and right pair
  // of each and the weights of the right and lower texels, out of 256.
  void taps(const float* u, const float* v, int n, std::int32_t* left, std::int32_t* right, std::int32_t* fx,
            std::int32_t* fy) const {
    const I4 w4 = {width, width, width, width};
    const I4 lastRow = {height - 1, height - 1, height - 1, height - 1};
    const I4 full = {256, 256, 256, 256};
    const I4 none = {0, 0, 0, 0};
    const auto pick = [](I4 mask, I4 a, I4 b) { return (mask & a) | (~mask & b); };
    for (int i = 0; i < n; i += 4) {
      F4 uu;
      F4 vv;
      std::memcpy(&uu, u + i, sizeof uu);
      std::memcpy(&vv, v + i, sizeof vv);
      const F4 x = uu * fw;  // >= 0
      F4 y = vv * fh;
      y = select(y < 0.0f, splat(0.0f), y);
      I4 tx = __builtin_convertvector(x, I4);
      const I4 wx = __builtin_convertvector((x - __builtin_convertvector(tx, F4)) * 256.0f, I4);
      I4 ty = __builtin_convertvector(y, I4);
      ty = pick(ty > lastRow, lastRow, ty);
      I4 wy = __builtin_convertvector((y - __builtin_convertvector(ty, F4)) * 256.0f, I4);
      wy = pick(wy > full, full, wy);
      tx = pick(tx >= w4, tx - w4, tx);
      I4 tx1 = tx + 1;
      tx1 = pick(tx1 >= w4, none, tx1);
      const I4 start = ty * w4;
      const I4 l = start + tx;
      const I4 r = start + tx1;
      std::memcpy(left + i, &l, sizeof l);
      std::memcpy(right + i, &r, sizeof r);
      std::memcpy(fx + i, &wx, sizeof wx);
      std::memcpy(fy + i, &wy, sizeof wy);
    }
  }

  // The texel at taps (left, right, fx, fy): across, then down.
  QRgb at(std::int32_t left, std::int32_t right, std::int32_t fx, std::int32_t fy) const {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i l = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pairs + left)), zero);
    const __m128i r = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pairs + right)), zero);
    // Each 16-bit lane at most 255 x 256: no carry out of it.
    const __m128i across = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(l, _mm_set1_epi16(static_cast<short>(256 - fx))),
                      _mm_mullo_epi16(r, _mm_set1_epi16(static_cast<short>(fx)))),
        8);
    const __m128i down = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(across, _mm_set1_epi16(static_cast<short>(256 - fy))),
                      _mm_mullo_epi16(_mm_srli_si128(across, 8), _mm_set1_epi16(static_cast<short>(fy)))),
        8);
    return static_cast<QRgb>(_mm_cvtsi128_si32(_mm_packus_epi16(down, down)));
#else
    const std::uint64_t a = pairs[left];
    const std::uint64_t b = pairs[right];
    const auto wx = static_cast<std::uint32_t>(fx);
    return mix2(mix2(static_cast<QRgb>(a), static_cast<QRgb>(b), wx),
                mix2(static_cast<QRgb>(a >> 32), static_cast<QRgb>(b >> 32), wx), static_cast<std::uint32_t>(fy));
#endif
  }
};

}  // namespace

void ViewWorlds(const MapProjection& view, int threads, QImage* base, QImage* lights) {
  const int w = view.widthPx();
  const int h = view.heightPx();
  const std::shared_ptr<const ViewRows> rows = ViewRows::of(view.kind(), w, h);
  // The coarsest level with at least kFinestShare of the view's pixels at
  // its centre: where the view shrinks the map, the average of the pixels
  // it covers. A little enlargement at the centre does not show beside the
  // rim's foreshortening, and a smaller level is much quicker to read.
  const auto levelOf = [&](const QString& source) -> const Level* {
    Mips& mips = mipsOf(source);
    const Level* top = mips.level(0);
    if (top == nullptr) return nullptr;
    int level = 0;
    while (level < 4 && (top->width >> (level + 1)) / (2 * kPi) >= kFinestShare * rows->pixelsPerRadian()) ++level;
    return mips.level(level);
  };
  const auto prepare = [&](QImage* picture, const QString& source) {
    if (picture == nullptr) return Texture(nullptr);
    const Level* level = levelOf(source);
    if (level == nullptr) {
      *picture = QImage();
      return Texture(nullptr);
    }
    if (picture->size() != QSize(w, h) || picture->format() != QImage::Format_RGB32) {
      *picture = QImage();
      *picture = NewPicture(QSize(w, h));
      AskForHugePages(*picture);
    }
    picture->detach();
    RequirePixels(*picture);
    return Texture(level);
  };
  const Texture day = prepare(base, QStringLiteral("earth-source"));
  const Texture night = prepare(lights, QStringLiteral("night-source"));
  const ViewRotation rot = ViewRotation::of(view);
  std::array<float, 9> m{};
  for (std::size_t i = 0; i < 9; ++i) m[i] = static_cast<float>(rot.m[i]);
  uchar* const dayBits = day.pairs != nullptr ? base->bits() : nullptr;
  const qsizetype dayBpl = day.pairs != nullptr ? base->bytesPerLine() : 0;
  uchar* const nightBits = night.pairs != nullptr ? lights->bits() : nullptr;
  const qsizetype nightBpl = night.pairs != nullptr ? lights->bytesPerLine() : 0;

  const bool sameGrid = day.width == night.width && day.height == night.height;
  struct Taps {
    std::vector<std::int32_t> left, right, fx, fy;
    void fit(std::size_t n) {
      if (left.size() >= n) return;
      left.resize(n);
      right.resize(n);
      fx.resize(n);
      fy.resize(n);
    }
  };
  const auto drawRow = [w](uchar* bits, qsizetype bpl, int y, const ViewRow& r, const Texture& t, const Taps& k) {
    auto* out = reinterpret_cast<QRgb*>(bits + y * bpl);
    std::fill(out, out + r.x0, qRgb(0, 0, 0));
    std::fill(out + r.x0 + r.count, out + w, qRgb(0, 0, 0));
    QRgb* o = out + r.x0;
    for (int i = 0; i < r.count; ++i) {
      const auto j = static_cast<std::size_t>(i);
      const QRgb p = t.at(k.left[j], k.right[j], k.fx[j], k.fy[j]);
      o[i] = r.cover[i] == 255 ? (p | 0xFF000000u) : darken(p, r.cover[i]);
    }
  };
  const auto drawRows = [&](int y0, int y1) {
    ViewRows::Scratch scratch;
    // Room for whole groups of four past the row's end.
    const std::size_t room = static_cast<std::size_t>(w) + 8;
    std::vector<float> u(room, 0.0f);
    std::vector<float> v(room, 0.0f);
    Taps dayTaps;
    Taps nightTaps;
    dayTaps.fit(room);
    nightTaps.fit(room);
    for (int y = y0; y < y1; ++y) {
      if (RenderCancelRequested()) return;
      const ViewRow r = rows->row(y, scratch);
      textureCoords(m, r.vx, r.vy, r.vz, r.count, u.data(), v.data());
      if (dayBits != nullptr) {
        day.taps(u.data(), v.data(), r.count, dayTaps.left.data(), dayTaps.right.data(), dayTaps.fx.data(),
                 dayTaps.fy.data());
        drawRow(dayBits, dayBpl, y, r, day, dayTaps);
      }
      if (nightBits != nullptr) {
        const Taps* k = &dayTaps;
        if (dayBits == nullptr || !sameGrid) {
          night.taps(u.data(), v.data(), r.count, nightTaps.left.data(), nightTaps.right.data(), nightTaps.fx.data(),
                     nightTaps.fy.data());
          k = &nightTaps;
        }
        drawRow(nightBits, nightBpl, y, r, night, *k);
      }
    }
  };
  threads = std::clamp(threads, 1, 16);
  if (threads == 1 || h < 64) {
    drawRows(0, h);
    return;
  }
  std::vector<std::thread> helpers;
  const int share = (h + threads - 1) / threads;
  for (int t = 1; t < threads; ++t) {
    const int y0 = std::min(h, t * share);
    const int y1 = std::min(h, (t + 1) * share);
    try {
      helpers.emplace_back(drawRows, y0, y1);
    } catch (const std::system_error&) {
      drawRows(y0, y1);
    }
  }
  drawRows(0, std::min(h, share));
  for (std::thread& t : helpers) t.join();
}

}  // namespace orbelia
