#include "render/cities_layer.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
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
// takes them through labelPx, never as they stand.
constexpr int kDot = 5;         // the dot's box
constexpr int kDotToLabel = 2;  // between the dot and its label
constexpr int kNameToTime = 4;  // between the name and the time
constexpr int kLabelMargin = 5; // kept clear round every label
constexpr int kFont = 11;       // the labels' text
// The area for each label at most, in the labels' own pixels (those of the
// window's map times the label scale, squared): as the labels grow with
// the square root of the scale, the limit grows with the scale, so that a
// 3840 x 2160 picture may hold twice as many as a 1920 x 1080 one.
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

// Boxes, each with a tag, found by the cells they cover.
class BoxIndex {
 public:
  BoxIndex(int width, int height)
      : columns_(std::max(1, (width + kCellPx - 1) / kCellPx)), rows_(std::max(1, (height + kCellPx - 1) / kCellPx)),
        cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)) {}

  bool hits(const QRect& r) const {
    bool hit = false;
    each(r, [&](std::vector<Box>& cell) {
      for (const Box& b : cell) {
        if (b.box.intersects(r)) {
          hit = true;
          return;
        }
      }
    });
    return hit;
  }

  // The tags of the boxes r meets, each once, into out.
  void tagsMeeting(const QRect& r, std::vector<std::size_t>& out) const {
    out.clear();
    each(r, [&](std::vector<Box>& cell) {
      for (const Box& b : cell) {
        if (b.box.intersects(r)) out.push_back(b.tag);
      }
    });
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

  void add(const QRect& r, std::size_t tag = 0) {
    each(r, [&](std::vector<Box>& cell) { cell.push_back({r, tag}); });
  }

 private:
  struct Box {
    QRect box;
    std::size_t tag = 0;
  };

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
  mutable std::vector<std::vector<Box>> cells_;
};

// A length of the window's map at the labels' scale, at least a pixel.
int labelPx(double length, const MapGeometry& g) {
  return std::max(1, RoundToPixel(length * CityLabelScale(g)));
}

}  // namespace

double CityLabelScale(const MapGeometry& geometry) { return std::sqrt(geometry.scale); }

// A place in the picture, its dot's pixel.
struct CitiesLayer::Candidate {
  std::size_t city = 0;  // into the source
  int x = 0;
  int y = 0;
};

CitiesLayer::CitiesLayer() = default;
CitiesLayer::~CitiesLayer() = default;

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
  const int dot = labelPx(kDot, g);
  return {label.dotX - dot / 2, label.dotY - dot / 2, dot, dot};
}

void CitiesLayer::prepare(Canvas& canvas, const CitiesFrame& frame, const NumberFormat& nf) {
  if (RenderCancelRequested()) return;
  const MapGeometry& g = *frame.geometry;
  const MapProjection& p = g.projection;
  Key key{p.kind(),           p.centreLatDeg(), p.centreLonDeg(), p.widthPx(),         p.heightPx(),
          g.mapX,             g.mapY,           canvas.width(),   canvas.height(),     labelPx(kFont, g),
          labelPx(1, g),      frame.topPx,      frame.source,     frame.source->size(), nf.timeSeparator,
          frame.keep};
  if (!placed_ || !(key == key_)) {
    const bool look = !face_ || key.fontPx != key_.fontPx || key.shadowPx != key_.shadowPx;
    if (look || key.source != key_.source || key.sourceSize != key_.sourceSize) {
      nameWidths_.clear();
      names_.clear();
    }
    if (look || key.timeSeparator != key_.timeSeparator || clocks_.empty()) {
      clocks_.assign(1440, QImage());
    }
    if (!face_ || face_->pixels() != key.fontPx) face_ = std::make_unique<TextFace>(key.fontPx);
    key_ = std::move(key);
    place(frame, nf);
    // Cut short: placed again next time.
    placed_ = !RenderCancelRequested();
    timesSet_ = false;
  }
  setTimes(frame, nf);
}

