#include "render/night.h"

#include <gtest/gtest.h>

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

NightBand BandOf(double hDeg) {
  if (hDeg >= 0) return NightBand::Day;
  if (hDeg >= -6) return NightBand::Civil;
  if (hDeg >= -12) return NightBand::Nautical;
  if (hDeg >= -18) return NightBand::Astronomical;
  return NightBand::Night;
}

const char* NameOf(NightBand band) {
  static const char* const names[] = {"day", "civil", "nautical", "astronomical", "night"};
  return names[static_cast<int>(band)];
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

// A fine grid, 0.1 degree a pixel, so that a point 0.3 degrees of altitude
// from an edge stays clear of it and of the one-pixel blend.
constexpr int kFineW = 3600;
constexpr int kFineH = 1800;

TEST(NightBands, EachStepIsDarkerThanTheLast) {
  int previous = 256 * 3;
  for (int b = 0; b < kNightBandCount; ++b) {
    SCOPED_TRACE(NameOf(static_cast<NightBand>(b)));
    const QRgb p = ShadePixel(kWhite, static_cast<NightBand>(b));
    const int sum = qRed(p) + qGreen(p) + qBlue(p);
    EXPECT_LT(sum, previous);
    previous = sum;
  }
  EXPECT_EQ(kGrey, ShadePixel(kGrey, NightBand::Day));
}

// Places and instants whose band follows from their great-circle distance
// to the sub-solar point; the pixel under each must carry that band's shade.
TEST(NightLayer, PlacesTakeTheBandOfTheirAltitude) {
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
    // The pixel's own centre must sit clear of every band's blend.
    for (const double edge : {0.0, -6.0, -12.0, -18.0}) {
      ASSERT_FALSE(h < edge && h > edge - 0.11) << "the place lies in a blend: h = " << h;
    }

    QImage picture = Uniform(kFineW, kFineH, kWhite);
    NightLayer layer;
    layer.draw(picture, NightStyle::Shade, sun.decDeg, sun.lonDeg);
    EXPECT_EQ(ShadePixel(kWhite, BandOf(h)), picture.pixel(x, y))
        << "h = " << h << ", expected " << NameOf(BandOf(h)) << " at (" << x << ", " << y << ")";
  }
}

// Across each band's edge the shade blends into the next band's over one
// pixel's worth of altitude (180 / height degrees) below the edge: pixels
// whose centre lies there get a value between the two bands', all others
// their band's own.
TEST(NightLayer, BandEdgesBlendOverOnePixelOfAltitude) {
  const SubSolar sun{10.0, 30.0};
  constexpr int kW = 1000;
  constexpr int kH = 500;
  const double blendDeg = 180.0 / kH;
  QImage picture = Uniform(kW, kH, kWhite);
  NightLayer layer;
  layer.draw(picture, NightStyle::Shade, sun.decDeg, sun.lonDeg);
  const auto green = [](NightBand band) { return qGreen(ShadePixel(kWhite, band)); };
  int blended = 0;
  for (const int y : {60, 200, 250, 420}) {
    for (int x = 0; x < kW; ++x) {
      SCOPED_TRACE("(" + std::to_string(x) + ", " + std::to_string(y) + ")");
      const double h = AltitudeDeg(LatOf(y, kH), LonOf(x, kW), sun);
      const int g = qGreen(picture.pixel(x, y));
      const NightBand band = BandOf(h);
      const double edges[] = {0.0, -6.0, -12.0, -18.0};
      bool inBlend = false;
      bool nearBlendEnd = false;
      for (int k = 0; k < 4; ++k) {
        const double depth = edges[k] - h;  // how far below the edge
        if (depth > 0.02 && depth < blendDeg - 0.02) {
          inBlend = true;
          EXPECT_LT(g, green(static_cast<NightBand>(k)));
          EXPECT_GT(g, green(static_cast<NightBand>(k + 1)));
        }
        nearBlendEnd |= std::fabs(depth) <= 0.02 || std::fabs(depth - blendDeg) <= 0.02;
      }
      if (inBlend) ++blended;
      if (!inBlend && !nearBlendEnd) {
        EXPECT_EQ(green(band), g) << "h = " << h;
      }
    }
  }
  EXPECT_GT(blended, 8);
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

// Seven pixels, so that the four-wide path and the tail both run; each
// channel on its own is raised to the band's floor, never lowered.
TEST(NightLayer, LightenToBandRaisesEachChannelToTheFloor) {
  const std::array<QRgb, 7> base = {kWhite, kGrey, qRgb(200, 10, 90), qRgb(0, 0, 0),
                                    kWhite, qRgb(30, 240, 60), qRgb(255, 0, 128)};
  std::array<QRgb, 7> pixels = {qRgb(0, 0, 0), qRgb(255, 0, 128), kGrey, qRgb(9, 9, 9),
                                qRgb(250, 20, 250), qRgb(0, 0, 0), qRgb(1, 2, 3)};
  const std::array<QRgb, 7> before = pixels;
  LightenToBand(pixels.data(), base.data(), 7, NightBand::Civil);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const QRgb floor = ShadePixel(base[i], NightBand::Civil);
    EXPECT_EQ(qRgb(std::max(qRed(before[i]), qRed(floor)), std::max(qGreen(before[i]), qGreen(floor)),
                   std::max(qBlue(before[i]), qBlue(floor))),
              pixels[i])
        << "pixel " << i;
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
