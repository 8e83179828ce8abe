#include "render/cities_layer.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>

#include "render/cancel.h"
#include "render/canvas.h"
#include "render/map.h"

namespace orbelia {
namespace {

constexpr QRgb kDotColor = qRgb(255, 255, 255);
constexpr QRgb kDotOutlineColor = qRgb(0, 0, 0);
constexpr QRgb kNameColor = qRgb(255, 255, 255);
constexpr QRgb kTimeColor = qRgb(255, 226, 140);
constexpr QRgb kShadowColor = qRgb(0, 0, 0);

// Lengths below are pixels of the window's 1000 x 500 map; the layer
// takes them through MapGeometry::px, never as they stand.
constexpr int kDot = 5;         // the dot's box
constexpr int kDotToLabel = 2;  // between the dot and its label
constexpr int kNameToTime = 4;  // between the name and the time
constexpr int kLabelMargin = 5; // kept clear round every label
// The window map's area for each label at most. A larger picture draws
// its labels larger too, but not as much larger as the picture is: the
// limit grows with the scale, so that a larger picture shows more places
// (a 3840 x 2160 one about four times as many).
constexpr double kAreaPerLabel = 11000.0;
// The places looked at for each label the picture may hold: the rest are
// too small to win a place anyway.
constexpr std::size_t kScanPerLabel = 40;
constexpr std::size_t kMinScan = 2000;

// Cells of the index of placed boxes, in canvas pixels.
constexpr int kCellPx = 64;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The placed boxes, found by the cells they cover.
class BoxIndex {
 public:
  BoxIndex(int width, int height)
      : columns_(std::max(1, (width + kCellPx - 1) / kCellPx)), rows_(std::max(1, (height + kCellPx - 1) / kCellPx)),
        cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)) {}

  bool hits(const QRect& r) const {
    bool hit = false;
    each(r, [&](std::vector<QRect>& cell) {
      for (const QRect& b : cell) {
        if (b.intersects(r)) {
          hit = true;
          return;
        }
      }
    });
    return hit;
  }

  void add(const QRect& r) {
    each(r, [&](std::vector<QRect>& cell) { cell.push_back(r); });
  }

 private:
  template <typename F>
  void each(const QRect& r, F&& f) const {
    const int c0 = std::clamp(r.left() / kCellPx, 0, columns_ - 1);
    const int c1 = std::clamp(r.right() / kCellPx, 0, columns_ - 1);
    const int r0 = std::clamp(r.top() / kCellPx, 0, rows_ - 1);
    const int r1 = std::clamp(r.bottom() / kCellPx, 0, rows_ - 1);
    for (int y = r0; y <= r1; ++y) {
      for (int x = c0; x <= c1; ++x) f(cells_[static_cast<std::size_t>(y * columns_ + x)]);
    }
  }

  int columns_;
  int rows_;
  mutable std::vector<std::vector<QRect>> cells_;
};

}  // namespace

