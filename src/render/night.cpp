#include "render/night.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <atomic>

#include "render/cancel.h"
#include "render/night_helper.h"
#include "render/night_internal.h"

namespace orbelia {

using namespace night_internal;

double NightDepth(double altitudeDeg) {
  if (!(altitudeDeg < 0.0)) return 0.0;
  // Steepest at sunset, where the light fails fastest, and flat where it
  // meets the night, so that no edge shows at either end.
  const double u = std::min(1.0, altitudeDeg / kTwilightEdgesDeg.back());
  return 1.0 - std::pow(1.0 - u, 1.5);
}

QRgb ShadePixel(QRgb day, double altitudeDeg) {
  return towardsNight(day, nightLevels()(day), fixed256(NightDepth(altitudeDeg)));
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
  if (!steps_.empty()) return;

  // The table does not depend on the size: it is made once.
  lowSin_ = static_cast<float>(std::sin(kTwilightEdgesDeg.back() * kDegToRad));
  stepScale_ = static_cast<float>(kSteps / -static_cast<double>(lowSin_));
  steps_.resize(kSteps + 1);
  for (int i = 0; i < kSteps; ++i) {
    const double s = lowSin_ + (i + 0.5) / stepScale_;
    steps_[static_cast<std::size_t>(i)] = stepAt(std::asin(s) / kDegToRad);
  }
  steps_[kSteps] = steps_[kSteps - 1];
  depthLanes_.resize(steps_.size());
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    const std::uint64_t d = steps_[i].depth;
    depthLanes_[i] = d | d << 16 | d << 32;
  }
}

std::size_t NightLayer::unturned(std::size_t x) const {
  const std::size_t u = x + static_cast<std::size_t>(columnShift_);
  return u < static_cast<std::size_t>(width_) ? u : u - static_cast<std::size_t>(width_);
}

void NightLayer::placeSun(double sunDecDeg, double sunLonDeg, int columnShift) {
  columnShift_ = width_ > 0 ? ((columnShift % width_) + width_) % width_ : 0;
  sinDec_ = std::sin(sunDecDeg * kDegToRad);
  cosDec_ = std::cos(sunDecDeg * kDegToRad);
  const double sunLon = std::remainder(sunLonDeg, 360.0);  // [-180, 180]
  sinSunLon_ = std::sin(sunLon * kDegToRad);
  cosSunLon_ = std::cos(sunLon * kDegToRad);
  for (std::size_t y = 0; y < rowA_.size(); ++y) {
    rowA_[y] = static_cast<float>(sinLat_[y] * sinDec_);
    rowB_[y] = static_cast<float>(cosLat_[y] * cosDec_);
  }
  // cos(lon - sunLon) by the angle-difference rule.
  for (std::size_t x = 0; x < colC_.size(); ++x) {
    const std::size_t u = unturned(x);
    colC_[x] = static_cast<float>(cosLon_[u] * cosSunLon_ + sinLon_[u] * sinSunLon_);
  }
  sunColumn_ = static_cast<int>(std::lround((sunLon + 180.0) * width_ / 360.0)) % width_;
  sunColumn_ = (sunColumn_ - columnShift_ + width_) % width_;
}

