#include "render/eclipse_layer.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "precise/swiss_engine.h"
#include "render/canvas.h"
#include "render/keep_clear.h"
#include "render/map.h"
#include "render/map_view.h"
#include "render/view_base.h"

namespace orbelia {
namespace {

double jd(int y, int mo, int d, int h, int mi) { return precise::JulianDayUt(y, mo, d, h + mi / 60.0); }

// A view of the kind at the size, centred on the Americas but for the flat
// map; and its pixels on the Earth (none for the flat map).
struct ViewAt {
  MapGeometry geometry;
  std::shared_ptr<const ViewRows> rows;
};
ViewAt viewAt(ProjectionKind kind, int w, int h, double centreLatDeg) {
  MapView view;
  view.projection = kind;
  view.centreLatDeg = kind == ProjectionKind::Flat ? 0.0 : centreLatDeg;
  view.centreLonDeg = kind == ProjectionKind::Flat ? 0.0 : -90.0;
  ViewAt v{MapGeometryOf(w, h), nullptr};
  v.geometry.projection = ProjectionAt(view, ViewAnchors{}, v.geometry.mapWidth, v.geometry.mapHeight);
  if (kind != ProjectionKind::Flat) v.rows = ViewRows::of(kind, v.geometry.mapWidth, v.geometry.mapHeight);
  return v;
}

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

// What the layer reports for the labels drawn after it to keep clear of,
// on the flat map and on a globe: the umbra and every label it drew. The
// labels' letters and the umbra's ring are the only pixels this light
// and yellow (the casing of the path is whiter, the contours dimmer).
TEST(EclipseLayer, ReportsTheUmbraAndItsLabelsToKeepClear) {
  const precise::EclipseFrame f = precise::EclipseFrameAt(jd(2024, 4, 8, 18, 18));
  ASSERT_EQ(precise::EclipseFrame::Kind::Solar, f.kind);
  const std::optional<precise::GeoPoint> middle = precise::ShadowCentre(f);
  ASSERT_TRUE(middle);
  for (const ProjectionKind kind : {ProjectionKind::Flat, ProjectionKind::Globe}) {
    SCOPED_TRACE(ProjectionName(kind));
    const ViewAt v = viewAt(kind, 1000, 500, 25.0);
    const MapGeometry& g = v.geometry;
    QImage picture(1000, 500, QImage::Format_RGB32);
    picture.fill(qRgb(60, 90, 140));
    KeepClear keep;
    {
      Canvas canvas(picture);
      DrawEclipse(picture, canvas, f, g, v.rows.get(), 17.0, &keep);
    }
    EXPECT_TRUE(keep.marks.empty());
    const auto kept = [&](int x, int y) {
      return std::any_of(keep.areas.begin(), keep.areas.end(), [&](const QRect& r) { return r.contains(x, y); });
    };
    int lettersAndRing = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        const QRgb p = picture.pixel(x, y);
        if (qRed(p) <= 230 || qGreen(p) <= 190 || qBlue(p) >= 180) continue;
        ++lettersAndRing;
        EXPECT_TRUE(kept(x, y)) << x << ", " << y;
      }
    }
    EXPECT_GT(lettersAndRing, 50);
    const std::optional<PixelF> at = g.projection.forward(middle->latDeg, middle->lonDeg);
    ASSERT_TRUE(at);
    EXPECT_TRUE(kept(static_cast<int>(at->x), static_cast<int>(at->y)));
  }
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
    // A size of its own, so that no other test has drawn this path before.
    const ViewAt v = viewAt(look.kind, 900, 450, 30.0);
    QImage picture(900, 450, QImage::Format_RGB32);
    picture.fill(qRgb(60, 90, 140));
    Canvas canvas(picture);
    DrawEclipse(picture, canvas, f, v.geometry, v.rows.get(), 15.0);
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
