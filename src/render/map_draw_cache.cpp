#include "render/map_draw_cache.h"

#include <QChar>

#include "render/assets.h"
#include "render/resample.h"

namespace orbelia {
namespace {

// Under the texts the night is no darker than at this altitude of the Sun.
constexpr double kLabelGroundDeg = -3.0;

// The built-in moon pictures' side.
constexpr int kMoonPictureSize = 50;

QString degreeLabel(int degrees) { return QString::number(degrees) + QChar(0x00B0); }

}  // namespace

MapDrawCache::MapDrawCache() : utf8(QStringDecoder::Utf8) {
  rowText.reserve(128);
  scratch.reserve(64);
}

Canvas& MapDrawCache::bind(uchar* pixels, int width, int height, qsizetype bytesPerLine, MapFit mapFit) {
  if (!canvas || pixels != bits || width != w || height != h || bytesPerLine != bpl || mapFit != fit) {
    canvas.reset();
    if (width != w || height != h || mapFit != fit) forgetSize();
    geometry = MapGeometryOf(QSize(width, height), mapFit);
    shown = MapShownOf(QSize(width, height), mapFit);
    view = QImage(pixels + shown.y() * bytesPerLine + shown.x() * 4, shown.width(), shown.height(), bytesPerLine,
                  QImage::Format_RGB32);
    canvas = std::make_unique<Canvas>(view, geometry.fontPixels());
    bits = pixels;
    w = width;
    h = height;
    bpl = bytesPerLine;
    fit = mapFit;
    if (!measured) measure();
  }
  return *canvas;
}

const QImage* MapDrawCache::moonPicture(int n) {
  if (n < 1 || n > kMoonPictureCount) return nullptr;
  const auto i = static_cast<std::size_t>(n - 1);
  if (!moonTried[i]) {
    moonTried[i] = true;
    const QString name = QStringLiteral("moon%1").arg(n);
    const int side = geometry.px(kMoonPictureSize);
    if (side == kMoonPictureSize) {
      moons[i] = BuiltinImage(name);
    } else {
      moons[i] = ResampleLinearLight(BuiltinLargeImage(name), side, side, PixelGrid::Cells);
    }
  }
  return moons[i].isNull() ? nullptr : &moons[i];
}

const QStaticText& MapDrawCache::phaseName(const char* name, int& width) {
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

const std::vector<QRgb>& MapDrawCache::ground(const QImage& base) {
  if (base.cacheKey() != groundKey || groundSpansNow != groundSpans) {
    groundKey = base.cacheKey();
    groundSpans = groundSpansNow;
    groundPixels.clear();
    for (const GroundSpan& s : groundSpans) {
      const std::size_t at = groundPixels.size();
      groundPixels.resize(at + static_cast<std::size_t>(s.x1 - s.x0));
      ShadeRun(groundPixels.data() + at, reinterpret_cast<const QRgb*>(base.constScanLine(s.y)) + s.x0,
               s.x1 - s.x0, kLabelGroundDeg);
    }
  }
  return groundPixels;
}

void MapDrawCache::forgetSize() {
  measured = false;
  for (PhaseNameText& p : phaseNames) p = PhaseNameText{};
  nextPhaseName = 0;
  for (QImage& m : moons) m = QImage();
  moonTried.fill(false);
}

void MapDrawCache::measure() {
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

MapDrawCacheSlot::MapDrawCacheSlot() = default;
MapDrawCacheSlot::~MapDrawCacheSlot() = default;
MapDrawCacheSlot::MapDrawCacheSlot(const MapDrawCacheSlot&) {}
MapDrawCacheSlot& MapDrawCacheSlot::operator=(const MapDrawCacheSlot& other) {
  if (this != &other) cache.reset();
  return *this;
}
MapDrawCacheSlot::MapDrawCacheSlot(MapDrawCacheSlot&&) noexcept = default;
MapDrawCacheSlot& MapDrawCacheSlot::operator=(MapDrawCacheSlot&&) noexcept = default;

}  // namespace orbelia
