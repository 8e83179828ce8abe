#include "render/eclipse_layer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

#include "render/canvas.h"
#include "render/geo_painter.h"
#include "render/map.h"
#include "render/view_base.h"

namespace orbelia {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
// How much of the light the penumbra takes away where the Sun is all but
// covered; the core's own colours over most of the ground.
constexpr float kPenumbraDark = 0.7f;
constexpr QRgb kUmbraColor = qRgb(12, 10, 28);
constexpr QRgb kAntumbraColor = qRgb(70, 36, 8);
constexpr std::uint32_t kCoreWeight = 240;  // of 256
constexpr QRgb kContourColor = qRgb(255, 214, 120);
constexpr std::uint32_t kContourWeight = 150;
constexpr int kContourBands = 5;  // contours at each fifth
constexpr QRgb kPathColor = qRgb(225, 30, 30);
constexpr QRgb kMoonUpColor = qRgb(255, 150, 60);

QRgb blend(QRgb under, QRgb over, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  return qRgb(static_cast<int>((qRed(under) * v + qRed(over) * w) >> 8),
              static_cast<int>((qGreen(under) * v + qGreen(over) * w) >> 8),
              static_cast<int>((qBlue(under) * v + qBlue(over) * w) >> 8));
}

// Red and blue at once, then green; keep out of 256.
QRgb darken(QRgb p, std::uint32_t keep) {
  const std::uint32_t rb = (((p & 0xFF00FFu) * keep) >> 8) & 0xFF00FFu;
  const std::uint32_t g = (((p & 0x00FF00u) * keep) >> 8) & 0x00FF00u;
  return 0xFF000000u | rb | g;
}

// The rows of a view in blocks of kBlockPx pixels, each with the box that
// its points' vectors (the view's frame) lie in, so that a frame skips the
// blocks that its penumbra's cap cannot reach without reading their points.
// One for each kind and size of view.
constexpr int kBlockPx = 64;

class RowBlocks {
 public:
  explicit RowBlocks(const ViewRows& rows) : first_(static_cast<std::size_t>(rows.height()) + 1, 0) {
    ViewRows::Scratch scratch;
    for (int y = 0; y < rows.height(); ++y) {
      const ViewRow r = rows.row(y, scratch);
      for (int b = 0; b < r.count; b += kBlockPx) {
        std::array<float, 6> box{2, 2, 2, -2, -2, -2};
        for (int i = b; i < std::min(r.count, b + kBlockPx); ++i) {
          const float v[3] = {r.vx[i], r.vy[i], r.vz[i]};
          for (std::size_t k = 0; k < 3; ++k) {
            box[k] = std::min(box[k], v[k]);
            box[k + 3] = std::max(box[k + 3], v[k]);
          }
        }
        boxes_.push_back(box);
      }
      first_[static_cast<std::size_t>(y) + 1] = boxes_.size();
    }
  }

  static std::shared_ptr<const RowBlocks> of(const ViewRows& rows) {
    struct Kept {
      ProjectionKind kind;
      int width, height;
      std::shared_ptr<const RowBlocks> blocks;
    };
    static std::mutex mutex;
    static std::vector<Kept> kept;
    const std::lock_guard<std::mutex> hold(mutex);
    for (const Kept& k : kept) {
      if (k.kind == rows.kind() && k.width == rows.width() && k.height == rows.height()) return k.blocks;
    }
    if (kept.size() >= 4) kept.erase(kept.begin());
    kept.push_back({rows.kind(), rows.width(), rows.height(), std::make_shared<const RowBlocks>(rows)});
    return kept.back().blocks;
  }

  // Flags the blocks of row y whose box reaches into the cap (axis c,
  // cosine capCos); false when none does.
  bool live(int y, const float* c, float capCos, std::vector<std::uint8_t>& out) const {
    const std::size_t from = first_[static_cast<std::size_t>(y)];
    const std::size_t to = first_[static_cast<std::size_t>(y) + 1];
    out.resize(to - from);
    bool any = false;
    for (std::size_t b = from; b < to; ++b) {
      const std::array<float, 6>& box = boxes_[b];
      float most = 0.0f;  // the largest dot product with c over the box
      for (std::size_t k = 0; k < 3; ++k) most += std::max(c[k] * box[k], c[k] * box[k + 3]);
      const bool in = most > capCos - 1e-5f;
      out[b - from] = in ? 1 : 0;
      any = any || in;
    }
    return any;
  }

