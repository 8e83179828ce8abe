#include "render/eclipse_layer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <vector>

#include <QRectF>
#include <QString>

#include "render/cancel.h"
#include "render/canvas.h"
#include "render/geo_painter.h"
#include "render/map.h"
#include "render/map_lines.h"
#include "render/view_base.h"
#include "render/eclipse_look.h"

namespace orbelia {

namespace {

using namespace eclipse_look;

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

// Pixels of one row in the umbra (kind 1) or the antumbra (2).
struct CoreRun {
  int y = 0;
  int x0 = 0;
  int x1 = 0;  // past the last
  int kind = 0;
};

// Paints one row of the shadow from its points' unit vectors (Earth
// frame); band holds the contour band of the row above and gets this one's.
class RowPainter {
 public:
  // turn: row-major, from the frame of the points given to the Earth's.
  RowPainter(const precise::ShadowField& field, const std::array<double, 9>& turn, std::vector<CoreRun>& cores)
      : field_(field), cores_(cores) {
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

  // The row painted next, and the umbra's (kind 1) or antumbra's (2)
  // pixels found so far, left unpainted.
  void setRow(int y) { y_ = y; }

  // The pixels whose band the rows painted since the last call set, from
  // to to (to < from for none): the rest of those rows' bands is -1.
  void takeWritten(int& from, int& to) {
    from = writtenFrom_;
    to = writtenTo_;
    writtenFrom_ = std::numeric_limits<int>::max();
    writtenTo_ = -1;
  }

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
      if (core != 0) {
        // Painted after the path, which runs through it.
        if (!cores_.empty() && cores_.back().y == y_ && cores_.back().x1 == x && cores_.back().kind == core) {
          ++cores_.back().x1;
        } else {
          cores_.push_back({y_, x, x + 1, core});
        }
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
      writtenFrom_ = std::min(writtenFrom_, x0 + first);
      writtenTo_ = std::max(writtenTo_, x0 + last);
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
  std::vector<CoreRun>& cores_;
  int y_ = 0;
  int writtenFrom_ = std::numeric_limits<int>::max();
  int writtenTo_ = -1;
};

// The contour bands of the row painted and of the row above it, -1 but
// where a row's shadow wrote them: cleared over that part alone.
class BandRows {
 public:
  explicit BandRows(int width)
      : now_(static_cast<std::size_t>(std::max(width, 0)), -1), above_(now_) {}
  int* now() { return now_.data(); }
  const int* above() const { return above_.data(); }
  // The row painted becomes the row above; the next starts all -1.
  void next(RowPainter& painter) {
    painter.takeWritten(nowFrom_, nowTo_);
    std::swap(now_, above_);
    std::swap(nowFrom_, aboveFrom_);
    std::swap(nowTo_, aboveTo_);
    if (nowFrom_ <= nowTo_) std::fill(now_.begin() + nowFrom_, now_.begin() + nowTo_ + 1, -1);
    nowFrom_ = 0;
    nowTo_ = -1;
  }

 private:
  std::vector<int> now_, above_;
  int nowFrom_ = 0, nowTo_ = -1, aboveFrom_ = 0, aboveTo_ = -1;
};

// The penumbra, darkened, with its contours; the core's pixels into cores.
void paintShadow(QImage& picture, const precise::EclipseFrame& frame, const MapGeometry& g, const ViewRows* rows,
                 std::vector<CoreRun>& cores) {
  const precise::ShadowField field(frame);
  if (!field.any()) return;
  const int width = picture.width();
  const int height = picture.height();
  const MapProjection& view = g.projection;
  const bool flat = view.kind() == ProjectionKind::Flat;
  RowPainter painter(field, flat ? ViewRotation{}.m : ViewRotation::of(view).m, cores);
  BandRows bands(width);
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
      if (RenderCancelRequested()) return;
      const auto p = view.inverse(g.mapWidth / 2.0, y - g.mapY + 0.5);
      if (p) {
        const auto cosLat = static_cast<float>(std::cos(p->latDeg * kDeg));
        const auto sinLat = static_cast<float>(std::sin(p->latDeg * kDeg));
        // The columns whose points may be in the penumbra: where
        // cos(lon - capLon) exceeds a bound, one span of longitudes.
        const float reachCos = (field.capCos() - sinLat * c[2]) / std::max(1e-6f, cosLat * across);
        if (reachCos < 1.0f) {
          auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
          painter.setRow(y);
          const auto paintColumns = [&](int x0, int x1) {
            x0 = std::max(x0, first);
            x1 = std::min(x1, last);
            if (x0 >= x1) return;
            const float* cl = cosLon.data() + x0;
            const float* sl = sinLon.data() + x0;
            painter.paintBy(row, x0, x1 - x0, bands.now(), bands.above(), [&](int i, float& x, float& y, float& z) {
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
      bands.next(painter);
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
    if (RenderCancelRequested()) return;
    if (blocks->live(y, painter.cap(), field.capCos(), live)) {
      const ViewRow r = rows->row(y, scratch);
      auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
      painter.setRow(y);
      painter.paint(row, r.x0, r.count, r.vx, r.vy, r.vz, bands.now(), bands.above(), live.data());
    }
    bands.next(painter);
  }
}

// The umbra's and antumbra's pixels, dark over what the path drew.
void paintCores(QImage& picture, const std::vector<CoreRun>& cores) {
  for (const CoreRun& r : cores) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(r.y));
    const QRgb color = r.kind == 1 ? kUmbraColor : kAntumbraColor;
    for (int x = r.x0; x < r.x1; ++x) row[x] = blend(row[x], color, kCoreWeight);
  }
}

}  // namespace

void DrawEclipse(QImage& picture, Canvas& canvas, const precise::EclipseFrame& frame, const MapGeometry& geometry,
                 const ViewRows* rows, double topPx, KeepClear* keep) {
  if (frame.kind == precise::EclipseFrame::Kind::None || picture.isNull() || RenderCancelRequested()) return;
  if (picture.format() != QImage::Format_RGB32) picture.convertTo(QImage::Format_RGB32);
  KeepClear unused;
  KeepClear& boxes = keep != nullptr ? *keep : unused;
  GeoPainter painter(canvas, geometry.projection, geometry.mapX, geometry.mapY, topPx);
  if (frame.kind == precise::EclipseFrame::Kind::Lunar) {
    drawLunar(canvas, painter, frame, geometry, topPx, boxes);
  } else {
    // The shadow first, then over it the path, clear over the darkened
    // ground, the umbra's spot on the path, and the contours' labels.
    std::vector<CoreRun> cores;
    paintShadow(picture, frame, geometry, rows, cores);
    // Unfinished: the path's lines, kept for the frames after, not begun.
    if (RenderCancelRequested()) return;
    PathLines pathLines;
    if (frame.solar) drawPath(canvas, painter, frame.solar, geometry, topPx, pathLines);
    paintCores(picture, cores);
    // The umbra as the shadow's pass painted it, where the spot over it
    // does not reach.
    QRect painted;
    for (const CoreRun& r : cores) painted |= QRect(r.x0, r.y, r.x1 - r.x0, 1);
    boxes.area(painted);
    drawCore(picture, canvas, painter, frame, geometry, topPx, boxes);
    labelContours(canvas, painter, frame, geometry, topPx, pathLines, boxes);
  }
  canvas.setPenWidth(geometry.lineWidth());
}

}  // namespace orbelia
