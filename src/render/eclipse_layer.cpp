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

namespace orbelia {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kEarthMeanKm = 6371.0;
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
constexpr QRgb kCasingColor = qRgb(255, 240, 225);
constexpr QRgb kCoreRingColor = qRgb(255, 240, 150);
constexpr QRgb kLabelShadowColor = qRgb(0, 0, 0);
constexpr QRgb kMoonUpColor = qRgb(255, 150, 60);
constexpr QRgb kContactColor = qRgb(255, 205, 150);

// The Moon in the Earth's shadow: the penumbra takes up to this share of
// its light at the umbra's edge; in the umbra it keeps this much of its
// brightness, less toward the middle, in a copper red.
constexpr double kPenumbraDim = 0.45;
constexpr double kUmbraLight = 0.6;
constexpr double kUmbraDeepening = 0.3;
constexpr double kUmbraTint[3] = {1.0, 0.38, 0.22};

// Lengths below are pixels of the window's 1000 x 500 map; the layer
// takes them through MapGeometry::px.
constexpr double kPathWidth = 2.0;    // the centre line's and the limits'
constexpr double kCasingWidth = 1.0;  // the light casing on each side of them
constexpr double kCoreSpotRadius = 5.0;
constexpr double kCoreRingWidth = 2.0;
constexpr double kMarkerReach = 9.0;  // the Sun's rays from its point

// The labels of the contours and of the lunar contacts, drawn once for
// each size of text and shared by every picture and thread.
class ContourLabels {
 public:
  static const ContourLabels& of(const Canvas& canvas, int fontPixels) {
    static std::mutex mutex;
    static std::vector<std::unique_ptr<ContourLabels>> made;
    const std::lock_guard<std::mutex> hold(mutex);
    for (const auto& m : made) {
      if (m->fontPixels_ == fontPixels) return *m;
    }
    made.push_back(std::unique_ptr<ContourLabels>(new ContourLabels(canvas, fontPixels)));
    return *made.back();
  }

  // "20%" ... "80%" for the contour at level fifths.
  const QImage& sprite(int level) const { return levels_[static_cast<std::size_t>(level)]; }
  // "P1", "U1", "U2", "U3", "U4", "P4".
  const QImage& contact(int i) const { return contacts_[static_cast<std::size_t>(i)]; }

 private:
  ContourLabels(const Canvas& canvas, int fontPixels) : fontPixels_(fontPixels) {
    const int shadow = std::max(1, static_cast<int>(std::lround(fontPixels / 11.0)));
    for (std::size_t i = 1; i < levels_.size(); ++i) {
      levels_[i] = canvas.textSprite(QString::number(20 * static_cast<int>(i)) + "%", kContourColor,
                                     kLabelShadowColor, shadow);
    }
    const char* names[6] = {"P1", "U1", "U2", "U3", "U4", "P4"};
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
      contacts_[i] = canvas.textSprite(QString::fromLatin1(names[i]), kContactColor, kLabelShadowColor, shadow);
    }
  }

  int fontPixels_;
  std::array<QImage, 5> levels_;
  std::array<QImage, 6> contacts_;
};

// The umbra's colour, or the antumbra's, at the middle of the shadow.
QRgb coreFill(const precise::EclipseFrame& frame) {
  const std::optional<precise::GeoPoint> middle = precise::ShadowCentre(frame);
  return middle && precise::ShadowAt(frame, middle->latDeg, middle->lonDeg).antumbra ? kAntumbraColor
                                                                                      : kUmbraColor;
}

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

// The circle 90 degrees round a point: the horizon of what stands overhead.
LatLon horizonPoint(const precise::GeoPoint& centre, double azimuthDeg) {
  const double la = centre.latDeg * kDeg;
  const double az = azimuthDeg * kDeg;
  const double lat = std::asin(std::cos(la) * std::cos(az));
  const double dlon = std::atan2(std::sin(az) * std::cos(la), -std::sin(la) * std::sin(lat));
  return {lat / kDeg, std::remainder(centre.lonDeg + dlon / kDeg, 360.0)};
}