 private:
  std::vector<std::size_t> first_;  // each row's first block; the last, the end
  std::vector<std::array<float, 6>> boxes_;  // least x, y, z, then most
};

// Paints one row of the shadow from its points' unit vectors (Earth
// frame); band holds the contour band of the row above and gets this one's.
class RowPainter {
 public:
  // turn: row-major, from the frame of the points given to the Earth's.
  RowPainter(const precise::ShadowField& field, const std::array<double, 9>& turn) : field_(field) {
    for (std::size_t i = 0; i < 9; ++i) turn_[i] = static_cast<float>(turn[i]);
    // The penumbra's side in the points' own frame: the transpose.
    const float* c = field.capAxis();
    for (std::size_t i = 0; i < 3; ++i) cap_[i] = turn_[i] * c[0] + turn_[3 + i] * c[1] + turn_[6 + i] * c[2];
  }

  // live: a flag for each block of RowBlocks::kBlock pixels, false where
  // none can be in the penumbra.
  void paint(QRgb* row, int x0, int count, const float* vx, const float* vy, const float* vz, int* band,
             const int* bandAbove, const std::uint8_t* live) {
    live_ = live;
    paintBy(row, x0, count, band, bandAbove, [&](int i, float& x, float& y, float& z) {
      x = vx[i];
      y = vy[i];
      z = vz[i];
    });
    live_ = nullptr;
  }

  // The penumbra's cap in the points' frame.
  const float* cap() const { return cap_; }

  // The same with the point of pixel i from point(i, x, y, z), asked for
  // only where the covered fraction is worked out.
  template <typename Point>
  void paintBy(QRgb* row, int x0, int count, int* band, const int* bandAbove, Point&& point) {
    // Both are zero between rows: a row sets and clears only its shadow's.
    cover_.resize(static_cast<std::size_t>(std::max(count, 0)));
    core_.resize(cover_.size());
    const float* c = cap_;
    const float* m = turn_.data();
    const float capCos = field_.capCos();
    // The pixels from first to last hold the row's shadow.
    int first = count;
    int last = -1;
    const auto at = [&](int i) {
      int core = 0;
      float o = 0.0f;
      float vx = 0, vy = 0, vz = 0;
      point(i, vx, vy, vz);
      if (vx * c[0] + vy * c[1] + vz * c[2] > capCos) {
        o = field_.at(m[0] * vx + m[1] * vy + m[2] * vz, m[3] * vx + m[4] * vy + m[5] * vz,
                      m[6] * vx + m[7] * vy + m[8] * vz, &core);
      }
      cover_[static_cast<std::size_t>(i)] = o;
      core_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(core);
      if (o > 0.0f) {
        first = std::min(first, i);
        last = std::max(last, i);
      }
    };
    // The covered fraction changes slowly over the penumbra: worked out
    // every few pixels and drawn straight between, except where a span
    // meets the edge of the penumbra, the horizon or the core, or comes
    // near enough to the core to hide one between its ends.
    const auto sample = [&](int i) {
      if (live_ == nullptr || live_[i / kBlockPx] != 0) at(i);
    };
    for (int i = 0; i < count; i += kSpan) sample(i);
    if (count > 0 && (count - 1) % kSpan != 0) sample(count - 1);
    for (int a = 0; a + 1 < count; a += kSpan) {
      const int b = std::min(a + kSpan, count - 1);
      const float oa = cover_[static_cast<std::size_t>(a)];
      const float ob = cover_[static_cast<std::size_t>(b)];
      if (oa == 0.0f && ob == 0.0f && b - a == kSpan) continue;  // zero already
      if (oa > 0.0f && ob > 0.0f && oa < kNearCore && ob < kNearCore) {
        const float step = (ob - oa) / static_cast<float>(b - a);
        for (int i = a + 1; i < b; ++i) cover_[static_cast<std::size_t>(i)] = oa + step * static_cast<float>(i - a);
      } else {
        for (int i = a + 1; i < b; ++i) at(i);
      }
    }
    // band holds -1 already where the row has no shadow.
    int left = -1;
    for (int i = first; i <= last; ++i) {
      const float o = cover_[static_cast<std::size_t>(i)];
      if (!(o > 0.0f)) {
        left = -1;
        continue;
      }
      const int x = x0 + i;
      const int core = core_[static_cast<std::size_t>(i)];
      const int b = std::min(kContourBands - 1, static_cast<int>(o * kContourBands));
      QRgb& p = row[x];
      if (core == 1) {
        p = blend(p, kUmbraColor, kCoreWeight);
      } else if (core == 2) {
        p = blend(p, kAntumbraColor, kCoreWeight);
      } else {
        p = darken(p, static_cast<std::uint32_t>(256.0f - o * kPenumbraDark * 256.0f));
        if ((left >= 0 && left != b) || (bandAbove[x] >= 0 && bandAbove[x] != b)) {
          p = blend(p, kContourColor, kContourWeight);
        }
      }
      band[x] = b;
      left = b;
    }
    if (first <= last) {
      std::fill(cover_.begin() + first, cover_.begin() + last + 1, 0.0f);
      std::fill(core_.begin() + first, core_.begin() + last + 1, std::uint8_t{0});
    }
  }

