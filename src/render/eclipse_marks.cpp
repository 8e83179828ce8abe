#include "render/eclipse_look.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include <QRectF>

#include "render/map.h"
#include "render/map_lines.h"

namespace orbelia::eclipse_look {

namespace {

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

// The box of pixel points; empty for none.
QRectF boundsOf(const std::vector<PixelF>& points) {
  if (points.empty()) return {};
  double x0 = points.front().x, x1 = x0, y0 = points.front().y, y1 = y0;
  for (const PixelF& p : points) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// The umbra's colour, or the antumbra's, at the middle of the shadow.
QRgb coreFill(const precise::EclipseFrame& frame) {
  const std::optional<precise::GeoPoint> middle = precise::ShadowCentre(frame);
  return middle && precise::ShadowAt(frame, middle->latDeg, middle->lonDeg).antumbra ? kAntumbraColor
                                                                                      : kUmbraColor;
}

// The circle 90 degrees round a point: the horizon of what stands overhead.
LatLon horizonPoint(const precise::GeoPoint& centre, double azimuthDeg) {
  const double la = centre.latDeg * kDeg;
  const double az = azimuthDeg * kDeg;
  const double lat = std::asin(std::cos(la) * std::cos(az));
  const double dlon = std::atan2(std::sin(az) * std::cos(la), -std::sin(la) * std::sin(lat));
  return {lat / kDeg, std::remainder(centre.lonDeg + dlon / kDeg, 360.0)};
}

void drawPath(Canvas& canvas, GeoPainter& painter, const std::shared_ptr<const precise::SolarEclipse>& e,
              const MapGeometry& g, double topPx, PathLines& lines) {
  PathDrawings::draw(canvas, painter, e, g, topPx, lines);
}

// The umbra or antumbra as a dark spot with a bright ring round it: its
// outline on the map, widened where it is narrower than a spot that shows,
// the ring outside the dark. Where some of it is hidden (off the Earth, or
// across the flat map's seam) its outline alone, traced on the Earth.
void drawCore(QImage& picture, Canvas& canvas, GeoPainter& painter, const precise::EclipseFrame& frame,
              const MapGeometry& g, double topPx, KeepClear& keep) {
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
    keep.area(boundsOf(poly).adjusted(-0.5 * ring, -0.5 * ring, 0.5 * ring, 0.5 * ring));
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
      for (const PixelPath::Run& run : path.runs) {
        const std::vector<PixelF> shown(path.points.begin() + run.begin, path.points.begin() + run.end);
        keep.area(boundsOf(shown).adjusted(-0.5 * ring, -0.5 * ring, 0.5 * ring, 0.5 * ring));
      }
      piece.clear();
    }
  }
}

void labelContours(Canvas& canvas, GeoPainter& painter, const precise::EclipseFrame& frame, const MapGeometry& g,
                   double topPx, const PathLines& pathLines, KeepClear& keep) {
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
    keep.area(QRect(x, y, sprite.width(), sprite.height()));
  }
}

void drawLunar(Canvas& canvas, GeoPainter& painter, const precise::EclipseFrame& frame, const MapGeometry& g,
               double topPx, KeepClear& keep) {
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
        keep.area(QRect(x, y, sprite.width(), sprite.height()));
        break;
      }
    }
  }
  canvas.setPen(kMoonUpColor, PenStyle::Solid);
  path.clear();
  painter.tracer().trace(path, [&](double t) { return horizonPoint(frame.subMoon, t); }, 0.0, 360.0, 2.0);
  painter.stroke(path);
}

}  // namespace orbelia::eclipse_look
