// The map as a question: the status line under the pointer, a click's
// card with the path from the user's position, "Set as Your Position",
// "Go to Place..." and the Cities.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <swephexp.h>

#include <cstdlib>
#include <mutex>

#include "places/gazetteer.h"
#include "precise/swiss_engine.h"
#include "ui/form_fixture.h"
#include "ui/go_to_place.h"
#include "ui/places_loading.h"

namespace orbelia {
namespace {

using testing_support::At;
using testing_support::Confirm;
using testing_support::Cancel;
using testing_support::FormTest;
using testing_support::Text;

// The flat map's pixel of a point, as the window shows the default view.
QPointF FlatPixel(double latDeg, double lonDeg) { return {(lonDeg + 180) / 360 * 1000, (90 - latDeg) / 180 * 500}; }

// The Swiss Ephemeris's own fraction of the Sun's disc covered at a place
// (swe_sol_eclipse_how), percent, and whether the eclipse is total there.
double LibraryCoveredPercent(double jdUt, double latDeg, double lonDeg, bool& total) {
  precise::OpenEphemeris();
  const std::lock_guard<std::mutex> lock(precise::SwissLock());
  double geo[3] = {lonDeg, latDeg, 0.0};
  double attr[20] = {};
  char err[AS_MAXCH] = {};
  const int flags = swe_sol_eclipse_how(jdUt, precise::EphemerisFlag(), geo, attr, err);
  total = flags > 0 && (flags & SE_ECL_TOTAL) != 0;
  return flags > 0 ? attr[2] * 100.0 : 0.0;
}

// The percentage in "... Sun 62.4 % covered ...", or -1.
double CoveredPercent(const std::string& text) {
  const std::size_t covered = text.find(" % covered");
  if (covered == std::string::npos) return -1;
  const std::size_t number = text.rfind("Sun ", covered);
  return number == std::string::npos ? -1 : std::strtod(text.c_str() + number + 4, nullptr);
}

class PointTest : public FormTest {
 protected:
  void pointAt(QPointF at) { form->PaintBoxMouseMove(Qt::NoButton, at); }
  std::string status() const { return Text(form->PointStatus); }
  QImage picture() const { return form->maps().RendBmp.copy(); }
  // The click's timer runs out with no second click.
  void clickWaitsOut() {
    ASSERT_TRUE(form->ClickTimer->isActive());
    form->ClickTimer->stop();
    QMetaObject::invokeMethod(form->ClickTimer, "timeout", Qt::DirectConnection);
  }
};

// Over the Earth the line names the point, its locator and light, the Sun
// and the Moon, and the nearest place's clock; off it, and once the pointer
// leaves, it hides. It stands at the edge away from the pointer, and clear
// of the phase panel.
TEST_F(PointTest, StatusLineFollowsThePointer) {
  open(At(2024, 6, 21, 12));
  EXPECT_FALSE(form->PointStatus->isVisible());
  pointAt(FlatPixel(52.52, 13.405));
  ASSERT_TRUE(form->PointStatus->isVisible());
  for (const char* part : {"52.5", "JO62", "day", "Sun alt", "Moon alt", "Berlin 14:"}) {
    EXPECT_NE(std::string::npos, status().find(part)) << part << " in " << status();
  }
  EXPECT_GT(form->PointStatus->y(), 250);
  // Beside the phase panel in the bottom-left corner, not over it.
  EXPECT_GE(form->PointStatus->x(), 147);
  const std::string before = status();
  QTest::mouseClick(form->HourLabel, Qt::LeftButton);  // the time moves on, the pointer stays
  EXPECT_NE(before, status());
  EXPECT_NE(std::string::npos, status().find("Berlin 15:")) << status();

  pointAt(FlatPixel(-80, 0));
  EXPECT_TRUE(form->PointStatus->isVisible());
  EXPECT_EQ(0, form->PointStatus->y());
  EXPECT_EQ(0, form->PointStatus->x());

  form->ShowMapView({ProjectionKind::Globe, ViewCentre::Point, 0, 0});
  pointAt({3, 3});  // the globe's corner is space
  EXPECT_FALSE(form->PointStatus->isVisible());
  pointAt({500, 250});
  EXPECT_TRUE(form->PointStatus->isVisible());
  form->PaintBoxLeave();
  EXPECT_FALSE(form->PointStatus->isVisible());
}

// A click opens the card once the double-click interval has passed; a
// double click only centres, a drag only turns.
TEST_F(PointTest, OnlyAPlainClickOpensTheCard) {
  open(At(2024, 6, 21, 12));
  const QPoint berlin = FlatPixel(52.52, 13.405).toPoint();
  QTest::mouseDClick(form->PaintBox, Qt::LeftButton, {}, berlin);
  EXPECT_FALSE(form->ClickTimer->isActive());
  EXPECT_EQ(nullptr, form->CardForm);
  EXPECT_NEAR(52.52, form->mapView().centreLatDeg, 0.5);

  form->ShowMapView({});
  QTest::mousePress(form->PaintBox, Qt::LeftButton, {}, berlin);
  QTest::mouseMove(form->PaintBox, berlin + QPoint(40, 0));
  QTest::mouseRelease(form->PaintBox, Qt::LeftButton, {}, berlin + QPoint(40, 0));
  EXPECT_FALSE(form->ClickTimer->isActive());

  form->ShowMapView({});
  QTest::mouseClick(form->PaintBox, Qt::LeftButton, {}, berlin);
  EXPECT_EQ(nullptr, form->CardForm);
  clickWaitsOut();
  ASSERT_NE(nullptr, form->CardForm);
  EXPECT_TRUE(form->CardForm->isVisible());
  EXPECT_NEAR(52.52, form->CardForm->shown().point.latDeg, 0.5);
  EXPECT_NE(std::string::npos, Text(form->CardForm->PlaceLabel).find("Berlin, Germany")) << Text(form->CardForm->PlaceLabel);
  EXPECT_NE(std::string::npos, Text(form->CardForm->PlaceLabel).find("(UTC+02:00)"));
  // Today's events there, on the zone's summer clock.
  EXPECT_NE(std::string::npos, form->CardForm->DayGroup->title().toStdString().find("2024-06-21 (UTC+02:00)"));
  EXPECT_TRUE(form->isVisible());
}

// While the card is open, the path from the user's position to its point is
// on the map, with the distance both ways round; it goes with the card.
TEST_F(PointTest, CardDrawsThePathFromYourPosition) {
  open(At(2024, 6, 21, 12));
  form->ShowPointCard({35.68, 139.69});
  EXPECT_TRUE(Text(form->CardForm->PathValues[0]).empty());  // no position marked: no path
  form->CardForm->close();

  form->ShowUserPosition({52.52f, 13.405f});
  const QImage without = picture();
  form->ShowPointCard({35.68, 139.69});
  EXPECT_NE(without, picture());
  const std::string shortPath = Text(form->CardForm->PathValues[0]);
  EXPECT_EQ(0u, shortPath.find("89")) << shortPath;  // Berlin to Tokyo: some 8 900 km
  EXPECT_NE(std::string::npos, shortPath.find("km"));
  EXPECT_NE(std::string::npos, Text(form->CardForm->PathValues[1]).find("km"));
  form->CardForm->close();
  EXPECT_EQ(without, picture());

  // More than one way to the antipode is as short: no one bearing to give.
  form->ShowUserPosition({10.0f, 20.0f});
  form->ShowPointCard({-10, -160});
  EXPECT_NE(std::string::npos, Text(form->CardForm->PathValues[0]).find("antipode"));
}

// Escape did nothing in the card: it closes the card, and its path with it,
// wherever its focus is; the sky's window too.
TEST_F(PointTest, EscapeClosesTheCard) {
  open(At(2024, 6, 21, 12));
  form->ShowUserPosition({52.52f, 13.405f});
  const QImage without = picture();
  form->ShowPointCard({35.68, 139.69});
  ASSERT_TRUE(form->CardForm->isVisible());
  QTest::keyClick(form->CardForm->SetPositionBt, Qt::Key_Escape);
  EXPECT_FALSE(form->CardForm->isVisible());
  EXPECT_EQ(without, picture());
  EXPECT_NEAR(52.52, state().UserPos.Lat, 1e-4) << "the button under the focus was not pressed";

  form->SkyBt->trigger();
  ASSERT_TRUE(form->SkyForm->isVisible());
  QTest::keyClick(form->SkyForm, Qt::Key_Escape);
  EXPECT_FALSE(form->SkyForm->isVisible());
}

// The card's button and the map menu's item mark the point as the user's.
TEST_F(PointTest, SetAsYourPosition) {
  open(At(2024, 6, 21, 12));
  form->ShowPointCard({-33.87, 151.21});
  QTest::mouseClick(form->CardForm->SetPositionBt, Qt::LeftButton);
  EXPECT_NEAR(-33.87, state().UserPos.Lat, 1e-4);
  EXPECT_NEAR(151.21, state().UserPos.Lon, 1e-4);
  EXPECT_TRUE(form->DisplayUserCoordBt->isChecked());
  EXPECT_TRUE(form->SkyBt->isEnabled());

  pointAt(FlatPixel(40.7128, -74.006));
  ASSERT_TRUE(form->PointStatus->isVisible());
  emit form->PaintBox->customContextMenuRequested(FlatPixel(40.7128, -74.006).toPoint());
  EXPECT_TRUE(form->SetPositionBt->isEnabled());
  EXPECT_FALSE(form->PointStatus->isVisible());  // not left standing under the menu
  form->SetPositionBt->trigger();
  form->MapPopup->close();
  EXPECT_NEAR(40.7, state().UserPos.Lat, 0.5);
  EXPECT_NEAR(-74.0, state().UserPos.Lon, 0.5);

  form->ShowMapView({ProjectionKind::Globe, ViewCentre::Point, 0, 0});
  emit form->PaintBox->customContextMenuRequested(QPoint(3, 3));
  EXPECT_FALSE(form->SetPositionBt->isEnabled());
  form->MapPopup->close();
}

// A typed name, accents and case forgiven; an unknown or ambiguous name
// is one message and leaves the position as it was.
TEST_F(PointTest, GoToPlaceTakesAName) {
  open(At(2024, 6, 21, 12));
  struct Case {
    const char* name;
    testing_support::InputBoxAnswer answer;
    double latDeg;  // expected; NaN: unchanged
    bool error;
  };
  const double unchanged = std::nan("");
  const Case cases[] = {
      {"accents and case forgiven", Confirm("tromso"), 69.65, false},
      {"coordinates", Confirm("-41.29,174.78"), -41.29, false},
      {"unknown", Confirm("Xyzzy Qwerty"), unchanged, true},
      {"ambiguous", Confirm("Springfield"), unchanged, true},
      {"cancelled", Cancel(), unchanged, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float before = state().UserPos.Lat;
    fx.errors.clear();
    fx.inputAnswers.push_back(c.answer);
    form->GoToPlaceBt->trigger();
    if (std::isnan(c.latDeg)) {
      EXPECT_EQ(before, state().UserPos.Lat);
    } else {
      EXPECT_NEAR(c.latDeg, state().UserPos.Lat, 0.05);
      EXPECT_TRUE(form->DisplayUserCoordBt->isChecked());
    }
    EXPECT_EQ(c.error ? 1u : 0u, fx.errors.size());
  }
}

// "Go to Place..." marked a place that the globe could show from the far
// side: the globe and the azimuthal map turn to it, the place in the middle
// of the picture; the flat map and the oval show the whole Earth as they
// are, and a view that follows your position follows it there.
TEST_F(PointTest, GoToPlaceTurnsTheViewToIt) {
  open(At(2024, 6, 21, 12));
  struct Case {
    const char* name;
    MapView before;
    const char* typed;
    MapView after;
  };
  // Wellington, the far side of the Earth from 0,0; Tromsø by name, at
  // GeoNames' 69.6489 N 18.9551 E.
  const Case cases[] = {
      {"the globe", {ProjectionKind::Globe, ViewCentre::Point, 0, 0}, "-41.29,174.78",
       {ProjectionKind::Globe, ViewCentre::Point, -41.29, 174.78}},
      {"the globe, following the Sun", {ProjectionKind::Globe, ViewCentre::Sun, 0, 0}, "tromso",
       {ProjectionKind::Globe, ViewCentre::Point, 69.6489, 18.9551}},
      {"the azimuthal map", {ProjectionKind::Azimuthal, ViewCentre::Point, 10, 20}, "-41.29,174.78",
       {ProjectionKind::Azimuthal, ViewCentre::Point, -41.29, 174.78}},
      {"the globe, following your position", {ProjectionKind::Globe, ViewCentre::User, 0, 0}, "-41.29,174.78",
       {ProjectionKind::Globe, ViewCentre::User, 0, 0}},
      {"the flat map", {ProjectionKind::Flat, ViewCentre::Point, 0, 30}, "-41.29,174.78",
       {ProjectionKind::Flat, ViewCentre::Point, 0, 30}},
      {"the oval", {ProjectionKind::Mollweide, ViewCentre::Point, 0, 0}, "tromso",
       {ProjectionKind::Mollweide, ViewCentre::Point, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->ShowUserPosition({0.0f, 0.0f});
    form->ShowMapView(c.before);
    fx.inputAnswers.push_back(Confirm(c.typed));
    form->GoToPlaceBt->trigger();
    const MapView view = form->mapView();
    EXPECT_EQ(c.after.projection, view.projection);
    EXPECT_EQ(c.after.centre, view.centre);
    EXPECT_NEAR(c.after.centreLatDeg, view.centreLatDeg, 1e-4);
    EXPECT_NEAR(c.after.centreLonDeg, view.centreLonDeg, 1e-4);
    // The place in sight: in the middle of the globe and the disc.
    const ViewAnchors anchors{0, 0, 0, 0, state().UserPos.Lat, state().UserPos.Lon};
    const std::optional<PixelF> pixel =
        ProjectionAt(view, anchors, 1000, 500).forward(state().UserPos.Lat, state().UserPos.Lon);
    ASSERT_TRUE(pixel);
    if (view.projection == ProjectionKind::Globe || view.projection == ProjectionKind::Azimuthal) {
      EXPECT_NEAR(500, pixel->x, 1);
      EXPECT_NEAR(250, pixel->y, 1);
    }
  }
}

// The box offers the gazetteer's matches as the user types; taking one
// takes that very place, even where the name is shared.
TEST(GoToPlaceDialog, SuggestsAndTakesAPlace) {
  StartLoadingPlaces();
  ASSERT_TRUE(QTest::qWaitFor([] { return LoadedPlaces() != nullptr; }, 60000));
  GoToPlaceDialog box;
  box.suggest(QStringLiteral("springf"));
  const QStringList offered = box.suggestions();
  ASSERT_GE(offered.size(), 3);
  EXPECT_TRUE(offered[0].startsWith(QStringLiteral("Springfield, "))) << offered[0].toStdString();
  box.NameEdit->setText(offered[0]);
  const std::optional<std::size_t> first = box.chosen();
  box.NameEdit->setText(offered[1]);
  const std::optional<std::size_t> second = box.chosen();
  ASSERT_TRUE(first && second);
  EXPECT_EQ("Springfield", Gazetteer::Shared().at(*second).name);
  EXPECT_GE(Gazetteer::Shared().at(*first).population, Gazetteer::Shared().at(*second).population);
  box.NameEdit->setText(QStringLiteral("Springfield"));
  EXPECT_FALSE(box.chosen());
  box.suggest(QStringLiteral("TROMS"));
  ASSERT_FALSE(box.suggestions().isEmpty());
  EXPECT_TRUE(box.suggestions()[0].startsWith(QString::fromUtf8("Troms\xC3\xB8, "))) << box.suggestions()[0].toStdString();
  EXPECT_TRUE(box.suggestions()[0].contains(QStringLiteral("Norway (NO)")));
}

// While "Eclipse Shadow" draws a solar eclipse, the status line and the
// card give the fraction of the Sun covered at the point, as the library
// gives it there: a partial eclipse cut to the tenth below, 100 % only in
// the umbra. Without the shadow they say nothing of it.
TEST_F(PointTest, StatusLineAndCardGiveTheSunCoveredDuringASolarEclipse) {
  open(At(2024, 4, 8, 18, 18));
  const double jdUt = 2460409.2625;  // 2024-04-08 18:18 UT
  struct Case {
    const char* name;
    double latDeg, lonDeg;
  };
  const Case cases[] = {
      {"Dallas, partial", 32.7767, -96.797},
      {"Torreon, in the umbra", 25.54, -103.41},
      {"Mexico City, partial", 19.43, -99.13},
      {"Madrid, outside the penumbra", 40.4168, -3.7038},
  };
  pointAt(FlatPixel(32.7767, -96.797));
  EXPECT_EQ(std::string::npos, status().find("covered")) << status();
  form->ShowPointCard({32.7767, -96.797});
  EXPECT_TRUE(form->CardForm->EclipseLabel->isHidden());

  form->EclipseShadowBt->trigger();
  pointAt(FlatPixel(32.7767, -96.797));
  bool total = false;
  // The pixel's point lies up to a fifth of a degree off: a percent or so here.
  EXPECT_NEAR(LibraryCoveredPercent(jdUt, 32.7767, -96.797, total), CoveredPercent(status()), 2.0) << status();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->ShowPointCard({c.latDeg, c.lonDeg});
    ASSERT_FALSE(form->CardForm->EclipseLabel->isHidden());
    const std::string said = Text(form->CardForm->EclipseLabel);
    const double expected = LibraryCoveredPercent(jdUt, c.latDeg, c.lonDeg, total);
    if (total) {
      EXPECT_EQ("Solar eclipse: Sun 100 % covered (total)", said);
    } else if (expected == 0.0) {
      EXPECT_EQ("Solar eclipse: the Sun is not covered here", said);
    } else {
      EXPECT_NEAR(expected, CoveredPercent(said), 0.6) << said;
      EXPECT_LT(CoveredPercent(said), 100.0);
    }
  }
  form->EclipseShadowBt->trigger();
  EXPECT_TRUE(form->CardForm->EclipseLabel->isHidden());
  pointAt(FlatPixel(32.7767, -96.797));
  EXPECT_EQ(std::string::npos, status().find("covered")) << status();
}

// The Cities item puts the layer on and takes it off again.
TEST_F(PointTest, CitiesItemSwitchesTheLayer) {
  open(At(2024, 6, 21, 12));
  const QImage without = picture();
  form->CitiesBt->trigger();
  EXPECT_TRUE(form->CitiesBt->isChecked());
  EXPECT_NE(without, picture());
  form->CitiesBt->trigger();
  EXPECT_EQ(without, picture());
}

}  // namespace
}  // namespace orbelia
