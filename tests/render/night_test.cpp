#include "render/night.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "astro/terminator.h"
#include "observe/observation.h"
#include "render/assets.h"
#include "render/image_codecs.h"
#include "render/map.h"
#include "render/pixel_art.h"
#include "render/projection.h"

namespace orbelia {
namespace {

using pixeltest::Uniform;

constexpr double kRad = std::numbers::pi / 180.0;
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kGrey = qRgb(128, 128, 128);

struct SubSolar {
  double decDeg;
  double lonDeg;
};

// The true sub-solar point of the engine at a UTC instant.
SubSolar SunAt(int y, int mo, int d, int h, int mi) {
  ObservationState s;
  s.curTime = EncodeDateTime({y, mo, d, h, mi, 0, 0}, PointFormat());
  s.mode = TimeMode::Gmt;
  Observation obs;
  Observe(s, PointFormat(), obs);
  return {static_cast<double>(obs.sunDecDeg), static_cast<double>(obs.sunLonDeg)};
}

// The Sun's altitude at a place, by another path than the layer's: 90
// degrees less the great-circle distance from the sub-solar point
// (haversine formula).
double AltitudeDeg(double latDeg, double lonDeg, const SubSolar& sun) {
  const double dLat = (latDeg - sun.decDeg) * kRad;
  const double dLon = (lonDeg - sun.lonDeg) * kRad;
  const double a = std::pow(std::sin(dLat / 2), 2) +
                   std::cos(latDeg * kRad) * std::cos(sun.decDeg * kRad) * std::pow(std::sin(dLon / 2), 2);
  return 90.0 - 2.0 * std::asin(std::min(1.0, std::sqrt(a))) / kRad;
}

// The pixel centre of column x and row y on a W x H world picture.
double LonOf(int x, int width) { return -180.0 + 360.0 * x / width; }
double LatOf(int y, int height) { return 90.0 - 180.0 * y / height; }

// The point distanceDeg of arc from (latDeg, lonDeg) on the initial bearing
// bearingDeg (clockwise from north): the spherical destination formula.
std::pair<double, double> Destination(double latDeg, double lonDeg, double distanceDeg, double bearingDeg) {
  const double p = latDeg * kRad;
  const double d = distanceDeg * kRad;
  const double t = bearingDeg * kRad;
  const double lat = std::asin(std::sin(p) * std::cos(d) + std::cos(p) * std::sin(d) * std::cos(t));
  const double lon = lonDeg * kRad + std::atan2(std::sin(t) * std::sin(d) * std::cos(p),
                                                std::cos(d) - std::sin(p) * std::sin(lat));
  return {lat / kRad, std::remainder(lon / kRad, 360.0)};
}

// A fine grid, 0.1 degree a pixel.
constexpr int kFineW = 3600;
constexpr int kFineH = 1800;

// Each channel of a within tolerance of b's.
::testing::AssertionResult Near(QRgb expected, QRgb actual, int tolerance) {
  const int d = std::max({std::abs(qRed(expected) - qRed(actual)), std::abs(qGreen(expected) - qGreen(actual)),
                          std::abs(qBlue(expected) - qBlue(actual))});
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected (" << qRed(expected) << ", " << qGreen(expected) << ", "
                                       << qBlue(expected) << "), got (" << qRed(actual) << ", " << qGreen(actual)
                                       << ", " << qBlue(actual) << ")";
}

// The depth of the night: none by day, all of it from the end of
// astronomical twilight on, and between them rising without a jump, each
// twilight darker than the one before, and flat where it meets the night.
TEST(NightDepth, RisesSmoothlyFromSunsetToNight) {
  struct Case {
    const char* name;
    double altitudeDeg;
    double depth;
  };
  const Case ends[] = {
      {"noon", 90, 0}, {"just by day", 0.001, 0}, {"sunset", 0, 0}, {"end of astronomical twilight", -18, 1},
      {"deep night", -40, 1}, {"antipode of the Sun", -90, 1},
  };
  for (const Case& c : ends) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(c.depth, NightDepth(c.altitudeDeg));
  }
  double previous = 0;
  double steepest = 0;
  for (int i = 1; i <= 1800; ++i) {
    const double depth = NightDepth(-0.01 * i);
    ASSERT_GT(depth, previous) << "at " << -0.01 * i;
    steepest = std::max(steepest, depth - previous);
    previous = depth;
  }
  EXPECT_LT(steepest, 0.002);  // a hundredth of a degree never moves it far
  EXPECT_LT(NightDepth(-17.9), 1.0);
  EXPECT_GT(NightDepth(-17.9), 0.999);
  // A white pixel in the middle of each twilight, darker each time.
  int previousSum = 3 * 255;
  for (const double h : {-3.0, -9.0, -15.0, -25.0}) {
    SCOPED_TRACE(h);
    const QRgb p = ShadePixel(kWhite, h);
    const int sum = qRed(p) + qGreen(p) + qBlue(p);
    EXPECT_LT(sum, previousSum);
    previousSum = sum;
  }
  EXPECT_EQ(kGrey, ShadePixel(kGrey, 0.0));
}

// At night the land keeps between about an eighth and a third of its
// brightness (sRGB luma), bright surfaces the smaller share, so that they
// no longer glow; and what is brighter by day stays brighter at night.
TEST(NightDepth, BrightSurfacesDarkenTheMost) {
  struct Case {
    const char* name;
    QRgb day;
    double lowest;  // share of the day's luma
    double highest;
  };
  const Case cases[] = {
      {"ice", qRgb(232, 237, 241), 0.13, 0.19},
      {"desert", qRgb(201, 167, 121), 0.15, 0.24},
      {"mid-grey", qRgb(128, 128, 128), 0.20, 0.30},
      {"forest", qRgb(40, 60, 20), 0.26, 0.40},
  };
  const auto luma = [](QRgb p) { return 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p); };
  double previousShare = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double share = luma(ShadePixel(c.day, -30)) / luma(c.day);
    EXPECT_GE(share, c.lowest);
    EXPECT_LE(share, c.highest);
    EXPECT_GT(share, previousShare);  // the table runs from bright to dark
    previousShare = share;
  }
  int previous = -1;
  for (int v = 0; v < 256; ++v) {
    const int n = qGreen(ShadePixel(qRgb(v, v, v), -30));
    ASSERT_GE(n, previous) << "level " << v;
    previous = n;
  }
}

