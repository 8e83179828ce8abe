#include "render/eclipse_layer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orbelia {

namespace {

// The Moon in the Earth's shadow: the penumbra takes up to this share of
// its light at the umbra's edge; in the umbra it keeps this much of its
// brightness, less toward the middle, in a copper red.
constexpr double kPenumbraDim = 0.45;
constexpr double kUmbraLight = 0.6;
constexpr double kUmbraDeepening = 0.3;
constexpr double kUmbraTint[3] = {1.0, 0.38, 0.22};

}  // namespace

const char* LunarEclipseName(const precise::EclipseFrame& frame) {
  if (frame.kind != precise::EclipseFrame::Kind::Lunar || !frame.lunar) return nullptr;
  switch (frame.lunar->type) {
    case precise::EclipseType::Total: return "Total Lunar Eclipse";
    case precise::EclipseType::Penumbral: return "Penumbral Lunar Eclipse";
    default: return "Partial Lunar Eclipse";
  }
}

void EclipsedMoon(const QImage& moon, const precise::EclipseFrame& frame, QImage& out) {
  if (out.size() != moon.size() || out.format() != QImage::Format_RGB32) {
    out = QImage(moon.size(), QImage::Format_RGB32);
  }
  const QImage source = moon.format() == QImage::Format_RGB32 ? moon : moon.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < source.height(); ++y) {
    std::copy_n(reinterpret_cast<const QRgb*>(source.constScanLine(y)), source.width(),
                reinterpret_cast<QRgb*>(out.scanLine(y)));
  }
  if (frame.kind != precise::EclipseFrame::Kind::Lunar || out.isNull()) return;
  // The shadow's middle against the Moon's on the sky, radians: east and
  // north of it, seen from the Earth's centre.
  const double moonKm = std::hypot(frame.moonKm[0], frame.moonKm[1], frame.moonKm[2]);
  const double sunKm = std::hypot(frame.sunKm[0], frame.sunKm[1], frame.sunKm[2]);
  const std::array<double, 3> m{frame.moonKm[0] / moonKm, frame.moonKm[1] / moonKm, frame.moonKm[2] / moonKm};
  const std::array<double, 3> shadow{-frame.sunKm[0] / sunKm, -frame.sunKm[1] / sunKm, -frame.sunKm[2] / sunKm};
  const double across = std::hypot(m[0], m[1]);
  if (!(across > 0.0)) return;
  const std::array<double, 3> east{-m[1] / across, m[0] / across, 0.0};
  const std::array<double, 3> north{-m[2] * east[1], m[2] * east[0], m[0] * east[1] - m[1] * east[0]};
  const auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  const double shadowEast = dot(shadow, east);
  const double shadowNorth = dot(shadow, north);
  const double apart = std::hypot(shadowEast, shadowNorth);
  // The radii, from the magnitudes: the fraction of the Moon's diameter
  // inside each shadow's edge.
  const double moonRadius = std::asin(precise::kMoonRadiusKm / moonKm);
  const double umbra = (2.0 * frame.umbralMagnitude - 1.0) * moonRadius + apart;
  const double penumbra = (2.0 * frame.penumbralMagnitude - 1.0) * moonRadius + apart;
  const double half = 0.5 * out.width();
  const double pixel = moonRadius / half;  // one pixel on the sky
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    const double n = -(y + 0.5 - 0.5 * out.height()) * pixel;
    for (int x = 0; x < out.width(); ++x) {
      const double e = -(x + 0.5 - half) * pixel;  // east is to the left
      const double d = std::hypot(e - shadowEast, n - shadowNorth);
      if (d >= penumbra) continue;
      const QRgb p = row[x];
      // Dimmed through the penumbra toward the umbra's edge.
      const double dim = 1.0 - kPenumbraDim * std::clamp((penumbra - d) / std::max(pixel, penumbra - umbra), 0.0, 1.0);
      double r = qRed(p) * dim, g = qGreen(p) * dim, b = qBlue(p) * dim;
      // In the umbra: the light the Earth's air bends in, red and faint,
      // fainter toward its middle; the edge a pixel soft.
      const double inUmbra = std::clamp((umbra - d) / pixel + 0.5, 0.0, 1.0);
      if (inUmbra > 0.0) {
        const double light = (qRed(p) + qGreen(p) + qBlue(p)) / 3.0;
        const double deep = std::clamp((umbra - d) / (2.0 * moonRadius), 0.0, 1.0);
        const double k = kUmbraLight - kUmbraDeepening * deep;
        r += inUmbra * (light * k * kUmbraTint[0] - r);
        g += inUmbra * (light * k * kUmbraTint[1] - g);
        b += inUmbra * (light * k * kUmbraTint[2] - b);
      }
      row[x] = qRgb(static_cast<int>(std::lround(std::clamp(r, 0.0, 255.0))),
                    static_cast<int>(std::lround(std::clamp(g, 0.0, 255.0))),
                    static_cast<int>(std::lround(std::clamp(b, 0.0, 255.0))));
    }
  }
}

}  // namespace orbelia
