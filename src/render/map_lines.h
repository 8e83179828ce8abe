#pragma once

// The map's vector layers: the grid and its labels, the time-zone lines,
// the markers, the terminator's dots and the user's cross, in every view.
// Internal to the map's own files.

#include <QRect>

#include <vector>

#include "render/canvas.h"
#include "render/geo_path.h"
#include "render/keep_clear.h"
#include "render/map.h"
#include "render/map_projection.h"

namespace orbelia {

class Canvas;
class MapDrawCache;

// The curves of the grid and of the time zones of one view, traced once
// and kept while the view, its size and place stay the same; from the
// second frame on a layer's pixels are kept too, and set again as they are.
struct ViewLines {
  struct Key {
    ProjectionKind kind = ProjectionKind::Flat;
    double centreLatDeg = 0.0;
    double centreLonDeg = 0.0;
    int widthPx = 0;  // the projection's
    int heightPx = 0;
    int offsetXPx = 0;  // the map's box in the picture
    int offsetYPx = 0;
    int canvasWidthPx = 0;  // the picture's part that shows the map
    int canvasHeightPx = 0;
    bool operator==(const Key&) const = default;
  };
  // A layer's pixels: none yet, drawn once (the next frame records them),
  // or recorded.
  struct Recording {
    int frames = 0;
    std::vector<PixelWrite> pixels;
  };

  bool made = false;
  Key key;
  PixelPath meridians;  // every 15 degrees but the prime meridian
  PixelPath parallels;  // every 15 degrees but the equator
  PixelPath axes;       // the prime meridian and the equator
  PixelPath circles;    // the tropics and the polar circles
  bool zonesMade = false;
  PixelPath zones;  // the time zones' edges, 7.5 degrees off the meridians
  Recording grid;
  Recording zoneLines;

  std::vector<QRect> labelBoxes;  // this frame's, so that none overlaps another
};

// The vector layers of one composition, drawn on the cache's canvas.
class LineLayers {
 public:
  // panel: where the phase panel will stand; empty without it.
  LineLayers(MapDrawCache& cache, const MapScene& scene, QRect panel, QRect creditBox);

  void degreeLines();
  void timeZoneLines();
  void markers(double sunLatDeg, double sunLonDeg, double moonLatDeg, double moonLonDeg);
  void terminator();
  void userPosition();
  // Adds the boxes of the texts these layers draw this frame (the grid's
  // labels, the phase panel, the credit lines) and of the marks they draw
  // later (the Sun's and the Moon's markers, the user's cross): what other
  // labels keep clear of.
  void keepClear(KeepClear& out, double sunLatDeg, double sunLonDeg, double moonLatDeg, double moonLonDeg) const;

 private:
  bool flat() const;
  // Where the flat map's meridian in column x starts.
  int flatLineTop(int x) const;
  void flatDegreeLines();
  void flatTimeZoneLines();
  void makeGrid();
  void makeZones();
  // Draws a layer with stroke(canvas), or sets its recorded pixels.
  template <typename F>
  void drawRecorded(ViewLines::Recording& r, F&& stroke);
  void viewLabels();
  bool labelFits(const QRect& box) const;
  // draw(x, y) at the point's pixel, and again across the seam where a
  // shape reaching `reach` pixels from it spills over; nothing when hidden.
  template <typename F>
  void atPoint(double latDeg, double lonDeg, int reach, F&& draw) const;
  template <typename F>
  void acrossSeam(int x, int reach, F&& draw) const;
  int markerReach() const;
  int userReach() const;
  ViewLines::Key key() const;
  int meridianLabelY() const;
  // The prime meridian's column and the equator's row on the flat map.
  PixelPoint axes() const;
  // The prime meridian down to meridianEndY (unless on the seam) and the
  // equator across to equatorEndX, dashed.
  void flatAxes(int meridianEndY, int equatorEndX);

  MapDrawCache& cache_;
  Canvas& c_;
  const MapScene& scene_;
  const MapGeometry& g_;
  const MapProjection& projection_;
  const QRect panel_;
  const QRect creditBox_;
  const int w_;
  const int h_;
  const int th_;
};

}  // namespace orbelia
