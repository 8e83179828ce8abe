#include "render/map.h"

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

#include "render/assets.h"
#include "render/canvas.h"
#include "render/image_codecs.h"
#include "render/map_internal.h"
#include "render/picture_memory.h"
#include "render/resample.h"

namespace orbelia {
namespace {

constexpr QRgb kCreditColor = qRgb(64, 64, 112);

// The credit lines' corners, pixels of the 1000 x 500 map.
constexpr int kCreditX = 5;
constexpr int kCreditY = 2;
constexpr int kHomeX = 10;
constexpr int kHomeY = 15;

}  // namespace

MapGeometry MapGeometryOf(int width, int height) {
  MapGeometry g;
  g.width = width;
  g.height = height;
  g.mapWidth = width;
  g.mapHeight = height;
  g.scale = std::min(static_cast<double>(width) / kMapSize.width(), static_cast<double>(height) / kMapSize.height());
  return g;
}

QRect MapBoxOf(QSize picture, MapFit fit) {
  const int w = picture.width();
  const int h = picture.height();
  if (fit == MapFit::Stretch || w <= 0 || h <= 0) return {0, 0, w, h};
  // Crop keeps the side that is short for 2:1 whole; Pad the other one.
  const bool wide = w >= 2 * h;
  if (wide == (fit == MapFit::Crop)) {
    const int mapHeight = std::max(1, w / 2);
    return {0, (h - mapHeight) / 2, w, mapHeight};
  }
  const int mapWidth = 2 * h;
  return {(w - mapWidth) / 2, 0, mapWidth, h};
}

QRect MapShownOf(QSize picture, MapFit fit) { return MapBoxOf(picture, fit) & QRect(QPoint(0, 0), picture); }

MapGeometry MapGeometryOf(QSize picture, MapFit fit) {
  const QRect box = MapBoxOf(picture, fit);
  const QRect shown = MapShownOf(picture, fit);
  MapGeometry g = MapGeometryOf(shown.width(), shown.height());
  g.mapX = box.x() - shown.x();
  g.mapY = box.y() - shown.y();
  g.mapWidth = box.width();
  g.mapHeight = box.height();
  return g;
}

namespace {

// A world picture (the day map or the city lights) as the fit lays it into
// a picture of the size: the built-in 1000 x 500 one when the map is that
// size, else the 2048 x 1024 source resampled, only where it shows; with
// Pad, bands of `band` round it. Throws ImageError when a picture does not
// decode.
QImage FramedWorld(const QString& builtin, const QString& source, QSize size, MapFit fit, int threads, QRgb band) {
  const QRect box = MapBoxOf(size, fit);
  const auto sized = [&](QSize mapSize, QRect window) {
    QImage map = mapSize == kMapSize && window.size() == mapSize
                     ? DecodeJpeg(BuiltinJpeg(builtin))
                     : ResampleLinearLight(DecodeJpeg(BuiltinJpeg(source)), mapSize.width(), mapSize.height(),
                                           PixelGrid::MapCentres, threads, window);
    if (!map.isNull() && map.format() != QImage::Format_RGB32) {
      map.convertTo(QImage::Format_RGB32);
      RequirePixels(map);
    }
    return map;
  };
  if (fit != MapFit::Pad) return sized(box.size(), QRect(-box.x(), -box.y(), size.width(), size.height()));
  const QImage map = sized(box.size(), QRect(QPoint(0, 0), box.size()));
  if (map.size() != box.size()) return {};
  QImage framed = NewPicture(size);
  framed.fill(band);
  for (int y = 0; y < map.height(); ++y) {
    std::memcpy(framed.scanLine(box.y() + y) + static_cast<std::ptrdiff_t>(box.x()) * 4, map.constScanLine(y),
                static_cast<std::size_t>(map.width()) * 4);
  }
  return framed;
}

}  // namespace

QImage WorldMapAt(QSize size, int threads, MapFit fit) {
  QImage map;
  try {
    map = FramedWorld(QStringLiteral("earth"), QStringLiteral("earth-source"), size, fit, threads, kPadColor);
  } catch (const ImageError&) {
    map = QImage();
  }
  if (map.isNull()) {
    // The built-in map is part of the program; should it ever fail to
    // decode, the layers still get a plain map of the size.
    map = NewPicture(size);
    map.fill(qRgb(0, 0, 0));
  } else if (map.format() != QImage::Format_RGB32) {
    map.convertTo(QImage::Format_RGB32);
    RequirePixels(map);
  }
  return map;
}

MapBitmaps BuildMapBase(const QString& creditText, const QString& homeCaption, QSize size, int threads,
                        MapFit fit) {
  const MapGeometry g = MapGeometryOf(size, fit);
  const QPoint corner = MapShownOf(size, fit).topLeft();
  MapBitmaps maps;
  maps.fit = fit;
  maps.BaseBmp = WorldMapAt(size, threads, fit);
  {
    Canvas canvas(maps.BaseBmp, g.fontPixels());
    canvas.setBrushClear();
    canvas.setFontColor(kCreditColor);
    canvas.textOut(corner.x() + g.px(kCreditX), corner.y() + g.px(kCreditY), creditText);
    canvas.textOut(corner.x() + g.px(kHomeX), corner.y() + g.px(kHomeY), homeCaption);
    const int th = canvas.textHeight(QStringLiteral("X"));
    const int gap = g.px(kLabelGap);
    if (!creditText.isEmpty()) {
      maps.creditBox |= QRect(corner.x(), corner.y(), g.px(kCreditX) + canvas.textWidth(creditText) + gap,
                              g.px(kCreditY) + th + gap);
    }
    if (!homeCaption.isEmpty()) {
      maps.creditBox |= QRect(corner.x(), corner.y(), g.px(kHomeX) + canvas.textWidth(homeCaption) + gap,
                              g.px(kHomeY) + th + gap);
    }
  }
  const QImage panel = BuiltinImage(QStringLiteral("phases"));
  const QSize panelSize(g.px(panel.width()), g.px(panel.height()));
  maps.PhasesBmp = panelSize == panel.size() ? panel
                                             : ResampleLinearLight(BuiltinLargeImage(QStringLiteral("phases")),
                                                                   panelSize.width(), panelSize.height(), PixelGrid::Cells);
  if (!maps.PhasesBmp.isNull() && maps.PhasesBmp.format() != QImage::Format_RGB32) {
    maps.PhasesBmp.convertTo(QImage::Format_RGB32);
    RequirePixels(maps.PhasesBmp);
  }
  maps.nightShare = std::make_shared<NightShare>();
  return maps;
}

MapBitmaps BuildMapBitmaps(const QString& creditText, const QString& homeCaption, QSize size, int threads,
                           MapFit fit) {
  MapBitmaps maps = BuildMapBase(creditText, homeCaption, size, threads, fit);
  maps.RendBmp = maps.BaseBmp.copy();
  RequirePixels(maps.RendBmp);
  return maps;
}

void AddCityLights(MapBitmaps& maps, int threads) {
  const QSize size = maps.BaseBmp.size();
  if (size.isEmpty() || maps.LightsBmp.size() == size) return;
  maps.LightsBmp = QImage();
  try {
    // Resampled in linear light as the day map is; no lights in the bands.
    QImage lights = FramedWorld(QStringLiteral("night"), QStringLiteral("night-source"), size, maps.fit, threads,
                                qRgb(0, 0, 0));
    if (lights.size() != size) return;
    maps.LightsBmp = std::move(lights);
  } catch (const ImageError&) {
    // A picture of the program's own that does not decode: no lights.
  }
}

}  // namespace orbelia
