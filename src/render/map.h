#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <string>

#include "astro/coord.h"
#include "astro/extended.h"
#include "render/night.h"
#include "text/number_format.h"

namespace orbelia {
struct Observation;
}

namespace orbelia {

class MapDrawCache;

// What DrawMap keeps between calls so that a composition allocates nothing
// of its own: the canvas open on RendBmp's pixels, the measured and laid-out
// labels, text buffers and the moon pictures. It is rebuilt by itself
// whenever RendBmp's pixels move (reassigned, resized or shared), so RendBmp
// may be replaced freely between calls. A copy starts empty.
class MapDrawCacheSlot {
 public:
  MapDrawCacheSlot();
  ~MapDrawCacheSlot();
  MapDrawCacheSlot(const MapDrawCacheSlot&);
  MapDrawCacheSlot& operator=(const MapDrawCacheSlot&);
  MapDrawCacheSlot(MapDrawCacheSlot&&) noexcept;
  MapDrawCacheSlot& operator=(MapDrawCacheSlot&&) noexcept;

  std::unique_ptr<MapDrawCache> cache;
};

// The three bitmaps of the map.
struct MapBitmaps {
  QImage BaseBmp;    // the world map with the credit lines; never changes after building
  QImage RendBmp;    // the composed picture, the size of BaseBmp
  QImage PhasesBmp;  // the frame of the phase panel, 147 x 56
  MapDrawCacheSlot drawCache;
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
  NightStyle night = NightStyle::None;  // the night side's shade, under every line and marker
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

// The three things the phase panel shows for a phase value.
struct PhasePanelText {
  std::string name;     // "New Moon" ... "Waning Crescent"
  std::string percent;  // the illuminated fraction, "%0.1f" of percent and "%", e.g. "50.0%"
  int picture = 0;      // moon picture number, 1 ... 29; 0 when no picture fits
};

// The panel's texts and picture number for a phase in [0, 1].
PhasePanelText PhasePanelTexts(double phase, const NumberFormat& nf);

// The Sun's eight-rayed star (isSun) or the Moon's cross, each with its 7 x 7
// disc, centred on pixel (x, y).
void DrawMarker(Canvas& canvas, int x, int y, bool isSun);

// Composes RendBmp afresh from BaseBmp: the night's shade, degree lines, time-zone lines, the
// Moon's and the Sun's markers, the text row, the terminator dots, the phase
// panel (phase > -1) and the user's cross, in that order. RendBmp is made
// an RGB32 image the size of BaseBmp when it is not one already.
void DrawMap(MapBitmaps& maps, const MapScene& scene, Extended sunLat, Extended sunLon, Extended moonLat,
             Extended moonLon, double phase, const NumberFormat& nf);

// DrawMap for an observation: its sub-points, phase and terminator, and the
// five readouts that the text row repeats.
void DrawObservation(MapBitmaps& maps, MapScene& scene, const Observation& obs, const NumberFormat& nf);

}  // namespace orbelia
