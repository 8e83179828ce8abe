#include "render/path_layer.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "geo/geodesic.h"
#include "render/canvas.h"
#include "render/geo_painter.h"
#include "render/keep_clear.h"
#include "render/map.h"
#include "text/angle_text.h"
#include "text/number_text.h"

namespace orbelia {
namespace {

constexpr QRgb kPathColor = qRgb(255, 64, 176);
constexpr QRgb kLabelColor = qRgb(255, 205, 235);
constexpr QRgb kShadowColor = qRgb(0, 0, 0);
constexpr QRgb kEndOutlineColor = qRgb(0, 0, 0);

// Lengths below are pixels of the window's 1000 x 500 map; the layer
// takes them through MapGeometry::px, never as they stand.
constexpr double kLineWidth = 2.0;
constexpr int kStartDisc = 9;
constexpr int kEndRing = 11;
constexpr int kLabelGap = 6;       // between the start and its label
constexpr int kDirectionPx = 12;   // how far along the path its direction is read

// The geodesic's points this far apart: the trace joins them along great
// circles, which depart from the geodesic by well under a pixel at this
// spacing.
constexpr double kStepKm = 25.0;

constexpr double kRad = 3.14159265358979323846 / 180.0;

std::array<double, 3> unitVector(double latDeg, double lonDeg) {
  const double la = latDeg * kRad;
  const double lo = lonDeg * kRad;
  return {std::cos(la) * std::cos(lo), std::cos(la) * std::sin(lo), std::sin(la)};
}

// The box of a mark `side` pixels across, centred on the point's pixel.
QRect markBox(PixelF at, int side) {
  return {static_cast<int>(std::floor(at.x)) - side / 2, static_cast<int>(std::floor(at.y)) - side / 2, side, side};
}

}  // namespace

PlacePair PairOfPath(const MapPath& path) {
  return PairOf(path.fromLatDeg, path.fromLonDeg, path.toLatDeg, path.toLonDeg);
}

std::string PathLabelText(const PlacePair& pair, const NumberFormat& nf) {
  std::string out;
  if (pair.kind == PairKind::SamePlace) return out;
  AppendFixed(out, std::nearbyint(pair.path.distanceKm), 0, nf);
  out += " km  ";
  if (pair.everyMeridian()) return out + "every meridian, pole to pole";
  if (pair.kind == PairKind::Apart) {
    AppendBearing(out, pair.path.bearingDeg, 1, nf);
    return out;
  }
  for (std::size_t i = 0; i < pair.routes.size(); ++i) {
    if (i > 0) out += i + 1 == pair.routes.size() ? " or " : ", ";
    AppendBearing(out, pair.routes[i].bearingDeg, 1, nf);
  }
  return out + ", nearly antipodal";
}

void PathLayer::prepare(Canvas& canvas, const MapPath& path, const Frame& frame, const NumberFormat& nf) {
  const MapGeometry& g = *frame.geometry;
  if (!made_ || !(path == path_) || nf.decimalSeparator != separator_) {
    made_ = true;
    path_ = path;
    separator_ = nf.decimalSeparator;
    traced_ = false;
    fontPx_ = 0;
    routes_.clear();
    const PlacePair pair = PairOfPath(path);
    const auto addRoute = [&](const std::vector<std::pair<double, double>>& points) {
      std::vector<std::array<double, 3>>& route = routes_.emplace_back();
      for (const auto& [lat, lon] : points) route.push_back(unitVector(lat, lon));
    };
    if (pair.kind == PairKind::Apart) {
      addRoute(GeodesicPoints(path.fromLatDeg, path.fromLonDeg, path.toLatDeg, path.toLonDeg, kStepKm));
    }
    for (const GeodesicRoute& r : pair.routes) {
      addRoute(RoutePoints(path.fromLatDeg, path.fromLonDeg, path.toLatDeg, path.toLonDeg, r, kStepKm));
    }
    const std::string label = PathLabelText(pair, nf);
    labelled_ = !label.empty();
    labelText_ = QString::fromStdString(label);
  }

  const MapProjection& p = g.projection;
  const TraceKey key{p.kind(), p.centreLatDeg(), p.centreLonDeg(), p.widthPx(), p.heightPx(), g.mapX, g.mapY};
  if (!traced_ || !(key == traceKey_)) {
    traced_ = true;
    traceKey_ = key;
    trace_.clear();
    const GeoTracer tracer(p, g.mapX, g.mapY);
    for (const std::vector<std::array<double, 3>>& route : routes_) {
      const std::size_t last = route.size() - 1;
      // Between two points along the great circle through them.
      tracer.trace(
          trace_,
          [&](double t) {
            const std::size_t i = std::min(static_cast<std::size_t>(t), last - 1);
            const double f = t - static_cast<double>(i);
            const std::array<double, 3>& a = route[i];
            const std::array<double, 3>& b = route[i + 1];
            const double x = a[0] + (b[0] - a[0]) * f;
            const double y = a[1] + (b[1] - a[1]) * f;
            const double z = a[2] + (b[2] - a[2]) * f;
            return LatLon{std::atan2(z, std::hypot(x, y)) / kRad, std::atan2(y, x) / kRad};
          },
          0.0, static_cast<double>(last), 1.0);
    }
  }
  if (labelled_ && fontPx_ != g.fontPixels()) {
    fontPx_ = g.fontPixels();
    label_ = canvas.prepareText(labelText_);
  }
  marks_.clear();
  const GeoTracer tracer(p, g.mapX, g.mapY);
  for (const auto& [at, side] : {std::pair{tracer.at(path_.fromLatDeg, path_.fromLonDeg), g.px(kStartDisc)},
                                 std::pair{tracer.at(path_.toLatDeg, path_.toLonDeg), g.px(kEndRing)}}) {
    if (at && at->y >= frame.topPx) marks_.push_back(markBox(*at, side));
  }
  if (labelled_) placeLabel(canvas, frame);
}

void PathLayer::placeLabel(Canvas& canvas, const Frame& frame) {
  labelBox_ = QRect();
  const MapGeometry& g = *frame.geometry;
  const GeoTracer tracer(g.projection, g.mapX, g.mapY);
  const std::optional<PixelF> start = tracer.at(path_.fromLatDeg, path_.fromLonDeg);
  if (!start) return;
  // The way the path leaves the start on the picture.
  double dx = 1.0;
  double dy = 0.0;
  if (!trace_.runs.empty()) {
    const PixelPath::Run& r = trace_.runs.front();
    for (std::uint32_t i = r.begin + 1; i < r.end; ++i) {
      const PixelF q = trace_.points[i];
      if (std::hypot(q.x - start->x, q.y - start->y) >= g.px(kDirectionPx)) {
        dx = q.x - start->x;
        dy = q.y - start->y;
        break;
      }
    }
  }
  const int w = canvas.textWidth(labelText_) + g.lineWidth();
  const int h = canvas.textHeight(labelText_) + g.lineWidth();
  const int sx = static_cast<int>(std::floor(start->x));
  const int sy = static_cast<int>(std::floor(start->y));
  // Away from the path first (across from where it heads), near before far.
  QRect boxes[8];
  int n = 0;
  for (const int gap : {g.px(kLabelGap), g.px(3 * kLabelGap)}) {
    const int awayX = dx > 0 ? sx - gap - w : sx + gap;
    const int alongX = dx > 0 ? sx + gap : sx - gap - w;
    const int awayY = dy < 0 ? sy + gap : sy - gap - h;
    const int alongY = dy < 0 ? sy - gap - h : sy + gap;
    for (const QRect box : {QRect(awayX, awayY, w, h), QRect(awayX, alongY, w, h), QRect(alongX, awayY, w, h),
                            QRect(alongX, alongY, w, h)}) {
      boxes[n++] = box;
    }
  }
  for (const QRect& box : boxes) {
    if (box.left() < 0 || box.top() < frame.topPx || box.right() >= canvas.width() ||
        box.bottom() >= canvas.height()) {
      continue;
    }
    const auto hits = [&](const std::vector<QRect>& boxes) {
      return std::any_of(boxes.begin(), boxes.end(), [&](const QRect& r) { return r.intersects(box); });
    };
    if (frame.keep == nullptr || (!hits(frame.keep->areas) && !hits(frame.keep->marks))) {
      labelBox_ = box;
      return;
    }
  }
}

void PathLayer::draw(Canvas& canvas, const MapGeometry& g, double topPx) const {
  canvas.setPenWidth(std::max(1, g.px(kLineWidth)));
  canvas.setPen(kPathColor, PenStyle::Solid);
  GeoPainter painter(canvas, g.projection, g.mapX, g.mapY, topPx);
  painter.stroke(trace_);

  canvas.setPenWidth(g.lineWidth());
  const GeoTracer& tracer = painter.tracer();
  if (const std::optional<PixelF> end = tracer.at(path_.toLatDeg, path_.toLonDeg); end && end->y >= topPx) {
    const QRect r = markBox(*end, g.px(kEndRing));
    canvas.setBrushClear();
    canvas.setPenWidth(std::max(1, g.px(kLineWidth)));
    canvas.setPen(kPathColor, PenStyle::Solid);
    canvas.Ellipse(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    canvas.setPenWidth(g.lineWidth());
  }
  if (const std::optional<PixelF> start = tracer.at(path_.fromLatDeg, path_.fromLonDeg); start && start->y >= topPx) {
    const QRect r = markBox(*start, g.px(kStartDisc));
    canvas.setPen(kEndOutlineColor, PenStyle::Solid);
    canvas.setBrushSolid(kPathColor);
    canvas.Ellipse(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    canvas.setBrushClear();
  }
  if (labelled_ && !labelBox_.isEmpty()) {
    const int s = g.lineWidth();
    canvas.setFontColor(kShadowColor);
    canvas.textOut(labelBox_.x() + s, labelBox_.y() + s, label_);
    canvas.setFontColor(kLabelColor);
    canvas.textOut(labelBox_.x(), labelBox_.y(), label_);
  }
}

}  // namespace orbelia