// A line through points, straight between them in latitude and longitude
// (the points lie a minute of the eclipse apart).
void traceLine(GeoPainter& painter, PixelPath& path, const std::vector<precise::GeoPoint>& line, std::size_t from,
               std::size_t to) {
  path.clear();
  if (to - from < 2) return;
  painter.tracer().trace(
      path,
      [&](double t) {
        const auto i = std::min(from + static_cast<std::size_t>(t), to - 2);
        const double f = t - static_cast<double>(i - from);
        const precise::GeoPoint& a = line[i];
        const precise::GeoPoint& b = line[i + 1];
        const double dLon = std::remainder(b.lonDeg - a.lonDeg, 360.0);
        return LatLon{a.latDeg + (b.latDeg - a.latDeg) * f, std::remainder(a.lonDeg + dLon * f, 360.0)};
      },
      0.0, static_cast<double>(to - from - 1), 1.0);
}

// The path's limits and centre line: each a light casing, then the line
// inside it, so that they show over dark sea and light land alike.
using PathLines = std::array<PixelPath, 3>;

// The largest picture whose path's pixels are kept (the window's and a
// little more): the blank picture they are drawn on once is 16 MB.
constexpr qint64 kRecordMaxPixels = qint64{1} << 22;

// The path's lines of one eclipse in one view, traced once, and from the
// second frame on their pixels, set again as they are: the path stays
// while the shadow moves along it.
class PathDrawings {
 public:
  // Draws the frame's path on canvas, its lines into lines.
  static void draw(Canvas& canvas, GeoPainter& painter, const std::shared_ptr<const precise::SolarEclipse>& e,
                   const MapGeometry& g, double topPx, PathLines& lines) {
    const MapProjection& view = g.projection;
    const Key key{e.get(),
                  {view.kind(), view.centreLatDeg(), view.centreLonDeg(), view.widthPx(), view.heightPx(), g.mapX,
                   g.mapY, canvas.width(), canvas.height()},
                  topPx,
                  std::max(1, g.px(kPathWidth + 2.0 * kCasingWidth)),
                  std::max(2, g.px(kPathWidth))};
    static std::mutex mutex;
    static std::vector<std::unique_ptr<Drawing>> kept;
    const std::lock_guard<std::mutex> hold(mutex);
    auto it = std::find_if(kept.begin(), kept.end(), [&](const auto& d) { return d->key == key; });
    if (it == kept.end()) {
      if (kept.size() >= 2) kept.erase(kept.begin());
      auto d = std::make_unique<Drawing>();
      d->key = key;
      d->eclipse = e;
      const std::vector<precise::GeoPoint>* from[3] = {&e->northLimit, &e->southLimit, &e->centreLine};
      for (std::size_t i = 0; i < d->lines.size(); ++i) traceLine(painter, d->lines[i], *from[i], 0, from[i]->size());
      kept.push_back(std::move(d));
      it = kept.end() - 1;
    }
    Drawing& d = **it;
    lines = d.lines;
    const qint64 area = static_cast<qint64>(canvas.width()) * canvas.height();
    if (!d.recorded && (++d.frames == 1 || area > kRecordMaxPixels)) {
      stroke(canvas, painter, d);
      return;
    }
    if (!d.recorded) {
      // The second frame of the same view: drawn on a blank picture once,
      // and what was drawn kept.
      QImage blank(canvas.width(), canvas.height(), QImage::Format_RGB32);
      if (blank.isNull()) {
        stroke(canvas, painter, d);
        return;
      }
      std::memset(blank.bits(), 0, static_cast<std::size_t>(blank.sizeInBytes()));
      {
        Canvas c(blank, g.fontPixels());
        GeoPainter p(c, view, g.mapX, g.mapY, topPx);
        stroke(c, p, d);
      }
      d.pixels = Canvas::drawnPixels(blank, 0);
      d.recorded = true;
    }
    canvas.setPixels(d.pixels);
    // The canvas left as the strokes leave it.
    canvas.setPenWidth(d.key.linePx);
    canvas.setPen(kPathColor, PenStyle::Solid);
    canvas.setDashPhase(0);
  }

