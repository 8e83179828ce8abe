#include "render/map.h"

#include <QByteArrayView>
#include <QLatin1String>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "astro/terminator.h"
#include "observe/observation.h"
#include "render/assets.h"
#include "render/canvas.h"
#include "render/image_codecs.h"
#include "render/projection.h"
#include "text/number_text.h"

namespace orbelia {
namespace {

constexpr QRgb kCreditColor = qRgb(64, 64, 112);
constexpr QRgb kGridColor = qRgb(100, 100, 100);
constexpr QRgb kMeridianLabelColor = qRgb(80, 80, 128);
constexpr QRgb kTextRowColor = qRgb(80, 80, 128);
constexpr QRgb kParallelLabelColor = qRgb(160, 160, 208);
constexpr QRgb kAxisColor = qRgb(192, 192, 192);
constexpr QRgb kCircleColor = qRgb(128, 128, 0);
constexpr QRgb kZoneColor = qRgb(0, 128, 128);
constexpr QRgb kSunColor = qRgb(255, 255, 0);
constexpr QRgb kMoonColor = qRgb(255, 255, 255);
constexpr QRgb kOutlineColor = qRgb(0, 0, 0);
constexpr QRgb kTerminatorColor = qRgb(255, 128, 64);
constexpr QRgb kPhaseTextColor = qRgb(239, 241, 173);
constexpr QRgb kUserColor = qRgb(0, 255, 255);

// Every 15 degrees, the poles and +-180 left out.
constexpr int kMeridianCount = 23;   // -165 ... 165
constexpr int kParallelCount = 11;   // -75 ... 75
constexpr int kFirstMeridian = -165;
constexpr int kFirstParallel = -75;
// Lines west of this start lower, below the credit lines.
constexpr int kLowStartMeridian = -130;
constexpr int kLowStartZone = -9;
constexpr int kLowStart = 30;
constexpr int kHighStart = 17;

constexpr double kTropicDeg = 23.44;
constexpr double kPolarCircleDeg = 66.56;

constexpr int kTextRowY = 2;
constexpr int kGmtMargin = 5;
constexpr int kSunTextShift = 150;
constexpr int kMoonTextCentre = 330;

constexpr int kPanelMargin = 2;
constexpr int kPanelTextCentreX = 101;
constexpr int kPanelNameCentreY = 25;
constexpr int kPanelPercentCentreY = 42;
constexpr int kMoonWindowOffset = 3;
constexpr int kMoonPictureCount = 29;

// A marker is drawn within 8 pixels of its centre; holding centres within
// this distance keeps x + 8 inside int while keeping far points far away.
constexpr int kMarkerReach = 1 << 29;
int nearInt(int v) { return std::clamp(v, -kMarkerReach, kMarkerReach); }

// round(v), halves to even, for the fixed rows and columns.
int roundHalfEven(double v) { return RoundToPixel(v); }

QString degreeLabel(int degrees) { return QString::number(degrees) + QChar(0x00B0); }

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

}  // namespace

class MapDrawCache {
 public:
  MapDrawCache() : utf8(QStringDecoder::Utf8) {
    rowText.reserve(128);
    scratch.reserve(64);
  }

  // Points the canvas at RendBmp's pixels when they moved since last time.
  Canvas& bind(uchar* pixels, int width, int height, qsizetype bytesPerLine) {
    if (!canvas || pixels != bits || width != w || height != h || bytesPerLine != bpl) {
      canvas.reset();
      view = QImage(pixels, width, height, bytesPerLine, QImage::Format_RGB32);
      canvas = std::make_unique<Canvas>(view);
      bits = pixels;
      w = width;
      h = height;
      bpl = bytesPerLine;
      if (!measured) measure();
    }
    return *canvas;
  }

  const QImage* moonPicture(int n) {
    if (n < 1 || n > kMoonPictureCount) return nullptr;
    const auto i = static_cast<std::size_t>(n - 1);
    if (!moonTried[i]) {
      moonTried[i] = true;
      moons[i] = BuiltinImage(QStringLiteral("moon%1").arg(n));
    }
    return moons[i].isNull() ? nullptr : &moons[i];
  }

