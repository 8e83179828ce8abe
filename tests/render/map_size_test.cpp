// The map at other sizes than the window's 1000 x 500.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QImage>

#include <algorithm>
#include <cstdlib>

#include "observe/observation.h"
#include "render/assets.h"
#include "render/map.h"
#include "render/pixel_art.h"
#include "render/resample.h"
#include "text/stored_texts.h"

namespace orbelia {
namespace {

// SHA-256 of the RGB32 pixels, rows without padding.
std::string PixelHash(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (int y = 0; y < rgb.height(); ++y) {
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 4));
  }
  return hash.result().toHex().toStdString();
}

Observation ObservationAt(const DateTimeFields& utc) {
  ObservationState state;
  state.curTime = EncodeDateTime(utc, PointFormat());
  state.mode = TimeMode::Gmt;
  Observation obs;
  Observe(state, PointFormat(), obs);
  return obs;
}

// Every layer on, as `render --timezone-lines --user 45.5,-73.6` draws it.
MapScene BusyScene() {
  MapScene scene;
  scene.timeZoneLines = true;
  scene.userPosition = true;
  scene.userPos = {45.5f, -73.6f};
  return scene;
}

// The pictures as the window and the tool drew them before the map learnt
// other sizes, pinned by hash: the 1000 x 500 map never changes by accident.
TEST(MapSize, DefaultSizeIsPixelIdenticalToTheWindowsMap) {
  struct Case {
    const char* name;
    DateTimeFields utc;
    bool busy;
    const char* sha256;
  };
  const Case cases[] = {
      {"every layer, waning gibbous", {2012, 11, 3, 0, 0, 0, 0}, true, "e0b1692e296b6eee5230f39e25946c2150f26edbcffee7fa9407154e95d88b69"},
      {"window defaults, total solar eclipse", {2024, 4, 8, 18, 21, 0, 0}, false, "0e3c5b3fdc4f4f0a08ddc4efd27f165631b6626e84debf95b5fe644672d1833a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapBitmaps maps = BuildMapBitmaps(QString::fromStdString(ProductName()), QString::fromStdString(HomeCaption()));
    MapScene scene = c.busy ? BusyScene() : MapScene{};
    DrawObservation(maps, scene, ObservationAt(c.utc), PointFormat());
    ASSERT_EQ(QSize(1000, 500), maps.RendBmp.size());
    EXPECT_EQ(c.sha256, PixelHash(maps.RendBmp));
  }
}

// At 3840 x 1920 (scale 3.84, lines 4 pixels wide) the markers and the
// lines stand where the projection puts them at that size, worked out by
// hand: x = 1920 + 1920 lon / 180, y = 960 - 960 lat / 90.
TEST(MapSize, MarkersAndLinesStandAtTheProjectionsPixel) {
  constexpr QRgb kBase = qRgb(12, 34, 56);
  constexpr QRgb kSun = qRgb(255, 255, 0);
  constexpr QRgb kMoon = qRgb(255, 255, 255);
  constexpr QRgb kGrid = qRgb(100, 100, 100);
  constexpr QRgb kZone = qRgb(0, 128, 128);
  MapBitmaps maps;
  maps.BaseBmp = pixeltest::Uniform(3840, 1920, kBase);
  MapScene scene;
  scene.terminator = false;
  scene.timeZoneLines = true;
  DrawMap(maps, scene, 22.5, 101.25, -37.5, -48.75, -1, PointFormat());
  const QImage& map = maps.RendBmp;
  ASSERT_EQ(QSize(3840, 1920), map.size());

  // The run of `color` through (x, y) along the row or the column.
  const auto run = [&](int x, int y, bool alongRow, QRgb color) {
    int lo = alongRow ? x : y;
    int hi = lo;
    const auto at = [&](int i) { return alongRow ? map.pixel(i, y) : map.pixel(x, i); };
    while (lo > 0 && at(lo - 1) == color) --lo;
    while (hi + 1 < (alongRow ? map.width() : map.height()) && at(hi + 1) == color) ++hi;
    return std::pair{lo, hi};
  };

  struct Case {
    const char* name;
    int x;  // the projection's pixel
    int y;
    QRgb color;
    int halfLength;  // of the arms: 7 pixels times 3.84, rounded
  };
  const Case markers[] = {
      {"the Sun at 22.5 N, 101.25 E", 3000, 720, kSun, 27},
      {"the Moon at 37.5 S, 48.75 W", 1400, 1360, kMoon, 27},
  };
  for (const Case& c : markers) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.color, map.pixel(c.x, c.y));  // the disc's fill
    // The arms end as far on either side of the centre.
    EXPECT_EQ(c.x - c.halfLength, run(c.x - c.halfLength, c.y, true, c.color).first);
    EXPECT_EQ(c.x + c.halfLength, run(c.x + c.halfLength, c.y, true, c.color).second);
    EXPECT_EQ(c.y - c.halfLength, run(c.x, c.y - c.halfLength, false, c.color).first);
    EXPECT_EQ(c.y + c.halfLength, run(c.x, c.y + c.halfLength, false, c.color).second);
  }

  // Lines four pixels wide, their middle on the projection's column: the
  // 15 E meridian at 2080, the zone boundary at 7.5 E at 2000.
  const Case lines[] = {
      {"the meridian 15 E", 2080, 1500, kGrid, 0},
      {"the zone boundary 7.5 E", 2000, 1500, kZone, 0},
  };
  for (const Case& c : lines) {
    SCOPED_TRACE(c.name);
    const auto [lo, hi] = run(c.x, c.y, true, c.color);
    EXPECT_EQ(4, hi - lo + 1);
    EXPECT_LE(std::abs((lo + hi) / 2.0 - c.x), 0.5);
  }
}

// The sharpest step between neighbouring pixels, in any channel.
int EdgeContrast(const QImage& image) {
  int best = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 1; x < image.width(); ++x) {
      const QRgb a = image.pixel(x - 1, y);
      const QRgb b = image.pixel(x, y);
      best = std::max({best, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    }
  }
  return best;
}

// At four times the window's size the panel shows the large full Moon,
// drawn at that size: its limb is much crisper than the 50-pixel picture
// enlarged four times, which is what a blown-up panel would show.
TEST(MapSize, PhasePanelMoonIsSharpAtFourTimesTheSize) {
  MapBitmaps maps = BuildMapBase(QString(), QString(), QSize(4000, 2000));
  ASSERT_EQ(QSize(588, 224), maps.PhasesBmp.size());
  DrawMap(maps, MapScene{}, 0, 720, 0, 720, 0.5, PointFormat());
  // The panel 8 pixels from the left and bottom edges, its window 12 in.
  const QImage shown = maps.RendBmp.copy(8 + 12, 2000 - 224 - 8 + 12, 200, 200);
  const QImage enlarged = ResampleLinearLight(BuiltinImage(QStringLiteral("moon15")), 200, 200, PixelGrid::Cells);
  ASSERT_FALSE(enlarged.isNull());
  EXPECT_GT(EdgeContrast(shown), 2 * EdgeContrast(enlarged));
}

}  // namespace
}  // namespace orbelia