 private:
  struct Key {
    const precise::SolarEclipse* eclipse = nullptr;
    ViewLines::Key view;
    double topPx = 0.0;
    int casingPx = 0;
    int linePx = 0;
    bool operator==(const Key&) const = default;
  };
  struct Drawing {
    Key key;
    std::shared_ptr<const precise::SolarEclipse> eclipse;  // holds key.eclipse's address
    PathLines lines;
    int frames = 0;  // drawn so far, until recorded
    bool recorded = false;
    std::vector<PixelWrite> pixels;
  };

  // The casings first, so that none covers a neighbour's line where the
  // path is narrow on the map.
  static void stroke(Canvas& canvas, GeoPainter& painter, const Drawing& d) {
    canvas.setPenWidth(d.key.casingPx);
    canvas.setPen(kCasingColor, PenStyle::Solid);
    for (const PixelPath& path : d.lines) painter.stroke(path);
    canvas.setPenWidth(d.key.linePx);
    canvas.setPen(kPathColor, PenStyle::Solid);
    for (const PixelPath& path : d.lines) painter.stroke(path);
  }
};

// Fills a polygon of pixel points (the pixels whose centres lie inside)
// with a colour, from the row topPx down.
void fillPolygon(QImage& picture, const std::vector<PixelF>& poly, QRgb color, double topPx) {
  double top = poly.front().y, bottom = top;
  for (const PixelF& p : poly) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  const int y0 = std::max(static_cast<int>(std::ceil(std::max(top, topPx) - 0.5)), 0);
  const int y1 = std::min(static_cast<int>(std::floor(bottom - 0.5)), picture.height() - 1);
  std::vector<double> xs;
  for (int y = y0; y <= y1; ++y) {
    const double ys = y + 0.5;
    xs.clear();
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const PixelF& a = poly[i];
      const PixelF& b = poly[(i + 1) % poly.size()];
      if ((a.y <= ys) != (b.y <= ys)) xs.push_back(a.x + (ys - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    std::sort(xs.begin(), xs.end());
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      const int x0 = std::max(static_cast<int>(std::ceil(xs[k] - 0.5)), 0);
      const int x1 = std::min(static_cast<int>(std::floor(xs[k + 1] - 0.5)), picture.width() - 1);
      for (int x = x0; x <= x1; ++x) row[x] = blend(row[x], color, kCoreWeight);
    }
  }
}

// The umbra or antumbra as a dark spot with a bright ring round it: its
// outline on the map, widened where it is narrower than a spot that shows,
// the ring outside the dark. Where some of it is hidden (off the Earth, or
// across the flat map's seam) its outline alone, traced on the Earth.
void drawCore(QImage& picture, Canvas& canvas, GeoPainter& painter, const precise::EclipseFrame& frame,
              const MapGeometry& g, double topPx) {
  constexpr int kOutlinePoints = 48;
  const std::vector<precise::GeoPoint> outline = precise::CoreOutline(frame, kOutlinePoints);
  if (outline.empty()) return;
  const int ring = std::max(1, g.px(kCoreRingWidth));
  canvas.setPenWidth(ring);
  canvas.setPen(kCoreRingColor, PenStyle::Solid);
  std::vector<PixelF> poly;
  double sx = 0, sy = 0;
  for (const precise::GeoPoint& p : outline) {
    const std::optional<PixelF> at =
        std::isnan(p.latDeg) ? std::nullopt : painter.tracer().at(p.latDeg, p.lonDeg);
    if (!at) break;
    poly.push_back(*at);
    sx += at->x;
    sy += at->y;
  }
  double left = 0, right = 0;
  if (poly.size() == outline.size()) {
    const auto [lo, hi] = std::minmax_element(poly.begin(), poly.end(),
                                              [](const PixelF& a, const PixelF& b) { return a.x < b.x; });
    left = lo->x;
    right = hi->x;
  }
  if (poly.size() == outline.size() && right - left < canvas.width() / 2.0) {
    const PixelF c{sx / static_cast<double>(poly.size()), sy / static_cast<double>(poly.size())};
    const double spot = g.px(kCoreSpotRadius);
    for (PixelF& p : poly) {
      const double dx = p.x - c.x;
      const double dy = p.y - c.y;
      const double r = std::hypot(dx, dy);
      const double to = std::max(r, spot) + 0.5 * ring;
      p = r > 0.0 ? PixelF{c.x + dx * to / r, c.y + dy * to / r} : PixelF{c.x + to, c.y};
    }
    fillPolygon(picture, poly, coreFill(frame), topPx);
    PixelPath path;
    path.points = poly;
    path.points.push_back(poly.front());
    path.runs.push_back({0, static_cast<std::uint32_t>(path.points.size()), true});
    painter.stroke(path);
    return;
  }
  // In pieces where it leaves the Earth, each traced whole.
  PixelPath path;
  std::vector<precise::GeoPoint> piece;
  const std::size_t n = outline.size();
  std::size_t first = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::isnan(outline[i].latDeg) && !std::isnan(outline[(i + 1) % n].latDeg)) first = (i + 1) % n;
  }
  const bool closed = std::none_of(outline.begin(), outline.end(), [](const precise::GeoPoint& p) {
    return std::isnan(p.latDeg);
  });
  for (std::size_t k = 0; k <= n; ++k) {
    const precise::GeoPoint& p = outline[(first + k) % n];
    const bool end = k == n || std::isnan(p.latDeg);
    if (!end || (k == n && closed)) piece.push_back(p);
    if (end) {
      traceLine(painter, path, piece, 0, piece.size());
      painter.stroke(path);
      piece.clear();
    }
  }
}

