#pragma once

// The eclipse layer's look, and the marks it draws over the shadow: shared
// by the layer's files, not part of the render library's interface.

#include <QImage>
#include <QRgb>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

#include "precise/eclipse_shadow.h"
#include "render/canvas.h"
#include "render/geo_painter.h"
#include "render/keep_clear.h"
#include "render/map_projection.h"

namespace orbelia {

struct MapGeometry;

namespace eclipse_look {

inline constexpr double kDeg = std::numbers::pi / 180.0;
inline constexpr double kEarthMeanKm = 6371.0;
// How much of the light the penumbra takes away where the Sun is all but
// covered; the core's own colours over most of the ground.
inline constexpr float kPenumbraDark = 0.7f;
inline constexpr QRgb kUmbraColor = qRgb(12, 10, 28);
inline constexpr QRgb kAntumbraColor = qRgb(70, 36, 8);
inline constexpr std::uint32_t kCoreWeight = 240;  // of 256
inline constexpr QRgb kContourColor = qRgb(255, 214, 120);
inline constexpr std::uint32_t kContourWeight = 150;
inline constexpr int kContourBands = 5;  // contours at each fifth
inline constexpr QRgb kPathColor = qRgb(225, 30, 30);
inline constexpr QRgb kCasingColor = qRgb(255, 240, 225);
inline constexpr QRgb kCoreRingColor = qRgb(255, 240, 150);
inline constexpr QRgb kLabelShadowColor = qRgb(0, 0, 0);
inline constexpr QRgb kMoonUpColor = qRgb(255, 150, 60);
inline constexpr QRgb kContactColor = qRgb(255, 205, 150);

// Lengths below are pixels of the window's 1000 x 500 map; the layer
// takes them through MapGeometry::px.
inline constexpr double kPathWidth = 2.0;    // the centre line's and the limits'
inline constexpr double kCasingWidth = 1.0;  // the light casing on each side of them
inline constexpr double kCoreSpotRadius = 5.0;
inline constexpr double kCoreRingWidth = 2.0;
inline constexpr double kMarkerReach = 9.0;  // the Sun's rays from its point

// The labels of the contours and of the lunar contacts, drawn once for
// each size of text and shared by every picture and thread.
class ContourLabels {
 public:
  static const ContourLabels& of(const Canvas& canvas, int fontPixels) {
    static std::mutex mutex;
    static std::vector<std::unique_ptr<ContourLabels>> made;
    const std::lock_guard<std::mutex> hold(mutex);
    for (const auto& m : made) {
      if (m->fontPixels_ == fontPixels) return *m;
    }
    made.push_back(std::unique_ptr<ContourLabels>(new ContourLabels(canvas, fontPixels)));
    return *made.back();
  }

  // "20%" ... "80%" for the contour at level fifths.
  const QImage& sprite(int level) const { return levels_[static_cast<std::size_t>(level)]; }
  // "P1", "U1", "U2", "U3", "U4", "P4".
  const QImage& contact(int i) const { return contacts_[static_cast<std::size_t>(i)]; }

 private:
  ContourLabels(const Canvas& canvas, int fontPixels) : fontPixels_(fontPixels) {
    const int shadow = std::max(1, static_cast<int>(std::lround(fontPixels / 11.0)));
    for (std::size_t i = 1; i < levels_.size(); ++i) {
      levels_[i] = canvas.textSprite(QString::number(20 * static_cast<int>(i)) + "%", kContourColor,
                                     kLabelShadowColor, shadow);
    }
    const char* names[6] = {"P1", "U1", "U2", "U3", "U4", "P4"};
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
      contacts_[i] = canvas.textSprite(QString::fromLatin1(names[i]), kContactColor, kLabelShadowColor, shadow);
    }
  }

  int fontPixels_;
  std::array<QImage, 5> levels_;
  std::array<QImage, 6> contacts_;
};

// The umbra's colour, or the antumbra's, at the middle of the shadow.
QRgb coreFill(const precise::EclipseFrame& frame);

inline QRgb blend(QRgb under, QRgb over, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  return qRgb(static_cast<int>((qRed(under) * v + qRed(over) * w) >> 8),
              static_cast<int>((qGreen(under) * v + qGreen(over) * w) >> 8),
              static_cast<int>((qBlue(under) * v + qBlue(over) * w) >> 8));
}

// Red and blue at once, then green; keep out of 256.
inline QRgb darken(QRgb p, std::uint32_t keep) {
  const std::uint32_t rb = (((p & 0xFF00FFu) * keep) >> 8) & 0xFF00FFu;
  const std::uint32_t g = (((p & 0x00FF00u) * keep) >> 8) & 0x00FF00u;
  return 0xFF000000u | rb | g;
}

// The path's limits and centre line: each a light casing, then the line
// inside it, so that they show over dark sea and light land alike.
using PathLines = std::array<PixelPath, 3>;

// The circle 90 degrees round a point: the horizon of what stands overhead.
LatLon horizonPoint(const precise::GeoPoint& centre, double azimuthDeg);

// The path's lines of the frame's eclipse on canvas, their pixels into lines.
void drawPath(Canvas& canvas, GeoPainter& painter, const std::shared_ptr<const precise::SolarEclipse>& e,
              const MapGeometry& g, double topPx, PathLines& lines);

// The umbra or antumbra as a dark spot with a bright ring; its box into keep.
void drawCore(QImage& picture, Canvas& canvas, GeoPainter& painter, const precise::EclipseFrame& frame,
              const MapGeometry& g, double topPx, KeepClear& keep);

// The 20, 40, 60 and 80 % labels, clear of the path's lines; their boxes
// into keep.
void labelContours(Canvas& canvas, GeoPainter& painter, const precise::EclipseFrame& frame, const MapGeometry& g,
                   double topPx, const PathLines& pathLines, KeepClear& keep);

// During a lunar eclipse: where the Moon is up, and was at each contact;
// the contacts' labels' boxes into keep.
void drawLunar(Canvas& canvas, GeoPainter& painter, const precise::EclipseFrame& frame, const MapGeometry& g,
               double topPx, KeepClear& keep);

}  // namespace eclipse_look
}  // namespace orbelia
