/*
 * Keeps the map's drawing state from one composition to the next. bind points a canvas at the part
 * of the caller's pixels that shows the map. When the size or fit changes, it drops everything
 * made at the old scale and measures the grid labels again. moonPicture and phaseName fill fixed
 * caches on first use. fixedText draws a text in its day colour or as a shadowed night sprite,
 * depending on the brightness under it. A copied slot starts without a cache, while a move carries
 * it along.
 */
#include "render/map_draw_cache.h"

#include <QChar>

#include <algorithm>
#include <cstdint>

#include "render/assets.h"
#include "render/resample.h"

namespace orbelia {
namespace {

// The built-in moon pictures' side.
constexpr int kMoonPictureSize = 50;

QString degreeLabel(int degrees) { return QString::number(degrees) + QChar(0x00B0); }

}  // namespace

MapDrawCache::MapDrawCache() : utf8(QStringDecoder::Utf8) {
  rowText.reserve(128);
  scratch.reserve(64);
}

Canvas& MapDrawCache::bind(uchar* pixels, int width, int height, qsizetype bytesPerLine, MapFit mapFit) {
  // The canvas is reset before view is replaced, because it paints on view.
  if (!canvas || pixels != bits || width != w || height != h || bytesPerLine != bpl || mapFit != fit) {
    canvas.reset();
    // A moved buffer or a new stride keeps the cached texts and pictures; only a new size or fit
    // changes their scale.
    if (width != w || height != h || mapFit != fit) forgetSize();
    geometry = MapGeometryOf(QSize(width, height), mapFit);
    shown = MapShownOf(QSize(width, height), mapFit);
    // Offsets the origin to shown's corner at 4 bytes per RGB32 pixel and keeps the full stride.
    // For example, shown at (10, 5) with bytesPerLine 4000 starts 5*4000 + 10*4 = 20040 bytes in.
    view = QImage(pixels + shown.y() * bytesPerLine + shown.x() * 4, shown.width(), shown.height(), bytesPerLine,
                  QImage::Format_RGB32);
    canvas = std::make_unique<Canvas>(view, geometry.fontPixels());
    bits = pixels;
    w = width;
    h = height;
    bpl = bytesPerLine;
    fit = mapFit;
    // measure runs only after the canvas exists, because it measures with it.
    if (!measured) measure();
  }
  return *canvas;
}

const QImage* MapDrawCache::moonPicture(int n) {
  if (n < 1 || n > kMoonPictureCount) return nullptr;
  const auto i = static_cast<std::size_t>(n - 1);
  if (!moonTried[i]) {
    // Marked before loading, so a picture that comes out null is not tried again and nullptr is
    // returned from then on.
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
    // Compares pointers rather than contents, so only the same const char* finds its entry.
    if (p.key == name) {
      width = p.width;
      return p.text;
    }
  }
  // Round robin over the 16 slots: a seventeenth new name overwrites the oldest.
  PhaseNameText& p = phaseNames[nextPhaseName++ % phaseNames.size()];
  p.key = name;
  const QString text = QString::fromUtf8(name);
  p.text = canvas->prepareText(text);
  p.width = canvas->textWidth(text);
  width = p.width;
  return p.text;
}

void MapDrawCache::fixedText(int x, int y, const QString& text, std::optional<QRgb> dayColor, bool keep) {
  if (text.isEmpty()) return;
  // The ground's mean brightness (luma) under the text's cell: the dark
  // letters read down to mid-grey, the light ones below it.
  constexpr std::int64_t kLightGround = 128;
  const QRect cell = QRect(x, y, canvas->textWidth(text), th) & QRect(0, 0, view.width(), view.height());
  std::int64_t sum = 0;
  for (int j = cell.top(); j <= cell.bottom(); ++j) {
    const auto* row = reinterpret_cast<const QRgb*>(view.constScanLine(j));
    for (int i = cell.left(); i <= cell.right(); ++i) {
      // Luma weights times 1000. A mean luma of 128 or more means light ground; for example, white
      // gives 255000 per pixel against 128000.
      sum += 299 * qRed(row[i]) + 587 * qGreen(row[i]) + 114 * qBlue(row[i]);
    }
  }
  const std::int64_t area = static_cast<std::int64_t>(cell.width()) * cell.height();
  // A cell clipped to nothing has area 0 and takes the night path.
  if (area > 0 && sum >= kLightGround * 1000 * area) {
    if (dayColor) {
      canvas->setFontColor(*dayColor);
      canvas->textOut(x, y, text);
    }
    return;
  }
  const int shadow = geometry.lineWidth();
  if (!keep) {
    canvas->blend(x, y, canvas->textSprite(text, kNightTextColor, kNightShadowColor, shadow));
    return;
  }
  // Sprites are found by text and cleared by forgetSize when the scale changes.
  auto kept = std::find_if(nightTexts.begin(), nightTexts.end(), [&](const auto& t) { return t.first == text; });
  if (kept == nightTexts.end()) {
    nightTexts.emplace_back(text, canvas->textSprite(text, kNightTextColor, kNightShadowColor, shadow));
    kept = nightTexts.end() - 1;
  }
  canvas->blend(x, y, kept->second);
}

void MapDrawCache::forgetSize() {
  measured = false;
  nightTexts.clear();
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
    // k = 0 gives -165° and k = 23 gives 180°.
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
// A copy starts with no cache of its own.
MapDrawCacheSlot::MapDrawCacheSlot(const MapDrawCacheSlot&) {}
MapDrawCacheSlot& MapDrawCacheSlot::operator=(const MapDrawCacheSlot& other) {
  // Assignment drops this slot's cache rather than sharing the other's.
  if (this != &other) cache.reset();
  return *this;
}
MapDrawCacheSlot::MapDrawCacheSlot(MapDrawCacheSlot&&) noexcept = default;
MapDrawCacheSlot& MapDrawCacheSlot::operator=(MapDrawCacheSlot&&) noexcept = default;

}  // namespace orbelia