// The 20, 40, 60 and 80 % labels, each on its contour, along the one ray
// from the middle of the shadow that shows the most of them on the map.
// Whether any of the lines passes through the box.
bool crosses(const PathLines& lines, const QRectF& box) {
  for (const PixelPath& path : lines) {
    for (const PixelPath::Run& run : path.runs) {
      for (std::uint32_t i = run.begin; i + 1 < run.end; ++i) {
        const PixelF& a = path.points[i];
        const PixelF& b = path.points[i + 1];
        if (std::max(a.x, b.x) < box.left() || std::min(a.x, b.x) > box.right() ||
            std::max(a.y, b.y) < box.top() || std::min(a.y, b.y) > box.bottom()) {
          continue;
        }
        const int steps = 1 + static_cast<int>(std::hypot(b.x - a.x, b.y - a.y));
        for (int k = 0; k <= steps; ++k) {
          const double f = static_cast<double>(k) / steps;
          if (box.contains(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f)) return true;
        }
      }
    }
  }
  return false;
}

void labelContours(Canvas& canvas, GeoPainter& painter, const precise::EclipseFrame& frame, const MapGeometry& g,
                   double topPx, const PathLines& pathLines) {
  const std::optional<precise::GeoPoint> middle = precise::ShadowCentre(frame);
  if (!middle) return;
  const ContourLabels& labels = ContourLabels::of(canvas, g.fontPixels());
  const precise::ShadowField field(frame);
  // Along a ray, the great circle from the middle: its unit vector at a
  // distance is cos(d) m + sin(d) t, so each step costs no conversion.
  const double la = middle->latDeg * kDeg;
  const double lo = middle->lonDeg * kDeg;
  const std::array<double, 3> m{std::cos(la) * std::cos(lo), std::cos(la) * std::sin(lo), std::sin(la)};
  const std::array<double, 3> north{-std::sin(la) * std::cos(lo), -std::sin(la) * std::sin(lo), std::cos(la)};
  const std::array<double, 3> east{-std::sin(lo), std::cos(lo), 0.0};
  std::array<double, 3> t{};
  const auto along = [&](double km) {
    const double d = km / kEarthMeanKm;
    const double c = std::cos(d);
    const double sn = std::sin(d);
    return std::array<double, 3>{c * m[0] + sn * t[0], c * m[1] + sn * t[1], c * m[2] + sn * t[2]};
  };
  const auto cover = [&](double km) {
    const std::array<double, 3> v = along(km);
    const float x = static_cast<float>(v[0]);
    const float y = static_cast<float>(v[1]);
    const float z = static_cast<float>(v[2]);
    const float* c = field.capAxis();
    if (x * c[0] + y * c[1] + z * c[2] <= field.capCos()) return 0.0;
    int core = 0;
    return static_cast<double>(field.at(x, y, z, &core));
  };
  struct Placed {
    int level = 0;
    PixelF at;
  };
  // The Sun's and the Moon's markers, drawn later over the labels, stand
  // near the shadow's middle: labels keep clear of them.
  std::vector<QRectF> markers;
  for (const double* body : {frame.sunKm, frame.moonKm}) {
    const double latDeg = std::atan2(body[2], std::hypot(body[0], body[1])) / kDeg;
    const double lonDeg = std::atan2(body[1], body[0]) / kDeg;
    if (const std::optional<PixelF> at = painter.tracer().at(latDeg, lonDeg)) {
      const double r = g.px(kMarkerReach);
      markers.emplace_back(at->x - r, at->y - r, 2 * r, 2 * r);
    }
  }
  std::vector<Placed> best, placed;
  // Contours lie further apart than a step, save where they crowd toward
  // sunrise or sunset, where a crowd gets one label anyway.
  constexpr double kStepKm = 150.0;
  constexpr double kReachKm = 9000.0;
  // North and south first, the way the contours are read off most maps.
  constexpr double kBearings[] = {0, 180, 30, 330, 150, 210, 60, 300, 120, 240, 90, 270};
  for (const double bearing : kBearings) {
    placed.clear();
    for (std::size_t i = 0; i < 3; ++i) {
      t[i] = std::cos(bearing * kDeg) * north[i] + std::sin(bearing * kDeg) * east[i];
    }
    double before = cover(0.0);
    int level = kContourBands - 1;  // the next contour outward: 80 %
    while (level >= 1 && before <= level / static_cast<double>(kContourBands)) --level;
    for (double km = kStepKm; km <= kReachKm && level >= 1; km += kStepKm) {
      const double now = cover(km);
      const double l = level / static_cast<double>(kContourBands);
      if (now > l) {
        before = now;
        continue;
      }
      if (now <= 0.0 && before <= 0.0) break;
      // The crossing, between the last step and this one.
      double a = km - kStepKm;
      double b = km;
      for (int i = 0; i < 8; ++i) {
        const double mid = 0.5 * (a + b);
        (cover(mid) > l ? a : b) = mid;
      }
      const std::array<double, 3> v = along(0.5 * (a + b));
      const double latDeg = std::asin(std::clamp(v[2], -1.0, 1.0)) / kDeg;
      const double lonDeg = std::atan2(v[1], v[0]) / kDeg;
      if (const std::optional<PixelF> at = painter.tracer().at(latDeg, lonDeg)) {
        const QImage& sprite = labels.sprite(level);
        const double x = at->x - sprite.width() / 2.0;
        const double y = at->y - sprite.height() / 2.0;
        if (x >= 0 && y >= topPx && x + sprite.width() <= canvas.width() && y + sprite.height() <= canvas.height()) {
          const double margin = g.px(kPathWidth + 2.0 * kCasingWidth);
          const QRectF box(x - margin, y - margin, sprite.width() + 2 * margin, sprite.height() + 2 * margin);
          // Where the contours crowd together (toward sunrise or sunset),
          // one label of the crowd.
          const QRectF last = placed.empty() ? QRectF()
                                             : QRectF(placed.back().at.x - sprite.width() / 2.0,
                                                      placed.back().at.y - sprite.height() / 2.0, sprite.width(),
                                                      sprite.height());
          const QRectF own(x, y, sprite.width(), sprite.height());
          // None on the path's lines or under a marker, where it would not
          // read.
          const bool onMarker =
              std::any_of(markers.begin(), markers.end(), [&](const QRectF& m) { return m.intersects(own); });
          if (!own.intersects(last) && !onMarker && !crosses(pathLines, box)) placed.push_back({level, *at});
        }
      }
      --level;
      km -= kStepKm;  // the next contour may lie within the same step
      before = l;
    }
    // Of as many, the tightest row: contours crossed straight across.
    const auto spread = [](const std::vector<Placed>& v) {
      return v.empty() ? 0.0 : std::hypot(v.back().at.x - v.front().at.x, v.back().at.y - v.front().at.y);
    };
    if (placed.size() > best.size() || (placed.size() == best.size() && spread(placed) < spread(best))) {
      best = placed;
    }
  }
  for (const Placed& p : best) {
    const QImage& sprite = labels.sprite(p.level);
    const int x = static_cast<int>(std::lround(p.at.x - sprite.width() / 2.0));
    const int y = static_cast<int>(std::lround(p.at.y - sprite.height() / 2.0));
    canvas.blend(x, y, sprite);
  }
}

