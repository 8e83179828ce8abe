#include "render/eclipse_layer.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "precise/swiss_engine.h"
#include "render/canvas.h"
#include "render/map.h"
#include "render/map_view.h"
#include "render/view_base.h"

namespace orbelia {
namespace {

double jd(int y, int mo, int d, int h, int mi) { return precise::JulianDayUt(y, mo, d, h + mi / 60.0); }

// The kind of each lunar eclipse, as NASA's canon gives it (Espenak,
// "Five Millennium Canon of Lunar Eclipses"), at its greatest.
TEST(EclipseLayer, LunarEclipseNames) {
  struct Case {
    const char* name;
    double jdUt;
    const char* expected;
  };
  const Case cases[] = {
      {"total, 2025-09-07", jd(2025, 9, 7, 18, 12), "Total Lunar Eclipse"},
      {"partial, 2026-08-28", jd(2026, 8, 28, 4, 13), "Partial Lunar Eclipse"},
      {"penumbral, 2024-03-25", jd(2024, 3, 25, 7, 13), "Penumbral Lunar Eclipse"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const precise::EclipseFrame f = precise::EclipseFrameAt(c.jdUt);
    ASSERT_EQ(precise::EclipseFrame::Kind::Lunar, f.kind);
    ASSERT_NE(nullptr, LunarEclipseName(f));
    EXPECT_EQ(std::string(c.expected), LunarEclipseName(f));
  }
  EXPECT_EQ(nullptr, LunarEclipseName(precise::EclipseFrameAt(jd(2024, 4, 8, 18, 18))));  // a solar one
}

// The Moon in the Earth's shadow on the panel, over a plain grey disc,
// through the total eclipse of 2025-09-07 (NASA: U1 16:27, U2 17:31, U3
// 18:53, U4 19:57 UT). The Moon runs east through the shadow: in the
// partial phase before totality its eastern limb (left, as the sky shows
// it) is red and its western one still grey, after totality the other way
// round; in totality all of it; before the umbra, none.
TEST(EclipseLayer, MoonReddenedByTheUmbra) {
  QImage grey(50, 50, QImage::Format_RGB32);
  grey.fill(qRgb(200, 200, 200));
  const auto red = [](QRgb p) { return qRed(p) > 2 * qGreen(p); };
  const auto untouched = [](QRgb p) { return qRed(p) == qGreen(p); };
  struct Case {
    const char* name;
    double jdUt;
    bool eastRed, westRed;
  };
  const Case cases[] = {
      {"penumbral phase", jd(2025, 9, 7, 16, 10), false, false},
      {"partial, entering", jd(2025, 9, 7, 17, 0), true, false},
      {"total", jd(2025, 9, 7, 18, 12), true, true},
      {"partial, leaving", jd(2025, 9, 7, 19, 25), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const precise::EclipseFrame f = precise::EclipseFrameAt(c.jdUt);
    ASSERT_EQ(precise::EclipseFrame::Kind::Lunar, f.kind);
    QImage out;
    EclipsedMoon(grey, f, out);
    const QRgb east = out.pixel(3, 25);
    const QRgb west = out.pixel(46, 25);
    EXPECT_EQ(c.eastRed, red(east));
    EXPECT_EQ(c.westRed, red(west));
    if (!c.eastRed) {
      EXPECT_TRUE(untouched(east));
    }
    if (!c.westRed) {
      EXPECT_TRUE(untouched(west));
    }
    // Darker wherever a shadow falls, never lighter.
    EXPECT_LE(qRed(east), 200);
    EXPECT_LE(qRed(west), 200);
  }
  // Outside an eclipse, the picture as it is.
  QImage out;
  EclipsedMoon(grey, precise::EclipseFrameAt(jd(2025, 10, 7, 3, 48)), out);
  EXPECT_TRUE(out == grey);
}

// The umbra of 2024-04-08 over Mexico, a few pixels across on the window's
// map: a dark spot with a bright ring round it, never smaller than a spot
// that shows; and the path's lines two pixels thick in a light casing.
TEST(EclipseLayer, UmbraSpotAndCasedPath) {
  const precise::EclipseFrame f = precise::EclipseFrameAt(jd(2024, 4, 8, 18, 18));
  ASSERT_EQ(precise::EclipseFrame::Kind::Solar, f.kind);
  QImage picture(1000, 500, QImage::Format_RGB32);
  picture.fill(qRgb(60, 90, 140));
  const QImage before = picture.copy();
  Canvas canvas(picture);
  MapGeometry g = MapGeometryOf(1000, 500);
  g.projection = ProjectionAt(MapView{}, ViewAnchors{}, g.mapWidth, g.mapHeight);
  DrawEclipse(picture, canvas, f, g, nullptr, 17.0);
  const std::optional<precise::GeoPoint> middle = precise::ShadowCentre(f);
  ASSERT_TRUE(middle);
  const PixelPoint at = g.project(middle->lonDeg, middle->latDeg);
  const auto dark = [](QRgb p) { return qRed(p) + qGreen(p) + qBlue(p) < 120; };
  const auto bright = [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200; };
  // Dark across the middle, bright just outside, in each direction.
  for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
    SCOPED_TRACE(std::to_string(dx) + ", " + std::to_string(dy));
    for (int r = 0; r <= 3; ++r) EXPECT_TRUE(dark(picture.pixel(at.x + dx * r, at.y + dy * r))) << r;
    bool ring = false;
    for (int r = 4; r <= 9; ++r) ring = ring || bright(picture.pixel(at.x + dx * r, at.y + dy * r));
    EXPECT_TRUE(ring);
  }
  // Across the centre line over the Pacific (10 S 140 W, far from the
  // shadow then): red at least two pixels thick between light casing.
  const precise::GeoPoint& p = f.solar->centreLine[f.solar->centreLine.size() / 8];
  const PixelPoint c = g.project(p.lonDeg, p.latDeg);
  int red = 0;
  int light = 0;
  for (int y = c.y - 8; y <= c.y + 8; ++y) {
    const QRgb q = picture.pixel(c.x, y);
    red += qRed(q) > 200 && qGreen(q) < 60 ? 1 : 0;
    light += qRed(q) > 240 && qGreen(q) > 220 && qBlue(q) > 200 ? 1 : 0;
  }
  EXPECT_GE(red, 2);
  EXPECT_GE(light, 2);
  EXPECT_FALSE(picture == before);
}


// The path's lines are kept from frame to frame of one eclipse in one view
// and their pixels set again from the second frame on: every frame the
// same picture as the first, drawn anew, also after another view and back.
TEST(EclipseLayer, KeptPathDrawsAsTheFirstFrame) {
  const precise::EclipseFrame f = precise::EclipseFrameAt(jd(2024, 4, 8, 18, 40));
  ASSERT_EQ(precise::EclipseFrame::Kind::Solar, f.kind);
  struct Look {
    const char* name;
    ProjectionKind kind;
  };
  const auto draw = [&](const Look& look) {
    MapView view;
    view.projection = look.kind;
    view.centreLatDeg = look.kind == ProjectionKind::Flat ? 0.0 : 30.0;
    view.centreLonDeg = look.kind == ProjectionKind::Flat ? 0.0 : -90.0;
    // A size of its own, so that no other test has drawn this path before.
    MapGeometry g = MapGeometryOf(900, 450);
    g.projection = ProjectionAt(view, ViewAnchors{}, g.mapWidth, g.mapHeight);
    const std::shared_ptr<const ViewRows> rows =
        look.kind == ProjectionKind::Flat ? nullptr : ViewRows::of(look.kind, g.mapWidth, g.mapHeight);
    QImage picture(900, 450, QImage::Format_RGB32);
    picture.fill(qRgb(60, 90, 140));
    Canvas canvas(picture);
    DrawEclipse(picture, canvas, f, g, rows.get(), 15.0);
    return picture;
  };
  const Look flat{"flat", ProjectionKind::Flat};
  const Look globe{"globe", ProjectionKind::Globe};
  const Look azimuthal{"azimuthal", ProjectionKind::Azimuthal};
  const QImage flatFirst = draw(flat);
  const QImage globeFirst = draw(globe);
  for (const Look& look : {flat, globe}) {
    SCOPED_TRACE(look.name);
    const QImage& first = look.kind == ProjectionKind::Flat ? flatFirst : globeFirst;
    for (int frame = 2; frame <= 4; ++frame) {
      SCOPED_TRACE(frame);
      EXPECT_TRUE(draw(look) == first);
    }
  }
  // A third view puts the first one's lines out; drawn again, the same.
  draw(azimuthal);
  draw(azimuthal);
  EXPECT_TRUE(draw(flat) == flatFirst);
  EXPECT_TRUE(draw(flat) == flatFirst);
}

}  // namespace
}  // namespace orbelia