// Places and instants whose altitude follows from their great-circle
// distance to the sub-solar point; the pixel under each must carry the
// shade of that altitude.
TEST(NightLayer, PlacesTakeTheShadeOfTheirAltitude) {
  struct Instant {
    const char* name;
    int y, mo, d, h, mi;
  };
  const Instant june{"June solstice", 2024, 6, 20, 20, 51};
  const Instant december{"December solstice", 2024, 12, 21, 9, 20};
  const Instant equinox{"March equinox", 2024, 3, 20, 3, 6};
  const Instant midnight{"00:00 UT", 2024, 6, 21, 0, 0};
  const Instant noon{"12:00 UT", 2024, 9, 1, 12, 0};

  // A place given outright, or one found from the sub-solar point: along a
  // bearing, at the distance that gives the altitude asked for.
  struct Case {
    const char* name;
    const Instant* when;
    bool fromSun;
    double a;  // latitude, or the altitude asked for
    double b;  // longitude, or the bearing from the sub-solar point
  };
  const double north = 0, east = 90, south = 180, west = 270;
  const Case cases[] = {
      {"north pole in June", &june, false, 90, 0},
      {"south pole row in June", &june, false, -89.9, 0},
      {"north pole in December", &december, false, 90, 0},
      {"south pole row in December", &december, false, -89.9, 45},
      {"antimeridian at 00:00 UT, Sun's latitude", &midnight, false, 23.4, 180},
      {"antimeridian at 12:00 UT", &noon, false, 0, 180},
      {"Greenwich at 12:00 UT", &noon, false, 8, 0},
      {"sub-solar point", &june, true, 90, north},
      {"its antipode", &june, true, -90, north},
      {"antipode at the equinox", &equinox, true, -90, east},
      {"just by day", &june, true, 0.3, south},
      {"just after sunset", &june, true, -0.3, south},
      {"civil, near nautical", &december, true, -5.7, east},
      {"nautical, near civil", &december, true, -6.3, east},
      {"nautical, near astronomical", &equinox, true, -11.7, west},
      {"astronomical, near nautical", &equinox, true, -12.3, west},
      {"astronomical, near night", &midnight, true, -17.7, east},  // over the date line
      {"night, near astronomical", &midnight, true, -18.3, east},
      {"day near the poles' sunset", &june, true, 0.3, north},
      {"nautical in the Arctic in December", &december, true, -8.0, north},
  };

  const QRgb day = qRgb(200, 170, 120);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.when->name) + ": " + c.name);
    const SubSolar sun = SunAt(c.when->y, c.when->mo, c.when->d, c.when->h, c.when->mi);
    double lat = c.a;
    double lon = c.b;
    if (c.fromSun) std::tie(lat, lon) = Destination(sun.decDeg, sun.lonDeg, 90.0 - c.a, c.b);
    const PixelPoint p = GeoToPixel(lon, lat, kFineW, kFineH);
    const int x = (p.x % kFineW + kFineW) % kFineW;
    const int y = std::min(p.y, kFineH - 1);
    const double h = AltitudeDeg(LatOf(y, kFineH), LonOf(x, kFineW), sun);

    QImage picture = Uniform(kFineW, kFineH, day);
    NightLayer layer;
    layer.draw(picture, NightStyle::Shade, sun.decDeg, sun.lonDeg);
    if (h >= 0) {
      EXPECT_EQ(day, picture.pixel(x, y)) << "h = " << h;
    } else {
      EXPECT_TRUE(Near(ShadePixel(day, h), picture.pixel(x, y), 1)) << "h = " << h << " at (" << x << ", " << y << ")";
    }
  }
}