void drawLunar(Canvas& canvas, GeoPainter& painter, const precise::EclipseFrame& frame, const MapGeometry& g,
               double topPx) {
  PixelPath path;
  canvas.setPenWidth(g.lineWidth());
  // Where the Moon was up at each contact so far, labelled.
  if (frame.lunarEclipse) {
    const precise::LunarEclipse& e = *frame.lunarEclipse;
    const ContourLabels& labels = ContourLabels::of(canvas, g.fontPixels());
    for (int i = 0; i < 6; ++i) {
      const double t = e.eclipse.contactsJd[i];
      if (std::isnan(t) || t > frame.jdUt) continue;
      const precise::GeoPoint& c = e.subMoonAtContact[i];
      canvas.setPen(kContactColor, PenStyle::Dashed);
      path.clear();
      painter.tracer().trace(path, [&](double az) { return horizonPoint(c, az); }, 0.0, 360.0, 2.0);
      painter.stroke(path);
      // The label where the circle crosses the equator's side first shown.
      const QImage& sprite = labels.contact(i);
      for (const double az : {90.0, 270.0, 0.0, 180.0}) {
        const LatLon p = horizonPoint(c, az);
        const std::optional<PixelF> at = painter.tracer().at(p.latDeg, p.lonDeg);
        if (!at) continue;
        const int x = static_cast<int>(std::lround(at->x)) + g.px(3);
        const int y = static_cast<int>(std::lround(at->y - sprite.height() / 2.0));
        if (x < 0 || y < topPx || x + sprite.width() > canvas.width() || y + sprite.height() > canvas.height()) {
          continue;
        }
        canvas.blend(x, y, sprite);
        break;
      }
    }
  }
  canvas.setPen(kMoonUpColor, PenStyle::Solid);
  path.clear();
  painter.tracer().trace(path, [&](double t) { return horizonPoint(frame.subMoon, t); }, 0.0, 360.0, 2.0);
  painter.stroke(path);
}

}  // namespace

