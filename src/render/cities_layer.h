#pragma once

// The Cities layer: the largest places whose labels fit, each with a dot,
// its name and its local time, in every view.

#include <QRect>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/keep_clear.h"
#include "render/map_projection.h"
#include "text/number_format.h"

namespace orbelia {

class Canvas;
class TextFace;
struct MapGeometry;

// The places the layer draws from, the first to be labelled first.
class CitySource {
 public:
  virtual ~CitySource() = default;
  virtual std::size_t size() const = 0;
  virtual LatLon position(std::size_t i) const = 0;
  virtual const std::string& name(std::size_t i) const = 0;  // UTF-8
  // The place's clock against UTC at the instant, summer time included:
  // minutes, east positive.
  virtual int offsetMinutes(std::size_t i, std::int64_t utcMs) const = 0;
};

// The gazetteer's places, read on first use: the biggest places and the
// countries' capitals in turn, each biggest first.
const CitySource& GazetteerCities();

// How much larger the labels are drawn than on the window's map at a
// scale: the square root of the scale, so that a larger picture shows more
// places rather than the same places larger.
double CityLabelScale(const MapGeometry& geometry);

// The local time of a place as the labels show it: "hh:mm" on a 24-hour
// clock, with the locale's time separator.
std::string CityClockText(std::int64_t utcMs, int offsetMinutes, const NumberFormat& nf);

// What the layer needs of one frame besides the canvas.
struct CitiesFrame {
  const MapGeometry* geometry = nullptr;
  const CitySource* source = nullptr;
  std::int64_t utcMs = 0;  // ms on the time line
  double topPx = 0.0;      // nothing above this row (the text row's band)
  KeepClear keep;          // what the other layers draw: see KeepClear
};

// The layer with what it keeps between frames: the placement, made again
// only when the view, the picture or what to avoid changes, and the time
// texts, made again only when the minute changes.
class CitiesLayer {
 public:
  struct Label {
    std::size_t city = 0;  // into the source
    int dotX = 0;          // the dot's centre, pixels of the canvas
    int dotY = 0;
    QRect box;             // the name and the time, the dot excluded
    int nameWidth = 0;
    std::string nameText;  // UTF-8
    int minuteOfDay = 0;   // the local time shown, 0 ... 1439
  };

  // Places the labels when the frame's key changed, and sets the clocks.
  CitiesLayer();
  ~CitiesLayer();
  CitiesLayer(const CitiesLayer&) = delete;
  CitiesLayer& operator=(const CitiesLayer&) = delete;

  void prepare(Canvas& canvas, const CitiesFrame& frame, const NumberFormat& nf);
  void draw(Canvas& canvas, const MapGeometry& geometry) const;
  // The labels of the last frame drawn, in the source's order.
  const std::vector<Label>& labels() const { return labels_; }
  // Where a label's dot is drawn.
  static QRect dotBox(const Label& label, const MapGeometry& geometry);

 private:
  struct Key {
    ProjectionKind kind = ProjectionKind::Flat;
    double centreLatDeg = 0.0;
    double centreLonDeg = 0.0;
    int projectionWidthPx = 0;
    int projectionHeightPx = 0;
    int mapX = 0;
    int mapY = 0;
    int widthPx = 0;
    int heightPx = 0;
    int fontPx = 0;
    int shadowPx = 0;
    double topPx = 0.0;
    const CitySource* source = nullptr;
    std::size_t sourceSize = 0;
    std::string timeSeparator;
    KeepClear keep;
    bool operator==(const Key&) const = default;
  };

  void place(const CitiesFrame& frame, const NumberFormat& nf);
  void setTimes(const CitiesFrame& frame, const NumberFormat& nf);

  Key key_;
  std::unique_ptr<TextFace> face_;  // the labels' font, at key_.fontPx
  bool placed_ = false;
  std::vector<Label> labels_;
  struct Candidate;
  std::vector<Candidate> candidates_;  // the places in the picture, in the source's order; reused
  int timeWidth_ = 0;  // the widest "hh:mm", measured with each placement
  std::int64_t minute_ = 0;
  bool timesSet_ = false;
  // The names' widths at the key's font, measured once each, and the
  // names over their shadows, made as they are first shown: a view that
  // turns every frame places the labels anew, mostly of the same places.
  std::vector<int> nameWidths_;
  std::vector<QImage> names_;
  // The times over their shadows, by the minute of the day, made as they
  // are first shown and kept while the font stays.
  std::vector<QImage> clocks_;
};

}  // namespace orbelia