// The twilight is one smooth ramp: on a uniform picture, neighbouring
// pixels differ by no more than the ramp's steepest slope over a pixel's
// worth of altitude allows, along rows and down columns, at the window's
// size and at 4K; and from the Sun outwards the shade only ever deepens.
// Three flat bands with one-pixel blends broke both.
TEST(NightLayer, TwilightHasNoVisibleStep) {
  struct Case {
    const char* name;
    int width;
    int height;
    SubSolar sun;
    int largestStep;  // sRGB levels between neighbours
  };
  const Case cases[] = {
      {"1000 x 500 at an equinox", 1000, 500, {0.0, -73.2}, 8},
      {"1000 x 500 at a solstice", 1000, 500, {23.44, -132.3}, 8},
      {"3840 x 2160 at an equinox", 3840, 2160, {0.0, -73.2}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage picture = Uniform(c.width, c.height, qRgb(230, 200, 150));
    NightLayer layer;
    layer.draw(picture, NightStyle::Shade, c.sun.decDeg, c.sun.lonDeg);
    int largest = 0;
    for (int y = 0; y < c.height; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
      const auto* below = reinterpret_cast<const QRgb*>(picture.constScanLine(std::min(y + 1, c.height - 1)));
      for (int x = 0; x < c.width; ++x) {
        const QRgb right = row[(x + 1) % c.width];
        largest = std::max({largest, std::abs(qRed(row[x]) - qRed(right)), std::abs(qRed(row[x]) - qRed(below[x]))});
      }
    }
    EXPECT_LE(largest, c.largestStep);
    // Along the equator's row, eastwards from the Sun to its antipode.
    const int y = c.height / 2;
    const int xs = GeoToPixel(c.sun.lonDeg, 0, c.width, c.height).x;
    int previous = 256;
    for (int k = 0; k <= c.width / 2; ++k) {
      const int red = qRed(picture.pixel((xs + k) % c.width, y));
      ASSERT_LE(red, previous) << "column " << (xs + k) % c.width;
      previous = red;
    }
  }
}

// A city-lights picture that is white everywhere: whatever the layer adds
// must lie on the night side, and by day nothing changes.
TEST(NightLayer, LightsNeverShowInDaylight) {
  struct Case {
    const char* name;
    SubSolar sun;
    int width;
    int height;
  };
  const Case cases[] = {
      {"June, the map's size", {23.44, -132.5}, 1000, 500},
      {"December, Sun on the antimeridian", {-23.44, 180.0}, 1000, 500},
      {"equinox, odd size", {0.0, 45.0}, 333, 171},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage base = Uniform(c.width, c.height, kGrey);
    const QImage lights = Uniform(c.width, c.height, kWhite);
    QImage shaded = base;
    QImage lit = base;
    NightLayer layer;
    layer.draw(shaded, NightStyle::Shade, c.sun.decDeg, c.sun.lonDeg);
    layer.draw(lit, NightStyle::Lights, c.sun.decDeg, c.sun.lonDeg, &lights);
    int litPixels = 0;
    int dayChanged = 0;
    int dayLit = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const double h = AltitudeDeg(LatOf(y, c.height), LonOf(x, c.width), c.sun);
        if (h >= 0.001) {
          dayChanged += shaded.pixel(x, y) != kGrey;
          dayLit += lit.pixel(x, y) != kGrey;
        }
        if (lit.pixel(x, y) != shaded.pixel(x, y)) {
          ++litPixels;
          EXPECT_LT(h, 0.001) << "(" << x << ", " << y << ")";
          EXPECT_GT(qGreen(lit.pixel(x, y)), qGreen(shaded.pixel(x, y)));
        }
      }
    }
    EXPECT_EQ(0, dayChanged);
    EXPECT_EQ(0, dayLit);
    EXPECT_GT(litPixels, c.width * c.height / 3);
  }
}

