#pragma once

#include "render/canvas.h"
#include "render/geo_path.h"
#include "render/map_projection.h"

namespace orbelia {

// Draws curves on the Earth with the canvas's pen, through a projection:
// meridians and parallels traced afresh, or paths traced once and kept.
// A dashed pen keeps one pattern along each curve, as one line would.
// Nothing is drawn above the row topPx (the text row's band).
class GeoPainter {
 public:
  GeoPainter(Canvas& canvas, const MapProjection& projection, int offsetXPx, int offsetYPx, double topPx = 0.0);

  const GeoTracer& tracer() const { return tracer_; }

  void meridian(double lonDeg, double fromLatDeg, double toLatDeg);
  void parallel(double latDeg);
  void stroke(const PixelPath& path);

 private:
  void strokeRun(const PixelPath& path, const PixelPath::Run& r, double shiftXPx);
  void segment(PixelF a, PixelF b);
  void skip(PixelF a, PixelF b);
  void lineTo(int x, int y);
  void endRun();

  Canvas& canvas_;
  GeoTracer tracer_;
  double topPx_;
  // The flat map's period and the first column past its right edge: a run
  // that reaches that column (points up to half a column west of the seam
  // fall there) is drawn once more a period to the left, where column 0
  // shows it. Zero period for views without a seam to wrap.
  double periodPx_ = 0.0;
  int pastRightPx_ = 0;
  PixelPath scratch_;
  // The pen along the current run.
  bool down_ = false;
  int x_ = 0;
  int y_ = 0;
  int lastDx_ = 0;
  int lastDy_ = 0;
  std::int64_t phase_ = 0;
};

}  // namespace orbelia
