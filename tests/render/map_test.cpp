#include "render/map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "astro/terminator.h"
#include "render/assets.h"
#include "render/canvas.h"
#include "render/image_codecs.h"
#include "render/pixel_art.h"
#include "render/projection.h"

namespace orbelia {
namespace {

using pixeltest::CountDifferences;
using pixeltest::MatchesArt;
using pixeltest::Uniform;

// The colours of the layers.
constexpr QRgb kGrid = qRgb(100, 100, 100);
constexpr QRgb kAxis = qRgb(192, 192, 192);
constexpr QRgb kCircle = qRgb(128, 128, 0);
constexpr QRgb kZone = qRgb(0, 128, 128);
constexpr QRgb kSun = qRgb(255, 255, 0);
constexpr QRgb kMoon = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kDot = qRgb(255, 128, 64);
constexpr QRgb kCyan = qRgb(0, 255, 255);
constexpr QRgb kPhaseText = qRgb(239, 241, 173);

// Synthetic pictures, so that every expected pixel is known.
constexpr QRgb kBase = qRgb(12, 34, 56);
constexpr QRgb kPanel = qRgb(70, 20, 90);

constexpr int kW = 1000;
constexpr int kH = 500;
constexpr int kLabelRow = 485;  // H - 13 - 2
constexpr int kTextRowBottom = 17;

// The table of pixel positions on the 1000 x 500 map.
constexpr int kMeridianX[] = {42,  83,  125, 167, 208, 250, 292, 333, 375, 417, 458, 500,
                              542, 583, 625, 667, 708, 750, 792, 833, 875, 917, 958};
constexpr int kParallelY[] = {42, 83, 125, 167, 208, 250, 292, 333, 375, 417, 458};  // 75 ... -75
constexpr int kZoneX[] = {21,  62,  104, 146, 188, 229, 271, 312, 354, 396, 438, 479,
                          521, 562, 604, 646, 688, 729, 771, 812, 854, 896, 938, 979};
constexpr int kCircleRows[] = {185, 315, 65, 435};

// A longitude that puts a marker far off the map (x = 2500).
constexpr double kOffMapLon = 720;

MapBitmaps SyntheticMaps() {
  MapBitmaps maps;
  maps.BaseBmp = Uniform(kW, kH, kBase);
  maps.RendBmp = maps.BaseBmp.copy();
  maps.PhasesBmp = Uniform(147, 56, kPanel);
  return maps;
}

MapScene NoLayers() {
  MapScene scene;
  scene.degreeLines = false;
  scene.timeZoneLines = false;
  scene.terminator = false;
  scene.userPosition = false;
  return scene;
}

struct Bodies {
  double sunLat = 0;
  double sunLon = kOffMapLon;
  double moonLat = 0;
  double moonLon = kOffMapLon;
};

QImage Render(const MapScene& scene, double phase = -1, Bodies b = {}, const NumberFormat& nf = PointFormat()) {
  MapBitmaps maps = SyntheticMaps();
  DrawMap(maps, scene, b.sunLat, b.sunLon, b.moonLat, b.moonLon, phase, nf);
  return maps.RendBmp;
}

// Width of a text in the map's font.
int TextWidth(const QString& text) {
  QImage scratch = Uniform(1, 1, kBase);
  Canvas canvas(scratch);
  return canvas.textWidth(text);
}

QString Deg(int degrees) { return QString::number(degrees) + QChar(0x00B0); }

// The markers, one character a pixel, with a one-pixel frame that must stay
// untouched: the crosses span -7 ... +7 (their end pixels excluded), the
// Sun's diagonals -5 ... +5, and the 7 x 7 disc has rows of 3, 5, 7, 7, 7, 5,
// 3 pixels inside a black outline.
const std::vector<std::string> kMoonArt = {
    ".................",  //
    "........W........",  //
    "........W........",  //
    "........W........",  //
    "........W........",  //
    ".......OOO.......",  //
    "......OFFFO......",  //
    ".....OFFFFFO.....",  //
    ".WWWWOFFFFFOWWWW.",  //
    ".....OFFFFFO.....",  //
    "......OFFFO......",  //
    ".......OOO.......",  //
    "........W........",  //
    "........W........",  //
    "........W........",  //
    "........W........",  //
    ".................",  //
};
const std::vector<std::string> kSunArt = {
    ".................",  //
    "........W........",  //
    "........W........",  //
    "...W....W....W...",  //
    "....W...W...W....",  //
    ".....W.OOO.W.....",  //
    "......OFFFO......",  //
    ".....OFFFFFO.....",  //
    ".WWWWOFFFFFOWWWW.",  //
    ".....OFFFFFO.....",  //
    "......OFFFO......",  //
    ".....W.OOO.W.....",  //
    "....W...W...W....",  //
    "...W....W....W...",  //
    "........W........",  //
    "........W........",  //
    ".................",  //
};

std::map<char, QRgb> MarkerLegend(QRgb marker, QRgb back) {
  return {{'.', back}, {'W', marker}, {'F', marker}, {'O', kBlack}};
}

// Every pixel below the text row equals the base, except those listed.
testing::AssertionResult BaseBelowTextRowExcept(const QImage& image, const std::set<std::pair<int, int>>& except) {
  int count = 0;
  std::string first;
  for (int y = kTextRowBottom; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (except.count({x, y}) || image.pixel(x, y) == kBase) continue;
      if (++count == 1) first = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    }
  }
  if (count == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << count << " pixels differ from the base, the first at " << first;
}

std::set<std::pair<int, int>> Window(int cx, int cy, int half) {
  std::set<std::pair<int, int>> s;
  for (int y = cy - half; y <= cy + half; ++y) {
    for (int x = cx - half; x <= cx + half; ++x) s.insert({x, y});
  }
  return s;
}

TEST(GeoToPixel, BuiltInMapTable) {
  struct Case {
    const char* name;
    double lon, lat;
    int x, y;
  };
  const Case cases[] = {
      {"centre", 0, 0, 500, 250},
      {"top left corner", -180, 90, 0, 0},
      {"+180, -90 lies just outside", 180, -90, 1000, 500},
      {"-157.5: 62.5 goes to the even 62", -157.5, 0, 62, 250},
      {"-112.5: 187.5 goes to the even 188", -112.5, 0, 188, 250},
      {"-165 (41.67)", -165, 0, 42, 250},
      {"latitude 75 (41.67)", 0, 75, 500, 42},
      {"latitude -15 (291.67)", 0, -15, 500, 292},
      {"latitude 22.5: 187.5 goes to 188", 0, 22.5, 500, 188},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelPoint p = GeoToPixel(c.lon, c.lat, kW, kH);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
}

TEST(GeoToPixel, NonFiniteAndHugeAnglesLandFarOffTheMap) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double v : {inf, -inf, nan, 1e300, -1e300}) {
    SCOPED_TRACE(v);
    const PixelPoint p = GeoToPixel(v, v, kW, kH);
    EXPECT_TRUE(p.x < -1'000'000 || p.x > 1'000'000);
    EXPECT_TRUE(p.y < -1'000'000 || p.y > 1'000'000);
  }
}

// Meridians every 15 degrees: solid grey from row 30 (the three westernmost)
// or row 17 down to, not including, the label row. Across them run only the
// dashed tropics, polar circles and equator.
TEST(DegreeLayer, MeridianColumns) {
  MapScene scene = NoLayers();
  scene.degreeLines = true;
  const QImage image = Render(scene);
  const std::set<int> crossings = {65, 185, 250, 315, 435};
  for (const int x : kMeridianX) {
    if (x == 500) continue;  // under the dashed prime meridian, below
    SCOPED_TRACE("x = " + std::to_string(x));
    const int start = x <= 125 ? 30 : 17;
    EXPECT_EQ(image.pixel(x, start - 1), kBase);
    int wrong = 0;
    for (int y = start; y < kLabelRow; ++y) {
      if (!crossings.count(y) && image.pixel(x, y) != kGrid) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_NE(image.pixel(x, kLabelRow - 1), kBase);
    EXPECT_EQ(image.pixel(x - 1, 300), kBase);
    EXPECT_EQ(image.pixel(x + 1, 300), kBase);
  }
}

TEST(DegreeLayer, ParallelRowsWithLabelsAtTheRight) {
  MapScene scene = NoLayers();
  scene.degreeLines = true;
  const QImage image = Render(scene);
  const std::set<int> meridians(std::begin(kMeridianX), std::end(kMeridianX));
  int g = 75;
  for (const int y : kParallelY) {
    SCOPED_TRACE("latitude " + std::to_string(g));
    const int xL = kW - TextWidth(Deg(g)) - 2;
    if (y != 250) {  // the equator is covered by its dashes, below
      int wrong = 0;
      for (int x = 0; x <= xL - 4; ++x) {
        if (x != 500 && image.pixel(x, y) != kGrid) ++wrong;
      }
      EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(image.pixel(0, y - 1), kBase);
    EXPECT_EQ(image.pixel(0, y + 1), kBase);
    for (int x = xL - 3; x < xL; ++x) EXPECT_EQ(image.pixel(x, y), kBase);
    // The label's cell, centred on the row.
    const int changed = CountDifferences(image, Uniform(kW, kH, kBase), xL, y - 6, kW, y + 7);
    EXPECT_GT(changed, 10);
    g -= 15;
  }
}

// Tropics and polar circles: dashed olive across the whole width; the gaps
// show what lies beneath (the row above has the same things beneath).
TEST(DegreeLayer, TropicsAndPolarCirclesAreDashed) {
  MapScene scene = NoLayers();
  scene.degreeLines = true;
  const QImage on = Render(scene);
  const QImage off = Render(NoLayers());
  for (const int y : kCircleRows) {
    SCOPED_TRACE("row " + std::to_string(y));
    int wrong = 0;
    int gapsOverMeridians = 0;
    for (int x = 0; x < kW; ++x) {
      const QRgb want = x % 24 < 18 ? kCircle : on.pixel(x, y - 1);
      if (on.pixel(x, y) != want) ++wrong;
      if (x % 24 >= 18 && on.pixel(x, y) == kGrid) ++gapsOverMeridians;
      if (off.pixel(x, y) != kBase) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(gapsOverMeridians, 0);
  }
}

// With the degree lines the prime meridian stops at the label row and the
// equator before the "0°" label; with the time-zone lines both run across the
// whole map.
TEST(DegreeLayer, PrimeMeridianAndEquatorDashes) {
  MapScene degrees = NoLayers();
  degrees.degreeLines = true;
  MapScene zones = NoLayers();
  zones.timeZoneLines = true;
  const QImage withDegrees = Render(degrees);
  const QImage withZones = Render(zones);

  int wrong = 0;
  for (int y = 0; y < kLabelRow; ++y) {
    const QRgb beneath = y >= 17 ? kGrid : kBase;
    if (withDegrees.pixel(500, y) != (y % 24 < 18 ? kAxis : beneath)) ++wrong;
  }
  for (int y = kLabelRow; y < kH; ++y) {
    if (withDegrees.pixel(500, y) == kAxis) ++wrong;
  }
  for (int y = 0; y < kH; ++y) {
    if (withZones.pixel(500, y) != (y % 24 < 18 ? kAxis : kBase)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);

  const int equatorEnd = kW - TextWidth(Deg(0)) - 5;
  const std::set<int> zoneColumns(std::begin(kZoneX), std::end(kZoneX));
  wrong = 0;
  for (int x = 0; x < kW; ++x) {
    QRgb degreesWant = x % 24 < 18 ? kAxis : kGrid;
    if (x == 500) degreesWant = kAxis;  // the prime meridian's dash
    if (x < equatorEnd && withDegrees.pixel(x, 250) != degreesWant) ++wrong;
    if (x >= equatorEnd && withDegrees.pixel(x, 250) == kAxis) ++wrong;
    QRgb zonesWant = x % 24 < 18 || x == 500 ? kAxis : kBase;
    if (zoneColumns.count(x)) zonesWant = kZone;
    if (withZones.pixel(x, 250) != zonesWant) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

// Zone boundaries at 15 i - 7.5 degrees: from row 30 (the three
// westernmost) or 17 to the bottom edge. Eight of them are exact halves that
// must go to the even column.
TEST(TimeZoneLayer, BoundaryColumns) {
  MapScene scene = NoLayers();
  scene.timeZoneLines = true;
  const QImage image = Render(scene);
  for (const int x : kZoneX) {
    SCOPED_TRACE("x = " + std::to_string(x));
    const int start = x <= 104 ? 30 : 17;
    EXPECT_EQ(image.pixel(x, start - 1), kBase);
    int wrong = 0;
    for (int y = start; y < kH; ++y) wrong += image.pixel(x, y) != kZone;
    EXPECT_EQ(wrong, 0);
  }
  for (const int x : {62, 188, 312, 438, 562, 688, 812, 938}) {
    SCOPED_TRACE("exact half at x = " + std::to_string(x));
    EXPECT_EQ(image.pixel(x, 100), kZone);
    EXPECT_EQ(image.pixel(x - 1, 100), kBase);
    EXPECT_EQ(image.pixel(x + 1, 100), kBase);
  }
  // The boundary at -187.5 degrees would be column -21: nothing wraps.
  for (int x = 0; x < 21; ++x) EXPECT_EQ(image.pixel(x, 100), kBase);
  for (int x = 980; x < kW; ++x) EXPECT_EQ(image.pixel(x, 100), kBase);
}

TEST(DrawMarker, SunStarAndMoonCrossWithDiscs) {
  constexpr QRgb kBack = qRgb(40, 80, 120);
  struct Case {
    const char* name;
    bool isSun;
    const std::vector<std::string>* art;
    QRgb color;
  };
  const Case cases[] = {{"Moon", false, &kMoonArt, kMoon}, {"Sun", true, &kSunArt, kSun}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image = Uniform(30, 30, kBack);
    {
      Canvas canvas(image);
      DrawMarker(canvas, 14, 15, c.isSun);
    }
    EXPECT_TRUE(MatchesArt(image, 14 - 8, 15 - 8, *c.art, MarkerLegend(c.color, kBack)));
    int changed = CountDifferences(image, Uniform(30, 30, kBack), 0, 0, 30, 30);
    int inArt = 0;
    for (const std::string& row : *c.art) {
      for (const char ch : row) inArt += ch != '.';
    }
    EXPECT_EQ(changed, inArt);
  }
}

TEST(MarkerLayer, SunCoversMoonOnTheSamePixel) {
  Bodies b;
  b.sunLat = b.moonLat = 45;  // y 125
  b.sunLon = b.moonLon = -90;  // x 250
  const QImage image = Render(NoLayers(), -1, b);
  EXPECT_TRUE(MatchesArt(image, 250 - 8, 125 - 8, kSunArt, MarkerLegend(kSun, kBase)));
}

// With every layer off and no phase: the base, the two markers and the
// text row, nothing else.
TEST(MarkerLayer, EverythingOffLeavesOnlyMarkersAndTextRow) {
  Bodies b;
  b.sunLat = 0;
  b.sunLon = 90;  // (750, 250)
  b.moonLat = 45;
  b.moonLon = -90;  // (250, 125)
  MapScene scene = NoLayers();
  TerminatorPoints points;
  points.fill(TCoord{10, 10});
  scene.terminatorPoints = &points;  // given, but the layer is off
  scene.userPos = TCoord{0, 0};
  const QImage image = Render(scene, -1, b);
  EXPECT_TRUE(MatchesArt(image, 750 - 8, 250 - 8, kSunArt, MarkerLegend(kSun, kBase)));
  EXPECT_TRUE(MatchesArt(image, 250 - 8, 125 - 8, kMoonArt, MarkerLegend(kMoon, kBase)));
  std::set<std::pair<int, int>> markers = Window(750, 250, 8);
  markers.merge(Window(250, 125, 8));
  EXPECT_TRUE(BaseBelowTextRowExcept(image, markers));
}

// One probe pixel per layer; each shows its layer exactly when the layer is
// on.
TEST(MapLayers, EachLayerSwitchesOnAndOff) {
  TerminatorPoints points;
  points.fill(TCoord{10, 10});  // (528, 222): 527.8 and 222.2 rounded
  struct Probe {
    const char* layer;
    int x, y;
    QRgb on;
  };
  const Probe probes[] = {
      {"degree lines", 42, 100, kGrid},  {"time-zone lines", 21, 100, kZone}, {"terminator", 528, 222, kDot},
      {"user position", 694, 306, kCyan}, {"phase panel", 102, 492, kPanel},
  };
  struct Case {
    const char* name;
    bool degree, zones, terminator, user;
    double phase;
  };
  const Case cases[] = {
      {"all off", false, false, false, false, -1},  {"degree lines", true, false, false, false, -1},
      {"time-zone lines", false, true, false, false, -1}, {"terminator", false, false, true, false, -1},
      {"user position", false, false, false, true, -1}, {"phase panel", false, false, false, false, 0.3},
      {"all on", true, true, true, true, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapScene scene = NoLayers();
    scene.degreeLines = c.degree;
    scene.timeZoneLines = c.zones;
    scene.terminator = c.terminator;
    scene.terminatorPoints = &points;
    scene.userPosition = c.user;
    scene.userPos = TCoord{-20, 70};  // (694, 306): 694.4 and 305.6 rounded
    const QImage image = Render(scene, c.phase);
    const bool on[] = {c.degree, c.zones, c.terminator, c.user, c.phase > -1};
    for (std::size_t i = 0; i < std::size(probes); ++i) {
      SCOPED_TRACE(probes[i].layer);
      EXPECT_EQ(image.pixel(probes[i].x, probes[i].y), on[i] ? probes[i].on : kBase);
    }
    if (!c.degree && !c.zones && !c.terminator && !c.user && c.phase <= -1) {
      EXPECT_TRUE(BaseBelowTextRowExcept(image, {}));
    }
  }
}

// Dots at the grid's intersections land on the table's columns and rows;
// dots at longitude +180 or latitude -90 fall just outside and vanish.
TEST(TerminatorLayer, DotsAtProjectedPointsOnly) {
  TerminatorPoints points;
  std::set<std::pair<int, int>> expected;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::size_t m = i % std::size(kMeridianX);
    const std::size_t p = (i / std::size(kMeridianX)) % std::size(kParallelY);
    points[i] = TCoord{static_cast<float>(75 - 15 * static_cast<int>(p)), static_cast<float>(-165 + 15 * static_cast<int>(m))};
    expected.insert({kMeridianX[m], kParallelY[p]});
  }
  points[0] = TCoord{10, 180};  // column 1000, one past the edge: across the seam at column 0
  expected.insert({0, 222});
  points[1] = TCoord{-90, 30};
  points[2] = TCoord{-90, 180};
  points[3] = TCoord{std::numeric_limits<float>::quiet_NaN(), 0};
  points[4] = TCoord{0, std::numeric_limits<float>::infinity()};
  MapScene scene = NoLayers();
  scene.terminator = true;
  scene.terminatorPoints = &points;
  const QImage image = Render(scene);
  for (const auto& [x, y] : expected) EXPECT_EQ(image.pixel(x, y), kDot) << x << "," << y;
  EXPECT_TRUE(BaseBelowTextRowExcept(image, expected));
}

// The cyan cross (11 pixels each way) and its four diagonal neighbours go
// over everything else: here the Sun, the terminator and every line.
TEST(UserPositionLayer, CyanCrossOverEveryLayer) {
  TerminatorPoints points;
  points.fill(TCoord{0, 0});
  MapScene scene = NoLayers();
  scene.degreeLines = scene.timeZoneLines = scene.terminator = scene.userPosition = true;
  scene.terminatorPoints = &points;
  scene.userPos = TCoord{0, 0};
  Bodies b;
  b.sunLat = b.sunLon = 0;
  const QImage image = Render(scene, 0.5, b);
  const std::vector<std::string> cross = {
      "?????C?????",  //
      "?????C?????",  //
      "?????C?????",  //
      "?????C?????",  //
      "????CCC????",  //
      "CCCCCCCCCCC",  //
      "????CCC????",  //
      "?????C?????",  //
      "?????C?????",  //
      "?????C?????",  //
      "?????C?????",  //
  };
  EXPECT_TRUE(MatchesArt(image, 500 - 5, 250 - 5, cross, {{'C', kCyan}}));
  // Around it the Sun's star is still there: its rays beyond the cross's
  // ends, and its disc's outline and fill between the arms.
  EXPECT_EQ(image.pixel(506, 250), kSun);
  EXPECT_EQ(image.pixel(500, 256), kSun);
  EXPECT_EQ(image.pixel(502, 252), kBlack);
  EXPECT_EQ(image.pixel(502, 251), kSun);
  EXPECT_EQ(image.pixel(503, 253), kSun);
}

TEST(PhasePanelTexts, NamesPercentagesAndPictures) {
  constexpr double e = kPhaseTolerance;
  struct Case {
    const char* name;
    double phase;
    const char* phaseName;
    const char* pointPercent;
    const char* commaPercent;
    int picture;
  };
  // f = 2p up to full, |2p - 2| after; picture round(28p + 1), halves to even.
  const Case cases[] = {
      {"new", 0.0, "New Moon", "0.0%", "0,0%", 1},
      {"the window's edge, still new", e, "New Moon", "3.4%", "3,4%", 1},
      {"just past the edge", e + 1e-9, "Waxing Crescent", "3.4%", "3,4%", 1},
      {"crescent, 4.5 goes to 4", 0.125, "Waxing Crescent", "25.0%", "25,0%", 4},
      {"just before the quarter's window", 0.25 - e - 1e-9, "Waxing Crescent", "46.6%", "46,6%", 8},
      {"the quarter's window opens", 0.25 - e, "First Quarter", "46.6%", "46,6%", 8},
      {"first quarter", 0.25, "First Quarter", "50.0%", "50,0%", 8},
      {"the quarter's window closes", 0.25 + e, "First Quarter", "53.4%", "53,4%", 8},
      {"gibbous, 11.5 goes to 12", 0.375, "Waxing Gibbous", "75.0%", "75,0%", 12},
      {"full", 0.5, "Full Moon", "100.0%", "100,0%", 15},
      {"waning gibbous", 0.6, "Waning Gibbous", "80.0%", "80,0%", 18},
      {"last quarter", 0.75, "Last Quarter", "50.0%", "50,0%", 22},
      {"waning crescent", 0.9, "Waning Crescent", "20.0%", "20,0%", 26},
      {"0.99 is new again", 0.99, "New Moon", "2.0%", "2,0%", 29},
      {"1 - eps is new", 1.0 - e, "New Moon", "3.4%", "3,4%", 29},
      {"exactly 1", 1.0, "New Moon", "0.0%", "0,0%", 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PhasePanelText point = PhasePanelTexts(c.phase, PointFormat());
    const PhasePanelText comma = PhasePanelTexts(c.phase, CommaFormat());
    EXPECT_EQ(point.name, c.phaseName);
    EXPECT_EQ(point.percent, c.pointPercent);
    EXPECT_EQ(comma.percent, c.commaPercent);
    EXPECT_EQ(point.picture, c.picture);
  }
}

// The panel at (2, 442): the frame, the name centred on (103, 467), the
// percentage centred on (103, 484), and the moon picture in the window at
// (5, 445).
TEST(PhasePanel, FrameTextsAndMoonPicture) {
  struct Case {
    const char* name;
    double phase;
    const char* phaseName;
    const char* percent;
    int picture;
    NumberFormat nf;
  };
  const Case cases[] = {
      {"new", 0.0, "New Moon", "0.0%", 1, PointFormat()},
      {"full", 0.5, "Full Moon", "100.0%", 15, PointFormat()},
      {"last quarter, comma locale", 0.75, "Last Quarter", "50,0%", 22, CommaFormat()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage moon = BuiltinImage(QStringLiteral("moon%1").arg(c.picture));
    ASSERT_FALSE(moon.isNull());
    QImage expected = Uniform(147, 56, kPanel);
    {
      Canvas canvas(expected);
      canvas.setFontColor(kPhaseText);
      const QString name = QString::fromUtf8(c.phaseName);
      const QString percent = QString::fromUtf8(c.percent);
      canvas.textOut(101 - canvas.textWidth(name) / 2, 25 - 6, name);
      canvas.textOut(101 - canvas.textWidth(percent) / 2, 42 - 6, percent);
    }
    const QImage image = Render(NoLayers(), c.phase, {}, c.nf);
    EXPECT_EQ(image.copy(5, 445, 50, 50), moon.convertToFormat(QImage::Format_RGB32));
    QImage panel = image.copy(2, 442, 147, 56);
    // Outside the moon's window the panel is the frame and the two texts.
    for (int y = 3; y < 53; ++y) {
      for (int x = 3; x < 53; ++x) panel.setPixel(x, y, kPanel);
    }
    EXPECT_EQ(panel, expected);
    // Around the panel the map is untouched.
    EXPECT_EQ(image.pixel(1, 441), kBase);
    EXPECT_EQ(image.pixel(149, 499), kBase);
    EXPECT_EQ(image.pixel(149, 441), kBase);
  }
}

TEST(PhasePanel, PhaseMinusOneOrNotANumberShowsNoPanel) {
  for (const double phase : {-1.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(phase);
    EXPECT_TRUE(BaseBelowTextRowExcept(Render(NoLayers(), phase), {}));
  }
}

// A phase outside [0, 1] still draws the panel, without a picture.
TEST(PhasePanel, PhaseOutsideTheLunationDrawsNoPicture) {
  for (const double phase : {1.5, 40.0, std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(phase);
    const QImage image = Render(NoLayers(), phase);
    EXPECT_EQ(image.copy(5, 445, 50, 50), Uniform(50, 50, kPanel));
  }
}

// The row at y = 2: the Moon's readout centred on column 330, the Sun's on
// 650, the UTC time ending 5 pixels from the right edge.
TEST(TextRowLayer, ThreeReadoutsInTheirPlaces) {
  MapScene scene = NoLayers();
  scene.gmtText = "2024-05-01 12:34:56";
  scene.sunLatText = "15.047920 \u00B0";
  scene.sunLonText = "-8.123456 \u00B0";
  scene.moonLatText = "-20.5 \u00B0";
  scene.moonLonText = "120.25 \u00B0";
  const QImage image = Render(scene);
  const int gmtW = TextWidth(QStringLiteral("2024-05-01 12:34:56 UTC"));
  const int sunW = TextWidth(QString::fromUtf8("Sun lat: 15.047920 \u00B0  lon: -8.123456 \u00B0"));
  const int moonW = TextWidth(QString::fromUtf8("Moon lat: -20.5 \u00B0  lon: 120.25 \u00B0"));
  struct Cell {
    const char* name;
    int x0, x1;
  };
  const Cell cells[] = {
      {"Moon", 330 - moonW / 2, 330 - moonW / 2 + moonW},
      {"Sun", (kW - sunW) / 2 + 150, (kW - sunW) / 2 + 150 + sunW},
      {"UTC", kW - gmtW - 5, kW - 5},
  };
  const QImage base = Uniform(kW, kH, kBase);
  int outside = 0;
  for (int y = 0; y < kTextRowBottom; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (image.pixel(x, y) == kBase) continue;
      bool in = false;
      for (const Cell& c : cells) in = in || (x >= c.x0 && x < c.x1 && y >= 2 && y < 15);
      outside += !in;
    }
  }
  EXPECT_EQ(outside, 0);
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.name);
    EXPECT_GT(CountDifferences(image, base, c.x0, 2, c.x0 + 8, 15), 3);  // starts at its left edge
    EXPECT_GT(CountDifferences(image, base, c.x1 - 8, 2, c.x1, 15), 3);  // and ends at its right edge
  }
}

// Single precision, overflowing to infinity rather than leaving the range.
float ToFloat(double v) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  if (std::fabs(v) > std::numeric_limits<float>::max()) return v > 0 ? kInf : -kInf;
  return static_cast<float>(v);
}

// Points far beyond the edges draw nothing and nothing fails; a marker on
// the 180th meridian shows on both sides.
TEST(MapClipping, EdgesAndFarAwayPoints) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double lat, lon;
  };
  const Case farAway[] = {
      {"beyond the east", 0, 1e6},     {"beyond the south", -1e6, 0}, {"huge", 1e300, -1e300},
      {"infinite", inf, -inf},         {"not a number", nan, nan},    {"below the south pole by a marker's reach", -93, 0},
  };
  for (const Case& c : farAway) {
    SCOPED_TRACE(c.name);
    MapScene scene = NoLayers();
    scene.userPosition = true;
    scene.userPos = TCoord{ToFloat(c.lat), ToFloat(c.lon)};
    Bodies b{c.lat, c.lon, c.lat, c.lon};
    EXPECT_TRUE(BaseBelowTextRowExcept(Render(scene, -1, b), {}));
  }

  // On the east edge (x = 1000) the west arm of each cross shows there and
  // the rest at the west edge (x = 0).
  MapScene scene = NoLayers();
  scene.userPosition = true;
  scene.userPos = TCoord{-45, 180};  // (1000, 375)
  Bodies b{45, 180, 45, 180};        // (1000, 125)
  const QImage image = Render(scene, -1, b);
  std::set<std::pair<int, int>> drawn;
  for (int x = 993; x < kW; ++x) drawn.insert({x, 125});      // the Sun's west arm
  for (int k = 5; k >= 1; --k) {
    drawn.insert({kW - k, 125 - k});  // its diagonals
    drawn.insert({kW - k, 125 + k});
  }
  for (int y = 122; y <= 128; ++y) drawn.insert({kW - 3, y});  // the disc's visible columns
  for (int y = 122; y <= 128; ++y) drawn.insert({kW - 2, y});
  for (int y = 122; y <= 128; ++y) drawn.insert({kW - 1, y});
  for (int x = 995; x < kW; ++x) drawn.insert({x, 375});      // the user cross's west arm
  drawn.insert({kW - 1, 374});
  drawn.insert({kW - 1, 376});
  EXPECT_EQ(image.pixel(993, 125), kSun);
  EXPECT_EQ(image.pixel(995, 375), kCyan);
  EXPECT_EQ(image.pixel(999, 374), kCyan);
  for (int y = 118; y <= 132; ++y) drawn.insert({0, y});  // the Sun's upright arm
  for (int x = 0; x <= 7; ++x) drawn.insert({x, 125});     // its east arm
  for (int k = 1; k <= 5; ++k) {
    drawn.insert({k, 125 - k});
    drawn.insert({k, 125 + k});
  }
  for (int x = 0; x <= 3; ++x) {
    for (int y = 122; y <= 128; ++y) drawn.insert({x, y});  // the disc's other half
  }
  for (int y = 370; y <= 380; ++y) drawn.insert({0, y});  // the user cross's upright arm
  for (int x = 0; x <= 5; ++x) drawn.insert({x, 375});     // its east arm
  drawn.insert({1, 374});
  drawn.insert({1, 376});
  EXPECT_EQ(image.pixel(7, 125), kSun);
  EXPECT_EQ(image.pixel(8, 125), kBase);
  EXPECT_EQ(image.pixel(5, 375), kCyan);
  EXPECT_EQ(image.pixel(6, 375), kBase);
  EXPECT_TRUE(BaseBelowTextRowExcept(image, drawn));
}

// Every composition starts from the base: switching layers off after a
// busy frame leaves no trace, and a copy of an earlier frame keeps its
// pixels while the next one is drawn.
TEST(DrawMap, EachCompositionStartsAfresh) {
  TerminatorPoints points;
  points.fill(TCoord{10, 10});
  MapScene busy = NoLayers();
  busy.degreeLines = busy.timeZoneLines = busy.terminator = busy.userPosition = true;
  busy.terminatorPoints = &points;
  busy.userPos = TCoord{-20, 70};
  busy.gmtText = "2024-05-01 12:34:56";
  const Bodies b{10, 20, -30, -40};

  const QImage quietFresh = Render(NoLayers(), -1, b);
  const QImage busyFresh = Render(busy, 0.3, b);

  MapBitmaps maps = SyntheticMaps();
  DrawMap(maps, busy, b.sunLat, b.sunLon, b.moonLat, b.moonLon, 0.3, PointFormat());
  const QImage kept = maps.RendBmp;  // shares the pixels until the next frame
  DrawMap(maps, NoLayers(), b.sunLat, b.sunLon, b.moonLat, b.moonLon, -1, PointFormat());
  EXPECT_EQ(maps.RendBmp, quietFresh);
  EXPECT_EQ(kept, busyFresh);

  // RendBmp replaced by something else between two frames.
  maps.RendBmp = QImage(10, 10, QImage::Format_ARGB32);
  DrawMap(maps, busy, b.sunLat, b.sunLon, b.moonLat, b.moonLon, 0.3, PointFormat());
  EXPECT_EQ(maps.RendBmp.format(), QImage::Format_RGB32);
  EXPECT_EQ(maps.RendBmp, busyFresh);

  // Moved and copied bitmaps go on drawing into their own pixels.
  MapBitmaps moved = std::move(maps);
  DrawMap(moved, NoLayers(), b.sunLat, b.sunLon, b.moonLat, b.moonLon, -1, PointFormat());
  EXPECT_EQ(moved.RendBmp, quietFresh);
  MapBitmaps copy = moved;
  DrawMap(copy, busy, b.sunLat, b.sunLon, b.moonLat, b.moonLon, 0.3, PointFormat());
  EXPECT_EQ(copy.RendBmp, busyFresh);
  EXPECT_EQ(moved.RendBmp, quietFresh);
  EXPECT_EQ(moved.BaseBmp, Uniform(kW, kH, kBase));
  copy = SyntheticMaps();
  DrawMap(copy, NoLayers(), b.sunLat, b.sunLon, b.moonLat, b.moonLon, -1, PointFormat());
  EXPECT_EQ(copy.RendBmp, quietFresh);
}

TEST(DrawMap, EmptyBitmapsDrawNothing) {
  MapBitmaps maps;
  DrawMap(maps, MapScene{}, 0, 0, 0, 0, 0.5, PointFormat());
  EXPECT_TRUE(maps.RendBmp.isNull());
}

TEST(BuildMapBitmaps, WorldMapWithTheCreditLines) {
  const QImage decoded = DecodeJpeg(BuiltinJpeg(QStringLiteral("earth")));
  ASSERT_EQ(decoded.size(), QSize(kW, kH));

  const MapBitmaps plain = BuildMapBitmaps(QString(), QString());
  EXPECT_EQ(plain.BaseBmp.format(), QImage::Format_RGB32);
  EXPECT_EQ(plain.BaseBmp, decoded.convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(plain.PhasesBmp.size(), QSize(147, 56));
  EXPECT_EQ(plain.RendBmp, plain.BaseBmp);
  EXPECT_NE(plain.RendBmp.constBits(), plain.BaseBmp.constBits());

  const QString credit = QStringLiteral("Orbelia - Sun & Moon Map");
  const QString home = QStringLiteral("www.example.org/orbelia/");
  const MapBitmaps maps = BuildMapBitmaps(credit, home);
  const int creditEnd = 5 + TextWidth(credit);
  const int homeEnd = 10 + TextWidth(home);
  int outside = 0;
  int creditPixels = 0;
  int homePixels = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (maps.BaseBmp.pixel(x, y) == plain.BaseBmp.pixel(x, y)) continue;
      if (x >= 5 && x < creditEnd && y >= 2 && y < 15) {
        ++creditPixels;
      } else if (x >= 10 && x < homeEnd && y >= 15 && y < 28) {
        ++homePixels;
      } else {
        ++outside;
      }
    }
  }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(creditPixels, 50);
  EXPECT_GT(homePixels, 50);
  EXPECT_EQ(maps.RendBmp, maps.BaseBmp);
}

}  // namespace
}  // namespace orbelia
