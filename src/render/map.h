#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "astro/coord.h"
#include "precise/eclipse_shadow.h"
#include "astro/extended.h"
#include "render/map_view.h"
#include "render/projection.h"
#include "render/night.h"
#include "render/path_layer.h"
#include "text/number_format.h"

namespace orbelia {
struct Observation;
}

namespace orbelia {

class CitySource;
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

// The window's map, and the smallest and largest the map is drawn at.
inline constexpr QSize kMapSize{1000, 500};
inline constexpr QSize kMinMapSize{200, 100};
inline constexpr QSize kMaxMapSize{16384, 8192};

// Where every layer places what it draws on a map of any size. Positions
// on the globe come from the projection at that size; lengths (line
// widths, dashes, markers, the panel, text) are the window map's pixels
// times the scale, so that the picture looks the same, only sharper.
struct MapGeometry {
  int width = kMapSize.width();    // pixels drawn on
  int height = kMapSize.height();  // pixels drawn on
  double scale = 1;                // min(width / 1000, height / 500)
  // The whole map's box, in the same pixels: the picture itself, or
  // larger than it when the picture shows only a part (MapFit::Crop).
  int mapX = 0;                        // <= 0
  int mapY = 0;                        // <= 0
  int mapWidth = kMapSize.width();     // >= width
  int mapHeight = kMapSize.height();   // >= height