void NightLayer::draw(QImage& picture, NightStyle style, double sunDecDeg, double sunLonDeg, const QImage* lights,
                      const QImage* base, QRect mapBox, int columnShift) {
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
  base = usableBase(picture, base, convertedBase);
  const std::shared_ptr<const NightShare::FullNight> fullNight = share_->night(base, lit.get());
  const QRgb* nightPixels = fullNight ? fullNight->pixels.data() : nullptr;
  placeSun(sunDecDeg, sunLonDeg, columnShift);

  // From the column under the Sun, cos(lon - sunLon) falls both ways until
  // the opposite meridian: eastwards over columns xs ... xs + width / 2,
  // westwards over xs - 1 ... xs + width / 2 + 1 (round the picture). So on
  // each row, each way, the day, the twilight and the night are one run
  // each, found by searching for where sin h falls below 0 and below the
  // end of astronomical twilight; the twilight is drawn towards the night
  // pixel by pixel from the table.
  const int xs = sunColumn_;
  const int eastLength = width / 2 + 1;
  const int westLength = width - eastLength;
  const std::array<float, kThresholds> thresholds = {0.0f, lowSin_};

  const LinearLight& linear = linearLight();
  const float low = lowSin_;
  const float scale = stepScale_;
  const Step* steps = steps_.data();
  const float* colC = colC_.data();
  const std::uint32_t nightLight = nightLightWeight();
  const LitPixel* litPixels = lit ? lit->pixels.data() : nullptr;
  const QRgb* nightLit = fullNight && lit ? fullNight->lit.data() : nullptr;  // with nightPixels and lights
  constexpr int kLitBucket = NightShare::LitIndex::kBucket;
  const std::uint64_t* lanes = depthLanes_.data();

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
      // The first of the row's lit pixels at or past map column x0 (the
      // lights' columns are the picture's).
      const auto firstLit = [&](int x0) {
        const LitPixel* l = litPixels + buckets[(x0 + bx) / kLitBucket];
        while (l != litEnd && l->x < x0 + bx) ++l;
        return l;
      };
      const auto nightFill = [&](int x0, int x1) {
        if (nightRow != nullptr) {
          std::copy(nightRow + x0, nightRow + x1, row + x0);
          if (litBegin == litEnd) return;
          for (const LitPixel* l = firstLit(x0); l != litEnd && l->x < x1 + bx; ++l) {
            row[l->x - bx] = nightLit[l - litPixels];
          }
        } else {
          nightRun(row + x0, src + x0, x1 - x0);
        }
      };
      const auto twilightRun = [&](int x0, int x1) {
        // A piece at a time: its full night (without the lights, which
        // come by their own weight), then each pixel drawn towards it.
        constexpr int kPiece = 64;
        std::array<QRgb, kPiece> piece;
        for (int p0 = x0; p0 < x1; p0 += kPiece) {
          const int p1 = std::min(x1, p0 + kPiece);
          const QRgb* night = piece.data();
          if (nightRow != nullptr) {
            night = nightRow + p0;
          } else {
            nightRun(piece.data(), src + p0, p1 - p0);
          }
          int x = p0;
#if defined(__SSE2__)
          // Four at a time, as below: sin h, its step (the float clamp
          // gives the same step as the integer one), the step's depth, and
          // day - (day - night) depth where sin h < 0, the day elsewhere.
          const __m128 va = _mm_set1_ps(a);
          const __m128 vb = _mm_set1_ps(b);
          const __m128 zeroPs = _mm_setzero_ps();
          const __m128i zero = _mm_setzero_si128();
          const __m128i half = _mm_set1_epi16(128);
          for (; x + 4 <= p1; x += 4) {
            const __m128 s4 = _mm_add_ps(va, _mm_mul_ps(vb, _mm_loadu_ps(colC + x)));
            const __m128 t = _mm_mul_ps(_mm_sub_ps(s4, _mm_set1_ps(low)), _mm_set1_ps(scale));
            const __m128 top = _mm_set1_ps(static_cast<float>(kSteps));
            alignas(16) std::int32_t k[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(k), _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(t, zeroPs), top)));
            const auto lane = [&](int i) { return static_cast<long long>(lanes[k[i]]); };
            const __m128i d01 = _mm_set_epi64x(lane(1), lane(0));
            const __m128i d23 = _mm_set_epi64x(lane(3), lane(2));
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(night + (x - p0)));
            const auto towards = [&](__m128i day, __m128i dark, __m128i depth) {
              const __m128i fall = _mm_mullo_epi16(_mm_sub_epi16(day, dark), depth);  // < 65280
              return _mm_sub_epi16(day, _mm_srli_epi16(_mm_add_epi16(fall, half), 8));
            };
            const __m128i lo = towards(_mm_unpacklo_epi8(v, zero), _mm_unpacklo_epi8(n, zero), d01);
            const __m128i hi = towards(_mm_unpackhi_epi8(v, zero), _mm_unpackhi_epi8(n, zero), d23);
            const __m128i dark = _mm_castps_si128(_mm_cmplt_ps(s4, zeroPs));
            const __m128i out = _mm_or_si128(_mm_and_si128(dark, _mm_packus_epi16(lo, hi)), _mm_andnot_si128(dark, v));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), out);
          }
#endif
          for (; x < p1; ++x) {
            // not by day, however close
            row[x] = a + b * colC[x] < 0.0f ? towardsNight(src[x], night[x - p0], stepOf(x).depth)
                                            : src[x];
          }
        }
      };
      // Then the lights of the columns [x0, x1) that are not by day, each
      // weighed by the Sun's altitude at its pixel.
      const auto addLights = [&](int x0, int x1) {
        if (litBegin == litEnd) return;
        for (const LitPixel* l = firstLit(x0); l != litEnd && l->x < x1 + bx; ++l) {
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
        nightFill(vx0, vx1);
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
        // bounds[j + 1]: where sin h first falls below thresholds[j].
        std::array<int, kThresholds + 1>& bounds = previous[eastwards ? 0 : 1];
        for (std::size_t j = 0; j < kThresholds; ++j) {
          const float t = thresholds[j];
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
        columns(bounds[1], bounds[2], twilightRun);
        columns(bounds[2], n, nightFill);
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