void CitiesLayer::draw(Canvas& canvas, const MapGeometry& g) const {
  canvas.setPenWidth(1);
  canvas.setPen(kDotOutlineColor, PenStyle::Solid);
  canvas.setBrushSolid(kDotColor);
  const int gap = labelPx(kNameToTime, g);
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

void CitiesLayer::place(const CitiesFrame& frame, const NumberFormat& nf) {
  labels_.clear();
  const MapGeometry& g = *frame.geometry;
  const CitySource& source = *frame.source;
  const TextFace& face = *face_;
  const int w = key_.widthPx;
  const int h = key_.heightPx;
  const int th = face.height();
  const int shadow = key_.shadowPx;
  const int dot = labelPx(kDot, g);
  const int toLabel = labelPx(kDotToLabel, g);
  const int margin = labelPx(kLabelMargin, g);
  const int nameToTime = labelPx(kNameToTime, g);

  {
    int digit = 0;
    for (char d = '0'; d <= '9'; ++d) digit = std::max(digit, face.width(QString(QChar(d))));
    timeWidth_ = 4 * digit + face.width(QString::fromStdString(nf.timeSeparator));
  }

  const double labelScale = CityLabelScale(g);
  const double area = static_cast<double>(w) * h / (labelScale * labelScale);
  const auto most = static_cast<std::size_t>(std::max(1.0, std::floor(area / kAreaPerLabel)));
  const std::size_t scan = std::min(source.size(), std::max(kMinScan, kScanPerLabel * most));
  if (nameWidths_.size() < scan) {
    nameWidths_.resize(scan, -1);
    names_.resize(scan);
  }

  BoxIndex taken(w, h);
  for (const QRect& r : frame.keep.areas) taken.add(r.adjusted(-margin, -margin, margin, margin));
  BoxIndex marks(w, h);
  for (const QRect& r : frame.keep.marks) marks.add(r);
  const auto inside = [&](const QRect& r) {
    return r.left() >= 0 && r.right() < w && r.top() >= frame.topPx && r.bottom() < h;
  };

  std::vector<Candidate>& shown = candidates_;
  shown.clear();
  std::size_t next = 0;  // the next place to look at
  const auto findNext = [&] {
    while (next < scan) {
      const std::size_t i = next++;
      const LatLon at = source.position(i);
      const std::optional<PixelF> q = g.projection.forward(at.latDeg, at.lonDeg);
      if (!q) continue;
      const double fx = std::floor(q->x) + g.mapX;
      const double fy = std::floor(q->y) + g.mapY;
      if (fx < 0 || fy < 0 || fx >= w || fy >= h) continue;
      shown.push_back({i, static_cast<int>(fx), static_cast<int>(fy)});
      return true;
    }
    return false;
  };
  const auto labelWidth = [&](std::size_t i) {
    int& nameWidth = nameWidths_[i];
    if (nameWidth < 0) nameWidth = face.width(QString::fromUtf8(source.name(i)));
    return nameWidth + nameToTime + timeWidth_ + shadow;
  };
  const int height = th + shadow;
  // The first places that may be labelled keep their dots and the rooms
  // right and left of them, with the labels' margin, from the labels of
  // the places before them where these have a choice: a label goes where
  // it takes none of those rooms, else where what it takes matters least,
  // each room of the place ranked k counting 1 / (k + 1). Else a big
  // place's label would take the room of the capital beside it (London's
  // Paris's, Seoul's Tokyo's). Tags: 2 k for the room right of place k,
  // 2 k + 1 for the one left.
  BoxIndex leading(w, h);
  std::vector<std::size_t> rooms;
  while (shown.size() < most && findNext()) {
    const Candidate& c = shown.back();
    const std::size_t k = shown.size() - 1;
    const int reach = dot / 2 + 1 + toLabel;  // from the dot to its label, the dot unmarked
    const int top = c.y - th / 2;
    const int bottom = top + height - 1;
    const int width = labelWidth(c.city);
    const QRect right(QPoint(c.x - dot / 2, top), QPoint(c.x + reach + width - 1, bottom));
    const QRect left(QPoint(c.x - reach - width, top), QPoint(c.x + dot / 2, bottom));
    leading.add(right.adjusted(-margin, -margin, margin, margin), 2 * k);
    leading.add(left.adjusted(-margin, -margin, margin, margin), 2 * k + 1);
  }

  for (std::size_t k = 0; labels_.size() < most && (k < shown.size() || findNext()); ++k) {
    if (RenderCancelRequested()) return;
    const std::size_t i = shown[k].city;
    const int x = shown[k].x;
    const int y = shown[k].y;
    const QRect spot(x - dot / 2, y - dot / 2, dot, dot);
    // A dot under a mark is hidden by it, and has its label beyond the mark.
    int reach = dot / 2 + 1;
    bool marked = false;
    for (const QRect& r : frame.keep.marks) {
      if (!r.contains(x, y)) continue;
      marked = true;
      reach = std::max({reach, x - r.left(), r.right() - x, y - r.top(), r.bottom() - y}) + 1;
    }
    if (!inside(spot) || (!marked && taken.hits(spot))) continue;

    const int width = labelWidth(i);
    const int top = y - th / 2;
    // Right of the dot, else left of it, above or below it, else beside it
    // half a line higher or lower: the first place that fits and takes no
    // room of the places to come, else of those that fit the one that
    // takes the least.
    const int right = x + reach + toLabel;
    const int left = x - reach - toLabel - width;
    std::optional<QRect> best;
    double bestTakes = 0.0;
    for (const QRect box : {QRect(right, top, width, height), QRect(left, top, width, height),
                            QRect(x - width / 2, y - reach - toLabel - height, width, height),
                            QRect(x - width / 2, y + reach + toLabel, width, height),
                            QRect(right, y - height, width, height), QRect(right, y, width, height),
                            QRect(left, y - height, width, height), QRect(left, y, width, height)}) {
      if (!inside(box) || taken.hits(box) || marks.hits(box)) continue;
      leading.tagsMeeting(box, rooms);
      double takes = 0.0;
      for (const std::size_t tag : rooms) {
        if (tag / 2 > k) takes += 1.0 / static_cast<double>(tag / 2 + 1);
      }
      if (!best || takes < bestTakes) {
        best = box;
        bestTakes = takes;
      }
      if (takes == 0.0) break;
    }
    if (best) {
      const QRect box = *best;
      taken.add(box.adjusted(-margin, -margin, margin, margin));
      // A dot under a mark is the mark's.
      if (!marked) taken.add(spot.adjusted(-margin, -margin, margin, margin));
      Label l;
      l.city = i;
      l.dotX = x;
      l.dotY = y;
      l.box = box;
      l.nameWidth = nameWidths_[i];
      l.nameText = source.name(i);
      if (names_[i].isNull()) {
        names_[i] = face.sprite(QString::fromUtf8(l.nameText), kNameColor, kShadowColor, shadow);
      }
      labels_.push_back(std::move(l));
    }
  }
}

void CitiesLayer::setTimes(const CitiesFrame& frame, const NumberFormat& nf) {
  const std::int64_t minute = floorDiv(frame.utcMs, 60'000);
  if (timesSet_ && minute == minute_) return;
  const int shadow = key_.shadowPx;
  for (Label& l : labels_) {
    const std::int64_t local = minute + frame.source->offsetMinutes(l.city, frame.utcMs);
    l.minuteOfDay = static_cast<int>(local - floorDiv(local, 1440) * 1440);
    QImage& clock = clocks_[static_cast<std::size_t>(l.minuteOfDay)];
    if (clock.isNull()) {
      clock = face_->sprite(QString::fromStdString(CityClockText(local * 60'000, 0, nf)), kTimeColor,
                            kShadowColor, shadow);
    }
  }
  minute_ = minute;
  timesSet_ = true;
}

}  // namespace orbelia