TEST(NightLayer, NoneOrMissingLightsLeaveWhatTheyShould) {
  const QImage base = Uniform(200, 100, kGrey);
  NightLayer layer;

  QImage none = base;
  layer.draw(none, NightStyle::None, -20, 0);
  EXPECT_EQ(base, none);

  // Lights of the wrong size, or none: the shade alone.
  QImage shaded = base;
  layer.draw(shaded, NightStyle::Shade, -20, 0);
  const QImage wrongSize = Uniform(100, 50, kWhite);
  for (const QImage* lights : {static_cast<const QImage*>(nullptr), &wrongSize}) {
    QImage lit = base;
    layer.draw(lit, NightStyle::Lights, -20, 0, lights);
    EXPECT_EQ(shaded, lit);
  }
}

// Given a base, the layer draws the picture from it, whatever the picture
// held, and over an unchanged base it works the full night out once and
// copies it from the second frame on; with the helper thread it draws half
// the rows there. Every frame must still come out as a fresh layer draws it
// over a copy of the base, also when the base, the lights or the style
// change under it.
TEST(NightLayer, FramesOverAKeptBaseMatchFreshOnes) {
  for (const bool helper : {false, true}) {
    SCOPED_TRACE(helper ? "with the helper thread" : "in one thread");
    QImage base = BuildMapBitmaps(QString(), QString()).BaseBmp;
    const QImage builtIn = DecodeJpeg(BuiltinJpeg(QStringLiteral("night"))).convertToFormat(QImage::Format_RGB32);
    const QImage white = Uniform(base.width(), base.height(), kWhite);
    const SubSolar suns[] = {{23.44, -132.5}, {-23.44, 180.0}, {0.0, 45.0}, {-8.0, 10.0}};
    NightLayer kept;
    kept.setHelperThread(helper);
    int frame = 0;
    const auto check = [&](NightStyle style, const QImage& lights) {
      for (const SubSolar& sun : suns) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame++ << ", sun " << sun.decDeg << ", " << sun.lonDeg);
        QImage expected = base.copy();
        NightLayer fresh;
        fresh.draw(expected, style, sun.decDeg, sun.lonDeg, &lights);
        QImage picture = Uniform(base.width(), base.height(), kGrey);
        kept.draw(picture, style, sun.decDeg, sun.lonDeg, &lights, &base);
        ASSERT_EQ(expected, picture);
      }
    };
    check(NightStyle::Lights, builtIn);
    check(NightStyle::Lights, white);
    check(NightStyle::Shade, builtIn);
    base.setPixel(500, 250, qRgb(1, 2, 3));  // a changed base is a new base
    check(NightStyle::Shade, builtIn);
  }
}

// ------------------------------------------------------------- DrawMap ---

MapScene QuietScene() {
  MapScene s;
  s.degreeLines = false;
  s.terminator = false;
  return s;
}