  // round(length * scale), halves to even: a length of the window's map.
  int px(double length) const { return RoundToPixel(length * scale); }
  // round(scale), at least 1.
  int lineWidth() const { return px(1) < 1 ? 1 : px(1); }
  // The text's size: 11 pixels on the window's map.
  int fontPixels() const { return px(11) < 1 ? 1 : px(11); }
  // The view this frame, over the whole map's box: the flat map centred on
  // 0, 0 unless the scene asks for another (set by each composition).
  MapProjection projection;
  // The columns the flat map is turned by: its centre's longitude in whole
  // columns (0 for the default map and for the other views).
  int centreColumns() const {
    if (projection.kind() != ProjectionKind::Flat) return 0;
    return RoundToPixel(projection.centreLonDeg() * mapWidth / 360.0);
  }
  // The flat map's pixel of a point: the default map's, turned by the
  // centre's columns. On a turned map a longitude is wrapped into the map,
  // from 0 (the left edge) to mapWidth (the right one, the seam again).
  PixelPoint project(double lonDeg, double latDeg) const {
    PixelPoint p = GeoToPixel(lonDeg, latDeg, mapWidth, mapHeight);
    const int turn = centreColumns();
    if (turn != 0 && std::isfinite(lonDeg)) {
      p.x -= turn;
      if (p.x < 0 || p.x > mapWidth) p.x = (p.x % mapWidth + mapWidth) % mapWidth;
    }
    return {p.x + mapX, p.y + mapY};
  }
};

MapGeometry MapGeometryOf(int width, int height);

// How the 2:1 map meets a picture of another shape.
enum class MapFit {
  Stretch,  // the whole map over the whole picture, stretched to it
  Crop,     // the map at 2:1, as large as the picture's width or height allows with none of the picture left
            // over: a wider picture loses the polar rows, a taller one the sides, evenly
  Pad,      // the whole map at 2:1, centred, with bands of kPadColor beside or above and below it
};
inline constexpr QRgb kPadColor = qRgb(30, 30, 30);

// Where the whole map stands in a picture of the size: the picture itself,
// a box past its edges (Crop) or within it (Pad).
QRect MapBoxOf(QSize picture, MapFit fit);
// The part of the picture that shows the map, where the layers draw.
QRect MapShownOf(QSize picture, MapFit fit);
// The geometry of that part, its pixels counted from its corner.
MapGeometry MapGeometryOf(QSize picture, MapFit fit);

// The view a base was made for, as resolved at an instant: the kind and
// the centre (the flat map's and the oval's latitude play no part and are
// held at 0). The default: the flat map on 0, 0.
struct BaseView {
  ProjectionKind kind = ProjectionKind::Flat;
  double centreLatDeg = 0.0;  // [-90, 90]
  double centreLonDeg = 0.0;  // [-180, 180)
  static BaseView of(const MapProjection& view);
  bool operator==(const BaseView&) const = default;
  bool isDefault() const { return *this == BaseView{}; }
};

// The three bitmaps of the map, and what the night is drawn from. A copy
// shares BaseBmp, LightsBmp and the night's share with the original, read
// only: renderers in several threads each hold a copy.
struct MapBitmaps {
  QImage BaseBmp;    // the world map with the credit lines; never changes after building
  QImage RendBmp;    // the composed picture, the size of BaseBmp
  QImage PhasesBmp;  // the frame of the phase panel, 147 x 56 times the scale
  MapFit fit = MapFit::Stretch;  // how BaseBmp holds the map
  // The city lights on BaseBmp's grid: made by AddCityLights, or by the
  // first composition with NightStyle::Lights.
  QImage LightsBmp;
  // What the night layer works out once from BaseBmp and LightsBmp; null:
  // each composition's layer keeps its own.
  std::shared_ptr<NightShare> nightShare;
  QRect creditBox;   // where the credit lines stand on BaseBmp, with a margin; empty without them
  // The view BaseBmp and LightsBmp show, and the credit lines drawn on
  // BaseBmp, kept to draw them again when the view changes.
  BaseView view;
  QString creditText;
  QString homeCaption;
  MapDrawCacheSlot drawCache;
};

// Every function here that makes pictures throws std::bad_alloc when their
// memory cannot be had; the caller knows the size to name.

// Builds the bitmaps from the built-in pictures: the world map at the size
// (the built-in 1000 x 500 one, or resampled from the 2048 x 1024 source
// for any other size, with `threads` threads) placed by the fit, the two
// credit lines drawn on it (creditText at (5, 2), homeCaption at (10, 15),
// times the scale, from the corner of the part that shows the map),
// RendBmp as a copy of it.
// With a view (only its kind and centre are read): the flat map with a
// centre is the default one turned by whole columns (the centre as
// ViewCentreAt snaps it), the credit lines drawn after turning; any other
// view shows the Earth sampled from the source through the projection at
// the picture's size, black off the Earth and blended with black along the
// rim, and takes no fit (fit becomes Stretch).
MapBitmaps BuildMapBitmaps(const QString& creditText, const QString& homeCaption, QSize size = kMapSize,
                           int threads = 1, MapFit fit = MapFit::Stretch, const MapProjection& view = {});
// The same without RendBmp, which DrawMap then makes on its first call: for
// pictures drawn once, where a copy of a large base would be thrown away.
MapBitmaps BuildMapBase(const QString& creditText, const QString& homeCaption, QSize size = kMapSize,
                        int threads = 1, MapFit fit = MapFit::Stretch, const MapProjection& view = {});

// The world map alone at a size, as BuildMapBitmaps starts from.
QImage WorldMapAt(QSize size, int threads = 1, MapFit fit = MapFit::Stretch);

// Makes maps.LightsBmp at BaseBmp's size and fit, for its view, with
// `threads` threads, unless it is there already: for renderers that share
// one copy.
void AddCityLights(MapBitmaps& maps, int threads = 1);

// Makes BaseBmp (with its credit lines) again for another view, unless it
// shows it already; LightsBmp too when there and keepLights, else it is
// let go (AddCityLights makes it again). DrawMap calls it each frame with
// the frame's view, so a centre that follows the Sun turns the map as time
// runs; it makes the lights only for frames that show some night.
void SetMapView(MapBitmaps& maps, const MapProjection& view, int threads = 1, bool keepLights = true);

// What the layers draw besides the two markers.
struct MapScene {
  MapView view;  // the default: the flat map on 0, 0
  bool degreeLines = true;
  bool timeZoneLines = false;
  bool terminator = true;
  bool userPosition = false;
  NightStyle night = NightStyle::None;  // the night side's shade, under every line and marker
  bool nightHelperThread = false;       // the shade drawn in two threads (see NightLayer::setHelperThread)
  bool twilightLines = false;           // thin lines at the ends of the three twilights, with or without the night
  bool eclipse = false;                 // the Moon's shadow while an eclipse is under way; nothing otherwise
  precise::EclipseFrame eclipseFrame;   // read while eclipse is on (DrawObservation sets it)
  // Why the shadow is missing, one line, when the engine could not place it
  // (DrawObservation sets it; empty otherwise): the caller says it once.
  std::string eclipseProblem;
  // With eclipseProblem: the engine's files are damaged or unreadable
  // (EphemerisFileError), rather than the instant beyond its years.
  bool eclipseFilesDamaged = false;
  const TerminatorPoints* terminatorPoints = nullptr;  // read while terminator is on
  TCoord userPos;                                      // read while userPosition is on
  bool cities = false;                     // the largest places that fit, with their local times
  const CitySource* citySource = nullptr;  // read while cities is on; null: the gazetteer's places (GazetteerCities)
  std::int64_t utcMs = 0;                  // ms on the time line: the cities' clocks (DrawObservation sets it)
  std::optional<MapPath> path;             // the great-circle path from one point to another, when set
  // The time and the Sun's and the Moon's positions along the top; off,
  // their band stays clear of lines and labels all the same.
  bool textRow = true;
  // Room for the credit lines at the top left (the base draws them): the
  // flat map's lines there start below them.
  bool creditRoom = true;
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
// disc, centred on pixel (x, y); on a larger map all of it times the scale.
void DrawMarker(Canvas& canvas, int x, int y, bool isSun, const MapGeometry& geometry = {});

// Composes RendBmp afresh from BaseBmp: the night's shade, the twilight
// lines, degree lines, time-zone lines, the Moon's and the Sun's markers,
// the text row, the terminator dots, the phase panel (phase > -1) and the
// user's cross, in that order. RendBmp is made an RGB32 image the size of
// BaseBmp when it is not one already. The layers are placed by the
// MapGeometry of that size. With a null BaseBmp, the layers are drawn over
// what RendBmp holds.
void DrawMap(MapBitmaps& maps, const MapScene& scene, Extended sunLat, Extended sunLon, Extended moonLat,
             Extended moonLon, double phase, const NumberFormat& nf);

// DrawMap for an observation: its sub-points, phase and terminator, and the
// five readouts that the text row repeats.
void DrawObservation(MapBitmaps& maps, MapScene& scene, const Observation& obs, const NumberFormat& nf);

}  // namespace orbelia
