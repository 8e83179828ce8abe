#include "render/geo_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orbelia {
namespace {

// Far beyond any picture, and well inside int.
constexpr double kFarPx = 536870912.0;

// The pixel that holds a point.
int pixelOf(double v) { return static_cast<int>(std::floor(std::clamp(v, -kFarPx, kFarPx))); }

// The point of a -> b on the row y (a and b on either side of it).
PixelF onRow(PixelF a, PixelF b, double y) {
  const double f = (y - a.y) / (b.y - a.y);
  return {a.x + (b.x - a.x) * f, y};
}

}  // namespace

GeoPainter::GeoPainter(Canvas& canvas, const MapProjection& projection, int offsetXPx, int offsetYPx, double topPx)
    : canvas_(canvas), tracer_(projection, offsetXPx, offsetYPx), topPx_(topPx) {
  if (const std::optional<double> period = projection.seamPeriodPx()) {
    periodPx_ = *period;
    pastRightPx_ = offsetXPx + projection.widthPx();
  }
}

void GeoPainter::meridian(double lonDeg, double fromLatDeg, double toLatDeg) {
  scratch_.clear();
  tracer_.meridian(scratch_, lonDeg, fromLatDeg, toLatDeg);
  stroke(scratch_);
}

void GeoPainter::parallel(double latDeg) {
  scratch_.clear();
  tracer_.parallel(scratch_, latDeg);
  stroke(scratch_);
}

void GeoPainter::stroke(const PixelPath& path) {
  for (const PixelPath::Run& r : path.runs) {
    if (r.newCurve) phase_ = 0;
    const std::int64_t startPhase = phase_;
    strokeRun(path, r, 0.0);
    if (periodPx_ > 0.0 && std::any_of(path.points.begin() + r.begin, path.points.begin() + r.end,
                                       [this](PixelF p) { return pixelOf(p.x) == pastRightPx_; })) {
      // The copy keeps the run's dash pattern and leaves its phase behind.
      const std::int64_t endPhase = phase_;
      phase_ = startPhase;
      strokeRun(path, r, -periodPx_);
      phase_ = endPhase;
    }
  }
  canvas_.setDashPhase(0);
}

// The run moved right by shiftXPx; moved left, only the segments that reach
// column 0 are drawn, the others just count along the dash pattern.
void GeoPainter::strokeRun(const PixelPath& path, const PixelPath::Run& r, double shiftXPx) {
  down_ = false;
  const int firstColumn = pastRightPx_ - static_cast<int>(periodPx_);
  for (std::uint32_t i = r.begin + 1; i < r.end; ++i) {
    const PixelF a{path.points[i - 1].x + shiftXPx, path.points[i - 1].y};
    const PixelF b{path.points[i].x + shiftXPx, path.points[i].y};
    if (shiftXPx < 0.0 && pixelOf(std::max(a.x, b.x)) < firstColumn) {
      skip(a, b);
    } else {
      segment(a, b);
    }
  }
  endRun();
}

void GeoPainter::segment(PixelF a, PixelF b) {
  if (a.y < topPx_ && b.y < topPx_) {
    skip(a, b);
    return;
  }
  if (a.y < topPx_) {
    endRun();
    a = onRow(a, b, topPx_);
  }
  const bool cut = b.y < topPx_;
  if (cut) b = onRow(a, b, topPx_);
  const int ax = pixelOf(a.x);
  const int ay = pixelOf(a.y);
  if (!down_ || ax != x_ || ay != y_) {
    endRun();
    canvas_.MoveTo(ax, ay);
    down_ = true;
    x_ = ax;
    y_ = ay;
  }
  lineTo(pixelOf(b.x), pixelOf(b.y));
  if (cut) endRun();
}

// A segment left undrawn still counts along the dash pattern.
void GeoPainter::skip(PixelF a, PixelF b) {
  endRun();
  phase_ += static_cast<std::int64_t>(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)));
}

void GeoPainter::lineTo(int x, int y) {
  if (x == x_ && y == y_) return;
  canvas_.setDashPhase(phase_);
  canvas_.LineTo(x, y);
  lastDx_ = x - x_;
  lastDy_ = y - y_;
  phase_ += std::max(std::abs(lastDx_), std::abs(lastDy_));
  x_ = x;
  y_ = y;
}

// A line leaves its end pixel out: the run's last one is drawn here, as one
// more step along the last segment's longer axis.
void GeoPainter::endRun() {
  if (down_ && (lastDx_ != 0 || lastDy_ != 0)) {
    const bool xMajor = std::abs(lastDx_) >= std::abs(lastDy_);
    const int sx = xMajor ? (lastDx_ > 0 ? 1 : -1) : 0;
    const int sy = xMajor ? 0 : (lastDy_ > 0 ? 1 : -1);
    canvas_.setDashPhase(phase_);
    canvas_.MoveTo(x_, y_);
    canvas_.LineTo(x_ + sx, y_ + sy);
  }
  down_ = false;
  lastDx_ = 0;
  lastDy_ = 0;
}

}  // namespace orbelia
