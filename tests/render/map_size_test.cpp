// The map at other sizes than the window's 1000 x 500.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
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
// (The eclipse's hash changed once, on purpose: its terminator dot at
// 179.88 E rounds to column 1000, one past the right edge, and now shows
// across the seam at (0, 338).)
TEST(MapSize, DefaultSizeIsPixelIdenticalToTheWindowsMap) {
  struct Case {
    const char* name;
    DateTimeFields utc;
    bool busy;
    const char* sha256;
  };
  const Case cases[] = {
      {"every layer, waning gibbous", {2012, 11, 3, 0, 0, 0, 0}, true, "e0b1692e296b6eee5230f39e25946c2150f26edbcffee7fa9407154e95d88b69"},
      {"window defaults, total solar eclipse", {2024, 4, 8, 18, 21, 0, 0}, false, "c93d636be406fa8cb015d6002c91db5fb4aa188fa228405586084669fc6c9468"},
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


// On ultra-wide screens the phase panel reached over the "-135°" label and
// left its "35°" showing. A label is drawn whole or not at all: each label
// drawn without the panel is, with the panel, either the same or gone from
// everywhere the panel does not cover.
TEST(MapSize, LabelsBesideThePhasePanelShowWholeOrNotAtAll) {
  constexpr QRgb kBase = qRgb(12, 34, 56);
  for (const QSize size : {QSize(2560, 1080), QSize(3440, 1440), QSize(3840, 1600)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    const MapGeometry g = MapGeometryOf(size.width(), size.height());
    const auto draw = [&](double phase) {
      MapBitmaps maps = BuildMapBase(QString(), QString(), size);
      maps.BaseBmp = pixeltest::Uniform(size.width(), size.height(), kBase);
      MapScene scene;
      scene.terminator = false;
      DrawMap(maps, scene, 60, 100, 60, 110, phase, PointFormat());
      return std::pair{maps.RendBmp, QRect(g.px(2), size.height() - maps.PhasesBmp.height() - g.px(2),
                                           maps.PhasesBmp.width(), maps.PhasesBmp.height())};
    };
    const auto [without, unused] = draw(-1);
    const auto [with, panel] = draw(0.5);
    // The label row, below the meridians' ends.
    const int top = static_cast<int>(std::ceil(size.height() - 14 * g.scale));
    const auto ink = [&](const QImage& image, int x) {
      for (int y = top; y < size.height(); ++y) {
        if (image.pixel(x, y) != kBase && !(image.pixel(x, y) == with.pixel(x, y) && panel.contains(x, y))) return true;
      }
      return false;
    };
    // Each label: a run of columns with ink, apart from the next by more
    // than any gap between its letters.
    const int gap = g.px(8);
    bool straddles = false;
    for (int x = 0; x < size.width();) {
      if (!ink(without, x)) {
        ++x;
        continue;
      }
      int end = x;
      for (int k = x; k < size.width() && k <= end + gap; ++k) {
        if (ink(without, k)) end = k;
      }
      straddles = straddles || (x < panel.right() && end > panel.right());
      bool same = true;
      bool gone = true;
      for (int k = x; k <= end; ++k) {
        for (int y = top; y < size.height(); ++y) {
          same = same && with.pixel(k, y) == without.pixel(k, y);
          gone = gone && (panel.contains(k, y) || with.pixel(k, y) == kBase);
        }
      }
      EXPECT_TRUE(same || gone) << "the label at columns " << x << " to " << end << " is cut by the panel";
      x = end + 1;
    }
    EXPECT_TRUE(straddles) << "no label reaches past the panel's edge at this size";
  }
}

// A marker, the user's cross and the terminator's dots on the 180th
// meridian show on both sides: the picture is the one with everything half
// a turn round the globe, turned back by half its width.
TEST(MapSize, MarkersOnTheSeamShowOnBothSides) {
  constexpr QRgb kBase = qRgb(12, 34, 56);
  const auto halfTurn = [](double lon) { return lon > 0 ? lon - 180 : lon + 180; };
  for (const QSize size : {QSize(1000, 500), QSize(3840, 1920)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    const auto draw = [&](bool turned) {
      const auto lon = [&](double l) { return turned ? halfTurn(l) : l; };
      MapBitmaps maps;
      maps.BaseBmp = pixeltest::Uniform(size.width(), size.height(), kBase);
      TerminatorPoints dots;
      for (int i = 0; i < kTerminatorPoints; ++i) {
        dots[static_cast<std::size_t>(i)] = {-80.0f + 0.4f * static_cast<float>(i),
                                             static_cast<float>(lon(i % 2 == 0 ? 180.0 : -179.9))};
      }
      MapScene scene;
      scene.degreeLines = false;
      scene.terminatorPoints = &dots;
      scene.userPosition = true;
      scene.userPos = {50.0f, static_cast<float>(lon(180.0))};
      DrawMap(maps, scene, 10, lon(179.95), -30, lon(-179.7), -1, PointFormat());
      return maps.RendBmp;
    };
    const QImage seam = draw(false);
    const QImage middle = draw(true);
    const int w = size.width();
    int differing = 0;
    for (int y = size.height() / 10; y < size.height(); ++y) {  // below the text row
      for (int x = 0; x < w; ++x) differing += seam.pixel(x, y) != middle.pixel((x + w / 2) % w, y);
    }
    EXPECT_EQ(0, differing);
    // Both halves are there: the left edge shows the Sun's disc's other half.
    const MapGeometry g = MapGeometryOf(size.width(), size.height());
    EXPECT_EQ(qRgb(255, 255, 0), seam.pixel(g.px(1), g.project(0, 10).y));
    EXPECT_EQ(qRgb(255, 255, 0), seam.pixel(w - 1 - g.px(1), g.project(0, 10).y));
  }
}


// Where the 2:1 map stands in pictures of other shapes, worked out by hand:
// crop keeps the picture's short side for 2:1 whole and centres the rest,
// pad fits the whole map in and centres it.
TEST(MapFit, MapBoxesForEachShape) {
  struct Case {
    QSize picture;
    MapFit fit;
    QRect box;
  };
  const Case cases[] = {
      {{3840, 2160}, MapFit::Stretch, {0, 0, 3840, 2160}},
      {{3840, 2160}, MapFit::Crop, {-240, 0, 4320, 2160}},    // the sides cut, 20 degrees each
      {{3840, 2160}, MapFit::Pad, {0, 120, 3840, 1920}},      // bands above and below
      {{1080, 1920}, MapFit::Crop, {-1380, 0, 3840, 1920}},
      {{1080, 1920}, MapFit::Pad, {0, 690, 1080, 540}},
      {{3840, 1080}, MapFit::Crop, {0, -420, 3840, 1920}},    // the polar rows cut
      {{3840, 1080}, MapFit::Pad, {840, 0, 2160, 1080}},      // bands at the sides
      {{2000, 1000}, MapFit::Crop, {0, 0, 2000, 1000}},       // 2:1 already
      {{2000, 1000}, MapFit::Pad, {0, 0, 2000, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.picture.width()) + "x" + std::to_string(c.picture.height()) + " fit " +
                 std::to_string(static_cast<int>(c.fit)));
    EXPECT_EQ(c.box, MapBoxOf(c.picture, c.fit));
  }
}

Observation SolsticeEvening() { return ObservationAt({2024, 12, 21, 21, 0, 0, 0}); }

MapBitmaps Drawn(QSize size, MapFit fit, MapScene scene, const Observation& obs) {
  MapBitmaps maps =
      BuildMapBase(QString::fromStdString(ProductName()), QString::fromStdString(HomeCaption()), size, 1, fit);
  DrawObservation(maps, scene, obs, PointFormat());
  return maps;
}

// The picture at the fit, and the whole map drawn at its box's size.
std::pair<QImage, QImage> FittedAndWhole(QSize size, MapFit fit, const MapScene& scene, const Observation& obs) {
  return {Drawn(size, fit, scene, obs).RendBmp, Drawn(MapBoxOf(size, fit).size(), MapFit::Stretch, scene, obs).RendBmp};
}

// A padded picture is the 2:1 map of its box's size, every layer and the
// city lights included, between bands that nothing draws on.
TEST(MapFit, PadIsTheTwoToOneMapBetweenPlainBands) {
  MapScene scene = BusyScene();
  scene.night = NightStyle::Lights;
  const Observation obs = SolsticeEvening();
  for (const QSize size : {QSize(1080, 1920), QSize(1600, 500)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    const QRect box = MapBoxOf(size, MapFit::Pad);
    const auto [padded, map] = FittedAndWhole(size, MapFit::Pad, scene, obs);
    ASSERT_EQ(size, padded.size());
    EXPECT_TRUE(padded.copy(box) == map);
    int bandPixels = 0;
    int wrong = 0;
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        if (box.contains(x, y)) continue;
        ++bandPixels;
        wrong += padded.pixel(x, y) != kPadColor;
      }
    }
    EXPECT_GT(bandPixels, 0);
    EXPECT_EQ(0, wrong);
  }
}

// The eclipse shadow of a padded picture was painted as if the map filled
// it, a band's height off its path and the rest of the map.
TEST(MapFit, PadMovedTheEclipseShadowOffItsPlace) {
  MapScene scene;
  scene.eclipse = true;
  const Observation obs = ObservationAt({2024, 4, 8, 18, 18, 0, 0});
  const QSize size(1000, 700);
  const auto [padded, map] = FittedAndWhole(size, MapFit::Pad, scene, obs);
  EXPECT_TRUE(padded.copy(MapBoxOf(size, MapFit::Pad)) == map);
}

// A cropped picture shows a window of the whole map at the box's size:
// the same land, night and lights, pixel for pixel, below its own text row
// and credits (the texts, panel and lines are sized for the picture, so
// they are left out here, and the Sun and Moon stand outside the window).
TEST(MapFit, CropIsAWindowOfTheWholeMap) {
  MapScene scene;
  scene.degreeLines = false;
  scene.terminator = false;
  scene.night = NightStyle::Lights;
  Observation obs = SolsticeEvening();
  obs.phase = -1;
  obs.sunLonDeg = 170;  // out of both windows below
  obs.sunDecDeg = -60;
  obs.moonLonDeg = 175;
  obs.moonDecDeg = 85;
  for (const QSize size : {QSize(1080, 1920), QSize(3840, 1080)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    const QRect box = MapBoxOf(size, MapFit::Crop);
    const auto [cropped, whole] = FittedAndWhole(size, MapFit::Crop, scene, obs);
    ASSERT_EQ(size, cropped.size());
    // Below either picture's text row and credits.
    const int top = std::max(MapGeometryOf(size, MapFit::Crop).px(30),
                             MapGeometryOf(box.size(), MapFit::Stretch).px(30) + box.y());
    int differing = 0;
    for (int y = top; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) differing += cropped.pixel(x, y) != whole.pixel(x - box.x(), y - box.y());
    }
    EXPECT_EQ(0, differing);
  }
}

}  // namespace
}  // namespace orbelia
