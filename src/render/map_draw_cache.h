#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QStaticText>
#include <QString>
#include <QStringDecoder>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "render/canvas.h"
#include "render/cities_layer.h"
#include "render/map.h"
#include "render/map_internal.h"
#include "render/map_lines.h"
#include "render/night.h"
#include "render/path_layer.h"
#include "render/view_base.h"

namespace orbelia {

// What DrawMap keeps from one composition to the next (see MapDrawCacheSlot).
class MapDrawCache {
 public:
  MapDrawCache();

  // Points the canvas at the part of RendBmp's pixels that shows the map
  // when they moved since last time; a new size or fit brings a new
  // geometry, and the texts and pictures are made again at its scale.
  Canvas& bind(uchar* pixels, int width, int height, qsizetype bytesPerLine, MapFit mapFit);

  // The built-in 50-pixel picture on the window's map; on others the large
  // one, resampled to the panel's scale once.
  const QImage* moonPicture(int n);

  // The phase names come from a fixed set, so each is converted and
  // measured once.
  const QStaticText& phaseName(const char* name, int& width);

  struct Label {
    QStaticText text;
    int width = 0;
  };
  struct PhaseNameText {
    const char* key = nullptr;
    QStaticText text;
    int width = 0;
  };

  MapGeometry geometry;
  QRect shown;  // the part of RendBmp that the canvas paints on
  const uchar* bits = nullptr;
  int w = 0;
  int h = 0;
  qsizetype bpl = 0;
  MapFit fit = MapFit::Stretch;
  QImage view;  // RendBmp's pixels, not owned; declared before the canvas painting on it
  std::unique_ptr<Canvas> canvas;

  bool measured = false;
  int th = 0;
  int zeroLabelWidth = 0;
  std::array<Label, kMeridianCount> meridians;
  std::array<Label, kParallelCount> parallels;
  std::array<PhaseNameText, 16> phaseNames;
  std::size_t nextPhaseName = 0;

  QString rowText;
  std::string scratch;
  QStringDecoder utf8;

  std::array<QImage, kMoonPictureCount> moons;
  std::array<bool, kMoonPictureCount> moonTried{};
  QImage eclipsedMoon;  // the Moon in the Earth's shadow, drawn afresh each frame of a lunar eclipse

  NightLayer nightLayer;
  ViewLines lines;
  CitiesLayer cities;
  CitiesFrame citiesFrame;  // reused from frame to frame
  PathLayer path;
  std::shared_ptr<const ViewRows> viewRows;  // the last view's pixels on the Earth

  // The size the city lights were last made for, or tried: a picture that
  // does not decode is not tried again each frame.
  QSize lightsTriedFor;

  // A fixed text with its cell's corner at (x, y), with the night on: in
  // its day colour where the picture under it is still light (nothing
  // without one: the base holds the text), else light over its shadow
  // (kNightTextColor). keep: the text comes back frame after frame, and its
  // picture is kept at this size.
  void fixedText(int x, int y, const QString& text, std::optional<QRgb> dayColor, bool keep);
  std::vector<std::pair<QString, QImage>> nightTexts;

 private:
  void forgetSize();
  void measure();
};

}  // namespace orbelia
