#pragma once

// The great-circle path between two points on the map: the geodesic on the
// WGS84 ellipsoid, drawn in every view, cut at the seam, the limb and the
// rim, with both ends marked and the distance and bearing by the start.

#include <QRect>
#include <QStaticText>

#include <array>
#include <vector>

#include "geo/geodesic.h"
#include "render/geo_path.h"
#include "render/map_projection.h"
#include "text/number_format.h"

namespace orbelia {

class Canvas;
struct KeepClear;
struct MapGeometry;

// From one point to another, degrees.
struct MapPath {
  double fromLatDeg = 0.0;  // [-90, 90]
  double fromLonDeg = 0.0;  // east positive, any
  double toLatDeg = 0.0;    // [-90, 90]
  double toLonDeg = 0.0;    // east positive, any
  bool operator==(const MapPath&) const = default;
};

// How the ends stand to each other (PairOf): one path, the same place, or
// nearly antipodal with more than one route about as short.
PlacePair PairOfPath(const MapPath& path);

// The label by the start: "8276 km  57.3°", the distance along the
// short path rounded to the kilometre and its initial bearing, clockwise
// from true north, to a tenth of a degree. Nearly antipodal ends give the
// bearing of each route about as short, "20004 km  0.0° or 180.0°, nearly
// antipodal", or "20004 km  every meridian, pole to pole"; the same place
// gives none (empty).
std::string PathLabelText(const PlacePair& pair, const NumberFormat& nf);

// The layer with what it keeps between frames: the geodesic's points while
// the ends stay, their trace while the view stays too.
class PathLayer {
 public:
  struct Frame {
    const MapGeometry* geometry = nullptr;
    double topPx = 0.0;              // nothing above this row (the text row's band)
    const KeepClear* keep = nullptr;  // what the label keeps clear of
  };

  // Works out the trace, where the ends are marked and where the label
  // goes: every route about as short for nearly antipodal ends, none for
  // the same place or the two poles.
  void prepare(Canvas& canvas, const MapPath& path, const Frame& frame, const NumberFormat& nf);
  // The boxes of the marks at the ends that show.
  const std::vector<QRect>& marks() const { return marks_; }
  // The label's box; empty without one.
  QRect labelBox() const { return labelled_ ? labelBox_ : QRect(); }
  void draw(Canvas& canvas, const MapGeometry& geometry, double topPx) const;

  // The trace of the last prepare, for tests.
  const PixelPath& trace() const { return trace_; }

 private:
  struct TraceKey {
    ProjectionKind kind = ProjectionKind::Flat;
    double centreLatDeg = 0.0;
    double centreLonDeg = 0.0;
    int widthPx = 0;
    int heightPx = 0;
    int mapX = 0;
    int mapY = 0;
    bool operator==(const TraceKey&) const = default;
  };

  bool made_ = false;
  MapPath path_;
  bool labelled_ = false;
  // The unit vectors of the points of each route drawn.
  std::vector<std::vector<std::array<double, 3>>> routes_;
  QString labelText_;
  std::string separator_;
  bool traced_ = false;
  TraceKey traceKey_;
  PixelPath trace_;
  QStaticText label_;
  void placeLabel(Canvas& canvas, const Frame& frame);

  QRect labelBox_;
  std::vector<QRect> marks_;
  int fontPx_ = 0;
};

}  // namespace orbelia
