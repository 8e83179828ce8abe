// The great-circle path on the map: its trace in every view, the seam, the
// antipodes and the same place, and the label by the start.
#include "render/path_layer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/map.h"
#include "render/map_draw_cache.h"
#include "render/pixel_art.h"

namespace orbelia {
namespace {

constexpr QRgb kBase = qRgb(12, 34, 56);
const MapPath kTokyoToSanFrancisco{35.68, 139.69, 37.77, -122.42};
const MapPath kMadridToWellington{40.42, -3.70, -41.29, 174.78};

struct Drawn {
  QImage picture;
  PixelPath trace;
  QRect label;
};

Drawn draw(const std::optional<MapPath>& path, MapView view = {}) {
  MapBitmaps maps;
  maps.BaseBmp = pixeltest::Uniform(1000, 500, kBase);
  maps.PhasesBmp = pixeltest::Uniform(147, 56, qRgb(70, 20, 90));
  maps.view = BaseView::of(ProjectionAt(view, {}, 1000, 500));
  MapScene scene;
  scene.view = view;
  scene.degreeLines = false;
  scene.terminator = false;
  scene.path = path;
  DrawMap(maps, scene, 0, 0, 0, 0, -1, PointFormat());
  const MapDrawCache& cache = *maps.drawCache.cache;
  return {maps.RendBmp, cache.path.trace(), cache.path.labelBox()};
}

MapView viewOf(ProjectionKind kind, double latDeg, double lonDeg) {
  MapView v;
  v.projection = kind;
  v.centreLatDeg = latDeg;
  v.centreLonDeg = lonDeg;
  return v;
}

TEST(PathLayer, CutOnlyWhereTheViewCutsIt) {
  struct Case {
    const char* name;
    MapPath path;
    MapView view;
    std::size_t runs;
  };
  const Case cases[] = {
      {"across the flat map's seam", kTokyoToSanFrancisco, {}, 2},
      {"the flat map turned to the Pacific", kTokyoToSanFrancisco, viewOf(ProjectionKind::Flat, 0, 180), 1},
      {"the globe over the Pacific", kTokyoToSanFrancisco, viewOf(ProjectionKind::Globe, 40, -170), 1},
      {"across the oval's seam", kTokyoToSanFrancisco, viewOf(ProjectionKind::Mollweide, 0, 0), 2},
      {"to the near antipode, flat", kMadridToWellington, {}, 1},
      {"to the near antipode, from the azimuthal centre", kMadridToWellington,
       viewOf(ProjectionKind::Azimuthal, 40.42, -3.70), 1},
      {"to the near antipode, the globe shows the start's half", kMadridToWellington,
       viewOf(ProjectionKind::Globe, 40.42, -3.70), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(c.path, c.view);
    ASSERT_EQ(d.trace.runs.size(), c.runs);
    // From the start's pixel, and to the end's where it shows.
    const MapProjection p = ProjectionAt(c.view, {}, 1000, 500);
    const PixelF first = d.trace.points[d.trace.runs.front().begin];
    const PixelF last = d.trace.points[d.trace.runs.back().end - 1];
    const std::optional<PixelF> from = p.forward(c.path.fromLatDeg, c.path.fromLonDeg);
    const std::optional<PixelF> to = p.forward(c.path.toLatDeg, c.path.toLonDeg);
    ASSERT_TRUE(from);
    EXPECT_NEAR(first.x, from->x, 1e-6);
    EXPECT_NEAR(first.y, from->y, 1e-6);
    if (to) {
      EXPECT_NEAR(last.x, to->x, 1e-6);
      EXPECT_NEAR(last.y, to->y, 1e-6);
    }
  }
}

TEST(PathLayer, MeetsItselfAtTheSeam) {
  // Tokyo to San Francisco leaves the right edge and comes back at the
  // left one on the same row.
  const Drawn d = draw(kTokyoToSanFrancisco);
  ASSERT_EQ(d.trace.runs.size(), 2u);
  const PixelF out = d.trace.points[d.trace.runs[0].end - 1];
  const PixelF in = d.trace.points[d.trace.runs[1].begin];
  EXPECT_NEAR(out.x, 1000.5, 1e-6);  // longitude 180 east
  EXPECT_NEAR(in.x, 0.5, 1e-6);      // 180 west
  EXPECT_NEAR(out.y, in.y, 0.01);
  // Nothing over the Atlantic, Africa or Asia (the label stands left of
  // Tokyo, east of 100 E).
  EXPECT_EQ(pixeltest::CountDifferences(d.picture, draw(std::nullopt).picture, 250, 0, 750, 500), 0);
  EXPECT_GT(pixeltest::CountDifferences(d.picture, draw(std::nullopt).picture, 0, 0, 250, 500), 100);
}

TEST(PathLayer, DrawnWithinHalfAColumnWestOfTheSeam) {
  // Longitude 179.9 lies in column 0 (x = 1000.22, one period past it): the
  // line up the meridian was drawn off the picture.
  const Drawn d = draw(MapPath{-60, 179.9, 60, 179.9});
  const QImage blank = draw(std::nullopt).picture;
  // Rows of latitudes 50 N to 50 S, clear of the marks at the ends.
  const int changed = pixeltest::CountDifferences(d.picture, blank, 0, 112, 1, 389) +
                      pixeltest::CountDifferences(d.picture, blank, 999, 112, 1000, 389);
  EXPECT_GE(changed, 389 - 112);
}

// Antipodes drew nothing; every route about as short is drawn, here down
// both meridians: over the North Pole and over the South Pole.
TEST(PathLayer, AntipodesDrawEveryRouteAsShort) {
  const Drawn d = draw(MapPath{40, -3.5, -40, 176.5});
  const QImage blank = draw(std::nullopt).picture;
  ASSERT_FALSE(d.trace.runs.empty());
  EXPECT_FALSE(d.label.isEmpty());
  // Longitude -3.5 is column 490, 176.5 column 990: each meridian is drawn
  // from pole to pole, clear of the marks at 40 N and 40 S and the label.
  for (const int x : {489, 989}) {
    SCOPED_TRACE(x);
    EXPECT_GE(pixeltest::CountDifferences(d.picture, blank, x, 160, x + 3, 340), 180);
    EXPECT_GE(pixeltest::CountDifferences(d.picture, blank, x, 380, x + 3, 495), 115);
  }
}

// The same place twice has its marks and no line or label.
TEST(PathLayer, TheSamePlaceHasNoLine) {
  const Drawn d = draw(MapPath{40, -3.5, 40, -3.5});
  EXPECT_TRUE(d.trace.runs.empty());
  EXPECT_TRUE(d.label.isEmpty());
  EXPECT_FALSE(d.picture == draw(std::nullopt).picture);
}

TEST(PathLabelText, DistanceAndBearingAlongTheEllipsoid) {
  struct Case {
    const char* name;
    MapPath path;
    NumberFormat nf;
    const char* expected;
  };
  // A quarter of the equator is pi / 2 times the equatorial radius, 6378.137
  // km; ten degrees of the meridian from the equator, 1105.855 km.
  const Case cases[] = {
      {"a quarter of the equator, east", {0, 0, 0, 90}, PointFormat(), "10019 km  90.0\u00b0"},
      {"along a meridian, north", {0, 0, 10, 0}, PointFormat(), "1106 km  0.0\u00b0"},
      {"along a meridian, south, comma locale", {10, 0, 0, 0}, CommaFormat(), "1106 km  180,0\u00b0"},
      {"antipodes: over either pole", {10, 20, -10, -160}, PointFormat(),
       "20004 km  0.0\u00b0 or 180.0\u00b0, nearly antipodal"},
      {"pole to pole", {90, 0, -90, 0}, PointFormat(), "20004 km  every meridian, pole to pole"},
      {"the same place", {10, 20, 10, 20}, PointFormat(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PathLabelText(PairOfPath(c.path), c.nf), c.expected);
  }
}

TEST(PathLayer, LabelStandsByTheStartAwayFromThePath) {
  // Madrid to Wellington heads south-east on the flat map: the label goes
  // up and to the left of Madrid.
  const Drawn d = draw(kMadridToWellington);
  ASSERT_FALSE(d.label.isEmpty());
  const PixelF madrid{500 + 1000 * -3.70 / 360, 250 - 500 * 40.42 / 180};
  EXPECT_LT(d.label.right(), madrid.x);
  EXPECT_LT(d.label.bottom(), madrid.y);
  EXPECT_LT(std::hypot(d.label.right() - madrid.x, d.label.bottom() - madrid.y), 30);
}

}  // namespace
}  // namespace orbelia