std::string CityClockText(std::int64_t utcMs, int offsetMinutes, const NumberFormat& nf) {
  const std::int64_t minutes = floorDiv(utcMs, 60'000) + offsetMinutes;
  const auto ofDay = static_cast<int>(minutes - floorDiv(minutes, 1440) * 1440);
  std::string s;
  s += static_cast<char>('0' + ofDay / 600);
  s += static_cast<char>('0' + ofDay / 60 % 10);
  s += nf.timeSeparator;
  s += static_cast<char>('0' + ofDay % 60 / 10);
  s += static_cast<char>('0' + ofDay % 10);
  return s;
}

QRect CitiesLayer::dotBox(const Label& label, const MapGeometry& g) {
  const int dot = g.px(kDot);
  return {label.dotX - dot / 2, label.dotY - dot / 2, dot, dot};
}

void CitiesLayer::prepare(Canvas& canvas, const CitiesFrame& frame, const NumberFormat& nf) {
  if (RenderCancelRequested()) return;
  const MapGeometry& g = *frame.geometry;
  const MapProjection& p = g.projection;
  Key key{p.kind(),        p.centreLatDeg(),  p.centreLonDeg(), p.widthPx(),         p.heightPx(),
          g.mapX,          g.mapY,            canvas.width(),   canvas.height(),     g.fontPixels(),
          g.lineWidth(),   frame.topPx,       frame.source,     frame.source->size(), nf.timeSeparator,
          frame.avoid,     frame.marks};
  if (!placed_ || !(key == key_)) {
    const bool look = key.fontPx != key_.fontPx || key.shadowPx != key_.shadowPx;
    if (look || key.source != key_.source || key.sourceSize != key_.sourceSize) {
      nameWidths_.clear();
      names_.clear();
    }
    if (look || key.timeSeparator != key_.timeSeparator || clocks_.empty()) {
      clocks_.assign(1440, QImage());
    }
    key_ = std::move(key);
    place(canvas, frame, nf);
    // Cut short: placed again next time.
    placed_ = !RenderCancelRequested();
    timesSet_ = false;
  }
  setTimes(canvas, frame, nf);
}

void CitiesLayer::draw(Canvas& canvas, const MapGeometry& g) const {
  canvas.setPenWidth(1);
  canvas.setPen(kDotOutlineColor, PenStyle::Solid);
  canvas.setBrushSolid(kDotColor);
  const int gap = g.px(kNameToTime);
  for (const Label& l : labels_) {
    if (RenderCancelRequested()) break;
    const QRect d = dotBox(l, g);
    canvas.Ellipse(d.left(), d.top(), d.left() + d.width(), d.top() + d.height());
    canvas.blend(l.box.x(), l.box.y(), names_[l.city]);
    canvas.blend(l.box.x() + l.nameWidth + gap, l.box.y(), clocks_[static_cast<std::size_t>(l.minuteOfDay)]);
  }
  canvas.setBrushClear();
  canvas.setPenWidth(g.lineWidth());
}

void CitiesLayer::place(Canvas& canvas, const CitiesFrame& frame, const NumberFormat& nf) {
  labels_.clear();
  const MapGeometry& g = *frame.geometry;
  const CitySource& source = *frame.source;
  const int w = canvas.width();
  const int h = canvas.height();
  const int th = frame.textHeightPx;
  const int shadow = g.lineWidth();
  const int dot = g.px(kDot);
  const int toLabel = g.px(kDotToLabel);
  const int margin = g.px(kLabelMargin);
  const int nameToTime = g.px(kNameToTime);

  {
    int digit = 0;
    for (char d = '0'; d <= '9'; ++d) digit = std::max(digit, canvas.textWidth(QString(QChar(d))));
    timeWidth_ = 4 * digit + canvas.textWidth(QString::fromStdString(nf.timeSeparator));
  }

  const double area = static_cast<double>(w) * h / g.scale;
  const auto most = static_cast<std::size_t>(std::max(1.0, std::floor(area / kAreaPerLabel)));
  const std::size_t scan = std::min(source.size(), std::max(kMinScan, kScanPerLabel * most));
  if (nameWidths_.size() < scan) {
    nameWidths_.resize(scan, -1);
    names_.resize(scan);
  }

  BoxIndex taken(w, h);
  for (const QRect& r : frame.avoid) taken.add(r.adjusted(-margin, -margin, margin, margin));
  BoxIndex marks(w, h);
  for (const QRect& r : frame.marks) marks.add(r);
  const auto inside = [&](const QRect& r) {
    return r.left() >= 0 && r.right() < w && r.top() >= frame.topPx && r.bottom() < h;
  };

  for (std::size_t i = 0; i < scan && labels_.size() < most; ++i) {
    if (RenderCancelRequested()) return;
    const LatLon at = source.position(i);
    const std::optional<PixelF> q = g.projection.forward(at.latDeg, at.lonDeg);
    if (!q) continue;
    const double fx = std::floor(q->x) + g.mapX;
    const double fy = std::floor(q->y) + g.mapY;
    if (fx < 0 || fy < 0 || fx >= w || fy >= h) continue;
    const int x = static_cast<int>(fx);
    const int y = static_cast<int>(fy);
    const QRect spot(x - dot / 2, y - dot / 2, dot, dot);
    // A dot under a mark is hidden by it, and has its label beyond the mark.
    int reach = dot / 2 + 1;
    bool marked = false;
    for (const QRect& r : frame.marks) {
      if (!r.contains(x, y)) continue;
      marked = true;
      reach = std::max({reach, x - r.left(), r.right() - x, y - r.top(), r.bottom() - y}) + 1;
    }
    if (!inside(spot) || (!marked && taken.hits(spot))) continue;

    int& nameWidth = nameWidths_[i];
    if (nameWidth < 0) nameWidth = canvas.textWidth(QString::fromUtf8(source.name(i)));
    const int width = nameWidth + nameToTime + timeWidth_ + shadow;
    const int top = y - th / 2;
    const int height = th + shadow;
    // Right of the dot where it fits, else left of it, above or below it.
    for (const QRect box : {QRect(x + reach + toLabel, top, width, height),
                            QRect(x - reach - toLabel - width, top, width, height),
                            QRect(x - width / 2, y - reach - toLabel - height, width, height),
                            QRect(x - width / 2, y + reach + toLabel, width, height)}) {
      const QRect all = marked ? box : box.united(spot);
      if (!inside(box) || taken.hits(all) || marks.hits(box)) continue;
      taken.add(all.adjusted(-margin, -margin, margin, margin));
      Label l;
      l.city = i;
      l.dotX = x;
      l.dotY = y;
      l.box = box;
      l.nameWidth = nameWidth;
      l.nameText = source.name(i);
      if (names_[i].isNull()) {
        names_[i] = canvas.textSprite(QString::fromUtf8(l.nameText), kNameColor, kShadowColor, shadow);
      }
      labels_.push_back(std::move(l));
      break;
    }
  }
}

void CitiesLayer::setTimes(Canvas& canvas, const CitiesFrame& frame, const NumberFormat& nf) {
  const std::int64_t minute = floorDiv(frame.utcMs, 60'000);
  if (timesSet_ && minute == minute_) return;
  const int shadow = frame.geometry->lineWidth();
  for (Label& l : labels_) {
    const std::int64_t local = minute + frame.source->offsetMinutes(l.city, frame.utcMs);
    l.minuteOfDay = static_cast<int>(local - floorDiv(local, 1440) * 1440);
    QImage& clock = clocks_[static_cast<std::size_t>(l.minuteOfDay)];
    if (clock.isNull()) {
      clock = canvas.textSprite(QString::fromStdString(CityClockText(local * 60'000, 0, nf)), kTimeColor,
                                kShadowColor, shadow);
    }
  }
  minute_ = minute;
  timesSet_ = true;
}

}  // namespace orbelia