void Draw(MapBitmaps& maps, const MapScene& scene, const SubSolar& sun) {
  DrawMap(maps, scene, sun.decDeg, sun.lonDeg, 60, 100, -1, PointFormat());
}

// With the layer off, a frame is the frame it always was, also after
// frames with shade and lights.
TEST(NightOnTheMap, OffLeavesEveryPixelAsItWas) {
  const SubSolar sun{-23.44, 150.0};
  MapBitmaps fresh = BuildMapBitmaps(QStringLiteral("credit"), QStringLiteral("home"));
  MapScene scene;
  Draw(fresh, scene, sun);
  const QImage off = fresh.RendBmp.copy();

  MapBitmaps maps = BuildMapBitmaps(QStringLiteral("credit"), QStringLiteral("home"));
  for (const NightStyle style : {NightStyle::Lights, NightStyle::Shade, NightStyle::None}) {
    scene.night = style;
    Draw(maps, scene, sun);
    if (style == NightStyle::None) {
      EXPECT_EQ(off, maps.RendBmp);
    } else {
      EXPECT_NE(off, maps.RendBmp);
    }
  }
}

// The shade lies under the layers: the terminator's dots, the grid and the
// markers keep their exact colours on the night side.
TEST(NightOnTheMap, LinesDotsAndMarkersStayOnTop) {
  const SubSolar sun{15.0, -60.0};
  TerminatorPoints points;
  ComputeTerminator(sun.decDeg, sun.lonDeg, points);
  MapBitmaps maps = BuildMapBitmaps(QString(), QString());
  MapScene scene;
  scene.night = NightStyle::Lights;
  scene.degreeLines = true;
  scene.terminator = true;
  scene.terminatorPoints = &points;
  DrawMap(maps, scene, sun.decDeg, sun.lonDeg, -10, 120, -1, PointFormat());  // the Moon over the night side

  for (const TCoord& t : points) {
    const PixelPoint q = GeoToPixel(t.Lon, t.Lat, 1000, 500);
    if (q.x < 0 || q.x >= 1000 || q.y < 0 || q.y >= 500) continue;
    EXPECT_EQ(qRgb(255, 128, 64), maps.RendBmp.pixel(q.x, q.y)) << q.x << ", " << q.y;
  }
  // The meridian at 135 E runs through the night from row 30 down to the labels.
  const int x = GeoToPixel(135, 0, 1000, 500).x;
  for (const int y : {100, 150, 300, 400}) {
    if (maps.RendBmp.pixel(x, y) == qRgb(255, 128, 64)) continue;
    EXPECT_EQ(qRgb(100, 100, 100), maps.RendBmp.pixel(x, y)) << "row " << y;
  }
  const PixelPoint moon = GeoToPixel(120, -10, 1000, 500);
  EXPECT_EQ(qRgb(255, 255, 255), maps.RendBmp.pixel(moon.x, moon.y));
}

// A map without a base (RendBmp drawn straight onto, as a single picture
// may be) used to crash with the night on, where the rows under the texts
// are lightened from the base. The night then shades RendBmp's own picture.
TEST(NightOnTheMap, NullBaseWithTheNightOnDrawsOverThePicture) {
  const SubSolar sun{0.0, 0.0};
  for (const bool degreeLines : {false, true}) {
    SCOPED_TRACE(degreeLines ? "with degree lines" : "without");
    MapBitmaps maps;
    maps.RendBmp = Uniform(1000, 500, kGrey);
    MapScene scene = QuietScene();
    scene.degreeLines = degreeLines;
    scene.night = NightStyle::Shade;
    Draw(maps, scene, sun);
    ASSERT_EQ(QSize(1000, 500), maps.RendBmp.size());
    EXPECT_EQ(kGrey, maps.RendBmp.pixel(480, 260));                 // near the Sun
    EXPECT_EQ(ShadePixel(kGrey, -90), maps.RendBmp.pixel(0, 260));  // near its antipode
    EXPECT_EQ(ShadePixel(kGrey, -90), maps.RendBmp.pixel(850, 300));
  }
}

