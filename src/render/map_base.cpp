#include "render/map.h"

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "render/assets.h"
#include "render/canvas.h"
#include "render/image_codecs.h"
#include "render/map_internal.h"
#include "render/picture_memory.h"
#include "render/resample.h"
#include "render/view_base.h"

namespace orbelia {
namespace {

constexpr QRgb kCreditColor = qRgb(64, 64, 112);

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

// Unturned world pictures up to this size are kept for the flat map's
// turns: the window's two take 4 MB.
constexpr long long kKeptWorldPixels = 1'000'000;

// The picture make() gives for a built-in picture at a size and window,
// kept from the last calls (a few are).
template <typename Make>
QImage keptWorld(const QString& builtin, QSize mapSize, QRect window, Make&& make) {
  struct Kept {
    QString builtin;
    QSize mapSize;
    QRect window;
    QImage picture;
  };
  static std::mutex mutex;
  static std::vector<Kept> kept;  // the latest last
  {
    const std::lock_guard<std::mutex> hold(mutex);
    for (const Kept& k : kept) {
      if (k.builtin == builtin && k.mapSize == mapSize && k.window == window) return k.picture;
    }
  }
  QImage picture = make();
  if (picture.isNull()) return picture;
  const std::lock_guard<std::mutex> hold(mutex);
  if (kept.size() >= 4) kept.erase(kept.begin());
  kept.push_back({builtin, mapSize, window, picture});
  return picture;
}

// A world picture (the day map or the city lights) as the fit lays it into
// a picture of the size: the built-in 1000 x 500 one when the map is that
// size, else the 2048 x 1024 source resampled, only where it shows; with
// Pad, bands of `band` round it. turn: the map turned by that many whole
// columns (see FlatTurnColumns). Throws ImageError when a picture does not
// decode.
QImage FramedWorld(const QString& builtin, const QString& source, QSize size, MapFit fit, int threads, QRgb band,
                   int turn = 0) {
  const QRect box = MapBoxOf(size, fit);
  const auto made = [&](QSize mapSize, QRect window) {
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
  const auto sized = [&](QSize mapSize, QRect window) {
    const int w = mapSize.width();
    if (turn % w == 0) return made(mapSize, window);
    // Every column of the window's rows, then the window's columns taken
    // from theirs round the map. The window's map is kept, so that sliding
    // it costs a turn, not a decode.
    const QRect strip(0, window.y(), w, window.height());
    const bool keep = static_cast<long long>(w) * window.height() <= kKeptWorldPixels;
    const QImage whole = keep ? keptWorld(builtin, mapSize, strip, [&] { return made(mapSize, strip); })
                              : made(mapSize, strip);
    if (whole.width() != w || whole.height() != window.height()) return QImage();
    QImage map = NewPicture(window.size());
    const int from = (((window.x() + turn) % w) + w) % w;
    const int width = map.width();
    for (int y = 0; y < map.height(); ++y) {
      const auto* in = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
      auto* out = reinterpret_cast<QRgb*>(map.scanLine(y));
      // Pieces up to the map's right end, then on from its left one.
      for (int x = 0, c = from; x < width;) {
        const int n = std::min(width - x, w - c);
        std::memcpy(out + x, in + c, static_cast<std::size_t>(n) * 4);
        x += n;
        c = 0;
      }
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

// The two credit lines on maps.BaseBmp, and the box round them.
void drawCredits(MapBitmaps& maps) {
  const QSize size = maps.BaseBmp.size();
  const MapGeometry g = MapGeometryOf(size, maps.fit);
  const QPoint corner = MapShownOf(size, maps.fit).topLeft();
  const QString& creditText = maps.creditText;
  const QString& homeCaption = maps.homeCaption;
  maps.creditBox = QRect();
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

// A plain black map of the size, for a built-in picture that fails to
// decode: the layers still get a map.
QImage plainMap(QSize size) {
  QImage map = NewPicture(size);
  map.fill(qRgb(0, 0, 0));
  return map;
}

// maps.BaseBmp and, with `lights`, maps.LightsBmp at the size for
// maps.view: the default map turned by whole columns for the flat view,
// sampled through the projection for the others. A day map that does not
// decode leaves a plain black one; lights that do not, none.
void makeWorlds(MapBitmaps& maps, QSize size, int threads, bool base, bool lights) {
  const BaseView& view = maps.view;
  if (view.kind == ProjectionKind::Flat) {
    const int turn = FlatTurnColumns(view.centreLonDeg, MapBoxOf(size, maps.fit).width());
    if (base) {
      try {
        maps.BaseBmp = view.isDefault() ? WorldMapAt(size, threads, maps.fit)
                                        : FramedWorld(QStringLiteral("earth"), QStringLiteral("earth-source"), size,
                                                      maps.fit, threads, kPadColor, turn);
      } catch (const ImageError&) {
        maps.BaseBmp = QImage();
      }
    }
    if (lights) {
      maps.LightsBmp = QImage();
      try {
        // Resampled in linear light as the day map is; no lights in the bands.
        maps.LightsBmp = FramedWorld(QStringLiteral("night"), QStringLiteral("night-source"), size, maps.fit, threads,
                                     qRgb(0, 0, 0), turn);
      } catch (const ImageError&) {
        // A picture of the program's own that does not decode: no lights.
      }
    }
  } else {
    const std::optional<MapProjection> p =
        MapProjection::make(view.kind, view.centreLatDeg, view.centreLonDeg, size.width(), size.height());
    // Written over in place when no copy shares them.
    if (base && !maps.BaseBmp.isDetached()) maps.BaseBmp = QImage();
    if (lights && !maps.LightsBmp.isDetached()) maps.LightsBmp = QImage();
    if (p) ViewWorlds(*p, threads, base ? &maps.BaseBmp : nullptr, lights ? &maps.LightsBmp : nullptr);
  }
  if (base && maps.BaseBmp.size() != size) maps.BaseBmp = plainMap(size);
  if (lights && maps.LightsBmp.size() != size) maps.LightsBmp = QImage();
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

BaseView BaseView::of(const MapProjection& view) {
  BaseView v;
  v.kind = view.kind();
  v.centreLonDeg = view.centreLonDeg();
  if (v.kind == ProjectionKind::Globe || v.kind == ProjectionKind::Azimuthal) v.centreLatDeg = view.centreLatDeg();
  return v;
}

MapBitmaps BuildMapBase(const QString& creditText, const QString& homeCaption, QSize size, int threads, MapFit fit,
                        const MapProjection& view) {
  MapBitmaps maps;
  maps.view = BaseView::of(view);
  maps.fit = maps.view.kind == ProjectionKind::Flat ? fit : MapFit::Stretch;
  maps.creditText = creditText;
  maps.homeCaption = homeCaption;
  makeWorlds(maps, size, threads, true, false);
  drawCredits(maps);
  const MapGeometry g = MapGeometryOf(size, maps.fit);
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
                           MapFit fit, const MapProjection& view) {
  MapBitmaps maps = BuildMapBase(creditText, homeCaption, size, threads, fit, view);
  maps.RendBmp = maps.BaseBmp.copy();
  RequirePixels(maps.RendBmp);
  return maps;
}

void AddCityLights(MapBitmaps& maps, int threads) {
  const QSize size = maps.BaseBmp.size();
  if (size.isEmpty() || maps.LightsBmp.size() == size) return;
  makeWorlds(maps, size, threads, false, true);
}

void SetMapView(MapBitmaps& maps, const MapProjection& view, int threads, bool keepLights) {
  const BaseView want = BaseView::of(view);
  const QSize size = maps.BaseBmp.size();
  if (want == maps.view || size.isEmpty()) return;
  maps.view = want;
  if (want.kind != ProjectionKind::Flat) maps.fit = MapFit::Stretch;
  const bool lights = keepLights && !maps.LightsBmp.isNull();
  if (!lights) maps.LightsBmp = QImage();
  makeWorlds(maps, size, threads, true, lights);
  drawCredits(maps);
}

}  // namespace orbelia