 private:
  static constexpr int kSpan = 8;
  static_assert(kBlockPx % kSpan == 0, "a block's samples are its own");
  const std::uint8_t* live_ = nullptr;
  static constexpr float kNearCore = 0.9f;
  const precise::ShadowField& field_;
  std::array<float, 9> turn_{};
  float cap_[3] = {0, 0, 1};
  std::vector<float> cover_;
  std::vector<std::uint8_t> core_;
};

void paintShadow(QImage& picture, const precise::EclipseFrame& frame, const MapGeometry& g, const ViewRows* rows) {
  const precise::ShadowField field(frame);
  if (!field.any()) return;
  const int width = picture.width();
  const int height = picture.height();
  const MapProjection& view = g.projection;
  const bool flat = view.kind() == ProjectionKind::Flat;
  RowPainter painter(field, flat ? ViewRotation{}.m : ViewRotation::of(view).m);
  std::vector<int> bands(static_cast<std::size_t>(width), -1), above(static_cast<std::size_t>(width), -1);
  if (flat) {
    // Each column a longitude, each row a latitude.
    std::vector<float> cosLon(static_cast<std::size_t>(width)), sinLon(cosLon.size());
    int first = width;
    int last = 0;
    for (int x = 0; x < width; ++x) {
      const auto p = view.inverse(x - g.mapX + 0.5, g.mapHeight / 2.0);
      if (!p) continue;
      first = std::min(first, x);
      last = x + 1;
      cosLon[static_cast<std::size_t>(x)] = static_cast<float>(std::cos(p->lonDeg * kDeg));
      sinLon[static_cast<std::size_t>(x)] = static_cast<float>(std::sin(p->lonDeg * kDeg));
    }
    if (first >= last) return;
    const float* c = field.capAxis();
    const float across = std::hypot(c[0], c[1]);
    const double capLonDeg = std::atan2(static_cast<double>(c[1]), static_cast<double>(c[0])) / kDeg;
    for (int y = 0; y < height; ++y) {
      const auto p = view.inverse(g.mapWidth / 2.0, y - g.mapY + 0.5);
      std::fill(bands.begin(), bands.end(), -1);
      if (p) {
        const auto cosLat = static_cast<float>(std::cos(p->latDeg * kDeg));
        const auto sinLat = static_cast<float>(std::sin(p->latDeg * kDeg));
        // The columns whose points may be in the penumbra: where
        // cos(lon - capLon) exceeds a bound, one span of longitudes.
        const float reachCos = (field.capCos() - sinLat * c[2]) / std::max(1e-6f, cosLat * across);
        if (reachCos < 1.0f) {
          auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
          const auto paintColumns = [&](int x0, int x1) {
            x0 = std::max(x0, first);
            x1 = std::min(x1, last);
            if (x0 >= x1) return;
            const float* cl = cosLon.data() + x0;
            const float* sl = sinLon.data() + x0;
            painter.paintBy(row, x0, x1 - x0, bands.data(), above.data(), [&](int i, float& x, float& y, float& z) {
              x = cosLat * cl[i];
              y = cosLat * sl[i];
              z = sinLat;
            });
          };
          if (reachCos <= -1.0f) {
            paintColumns(first, last);
          } else {
            const double half = std::acos(static_cast<double>(reachCos)) / kDeg;
            const auto west = view.forward(p->latDeg, capLonDeg - half);
            const auto east = view.forward(p->latDeg, capLonDeg + half);
            if (!west || !east || half >= 179.0) {
              paintColumns(first, last);
            } else {
              const int xa = static_cast<int>(std::floor(west->x)) + g.mapX - 1;
              const int xb = static_cast<int>(std::ceil(east->x)) + g.mapX + 2;
              if (xa <= xb) {
                paintColumns(xa, xb);
              } else {  // across the seam
                paintColumns(first, xb);
                paintColumns(xa, last);
              }
            }
          }
        }
      }
      std::swap(bands, above);
    }
    return;
  }
  if (rows == nullptr || rows->width() != width || rows->height() != height) return;
  // The view's rows give their points in the view's frame, turned to the
  // Earth's only where they may be in the penumbra.
  const std::shared_ptr<const RowBlocks> blocks = RowBlocks::of(*rows);
  std::vector<std::uint8_t> live;
  ViewRows::Scratch scratch;
  for (int y = 0; y < height; ++y) {
    std::fill(bands.begin(), bands.end(), -1);
    if (blocks->live(y, painter.cap(), field.capCos(), live)) {
      const ViewRow r = rows->row(y, scratch);
      auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
      painter.paint(row, r.x0, r.count, r.vx, r.vy, r.vz, bands.data(), above.data(), live.data());
    }
    std::swap(bands, above);
  }
}

// The circle 90 degrees round a point: the horizon of what stands overhead.
LatLon horizonPoint(const precise::GeoPoint& centre, double azimuthDeg) {
  const double la = centre.latDeg * kDeg;
  const double az = azimuthDeg * kDeg;
  const double lat = std::asin(std::cos(la) * std::cos(az));
  const double dlon = std::atan2(std::sin(az) * std::cos(la), -std::sin(la) * std::sin(lat));
  return {lat / kDeg, std::remainder(centre.lonDeg + dlon / kDeg, 360.0)};
}

void strokeLine(GeoPainter& painter, PixelPath& path, const std::vector<precise::GeoPoint>& line) {
  if (line.size() < 2) return;
  path.clear();
  painter.tracer().trace(
      path,
      [&](double t) {
        const auto i = std::min(static_cast<std::size_t>(t), line.size() - 2);
        const double f = t - static_cast<double>(i);
        const precise::GeoPoint& a = line[i];
        const precise::GeoPoint& b = line[i + 1];
        const double dLon = std::remainder(b.lonDeg - a.lonDeg, 360.0);
        return LatLon{a.latDeg + (b.latDeg - a.latDeg) * f, std::remainder(a.lonDeg + dLon * f, 360.0)};
      },
      0.0, static_cast<double>(line.size() - 1), 1.0);
  painter.stroke(path);
}

}  // namespace

