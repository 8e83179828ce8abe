#pragma once

#include <QImage>
#include <QRgb>

namespace orbelia {

// Replaces picture by a 24-bit image of its size that has cornerColour at
// the top left and falls off towards baseColour at the right and bottom:
// each channel is round(w * (corner - base) + base), halves to even, with
// w = cos(x * (pi/2) / W) * cos(y * (pi/2) / H).
void PaintCornerGradient(QRgb cornerColour, QRgb baseColour, QImage& picture);

}  // namespace orbelia