void DrawEclipse(QImage& picture, Canvas& canvas, const precise::EclipseFrame& frame, const MapGeometry& geometry,
                 const ViewRows* rows, double topPx) {
  if (frame.kind == precise::EclipseFrame::Kind::None || picture.isNull() || RenderCancelRequested()) return;
  if (picture.format() != QImage::Format_RGB32) picture.convertTo(QImage::Format_RGB32);
  GeoPainter painter(canvas, geometry.projection, geometry.mapX, geometry.mapY, topPx);
  if (frame.kind == precise::EclipseFrame::Kind::Lunar) {
    drawLunar(canvas, painter, frame, geometry, topPx);
  } else {
    // The shadow first, then over it the path, clear over the darkened
    // ground, the umbra's spot on the path, and the contours' labels.
    std::vector<CoreRun> cores;
    paintShadow(picture, frame, geometry, rows, cores);
    // Unfinished: the path's lines, kept for the frames after, not begun.
    if (RenderCancelRequested()) return;
    PathLines pathLines;
    if (frame.solar) PathDrawings::draw(canvas, painter, frame.solar, geometry, topPx, pathLines);
    paintCores(picture, cores);
    drawCore(picture, canvas, painter, frame, geometry, topPx);
    labelContours(canvas, painter, frame, geometry, topPx, pathLines);
  }
  canvas.setPenWidth(geometry.lineWidth());
}

const char* LunarEclipseName(const precise::EclipseFrame& frame) {
  if (frame.kind != precise::EclipseFrame::Kind::Lunar || !frame.lunar) return nullptr;
  switch (frame.lunar->type) {
    case precise::EclipseType::Total: return "Total Lunar Eclipse";
    case precise::EclipseType::Penumbral: return "Penumbral Lunar Eclipse";
    default: return "Partial Lunar Eclipse";
  }
}

