// A request to stop, made before a pass of a picture: the pass leaves the
// picture as it found it, so an unfinished picture costs no more time.
#include "render/cancel.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <memory>

#include "precise/swiss_engine.h"
#include "render/canvas.h"
#include "render/cities_layer.h"
#include "render/eclipse_layer.h"
#include "render/map.h"
#include "render/map_view.h"
#include "render/night.h"
#include "render/view_base.h"
#include "text/number_format.h"

namespace orbelia {
namespace {

constexpr int kW = 400;
constexpr int kH = 200;

MapGeometry GeometryOf(ProjectionKind kind) {
  MapView view;
  view.projection = kind;
  view.centreLatDeg = kind == ProjectionKind::Flat ? 0.0 : 20.0;
  view.centreLonDeg = kind == ProjectionKind::Flat ? 0.0 : -80.0;
  MapGeometry g = MapGeometryOf(kW, kH);
  g.projection = ProjectionAt(view, ViewAnchors{}, g.mapWidth, g.mapHeight);
  return g;
}

QImage Filled(QRgb colour) {
  QImage picture(kW, kH, QImage::Format_RGB32);
  picture.fill(colour);
  return picture;
}

// Clears the request when the test ends, whatever happens.
struct CancelRequest {
  CancelRequest() { RequestRenderCancel(); }
  ~CancelRequest() { render_cancel::requested.store(false, std::memory_order_relaxed); }
};

TEST(RenderCancel, EachPassLeavesThePictureUntouchedOnceAskedToStop) {
  // Night over the flat map at the June solstice noon at Greenwich, and
  // on the globe; the shadow of 2024-04-08 over the Americas.
  const QImage base = Filled(qRgb(200, 180, 120));
  const QImage lights = Filled(qRgb(250, 220, 150));
  const MapGeometry flat = GeometryOf(ProjectionKind::Flat);
  const MapGeometry globe = GeometryOf(ProjectionKind::Globe);
  const std::shared_ptr<const ViewRows> rows = ViewRows::of(ProjectionKind::Globe, globe.mapWidth, globe.mapHeight);
  const precise::EclipseFrame shadow = precise::EclipseFrameAt(precise::JulianDayUt(2024, 4, 8, 18.3));
  ASSERT_EQ(precise::EclipseFrame::Kind::Solar, shadow.kind);
  struct Case {
    const char* name;
    std::function<void(QImage&)> pass;
  };
  const Case cases[] = {
      {"night, flat map",
       [&](QImage& p) {
         NightLayer layer;
         layer.draw(p, NightStyle::Lights, 23.4, 0.0, &lights, &base);
       }},
      {"night, globe",
       [&](QImage& p) {
         NightLayer layer;
         layer.drawView(p, NightStyle::Lights, 23.4, 0.0, &lights, &base, *rows, ViewRotation::of(globe.projection));
       }},
      {"the globe's day map",
       [&](QImage& p) { ViewWorlds(globe.projection, 2, &p, nullptr); }},
      {"eclipse shadow, flat map",
       [&](QImage& p) {
         Canvas canvas(p);
         DrawEclipse(p, canvas, shadow, flat, nullptr, 15.0);
       }},
      {"eclipse shadow, globe",
       [&](QImage& p) {
         Canvas canvas(p);
         DrawEclipse(p, canvas, shadow, globe, rows.get(), 15.0);
       }},
      {"cities",
       [&](QImage& p) {
         Canvas canvas(p);
         CitiesFrame frame;
         frame.geometry = &flat;
         frame.source = &GazetteerCities();
         CitiesLayer layer;
         layer.prepare(canvas, frame, PointFormat());
         layer.draw(canvas, flat);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage before = Filled(qRgb(10, 70, 140));
    QImage drawn = before.copy();
    c.pass(drawn);
    ASSERT_FALSE(drawn == before) << "the pass draws nothing even when let run";
    QImage stopped = before.copy();
    {
      const CancelRequest stop;
      c.pass(stopped);
    }
    EXPECT_TRUE(stopped == before);
  }
}

}  // namespace
}  // namespace orbelia
