#pragma once

// The Moon's shadow on the map during an eclipse: painted from a frame
// worked out elsewhere (see precise/eclipse_shadow.h).

#include <QImage>

#include "precise/eclipse_shadow.h"

namespace orbelia {

class Canvas;
class ViewRows;
struct KeepClear;
struct MapGeometry;

// During a solar eclipse: the penumbra darkened by the covered fraction
// of the Sun, thin contours at 20, 40, 60 and 80 %, the umbra or antumbra
// as a dark spot, and the eclipse's central line and limits. During a
// lunar eclipse: the outline of where the Moon is up. Nothing otherwise.
// rows: the view's pixels on the Earth (any view but the flat map).
// keep, when given, gets the boxes of the umbra's spot and of the labels,
// which the labels drawn later keep clear of.
void DrawEclipse(QImage& picture, Canvas& canvas, const precise::EclipseFrame& frame, const MapGeometry& geometry,
                 const ViewRows* rows, double topPx, KeepClear* keep = nullptr);

// "Total Lunar Eclipse", "Partial Lunar Eclipse" or "Penumbral Lunar
// Eclipse" during a lunar eclipse; null otherwise.
const char* LunarEclipseName(const precise::EclipseFrame& frame);

// The phase panel's Moon during a lunar eclipse, into out (its pixels
// reused): moon, a picture whose disc fills it, north up and east to the
// left as the sky shows it, with the part in the Earth's umbra reddened and
// darkened and the penumbra's part dimmed, where the frame's magnitudes
// place the two shadows on the disc. A plain copy outside a lunar eclipse.
void EclipsedMoon(const QImage& moon, const precise::EclipseFrame& frame, QImage& out);

}  // namespace orbelia