  // The phase names come from a fixed set, so each is converted and
  // measured once.
  const QStaticText& phaseName(const char* name, int& width) {
    for (PhaseNameText& p : phaseNames) {
      if (p.key == name) {
        width = p.width;
        return p.text;
      }
    }
    PhaseNameText& p = phaseNames[nextPhaseName++ % phaseNames.size()];
    p.key = name;
    const QString text = QString::fromUtf8(name);
    p.text = canvas->prepareText(text);
    p.width = canvas->textWidth(text);
    width = p.width;
    return p.text;
  }

  struct Label {
    QStaticText text;
    int width = 0;
  };
  struct PhaseNameText {
    const char* key = nullptr;
    QStaticText text;
    int width = 0;
  };

  const uchar* bits = nullptr;
  int w = 0;
  int h = 0;
  qsizetype bpl = 0;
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

  NightLayer nightLayer;

  // The city lights at the given size: the built-in picture, decoded on
  // first use, resampled once for a map of another size. Null when it
  // cannot be decoded.
  const QImage* lights(QSize size) {
    if (!lightsTried) {
      lightsTried = true;
      try {
        lightsBuiltin = DecodeJpeg(BuiltinJpeg(QStringLiteral("night"))).convertToFormat(QImage::Format_RGB32);
      } catch (const ImageError&) {
        lightsBuiltin = QImage();
      }
    }
    if (lightsBuiltin.isNull()) return nullptr;
    if (lightsBuiltin.size() == size) return &lightsBuiltin;
    if (lightsSized.size() != size) {
      lightsSized = lightsBuiltin.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_RGB32);
    }
    return &lightsSized;
  }
  QImage lightsBuiltin;
  QImage lightsSized;
  bool lightsTried = false;

 private:
  void measure() {
    th = canvas->textHeight(QStringLiteral("X"));
    zeroLabelWidth = canvas->textWidth(degreeLabel(0));
    for (int k = 0; k < kMeridianCount; ++k) {
      Label& l = meridians[static_cast<std::size_t>(k)];
      const QString text = degreeLabel(kFirstMeridian + 15 * k);
      l.text = canvas->prepareText(text);
      l.width = canvas->textWidth(text);
    }
    for (int k = 0; k < kParallelCount; ++k) {
      Label& l = parallels[static_cast<std::size_t>(k)];
      const QString text = degreeLabel(kFirstParallel + 15 * k);
      l.text = canvas->prepareText(text);
      l.width = canvas->textWidth(text);
    }
    measured = true;
  }
};

MapDrawCacheSlot::MapDrawCacheSlot() = default;
MapDrawCacheSlot::~MapDrawCacheSlot() = default;
MapDrawCacheSlot::MapDrawCacheSlot(const MapDrawCacheSlot&) {}
MapDrawCacheSlot& MapDrawCacheSlot::operator=(const MapDrawCacheSlot& other) {
  if (this != &other) cache.reset();
  return *this;
}
MapDrawCacheSlot::MapDrawCacheSlot(MapDrawCacheSlot&&) noexcept = default;
MapDrawCacheSlot& MapDrawCacheSlot::operator=(MapDrawCacheSlot&&) noexcept = default;

namespace {

// One composition: the fixed sequence of layers, each a small function.
class Layers {
 public:
  Layers(MapBitmaps& maps, MapDrawCache& cache, const MapScene& scene, const NumberFormat& nf)
      : maps_(maps), cache_(cache), c_(*cache.canvas), scene_(scene), nf_(nf), w_(c_.width()), h_(c_.height()),
        th_(cache.th) {}

  void base() {
    c_.copyFrom(maps_.BaseBmp);
    c_.setBrushClear();
  }

