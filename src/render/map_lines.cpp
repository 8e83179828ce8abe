#include "render/map_lines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "astro/terminator.h"
#include "render/canvas.h"
#include "render/geo_painter.h"
#include "render/map_draw_cache.h"
#include "render/map_internal.h"

namespace orbelia {
namespace {

constexpr QRgb kGridColor = qRgb(100, 100, 100);
constexpr QRgb kParallelLabelColor = qRgb(160, 160, 208);
constexpr QRgb kLabelShadowColor = qRgb(0, 0, 0);
constexpr QRgb kAxisColor = qRgb(192, 192, 192);
constexpr QRgb kCircleColor = qRgb(128, 128, 0);
constexpr QRgb kZoneColor = qRgb(0, 128, 128);
constexpr QRgb kSunColor = qRgb(255, 255, 0);
constexpr QRgb kMoonColor = qRgb(255, 255, 255);
constexpr QRgb kOutlineColor = qRgb(0, 0, 0);
constexpr QRgb kTerminatorColor = qRgb(255, 128, 64);
constexpr QRgb kUserColor = qRgb(0, 255, 255);

// Lengths below are pixels of the window's 1000 x 500 map; the layers
// take them through MapGeometry::px, never as they stand.

// Lines left of this meridian's place on the default map start lower,
// below the credit lines (where the scene keeps room for them).
constexpr double kLowStartMeridian = -130;
constexpr int kLowStart = 30;
constexpr int kHighStart = 17;
constexpr int kLineToLabel = 3;  // between a parallel and its label
constexpr int kEquatorToLabel = 5;
constexpr int kDashOn = 18;
constexpr int kDashPeriod = 24;

// The marker: arms, the Sun's diagonals, the disc's box; the user's cross.
constexpr int kMarkerArm = 7;
constexpr int kMarkerDiagonal = 5;
constexpr int kMarkerDisc = 7;
constexpr int kUserArm = 5;

constexpr double kTropicDeg = 23.44;
constexpr double kPolarCircleDeg = 66.56;

// Off the flat map, the last parallel where the meridians and the
// time-zone lines end: only every 90th meridian runs on to the poles, so
// that they do not crowd there.
constexpr double kMeridianEndDeg = 75.0;

// The largest picture whose layers' pixels are recorded (the window's and
// a little more): 16 MB for the blank picture drawn on once.
constexpr qint64 kRecordMaxPixels = qint64{1} << 22;

// A marker is drawn within 8 pixels of its centre; holding centres within
// this distance keeps x + 8 inside int while keeping far points far away.
constexpr int kMarkerReach = 1 << 29;
int nearInt(int v) { return std::clamp(v, -kMarkerReach, kMarkerReach); }

int roundHalfEven(double v) { return RoundToPixel(v); }

int pixelOf(double v) { return static_cast<int>(std::floor(std::clamp(v, -1e9, 1e9))); }

// Whether a meridian lies on the view's seam (within rounding).
bool onSeam(const MapProjection& p, double lonDeg) {
  const std::optional<double> seam = p.seamLonDeg();
  return seam && std::fabs(std::remainder(lonDeg - *seam, 360.0)) < 1e-9;
}

// The column of a line, wrapped into the map's box.
int wrapColumn(int x, const MapGeometry& g) {
  int r = (x - g.mapX) % g.mapWidth;
  if (r < 0) r += g.mapWidth;
  return r + g.mapX;
}

}  // namespace

LineLayers::LineLayers(MapDrawCache& cache, const MapScene& scene, QRect panel, QRect creditBox)
    : cache_(cache), c_(*cache.canvas), scene_(scene), g_(cache.geometry), projection_(cache.geometry.projection),
      panel_(panel), creditBox_(creditBox), w_(c_.width()), h_(c_.height()), th_(cache.th) {
  c_.setDashPattern(g_.px(kDashOn), g_.px(kDashPeriod));
}

bool LineLayers::flat() const { return projection_.kind() == ProjectionKind::Flat; }

int LineLayers::meridianLabelY() const { return h_ - th_ - g_.px(kLabelGap); }

PixelPoint LineLayers::axes() const { return g_.project(0, 0); }

void LineLayers::flatAxes(int meridianEndY, int equatorEndX) {
  const PixelPoint a = axes();
  const int x0 = wrapColumn(a.x, g_);
  c_.setPen(kAxisColor, PenStyle::Dashed);
  if (!onSeam(projection_, 0)) {
    c_.MoveTo(x0, 0);
    c_.LineTo(x0, meridianEndY);
  }
  c_.MoveTo(0, a.y);
  c_.LineTo(equatorEndX, a.y);
}

ViewLines::Key LineLayers::key() const {
  return {projection_.kind(),     projection_.centreLatDeg(), projection_.centreLonDeg(), projection_.widthPx(),
          projection_.heightPx(), g_.mapX,                    g_.mapY,                    w_,
          h_};
}

void LineLayers::degreeLines() {
  if (flat()) {
    flatDegreeLines();
    return;
  }
  makeGrid();
  const ViewLines& v = cache_.lines;
  drawRecorded(cache_.lines.grid, [&](Canvas& c) {
    GeoPainter painter(c, projection_, g_.mapX, g_.mapY, g_.px(kHighStart));
    c.setPen(kGridColor, PenStyle::Solid);
    painter.stroke(v.meridians);
    painter.stroke(v.parallels);
    c.setPen(kAxisColor, PenStyle::Dashed);
    painter.stroke(v.axes);
    c.setPen(kCircleColor, PenStyle::Dashed);
    painter.stroke(v.circles);
    c.setPenStyle(PenStyle::Solid);
  });
  viewLabels();
}

template <typename F>
void LineLayers::drawRecorded(ViewLines::Recording& r, F&& stroke) {
  if (r.frames >= 2) {
    c_.setPixels(r.pixels);
    return;
  }
  // Large pictures are drawn once or a few times (series): they never
  // take the blank picture's memory.
  if (++r.frames == 1 || static_cast<qint64>(w_) * h_ > kRecordMaxPixels) {
    r.frames = 1;
    stroke(c_);
    return;
  }
  // The second frame of the same view: drawn on a blank picture once, and
  // what was drawn kept.
  QImage blank(w_, h_, QImage::Format_RGB32);
  if (blank.isNull()) {
    r.frames = 1;
    stroke(c_);
    return;
  }
  std::memset(blank.bits(), 0, static_cast<std::size_t>(blank.sizeInBytes()));
  {
    Canvas c(blank, g_.fontPixels());
    c.setPenWidth(g_.lineWidth());
    c.setDashPattern(g_.px(kDashOn), g_.px(kDashPeriod));
    stroke(c);
  }
  r.pixels = Canvas::drawnPixels(blank, 0);
  c_.setPixels(r.pixels);
}

int LineLayers::flatLineTop(int x) const {
  const double lowX = g_.mapX + g_.mapWidth / 2.0 + g_.mapWidth * kLowStartMeridian / 360.0;
  return g_.px(x <= lowX && scene_.creditRoom ? kLowStart : kHighStart);
}

void LineLayers::flatDegreeLines() {
  const int yL = meridianLabelY();
  c_.setPen(kGridColor, PenStyle::Solid);
  c_.setFontColor(kTextRowColor);
  for (int k = 0; k < kMeridianCount; ++k) {
    const int deg = kFirstMeridian + 15 * k;
    if (onSeam(projection_, deg)) continue;
    const int x = wrapColumn(g_.project(deg, 0).x, g_);
    c_.MoveTo(x, flatLineTop(x));
    c_.LineTo(x, yL);
    const MapDrawCache::Label& l = cache_.meridians[static_cast<std::size_t>(k)];
    const int xL = x - l.width / 2 + g_.px(kLabelGap);
    // A label is shown whole or not at all: never a "35°" beside the panel.
    if (xL < 0 || xL + l.width > w_ || panel_.intersects(QRect(xL, yL, l.width, th_))) continue;
    if (scene_.night == NightStyle::None) {
      c_.textOut(xL, yL, l.text);
    } else {
      cache_.fixedText(xL, yL, l.text.text(), kTextRowColor, true);
    }
  }

  c_.setFontColor(kParallelLabelColor);
  for (int k = 0; k < kParallelCount; ++k) {
    const int deg = kFirstParallel + 15 * k;
    const MapDrawCache::Label& l = cache_.parallels[static_cast<std::size_t>(k)];
    const int xL = w_ - l.width - g_.px(kLabelGap);
    const int y = g_.project(0, deg).y;
    c_.MoveTo(0, y);
    c_.LineTo(xL - g_.px(kLineToLabel), y);
    if (y - th_ / 2 >= 0 && y - th_ / 2 + th_ <= h_) c_.textOut(xL, y - th_ / 2, l.text);
  }

  // The prime meridian and the equator end at the label row and before
  // the "0°" label.
  flatAxes(yL, w_ - cache_.zeroLabelWidth - g_.px(kEquatorToLabel));

  c_.setPen(kCircleColor, PenStyle::Dashed);
  const double half = g_.mapHeight / 2.0;
  for (const double y : {half - (half * kTropicDeg) / 90.0, half + (half * kTropicDeg) / 90.0,
                         half - (half * kPolarCircleDeg) / 90.0, half + (half * kPolarCircleDeg) / 90.0}) {
    const int row = g_.mapY + roundHalfEven(y);
    c_.MoveTo(0, row);
    c_.LineTo(w_, row);
  }
  c_.setPenStyle(PenStyle::Solid);
}

void LineLayers::timeZoneLines() {
  if (flat()) {
    flatTimeZoneLines();
    return;
  }
  makeGrid();
  makeZones();
  const ViewLines& v = cache_.lines;
  drawRecorded(cache_.lines.zoneLines, [&](Canvas& c) {
    GeoPainter painter(c, projection_, g_.mapX, g_.mapY, g_.px(kHighStart));
    c.setPen(kAxisColor, PenStyle::Dashed);
    painter.stroke(v.axes);
    c.setPen(kZoneColor, PenStyle::Solid);
    painter.stroke(v.zones);
  });
}

void LineLayers::flatTimeZoneLines() {
  flatAxes(h_, w_);

  c_.setPen(kZoneColor, PenStyle::Solid);
  for (int i = -12; i <= 12; ++i) {
    const int x = wrapColumn(g_.project(15.0 * i - 7.5, 0).x, g_);
    c_.MoveTo(x, flatLineTop(x));
    c_.LineTo(x, h_);
  }
}

void LineLayers::makeGrid() {
  ViewLines& v = cache_.lines;
  if (v.made && v.key == key()) return;
  v = ViewLines{};
  v.made = true;
  v.key = key();
  const GeoTracer t(projection_, g_.mapX, g_.mapY);
  for (int k = 0; k < kMeridianCount; ++k) {
    const int deg = kFirstMeridian + 15 * k;
    if (deg == 0 || onSeam(projection_, deg)) continue;
    const double end = deg % 90 == 0 ? 90.0 : kMeridianEndDeg;
    t.meridian(v.meridians, deg, -end, end);
  }
  for (int k = 0; k < kParallelCount; ++k) {
    const int deg = kFirstParallel + 15 * k;
    if (deg != 0) t.parallel(v.parallels, deg);
  }
  if (!onSeam(projection_, 0)) t.meridian(v.axes, 0, -90, 90);
  t.parallel(v.axes, 0);
  for (const double lat : {kTropicDeg, -kTropicDeg, kPolarCircleDeg, -kPolarCircleDeg}) t.parallel(v.circles, lat);
}

void LineLayers::makeZones() {
  ViewLines& v = cache_.lines;
  if (v.zonesMade) return;
  v.zonesMade = true;
  const GeoTracer t(projection_, g_.mapX, g_.mapY);
  for (int i = -11; i <= 12; ++i) {
    const double lon = 15.0 * i - 7.5;
    if (!onSeam(projection_, lon)) t.meridian(v.zones, lon, -kMeridianEndDeg, kMeridianEndDeg);
  }
}

bool LineLayers::labelFits(const QRect& box) const {
  if (box.left() < 0 || box.top() < 0 || box.right() >= w_ || box.bottom() >= h_) return false;
  if (box.top() < g_.px(kTextRowY) + th_ + g_.px(kLabelGap)) return false;
  if (panel_.intersects(box) || creditBox_.intersects(box)) return false;
  if (const std::optional<EarthOutline> o = projection_.outline()) {
    const double cx = o->centre.x + g_.mapX;
    const double cy = o->centre.y + g_.mapY;
    for (const double x : {box.left(), box.right() + 1}) {
      for (const double y : {box.top(), box.bottom() + 1}) {
        const double u = (x - cx) / o->semiAxisXPx;
        const double v = (y - cy) / o->semiAxisYPx;
        if (u * u + v * v > 1.0) return false;
      }
    }
  }
  const int gap = g_.px(kLabelGap);
  for (const QRect& r : cache_.lines.labelBoxes) {
    if (r.adjusted(-gap, -gap, gap, gap).intersects(box)) return false;
  }
  return true;
}

// The parallels' labels along the grid's meridian nearest the centre,
// above each parallel and right of the meridian; the meridians' labels
// along the equator (on the globe, the grid's parallel nearest it within
// 50 degrees of the centre, clear of the limb), below it and right of each
// meridian. Each only where it shows whole, on the Earth, clear of the
// others and of the fixed texts.
void LineLayers::viewLabels() {
  std::vector<QRect>& placed = cache_.lines.labelBoxes;
  placed.clear();
  const GeoTracer t(projection_, g_.mapX, g_.mapY);
  const int gap = g_.px(kLabelGap);
  const auto put = [&](const MapDrawCache::Label& l, std::optional<PixelF> at, bool above) {
    if (!at) return;
    const int x = pixelOf(at->x) + gap;
    const int y = above ? pixelOf(at->y) - gap - th_ : pixelOf(at->y) + gap;
    const QRect box(x, y, l.width + g_.lineWidth(), th_ + g_.lineWidth());  // with the shadow
    if (!labelFits(box)) return;
    // Over the Earth, day or night, a dark shadow keeps the light text
    // readable.
    c_.setFontColor(kLabelShadowColor);
    c_.textOut(x + g_.lineWidth(), y + g_.lineWidth(), l.text);
    c_.setFontColor(kParallelLabelColor);
    c_.textOut(x, y, l.text);
    placed.push_back(box);
  };
  double labelLat = 0.0;
  if (projection_.kind() == ProjectionKind::Globe) {
    const double c = projection_.centreLatDeg();
    labelLat = 15.0 * std::nearbyint(std::clamp(0.0, c - 50.0, c + 50.0) / 15.0);
  }
  const double labelLon = 15.0 * std::nearbyint(projection_.centreLonDeg() / 15.0);
  for (int k = 0; k < kParallelCount; ++k) {
    const int deg = kFirstParallel + 15 * k;
    // The parallel that carries the meridians' labels goes without its own.
    if (deg == labelLat) continue;
    put(cache_.parallels[static_cast<std::size_t>(k)], t.at(deg, labelLon), true);
  }
  for (int k = 0; k < kMeridianCount; ++k) {
    put(cache_.meridians[static_cast<std::size_t>(k)], t.at(labelLat, kFirstMeridian + 15 * k), false);
  }
}

void LineLayers::keepClear(KeepClear& out, double sunLatDeg, double sunLonDeg, double moonLatDeg,
                           double moonLonDeg) const {
  // The markers and the cross, each as far as it reaches round its point.
  const auto mark = [&](double latDeg, double lonDeg, int reach) {
    atPoint(latDeg, lonDeg, reach, [&](int x, int y) { out.mark(QRect(x - reach, y - reach, 2 * reach + 1, 2 * reach + 1)); });
  };
  mark(sunLatDeg, sunLonDeg, markerReach());
  mark(moonLatDeg, moonLonDeg, markerReach());
  if (scene_.userPosition) mark(scene_.userPos.Lat, scene_.userPos.Lon, userReach());

  out.area(panel_);
  out.area(creditBox_);
  if (!scene_.degreeLines) return;
  if (!flat()) {
    for (const QRect& r : cache_.lines.labelBoxes) out.area(r);
    return;
  }
  // The meridians' labels along the bottom, the parallels' down the right.
  out.area(QRect(0, meridianLabelY(), w_, h_ - meridianLabelY()));
  int widest = cache_.zeroLabelWidth;
  for (const MapDrawCache::Label& l : cache_.parallels) widest = std::max(widest, l.width);
  const int x = w_ - widest - g_.px(kLabelGap);
  out.area(QRect(x, 0, w_ - x, h_));
}

// How far the markers and the cross reach from their point, outline and
// line width included.
int LineLayers::markerReach() const { return std::max(g_.px(kMarkerArm), g_.px(kMarkerDisc)) + g_.lineWidth(); }
int LineLayers::userReach() const { return g_.px(kUserArm) + 2 * g_.lineWidth(); }

template <typename F>
void LineLayers::acrossSeam(int x, int reach, F&& draw) const {
  x = nearInt(x);
  draw(x);
  if (x - reach < g_.mapX) draw(x + g_.mapWidth);
  if (x + reach >= g_.mapX + g_.mapWidth) draw(x - g_.mapWidth);
}

template <typename F>
void LineLayers::atPoint(double latDeg, double lonDeg, int reach, F&& draw) const {
  if (flat()) {
    const PixelPoint p = g_.project(lonDeg, latDeg);
    const int y = nearInt(p.y);
    acrossSeam(p.x, reach, [&](int x) { draw(x, y); });
    return;
  }
  const std::optional<PixelF> q = projection_.forward(latDeg, lonDeg);
  if (!q) return;
  const int x = pixelOf(q->x) + g_.mapX;
  const int y = pixelOf(q->y) + g_.mapY;
  draw(x, y);
  // On the oval a shape at the seam shows at both ends of its row.
  const std::optional<EarthOutline> o = projection_.outline();
  if (projection_.kind() != ProjectionKind::Mollweide || !o) return;
  const double v = (q->y - o->centre.y) / o->semiAxisYPx;
  const double rim = o->semiAxisXPx * std::sqrt(std::max(0.0, 1.0 - v * v));
  const double dx = q->x - o->centre.x;
  if (rim - std::fabs(dx) >= reach) return;
  const double other = o->centre.x - std::copysign(2.0 * rim - std::fabs(dx), dx);
  draw(pixelOf(other) + g_.mapX, y);
}

void LineLayers::markers(double sunLatDeg, double sunLonDeg, double moonLatDeg, double moonLonDeg) {
  const int reach = markerReach();
  atPoint(moonLatDeg, moonLonDeg, reach, [&](int x, int y) { DrawMarker(c_, x, y, false, g_); });
  atPoint(sunLatDeg, sunLonDeg, reach, [&](int x, int y) { DrawMarker(c_, x, y, true, g_); });
  c_.setBrushClear();
}

void LineLayers::terminator() {
  if (scene_.terminatorPoints == nullptr) return;
  // A dot is a square as wide as a line, centred as a line is.
  const int side = g_.lineWidth();
  const int back = (side - 1) / 2;
  for (const TCoord& p : *scene_.terminatorPoints) {
    atPoint(p.Lat, p.Lon, side, [&](int x, int y) {
      if (side == 1) {
        c_.setPixel(x, y, kTerminatorColor);
      } else {
        c_.fillRect(x - back, y - back, side, side, kTerminatorColor);
      }
    });
  }
}

void LineLayers::userPosition() {
  const int arm = g_.px(kUserArm);
  const int side = g_.lineWidth();
  const int back = (side - 1) / 2;
  c_.setPen(kUserColor, PenStyle::Solid);
  atPoint(scene_.userPos.Lat, scene_.userPos.Lon, userReach(), [&](int x, int y) {
    c_.MoveTo(x, y - arm);
    c_.LineTo(x, y + arm + 1);
    c_.MoveTo(x - arm, y);
    c_.LineTo(x + arm + 1, y);
    // Four dots between the arms, each as wide as a line.
    for (const int dx : {-side, side}) {
      for (const int dy : {-side, side}) c_.fillRect(x + dx - back, y + dy - back, side, side, kUserColor);
    }
  });
}

void DrawMarker(Canvas& canvas, int x, int y, bool isSun, const MapGeometry& geometry) {
  x = nearInt(x);
  y = nearInt(y);
  const int arm = geometry.px(kMarkerArm);
  const int diagonal = geometry.px(kMarkerDiagonal);
  const int disc = geometry.px(kMarkerDisc);
  const QRgb m = isSun ? kSunColor : kMoonColor;
  canvas.setPenWidth(geometry.lineWidth());
  canvas.setPen(m, PenStyle::Solid);
  canvas.MoveTo(x, y - arm);
  canvas.LineTo(x, y + arm + 1);
  canvas.MoveTo(x - arm, y);
  canvas.LineTo(x + arm + 1, y);
  if (isSun) {
    canvas.MoveTo(x - diagonal, y - diagonal);
    canvas.LineTo(x + diagonal + 1, y + diagonal + 1);
    canvas.MoveTo(x + diagonal, y - diagonal);
    canvas.LineTo(x - diagonal - 1, y + diagonal + 1);
  }
  canvas.setPen(kOutlineColor, PenStyle::Solid);
  canvas.setBrushSolid(m);
  const int left = x - disc / 2;
  const int top = y - disc / 2;
  canvas.Ellipse(left, top, left + disc, top + disc);
}

}  // namespace orbelia