// The texts over the night (the text row, the credit lines, the meridians'
// labels along the bottom) used to stand on the night lifted to twilight,
// which drew hard bright bars across the polar ice. Now the night under
// and between them is the night, and each text has a ground of its own:
// light letters over their shadow where the night has darkened the
// ground, the day's dark letters where the ground is still light.
TEST(NightOnTheMap, TextsKeepTheNightUnderThemAndReadOverIt) {
  const SubSolar december{-23.44, 0.0};  // the Antarctic by day, the Arctic in polar night
  const SubSolar june{23.44, 0.0};       // the Antarctic in polar night, the Arctic by day
  MapBitmaps maps = BuildMapBitmaps(QStringLiteral("Orbelia - Sun & Moon Map"), QStringLiteral("www.example.org"));
  const QImage base = maps.BaseBmp.copy();
  const auto luma = [](QRgb p) { return (299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p)) / 1000; };
  // Pixels of the box off the full night over the base (a level or two
  // lighter at the end of astronomical twilight is the night).
  const auto offNight = [&](const QRect& box) {
    int off = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) {
        off += !Near(ShadePixel(base.pixel(x, y), -90), maps.RendBmp.pixel(x, y), 2);
      }
    }
    return off;
  };
  const auto brightest = [&](const QRect& box) {
    int most = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) most = std::max(most, luma(maps.RendBmp.pixel(x, y)));
    }
    return most;
  };
  MapScene scene;
  scene.night = NightStyle::Shade;
  scene.gmtText = "2024-12-21 12:00:00";
  scene.sunLatText = "-23.440000 \u00b0";
  scene.sunLonText = "0.000000 \u00b0";
  scene.moonLatText = "60.000000 \u00b0";
  scene.moonLonText = "100.000000 \u00b0";

  Draw(maps, scene, december);
  // Between the Moon's and the Sun's texts (left of the prime meridian),
  // and right of the second credit line (between two meridians), the
  // night is the Arctic's; before, it was lifted to twilight.
  EXPECT_EQ(0, offNight(QRect(450, 0, 45, 17)));
  ASSERT_LT(maps.creditBox.right(), 160);
  EXPECT_EQ(0, offNight(QRect(170, 17, 35, 12)));
  // The texts there are light over the dark ground.
  for (const QRect& text : {QRect(880, 2, 115, 13), QRect(600, 2, 100, 13), QRect(5, 2, 130, 13),
                            QRect(10, 15, 100, 13)}) {
    SCOPED_TRACE(text.x());
    EXPECT_GT(brightest(text), 150);
  }

  // In June the row stands on the Arctic's day: the day's dark letters,
  // the picture as without the night.
  Draw(maps, scene, june);
  const QImage night = maps.RendBmp.copy(0, 0, 1000, 17);
  scene.night = NightStyle::None;
  Draw(maps, scene, june);
  EXPECT_EQ(night, maps.RendBmp.copy(0, 0, 1000, 17));
  // The meridians' labels along the bottom, over the Antarctic's night:
  // the night between them, light letters.
  scene.night = NightStyle::Shade;
  Draw(maps, scene, june);
  const int labelRow = 500 - 13 - 2;
  EXPECT_EQ(0, offNight(QRect(186, labelRow, 9, 15)));     // between "-120°" and "-105°"
  EXPECT_GT(brightest(QRect(198, labelRow, 25, 13)), 150);  // "-105°"
  // Above the row the ice is the night's.
  EXPECT_EQ(ShadePixel(base.pixel(730, 470), -90), maps.RendBmp.pixel(730, 470));
}