  void night(Extended sunLat, Extended sunLon) {
    const QImage* lights = scene_.night == NightStyle::Lights ? cache_.lights(maps_.RendBmp.size()) : nullptr;
    cache_.nightLayer.draw(maps_.RendBmp, scene_.night, static_cast<double>(sunLat), static_cast<double>(sunLon),
                           lights);
    // The text row's dark letters need a light ground: under them the night
    // is no darker than civil twilight.
    const int rows = std::min(h_, kTextRowY + th_ + 2);
    for (int y = 0; y < rows; ++y) {
      LightenToBand(reinterpret_cast<QRgb*>(maps_.RendBmp.scanLine(y)),
                    reinterpret_cast<const QRgb*>(maps_.BaseBmp.constScanLine(y)), w_, NightBand::Civil);
    }
  }

  void degreeLines() {
    const int yL = h_ - th_ - 2;
    c_.setPen(kGridColor, PenStyle::Solid);
    c_.setFontColor(kMeridianLabelColor);
    for (int k = 0; k < kMeridianCount; ++k) {
      const int deg = kFirstMeridian + 15 * k;
      const int x = GeoToPixel(deg, 0, w_, h_).x;
      c_.MoveTo(x, deg <= kLowStartMeridian ? kLowStart : kHighStart);
      c_.LineTo(x, yL);
      const MapDrawCache::Label& l = cache_.meridians[static_cast<std::size_t>(k)];
      c_.textOut(x - l.width / 2 + 2, yL, l.text);
    }

    c_.setFontColor(kParallelLabelColor);
    for (int k = 0; k < kParallelCount; ++k) {
      const int deg = kFirstParallel + 15 * k;
      const MapDrawCache::Label& l = cache_.parallels[static_cast<std::size_t>(k)];
      const int xL = w_ - l.width - 2;
      const int y = GeoToPixel(0, deg, w_, h_).y;
      c_.MoveTo(0, y);
      c_.LineTo(xL - 3, y);
      c_.textOut(xL, y - th_ / 2, l.text);
    }

    // The prime meridian and the equator end at the label row and before
    // the "0°" label.
    const int x0 = roundHalfEven(w_ / 2.0);
    const int y0 = roundHalfEven(h_ / 2.0);
    c_.setPen(kAxisColor, PenStyle::Dashed);
    c_.MoveTo(x0, 0);
    c_.LineTo(x0, yL);
    c_.MoveTo(0, y0);
    c_.LineTo(w_ - cache_.zeroLabelWidth - 5, y0);

    c_.setPen(kCircleColor, PenStyle::Dashed);
    const double half = h_ / 2.0;
    for (const double y : {half - (half * kTropicDeg) / 90.0, half + (half * kTropicDeg) / 90.0,
                           half - (half * kPolarCircleDeg) / 90.0, half + (half * kPolarCircleDeg) / 90.0}) {
      const int row = roundHalfEven(y);
      c_.MoveTo(0, row);
      c_.LineTo(w_, row);
    }
    c_.setPenStyle(PenStyle::Solid);
  }

  void timeZoneLines() {
    const int x0 = roundHalfEven(w_ / 2.0);
    const int y0 = roundHalfEven(h_ / 2.0);
    c_.setPen(kAxisColor, PenStyle::Dashed);
    c_.MoveTo(x0, 0);
    c_.LineTo(x0, h_);
    c_.MoveTo(0, y0);
    c_.LineTo(w_, y0);

    c_.setPen(kZoneColor, PenStyle::Solid);
    for (int i = -12; i <= 12; ++i) {
      const int x = GeoToPixel(15.0 * i - 7.5, 0, w_, h_).x;
      c_.MoveTo(x, i <= kLowStartZone ? kLowStart : kHighStart);
      c_.LineTo(x, h_);
    }
  }

  void markers(Extended sunLat, Extended sunLon, Extended moonLat, Extended moonLon) {
    const PixelPoint moon = GeoToPixel(static_cast<double>(moonLon), static_cast<double>(moonLat), w_, h_);
    const PixelPoint sun = GeoToPixel(static_cast<double>(sunLon), static_cast<double>(sunLat), w_, h_);
    DrawMarker(c_, moon.x, moon.y, false);
    DrawMarker(c_, sun.x, sun.y, true);
    c_.setBrushClear();
  }