void EclipsedMoon(const QImage& moon, const precise::EclipseFrame& frame, QImage& out) {
  if (out.size() != moon.size() || out.format() != QImage::Format_RGB32) {
    out = QImage(moon.size(), QImage::Format_RGB32);
  }
  const QImage source = moon.format() == QImage::Format_RGB32 ? moon : moon.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < source.height(); ++y) {
    std::copy_n(reinterpret_cast<const QRgb*>(source.constScanLine(y)), source.width(),
                reinterpret_cast<QRgb*>(out.scanLine(y)));
  }
  if (frame.kind != precise::EclipseFrame::Kind::Lunar || out.isNull()) return;
  // The shadow's middle against the Moon's on the sky, radians: east and
  // north of it, seen from the Earth's centre.
  const double moonKm = std::hypot(frame.moonKm[0], frame.moonKm[1], frame.moonKm[2]);
  const double sunKm = std::hypot(frame.sunKm[0], frame.sunKm[1], frame.sunKm[2]);
  const std::array<double, 3> m{frame.moonKm[0] / moonKm, frame.moonKm[1] / moonKm, frame.moonKm[2] / moonKm};
  const std::array<double, 3> shadow{-frame.sunKm[0] / sunKm, -frame.sunKm[1] / sunKm, -frame.sunKm[2] / sunKm};
  const double across = std::hypot(m[0], m[1]);
  if (!(across > 0.0)) return;
  const std::array<double, 3> east{-m[1] / across, m[0] / across, 0.0};
  const std::array<double, 3> north{-m[2] * east[1], m[2] * east[0], m[0] * east[1] - m[1] * east[0]};
  const auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  const double shadowEast = dot(shadow, east);
  const double shadowNorth = dot(shadow, north);
  const double apart = std::hypot(shadowEast, shadowNorth);
  // The radii, from the magnitudes: the fraction of the Moon's diameter
  // inside each shadow's edge.
  const double moonRadius = std::asin(precise::kMoonRadiusKm / moonKm);
  const double umbra = (2.0 * frame.umbralMagnitude - 1.0) * moonRadius + apart;
  const double penumbra = (2.0 * frame.penumbralMagnitude - 1.0) * moonRadius + apart;
  const double half = 0.5 * out.width();
  const double pixel = moonRadius / half;  // one pixel on the sky
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    const double n = -(y + 0.5 - 0.5 * out.height()) * pixel;
    for (int x = 0; x < out.width(); ++x) {
      const double e = -(x + 0.5 - half) * pixel;  // east is to the left
      const double d = std::hypot(e - shadowEast, n - shadowNorth);
      if (d >= penumbra) continue;
      const QRgb p = row[x];
      // Dimmed through the penumbra toward the umbra's edge.
      const double dim = 1.0 - kPenumbraDim * std::clamp((penumbra - d) / std::max(pixel, penumbra - umbra), 0.0, 1.0);
      double r = qRed(p) * dim, g = qGreen(p) * dim, b = qBlue(p) * dim;
      // In the umbra: the light the Earth's air bends in, red and faint,
      // fainter toward its middle; the edge a pixel soft.
      const double inUmbra = std::clamp((umbra - d) / pixel + 0.5, 0.0, 1.0);
      if (inUmbra > 0.0) {
        const double light = (qRed(p) + qGreen(p) + qBlue(p)) / 3.0;
        const double deep = std::clamp((umbra - d) / (2.0 * moonRadius), 0.0, 1.0);
        const double k = kUmbraLight - kUmbraDeepening * deep;
        r += inUmbra * (light * k * kUmbraTint[0] - r);
        g += inUmbra * (light * k * kUmbraTint[1] - g);
        b += inUmbra * (light * k * kUmbraTint[2] - b);
      }
      row[x] = qRgb(static_cast<int>(std::lround(std::clamp(r, 0.0, 255.0))),
                    static_cast<int>(std::lround(std::clamp(g, 0.0, 255.0))),
                    static_cast<int>(std::lround(std::clamp(b, 0.0, 255.0))));
    }
  }
}

}  // namespace orbelia
