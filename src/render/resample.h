#pragma once

#include <QImage>
#include <QRect>

namespace orbelia {

// Where the pixels of a picture stand on what they show.
enum class PixelGrid {
  // Pixel i covers [i, i + 1) of the picture's width: ordinary pictures.
  Cells,
  // Pixel (x, y) of a W x H map is centred on longitude -180 + 360 x / W and
  // latitude 90 - 180 y / H, the point that the map's projection rounds to
  // it; longitude wraps round, latitude stops at the poles.
  MapCentres,
};

// Resamples an RGB picture to width x height in linear light: along an
// axis that shrinks (or keeps its size) each pixel is the exact area
// average of the source under it, along one that grows a Catmull-Rom
// cubic interpolates. The result is RGB32; threads > 1 shares the rows out.
// With a window, only that part of the width x height result is made (and
// returned): a picture that shows part of a larger map costs no more than
// its own pixels.
QImage ResampleLinearLight(const QImage& source, int width, int height, PixelGrid grid, int threads = 1,
                           QRect window = QRect());

}  // namespace orbelia