  void textRow() {
    c_.setBrushClear();
    c_.setFontColor(kTextRowColor);
    QString& s = cache_.rowText;

    s.resize(0);
    appendUtf8(s, cache_.utf8, scene_.gmtText);
    s.append(QLatin1String(" UTC"));
    c_.textOut(w_ - c_.textWidth(s) - kGmtMargin, kTextRowY, s);

    s.resize(0);
    s.append(QLatin1String("Sun lat: "));
    appendUtf8(s, cache_.utf8, scene_.sunLatText);
    s.append(QLatin1String("  lon: "));
    appendUtf8(s, cache_.utf8, scene_.sunLonText);
    c_.textOut((w_ - c_.textWidth(s)) / 2 + kSunTextShift, kTextRowY, s);

    s.resize(0);
    s.append(QLatin1String("Moon lat: "));
    appendUtf8(s, cache_.utf8, scene_.moonLatText);
    s.append(QLatin1String("  lon: "));
    appendUtf8(s, cache_.utf8, scene_.moonLonText);
    c_.textOut(kMoonTextCentre - c_.textWidth(s) / 2, kTextRowY, s);
  }

  void terminator() {
    if (scene_.terminatorPoints == nullptr) return;
    for (const TCoord& p : *scene_.terminatorPoints) {
      const PixelPoint q = GeoToPixel(p.Lon, p.Lat, w_, h_);
      c_.setPixel(q.x, q.y, kTerminatorColor);
    }
  }

  void phasePanel(double phase) {
    const int px = kPanelMargin;
    const int py = h_ - maps_.PhasesBmp.height() - kPanelMargin;
    c_.draw(px, py, maps_.PhasesBmp);
    c_.setFontColor(kPhaseTextColor);

    int nameWidth = 0;
    const QStaticText& name = cache_.phaseName(PhaseName(phase), nameWidth);
    c_.textOut(px + kPanelTextCentreX - nameWidth / 2, py + kPanelNameCentreY - th_ / 2, name);

    cache_.scratch.clear();
    appendPercent(cache_.scratch, phase, nf_);
    QString& s = cache_.rowText;
    s.resize(0);
    appendUtf8(s, cache_.utf8, cache_.scratch);
    c_.textOut(px + kPanelTextCentreX - c_.textWidth(s) / 2, py + kPanelPercentCentreY - th_ / 2, s);

    if (const QImage* moon = cache_.moonPicture(moonPictureNumber(phase))) {
      c_.draw(px + kMoonWindowOffset, py + kMoonWindowOffset, *moon);
    }
  }

  void userPosition() {
    const PixelPoint p = GeoToPixel(scene_.userPos.Lon, scene_.userPos.Lat, w_, h_);
    const int x = nearInt(p.x);
    const int y = nearInt(p.y);
    c_.setPen(kUserColor, PenStyle::Solid);
    c_.MoveTo(x, y - 5);
    c_.LineTo(x, y + 6);
    c_.MoveTo(x - 5, y);
    c_.LineTo(x + 6, y);
    c_.setPixel(x - 1, y - 1, kUserColor);
    c_.setPixel(x - 1, y + 1, kUserColor);
    c_.setPixel(x + 1, y - 1, kUserColor);
    c_.setPixel(x + 1, y + 1, kUserColor);
  }

 private:
  MapBitmaps& maps_;
  MapDrawCache& cache_;
  Canvas& c_;
  const MapScene& scene_;
  const NumberFormat& nf_;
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
    rend = QImage(base.size(), QImage::Format_RGB32);
  } else if (!rend.isNull() && rend.format() != QImage::Format_RGB32) {
    rend.convertTo(QImage::Format_RGB32);
  }
  if (rend.isNull()) return nullptr;
  if (!rend.isDetached()) rend.detach();  // never write into a shared copy
  return rend.bits();
}

}  // namespace

