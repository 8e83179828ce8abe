#include "render/map.h"

#include <QByteArrayView>
#include <QLatin1String>
#include <QRect>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "astro/position_engine.h"
#include "astro/terminator.h"
#include "observe/observation.h"
#include "render/cancel.h"
#include "render/canvas.h"
#include "render/cities_layer.h"
#include "render/huge_pages.h"
#include "render/map_draw_cache.h"
#include "render/map_internal.h"
#include "render/map_lines.h"
#include "render/picture_memory.h"
#include "render/eclipse_layer.h"
#include "render/projection.h"
#include "render/view_base.h"
#include "text/number_text.h"
#include "time/tdatetime.h"

namespace orbelia {
namespace {

constexpr QRgb kPhaseTextColor = qRgb(239, 241, 173);
constexpr QRgb kTwilightLineColor = qRgb(150, 170, 230);

// Lengths below are pixels of the window's 1000 x 500 map; the layers
// take them through MapGeometry::px, never as they stand.

// The twilight lines, thinner than the grid's.
constexpr double kTwilightLineWidth = 0.75;
// Lines on the Earth start below the text row, as the grid does.
constexpr int kLinesTop = 17;

constexpr int kGmtMargin = 5;
constexpr int kSunTextShift = 150;
constexpr int kMoonTextCentre = 330;

constexpr int kPanelMargin = 2;
constexpr int kPanelTextCentreX = 101;
constexpr int kPanelNameCentreY = 25;
constexpr int kPanelPercentCentreY = 42;
constexpr int kMoonWindowOffset = 3;

// Appends UTF-8 text to a reused string: no temporary string, and no
// allocation once the buffer has grown to its working size.
void appendUtf8(QString& out, QStringDecoder& decoder, std::string_view text) {
  decoder.resetState();
  const qsizetype old = out.size();
  out.resize(old + decoder.requiredSpace(static_cast<qsizetype>(text.size())));
  const QChar* end =
      decoder.appendToBuffer(out.data() + old, QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  out.resize(end - out.constData());
}

double illuminatedPercent(double phase) {
  const double f = phase <= 0.5 ? 2.0 * phase : std::fabs(2.0 * phase - 2.0);
  return f * 100.0;
}

void appendPercent(std::string& out, double phase, const NumberFormat& nf) {
  AppendFixed(out, illuminatedPercent(phase), 1, nf);
  out += '%';
}

int moonPictureNumber(double phase) {
  const double n = std::nearbyint(28.0 * phase + 1.0);
  return n >= 1.0 && n <= kMoonPictureCount ? static_cast<int>(n) : 0;
}

// The threads that make a view's pictures within a frame: a large picture
// takes the cores, the window's a second thread where it has one for the
// night.
int viewThreads(const MapBitmaps& maps, const MapScene& scene) {
  const long long area = static_cast<long long>(maps.BaseBmp.width()) * maps.BaseBmp.height();
  const int cores = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  return area >= 1'000'000 ? cores : (scene.nightHelperThread ? std::min(cores, 2) : 1);
}

// One composition: the fixed sequence of layers, each a small function.
class Layers {
 public:
  Layers(MapBitmaps& maps, MapDrawCache& cache, const MapScene& scene, const NumberFormat& nf)
      : maps_(maps), cache_(cache), c_(*cache.canvas), scene_(scene), nf_(nf), g_(cache.geometry), w_(c_.width()),
        h_(c_.height()), th_(cache.th) {
    c_.setPenWidth(g_.lineWidth());
  }

  // nightDraws: the night layer draws the picture from the base itself.
  void base(bool nightDraws) {
    if (!nightDraws) {
      if (cache_.shown.size() == maps_.RendBmp.size()) {
        c_.copyFrom(maps_.BaseBmp);
      } else if (maps_.BaseBmp.size() == maps_.RendBmp.size()) {  // the bands too
        for (int y = 0; y < maps_.RendBmp.height(); ++y) {
          std::memcpy(maps_.RendBmp.scanLine(y), maps_.BaseBmp.constScanLine(y),
                      static_cast<std::size_t>(maps_.RendBmp.width()) * 4);
        }
      }
    }
    c_.setBrushClear();
  }

  void night(Extended sunLat, Extended sunLon) {
    const QImage* lights =
        scene_.night == NightStyle::Lights && showsNight(static_cast<double>(sunLat), static_cast<double>(sunLon))
            ? cityLights()
            : nullptr;
    cache_.nightLayer.setHelperThread(scene_.nightHelperThread);
    if (!maps_.nightShare) maps_.nightShare = std::make_shared<NightShare>();
    cache_.nightLayer.share(maps_.nightShare);
    const MapProjection& view = g_.projection;
    if (view.kind() == ProjectionKind::Flat) {
      cache_.nightLayer.draw(maps_.RendBmp, scene_.night, static_cast<double>(sunLat), static_cast<double>(sunLon),
                             lights, &maps_.BaseBmp, MapBoxOf(maps_.RendBmp.size(), maps_.fit), flatTurn());
    } else {
      cache_.nightLayer.drawView(maps_.RendBmp, scene_.night, static_cast<double>(sunLat),
                                 static_cast<double>(sunLon), lights, &maps_.BaseBmp, viewRows(),
                                 ViewRotation::of(view));
    }
    // The credit lines are part of the base and darken with it: drawn
    // again where the night has darkened them.
    if (!maps_.creditBox.isEmpty()) {
      cache_.fixedText(g_.px(kCreditX), g_.px(kCreditY), maps_.creditText, std::nullopt, true);
      cache_.fixedText(g_.px(kHomeX), g_.px(kHomeY), maps_.homeCaption, std::nullopt, true);
    }
  }

  void twilightLines(Extended sunLat, Extended sunLon) {
    const MapProjection& view = g_.projection;
    if (view.kind() == ProjectionKind::Flat) {
      cache_.nightLayer.drawTwilightLines(maps_.RendBmp, static_cast<double>(sunLat), static_cast<double>(sunLon),
                                          kTwilightLineWidth * g_.scale, kTwilightLineColor,
                                          MapBoxOf(maps_.RendBmp.size(), maps_.fit), flatTurn());
    } else {
      cache_.nightLayer.drawViewTwilightLines(maps_.RendBmp, static_cast<double>(sunLat),
                                              static_cast<double>(sunLon), kTwilightLineWidth * g_.scale,
                                              kTwilightLineColor, viewRows(), ViewRotation::of(view));
    }
  }

  void eclipse(KeepClear& keep) {
    const bool flat = g_.projection.kind() == ProjectionKind::Flat;
    // The part that shows the map, as the canvas paints it (the bands of a
    // padded picture left out).
    DrawEclipse(cache_.view, c_, scene_.eclipseFrame, g_, flat ? nullptr : &viewRows(), g_.px(kLinesTop), &keep);
  }

  // The band of the text row at the top, where labels do not go.
  double labelTop() const { return g_.px(kTextRowY) + th_ + g_.px(kLabelGap); }

  // The path's label goes first; the cities then keep clear of it and of
  // the path's ends.
  void preparePath(KeepClear& keep) {
    cache_.path.prepare(c_, *scene_.path, {&g_, labelTop(), &keep}, nf_);
    keep.area(cache_.path.labelBox());
    for (const QRect& m : cache_.path.marks()) keep.mark(m);
  }

  void path() { cache_.path.draw(c_, g_, g_.px(kLinesTop)); }

  void prepareCities() {
    CitiesFrame& f = cache_.citiesFrame;
    f.geometry = &g_;
    f.source = scene_.citySource != nullptr ? scene_.citySource : &GazetteerCities();
    f.utcMs = scene_.utcMs;
    f.topPx = labelTop();
    cache_.cities.prepare(c_, f, nf_);
  }

  void cities() { cache_.cities.draw(c_, g_); }

  // Whether any pixel of the view lies where the Sun is down: the globe
  // shows a hemisphere, which may be all by day (the limb at altitude 0,
  // centred on the Sun); the other views show the whole Earth.
  bool showsNight(double sunLatDeg, double sunLonDeg) const {
    const MapProjection& view = g_.projection;
    if (view.kind() != ProjectionKind::Globe) return true;
    const std::array<double, 3> c = EarthVector(view.centreLatDeg(), view.centreLonDeg());
    const std::array<double, 3> s = EarthVector(sunLatDeg, sunLonDeg);
    const double cosine = c[0] * s[0] + c[1] * s[1] + c[2] * s[2];
    // The lowest Sun on the hemisphere, as a sine: where the lights' weight
    // is still 0 counts as day.
    constexpr double kDaySin = -1e-4;
    return cosine < 0.0 || -std::sqrt(std::max(0.0, 1.0 - cosine * cosine)) < kDaySin;
  }

  // The flat map's turn against the default one, in whole columns.
  int flatTurn() const { return FlatTurnColumns(g_.projection.centreLonDeg(), g_.mapWidth); }

  // The pixels of this frame's view on the Earth, kept for the frames after.
  const ViewRows& viewRows() {
    const MapProjection& view = g_.projection;
    if (!cache_.viewRows || cache_.viewRows->kind() != view.kind() || cache_.viewRows->width() != view.widthPx() ||
        cache_.viewRows->height() != view.heightPx()) {
      cache_.viewRows = ViewRows::of(view.kind(), view.widthPx(), view.heightPx());
    }
    return *cache_.viewRows;
  }

  // The top of the meridians' labels along the bottom.
  int meridianLabelY() const { return h_ - th_ - g_.px(kLabelGap); }

  void textRow() {
    c_.setBrushClear();
    c_.setFontColor(kTextRowColor);
    QString& s = cache_.rowText;
    const bool night = scene_.night != NightStyle::None;
    const auto put = [&](int x) {
      if (night) {
        cache_.fixedText(x, g_.px(kTextRowY), s, kTextRowColor, false);
      } else {
        c_.textOut(x, g_.px(kTextRowY), s);
      }
    };

    s.resize(0);
    appendUtf8(s, cache_.utf8, scene_.gmtText);
    s.append(QLatin1String(" UTC"));
    put(w_ - c_.textWidth(s) - g_.px(kGmtMargin));

    s.resize(0);
    s.append(QLatin1String("Sun lat: "));
    appendUtf8(s, cache_.utf8, scene_.sunLatText);
    s.append(QLatin1String("  lon: "));
    appendUtf8(s, cache_.utf8, scene_.sunLonText);
    put((w_ - c_.textWidth(s)) / 2 + g_.px(kSunTextShift));

    s.resize(0);
    s.append(QLatin1String("Moon lat: "));
    appendUtf8(s, cache_.utf8, scene_.moonLatText);
    s.append(QLatin1String("  lon: "));
    appendUtf8(s, cache_.utf8, scene_.moonLonText);
    put(g_.px(kMoonTextCentre) - c_.textWidth(s) / 2);
  }

  // Where the phase panel stands: the bottom-left corner.
  QRect panelBox() const {
    return {g_.px(kPanelMargin), h_ - maps_.PhasesBmp.height() - g_.px(kPanelMargin), maps_.PhasesBmp.width(),
            maps_.PhasesBmp.height()};
  }

  void phasePanel(double phase) {
    const int px = panelBox().x();
    const int py = panelBox().y();
    c_.draw(px, py, maps_.PhasesBmp);
    c_.setFontColor(kPhaseTextColor);

    // During a lunar eclipse with the shadow on: its kind, and the Moon in
    // the Earth's shadow.
    const bool lunar = scene_.eclipse && scene_.eclipseFrame.kind == precise::EclipseFrame::Kind::Lunar;
    const char* lunarName = lunar ? LunarEclipseName(scene_.eclipseFrame) : nullptr;
    const auto centred = [&](const QString& text, int centreY) {
      c_.textOut(px + g_.px(kPanelTextCentreX) - c_.textWidth(text) / 2, py + g_.px(centreY) - th_ / 2, text);
    };
    if (lunarName != nullptr) {
      // "Total Lunar Eclipse" is wider than the panel: on its two rows,
      // in place of the phase.
      const QString text = QString::fromLatin1(lunarName);
      const qsizetype space = text.indexOf(' ');
      centred(text.left(space), kPanelNameCentreY);
      centred(text.mid(space + 1), kPanelPercentCentreY);
    } else {
      int nameWidth = 0;
      const QStaticText& name = cache_.phaseName(PhaseName(phase), nameWidth);
      c_.textOut(px + g_.px(kPanelTextCentreX) - nameWidth / 2, py + g_.px(kPanelNameCentreY) - th_ / 2, name);

      cache_.scratch.clear();
      appendPercent(cache_.scratch, phase, nf_);
      QString& s = cache_.rowText;
      s.resize(0);
      appendUtf8(s, cache_.utf8, cache_.scratch);
      centred(s, kPanelPercentCentreY);
    }

    if (const QImage* moon = cache_.moonPicture(moonPictureNumber(phase))) {
      if (lunar) {
        EclipsedMoon(*moon, scene_.eclipseFrame, cache_.eclipsedMoon);
        moon = &cache_.eclipsedMoon;
      }
      c_.draw(px + g_.px(kMoonWindowOffset), py + g_.px(kMoonWindowOffset), *moon);
    }
  }

 private:
  // The bitmaps' lights, made now when they are not there yet; null when
  // the built-in picture does not decode.
  const QImage* cityLights() {
    const QSize size = maps_.RendBmp.size();
    if (maps_.LightsBmp.size() != size && cache_.lightsTriedFor != size) {
      cache_.lightsTriedFor = size;
      AddCityLights(maps_, viewThreads(maps_, scene_));
    }
    return maps_.LightsBmp.size() == size ? &maps_.LightsBmp : nullptr;
  }

  MapBitmaps& maps_;
  MapDrawCache& cache_;
  Canvas& c_;
  const MapScene& scene_;
  const NumberFormat& nf_;
  const MapGeometry& g_;
  const int w_;
  const int h_;
  const int th_;
};

// RendBmp as DrawMap needs it: RGB32, BaseBmp's size, pixels of its own.
// Null when there is nothing to draw on.
uchar* prepareRendBmp(MapBitmaps& maps) {
  QImage& rend = maps.RendBmp;
  const QImage& base = maps.BaseBmp;
  if (!base.isNull() && (rend.size() != base.size() || rend.format() != QImage::Format_RGB32)) {
    rend = QImage();  // its memory back first
    rend = NewPicture(base.size());
    AskForHugePages(rend);
  } else if (!rend.isNull() && rend.format() != QImage::Format_RGB32) {
    rend.convertTo(QImage::Format_RGB32);
    RequirePixels(rend);
  }
  if (rend.isNull()) return nullptr;
  if (!rend.isDetached()) rend.detach();  // never write into a shared copy
  RequirePixels(rend);
  return rend.bits();
}

}  // namespace

PhasePanelText PhasePanelTexts(double phase, const NumberFormat& nf) {
  PhasePanelText t;
  t.name = PhaseName(phase);
  appendPercent(t.percent, phase, nf);
  t.picture = moonPictureNumber(phase);
  return t;
}

void DrawMap(MapBitmaps& maps, const MapScene& scene, Extended sunLat, Extended sunLon, Extended moonLat,
             Extended moonLon, double phase, const NumberFormat& nf) {
  uchar* pixels = prepareRendBmp(maps);
  if (pixels == nullptr) return;
  std::unique_ptr<MapDrawCache>& cache = maps.drawCache.cache;
  if (!cache) cache = std::make_unique<MapDrawCache>();
  cache->bind(pixels, maps.RendBmp.width(), maps.RendBmp.height(), maps.RendBmp.bytesPerLine(), maps.fit);
  const ViewAnchors anchors{static_cast<double>(sunLat),  static_cast<double>(sunLon),
                            static_cast<double>(moonLat), static_cast<double>(moonLon),
                            scene.userPos.Lat,            scene.userPos.Lon};
  cache->geometry.projection =
      ProjectionAt(scene.view, anchors, cache->geometry.mapWidth, cache->geometry.mapHeight);
  if (BaseView::of(cache->geometry.projection) != maps.view && !maps.BaseBmp.isNull()) {
    // A new centre or kind: the base and lights made again for it (large
    // pictures in a few threads). Views other than the flat map take the
    // whole picture, so the geometry may change with the fit.
    // The lights are made again only when a frame shows night (see cityLights).
    SetMapView(maps, cache->geometry.projection, viewThreads(maps, scene), false);
    cache->lightsTriedFor = QSize();
    if (maps.fit != cache->fit) {
      cache->bind(pixels, maps.RendBmp.width(), maps.RendBmp.height(), maps.RendBmp.bytesPerLine(), maps.fit);
      cache->geometry.projection =
          ProjectionAt(scene.view, anchors, cache->geometry.mapWidth, cache->geometry.mapHeight);
    }
  }

  Layers layers(maps, *cache, scene, nf);
  // What the labels placed later keep clear of, as the layers add it.
  KeepClear& keep = cache->citiesFrame.keep;
  keep.clear();
  // prepareRendBmp gave RendBmp the base's size, so the night can draw from it.
  layers.base(scene.night != NightStyle::None && !maps.BaseBmp.isNull());
  if (scene.night != NightStyle::None) layers.night(sunLat, sunLon);
  if (RenderCancelRequested()) return;  // unfinished anyway
  if (scene.twilightLines) layers.twilightLines(sunLat, sunLon);
  if (scene.eclipse) layers.eclipse(keep);
  LineLayers lines(*cache, scene, phase > -1 ? layers.panelBox() : QRect(),
                   maps.creditBox.translated(-cache->shown.topLeft()));
  if (scene.degreeLines) lines.degreeLines();
  if (scene.timeZoneLines) lines.timeZoneLines();
  if (scene.cities || scene.path) {
    lines.keepClear(keep, static_cast<double>(sunLat), static_cast<double>(sunLon), static_cast<double>(moonLat),
                    static_cast<double>(moonLon));
    if (scene.path) layers.preparePath(keep);
    if (scene.cities) layers.prepareCities();
    if (scene.cities) layers.cities();
    if (scene.path) layers.path();
  }
  lines.markers(static_cast<double>(sunLat), static_cast<double>(sunLon), static_cast<double>(moonLat),
                static_cast<double>(moonLon));
  if (scene.textRow) layers.textRow();
  if (scene.terminator) lines.terminator();
  if (phase > -1) layers.phasePanel(phase);
  if (scene.userPosition) lines.userPosition();
}

void DrawObservation(MapBitmaps& maps, MapScene& scene, const Observation& obs, const NumberFormat& nf) {
  scene.terminatorPoints = &obs.terminator;
  scene.gmtText = obs.readouts[GmtLabel];
  scene.sunLatText = obs.readouts[SunLatLabel];
  scene.sunLonText = obs.readouts[SunLonLabel];
  scene.moonLatText = obs.readouts[MoonLatLabel];
  scene.moonLonText = obs.readouts[MoonLonLabel];
  scene.eclipseProblem.clear();
  scene.eclipseFilesDamaged = false;
  if (scene.eclipse) {
    // Beyond the engine's years, or with its files damaged, the layer is
    // empty and the rest of the picture is drawn as ever.
    try {
      scene.eclipseFrame = precise::EclipseFrameAt(obs.julianDate);
    } catch (const PositionError& e) {
      scene.eclipseFrame = {};
      scene.eclipseProblem = e.what();
      scene.eclipseFilesDamaged = dynamic_cast<const EphemerisFileError*>(&e) != nullptr;
    }
  }
  scene.utcMs = ToMsTimeLine(obs.utc);
  DrawMap(maps, scene, obs.sunDecDeg, obs.sunLonDeg, obs.moonDecDeg, obs.moonLonDeg, obs.phase, nf);
}

}  // namespace orbelia