// The twilight lines follow the small circles 96, 102 and 108 degrees from
// the sub-solar point, unbroken and round the seam, and touch nothing
// else; with them off every pixel stays as it was.
TEST(TwilightLines, LieOnTheirAltitudesAndNowhereElse) {
  struct Case {
    const char* name;
    SubSolar sun;
    int width;
    int height;
    double lineWidthPx;
  };
  const Case cases[] = {
      {"June, the window's map", {23.44, -132.3}, 1000, 500, 1.0},
      {"equinox, Sun near the seam", {0.0, 179.0}, 1000, 500, 1.0},
      {"December, 4K", {-23.44, 40.0}, 3840, 2160, 2.9},
  };
  constexpr QRgb kColour = qRgb(150, 170, 230);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage picture = Uniform(c.width, c.height, qRgb(0, 0, 0));
    NightLayer layer;
    layer.drawTwilightLines(picture, c.sun.decDeg, c.sun.lonDeg, c.lineWidthPx, kColour);
    // Every touched pixel lies within the line's half width and a pixel of
    // an edge, in degrees of altitude (a pixel spans at most its diagonal).
    const double pixelDeg = std::hypot(360.0 / c.width, 180.0 / c.height);
    const double reachDeg = (c.lineWidthPx / 2 + 1) * pixelDeg;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        if (picture.pixel(x, y) == qRgb(0, 0, 0)) continue;
        const double h = AltitudeDeg(LatOf(y, c.height), LonOf(x, c.width), c.sun);
        const double off = std::min({std::fabs(h + 6), std::fabs(h + 12), std::fabs(h + 18)});
        ASSERT_LE(off, reachDeg) << "(" << x << ", " << y << "), h = " << h;
      }
    }
    // Under every point of each circle, a pixel at least half way to the
    // line's colour.
    for (const double depthDeg : {6.0, 12.0, 18.0}) {
      for (int bearing = 0; bearing < 360; ++bearing) {
        const auto [lat, lon] = Destination(c.sun.decDeg, c.sun.lonDeg, 90.0 + depthDeg, bearing);
        const PixelPoint p = GeoToPixel(lon, lat, c.width, c.height);
        const int px = (p.x % c.width + c.width) % c.width;
        const int py = std::clamp(p.y, 0, c.height - 1);
        int strongest = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int yy = std::clamp(py + dy, 0, c.height - 1);
            strongest = std::max(strongest, qBlue(picture.pixel((px + dx + c.width) % c.width, yy)));
          }
        }
        EXPECT_GE(strongest, qBlue(kColour) / 2) << depthDeg << " degrees down, bearing " << bearing;
      }
    }
  }

  // On the map: off leaves the picture as it was; on changes it.
  const SubSolar sun{10.0, 30.0};
  MapBitmaps maps = BuildMapBitmaps(QString(), QString());
  MapScene scene;
  for (const NightStyle style : {NightStyle::None, NightStyle::Shade}) {
    SCOPED_TRACE(style == NightStyle::None ? "on the day map" : "over the shade");
    scene.night = style;
    scene.twilightLines = false;
    Draw(maps, scene, sun);
    const QImage off = maps.RendBmp.copy();
    scene.twilightLines = true;
    Draw(maps, scene, sun);
    EXPECT_NE(off, maps.RendBmp);
    scene.twilightLines = false;
    Draw(maps, scene, sun);
    EXPECT_EQ(off, maps.RendBmp);
  }
}

// The built-in city lights lie on the map's grid: bright over the cities
// that everyone knows, dark over the sea.
TEST(NightOnTheMap, BuiltInLightsShowCitiesAtNight) {
  struct Case {
    const char* name;
    double lonDeg;
    double latDeg;
    bool bright;
  };
  const Case cases[] = {
      {"Tokyo", 139.7, 35.7, true},  {"Cairo", 31.2, 30.0, true},     {"London", -0.1, 51.5, true},
      {"New York", -74.0, 40.7, true}, {"mid-Pacific", -150, 0, false}, {"south Atlantic", -20, -30, false},
  };
  MapBitmaps maps = BuildMapBitmaps(QString(), QString());
  MapScene scene = QuietScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The Sun straight over the antipode: deep night at the place.
    const SubSolar sun{-c.latDeg, std::remainder(c.lonDeg + 180.0, 360.0)};
    scene.night = NightStyle::Shade;
    Draw(maps, scene, sun);
    const QImage shaded = maps.RendBmp.copy();
    scene.night = NightStyle::Lights;
    Draw(maps, scene, sun);
    const PixelPoint p = GeoToPixel(c.lonDeg, c.latDeg, 1000, 500);
    int brightest = 0;
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        brightest = std::max(brightest, qGray(maps.RendBmp.pixel(p.x + dx, p.y + dy)) -
                                            qGray(shaded.pixel(p.x + dx, p.y + dy)));
      }
    }
    if (c.bright) {
      EXPECT_GT(brightest, 60);
    } else {
      EXPECT_LT(brightest, 5);
    }
  }
}

}  // namespace
}  // namespace orbelia