void DrawEclipse(QImage& picture, Canvas& canvas, const precise::EclipseFrame& frame, const MapGeometry& geometry,
                 const ViewRows* rows, double topPx) {
  if (frame.kind == precise::EclipseFrame::Kind::None || picture.isNull()) return;
  if (picture.format() != QImage::Format_RGB32) picture.convertTo(QImage::Format_RGB32);
  GeoPainter painter(canvas, geometry.projection, geometry.mapX, geometry.mapY, topPx);
  PixelPath path;
  canvas.setPenWidth(geometry.lineWidth());
  if (frame.kind == precise::EclipseFrame::Kind::Lunar) {
    canvas.setPen(kMoonUpColor, PenStyle::Solid);
    painter.tracer().trace(path, [&](double t) { return horizonPoint(frame.subMoon, t); }, 0.0, 360.0, 2.0);
    painter.stroke(path);
    return;
  }
  // The path first: the umbra, a few pixels across, lies on it and stays seen.
  if (frame.solar) {
    canvas.setPen(kPathColor, PenStyle::Dashed);
    strokeLine(painter, path, frame.solar->northLimit);
    strokeLine(painter, path, frame.solar->southLimit);
    canvas.setPen(kPathColor, PenStyle::Solid);
    strokeLine(painter, path, frame.solar->centreLine);
  }
  paintShadow(picture, frame, geometry, rows);
}

}  // namespace orbelia
