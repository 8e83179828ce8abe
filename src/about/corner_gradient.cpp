#include "about/corner_gradient.h"

#include <cmath>
#include <numbers>

namespace orbelia {
namespace {

std::uint8_t Channel(long double w, int delta, int base) {
  return static_cast<std::uint8_t>(std::nearbyint(w * delta + base));
}

}  // namespace

void PaintCornerGradient(QRgb cornerColour, QRgb baseColour, QImage& picture) {
  const int width = picture.width();
  const int height = picture.height();
  QImage work(width, height, QImage::Format_RGB888);
  if (work.isNull()) {
    picture = work;
    return;
  }
  work.fill(QColor::fromRgb(baseColour));
  // The base read back from the working bitmap, as stored.
  const QRgb stored = work.pixel(0, 0);
  const int r0 = qRed(stored), g0 = qGreen(stored), b0 = qBlue(stored);
  const int dR = qRed(cornerColour) - r0;
  const int dG = qGreen(cornerColour) - g0;
  const int dB = qBlue(cornerColour) - b0;
  constexpr long double kQuarterTurn = std::numbers::pi_v<long double> / 2;
  for (int y = 0; y < height; ++y) {
    const long double wy = std::cos(y * kQuarterTurn / height);
    std::uint8_t* row = work.scanLine(y);
    for (int x = 0; x < width; ++x) {
      const long double w = std::cos(x * kQuarterTurn / width) * wy;
      row[3 * x] = Channel(w, dR, r0);
      row[3 * x + 1] = Channel(w, dG, g0);
      row[3 * x + 2] = Channel(w, dB, b0);
    }
  }
  picture = work;
}

}  // namespace orbelia