MapBitmaps BuildMapBitmaps(const QString& creditText, const QString& homeCaption) {
  MapBitmaps maps;
  try {
    maps.BaseBmp = DecodeJpeg(BuiltinJpeg(QStringLiteral("earth")));
  } catch (const ImageError&) {
    maps.BaseBmp = QImage();
  }
  if (maps.BaseBmp.isNull()) {
    // The built-in map is part of the program; should it ever fail to
    // decode, the layers still get a plain map of the usual size.
    maps.BaseBmp = QImage(1000, 500, QImage::Format_RGB32);
    maps.BaseBmp.fill(qRgb(0, 0, 0));
  } else if (maps.BaseBmp.format() != QImage::Format_RGB32) {
    maps.BaseBmp.convertTo(QImage::Format_RGB32);
  }
  {
    Canvas canvas(maps.BaseBmp);
    canvas.setBrushClear();
    canvas.setFontColor(kCreditColor);
    canvas.textOut(5, 2, creditText);
    canvas.textOut(10, 15, homeCaption);
  }
  maps.RendBmp = maps.BaseBmp.copy();
  maps.PhasesBmp = BuiltinImage(QStringLiteral("phases"));
  if (!maps.PhasesBmp.isNull() && maps.PhasesBmp.format() != QImage::Format_RGB32) {
    maps.PhasesBmp.convertTo(QImage::Format_RGB32);
  }
  return maps;
}

PhasePanelText PhasePanelTexts(double phase, const NumberFormat& nf) {
  PhasePanelText t;
  t.name = PhaseName(phase);
  appendPercent(t.percent, phase, nf);
  t.picture = moonPictureNumber(phase);
  return t;
}

void DrawMarker(Canvas& canvas, int x, int y, bool isSun) {
  x = nearInt(x);
  y = nearInt(y);
  const QRgb m = isSun ? kSunColor : kMoonColor;
  canvas.setPen(m, PenStyle::Solid);
  canvas.MoveTo(x, y - 7);
  canvas.LineTo(x, y + 8);
  canvas.MoveTo(x - 7, y);
  canvas.LineTo(x + 8, y);
  if (isSun) {
    canvas.MoveTo(x - 5, y - 5);
    canvas.LineTo(x + 6, y + 6);
    canvas.MoveTo(x + 5, y - 5);
    canvas.LineTo(x - 6, y + 6);
  }
  canvas.setPen(kOutlineColor, PenStyle::Solid);
  canvas.setBrushSolid(m);
  canvas.Ellipse(x - 3, y - 3, x + 4, y + 4);
}

void DrawMap(MapBitmaps& maps, const MapScene& scene, Extended sunLat, Extended sunLon, Extended moonLat,
             Extended moonLon, double phase, const NumberFormat& nf) {
  uchar* pixels = prepareRendBmp(maps);
  if (pixels == nullptr) return;
  std::unique_ptr<MapDrawCache>& cache = maps.drawCache.cache;
  if (!cache) cache = std::make_unique<MapDrawCache>();
  cache->bind(pixels, maps.RendBmp.width(), maps.RendBmp.height(), maps.RendBmp.bytesPerLine());

  Layers layers(maps, *cache, scene, nf);
  layers.base();
  if (scene.night != NightStyle::None) layers.night(sunLat, sunLon);
  if (scene.degreeLines) layers.degreeLines();
  if (scene.timeZoneLines) layers.timeZoneLines();
  layers.markers(sunLat, sunLon, moonLat, moonLon);
  layers.textRow();
  if (scene.terminator) layers.terminator();
  if (phase > -1) layers.phasePanel(phase);
  if (scene.userPosition) layers.userPosition();
}

void DrawObservation(MapBitmaps& maps, MapScene& scene, const Observation& obs, const NumberFormat& nf) {
  scene.terminatorPoints = &obs.terminator;
  scene.gmtText = obs.readouts[GmtLabel];
  scene.sunLatText = obs.readouts[SunLatLabel];
  scene.sunLonText = obs.readouts[SunLonLabel];
  scene.moonLatText = obs.readouts[MoonLatLabel];
  scene.moonLonText = obs.readouts[MoonLonLabel];
  DrawMap(maps, scene, obs.sunDecDeg, obs.sunLonDeg, obs.moonDecDeg, obs.moonLonDeg, obs.phase, nf);
}

}  // namespace orbelia
