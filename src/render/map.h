#pragma once

#include <QImage>
#include <QString>

#include <string>

#include "astro/coord.h"
#include "astro/extended.h"
#include "text/number_format.h"

namespace orbelia {

// The three bitmaps of the map.
struct MapBitmaps {
  QImage BaseBmp;    // the world map with the credit lines; never changes after building
  QImage RendBmp;    // the composed picture
  QImage PhasesBmp;  // the frame of the phase panel, 147 x 56
};

// Builds the bitmaps from the built-in pictures: the world map decoded once,
// the two credit lines drawn on it (creditText at (5, 2), homeCaption at
// (10, 15)), RendBmp as a copy of it.
MapBitmaps BuildMapBitmaps(const QString& creditText, const QString& homeCaption);

// What the layers draw besides the two markers.
struct MapScene {
  bool degreeLines = true;
  bool timeZoneLines = false;
  bool terminator = true;
  bool userPosition = false;
  const TerminatorPoints* terminatorPoints = nullptr;  // read while terminator is on
  TCoord userPos;                                      // read while userPosition is on
  // The readouts the text row repeats (UTF-8).
  std::string gmtText;
  std::string sunLatText;
  std::string sunLonText;
  std::string moonLatText;
  std::string moonLonText;
};

class Canvas;

// The Sun's eight-rayed star (isSun) or the Moon's cross, each with its 7 x 7
// disc, centred on pixel (x, y).
void DrawMarker(Canvas& canvas, int x, int y, bool isSun);

// Composes RendBmp afresh from BaseBmp: degree lines, time-zone lines, the
// Moon's and the Sun's markers, the text row, the terminator dots, the phase
// panel (phase > -1) and the user's cross, in that order.
void DrawMap(MapBitmaps& maps, const MapScene& scene, Extended sunLat, Extended sunLon, Extended moonLat,
             Extended moonLon, double phase, const NumberFormat& nf);

}  // namespace orbelia
