// The places load on a thread of their own, held back here until the test
// lets them come: a program of its own, so that no other test has loaded
// them first.
#include <QLabel>
#include <QTest>

#include <future>
#include <memory>

#include "ui/form_fixture.h"
#include "ui/places_loading.h"

namespace orbelia {
namespace {

using testing_support::At;
using testing_support::Confirm;
using testing_support::ScriptedSideEffects;
using testing_support::Text;

// The first pointer over the map waited for the gazetteer to load on
// the window's thread. Until the places are there, the status line and the
// card show the point without a name, a typed name is asked for again, and
// the names fill in when the places come.
TEST(PlacesLoading, TheWindowShowsThePointUntilTheNamesCome) {
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  static const Gazetteer kPlaces("Testville\t\tXX\tTestland\tEurope/Berlin\t52.5\t13.4\t1000\n");
  StartLoadingPlaces([released]() -> const Gazetteer& {
    released.wait();
    return kPlaces;
  });

  ScriptedSideEffects fx;
  fx.fakeClock.setUtc(At(2024, 6, 21, 12));
  auto form = std::make_unique<TMainForm>(fx, PointFormat());
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  // 52.5 N 13.4 E on the flat map of 1000 x 500.
  form->PaintBoxMouseMove(Qt::NoButton, QPointF(537.2, 104.2));
  ASSERT_TRUE(form->PointStatus->isVisible());
  const std::string before = Text(form->PointStatus);
  EXPECT_NE(std::string::npos, before.find("52.5")) << before;
  EXPECT_EQ(std::string::npos, before.find("Testville")) << before;
  EXPECT_EQ(std::string::npos, before.find("Berlin")) << before;
  form->ShowPointCard({52.5, 13.4});
  EXPECT_EQ("Nearest place: looking it up...", Text(form->CardForm->PlaceLabel));
  EXPECT_NE(std::string::npos, form->CardForm->DayGroup->title().toStdString().find("(UTC+00:00)"));

  fx.inputAnswers.push_back(Confirm("Testville"));
  form->GoToPlaceBt->trigger();
  ASSERT_EQ(1u, fx.errors.size());
  EXPECT_EQ("The places are still loading: try the name again in a moment.", fx.errors[0]);
  fx.inputAnswers.push_back(Confirm("10,20"));
  form->GoToPlaceBt->trigger();
  EXPECT_EQ(1u, fx.errors.size());
  EXPECT_NEAR(10, form->state().UserPos.Lat, 1e-4);
  EXPECT_FALSE(form->placesShown());

  release.set_value();
  ASSERT_TRUE(QTest::qWaitFor([&form] { return form->placesShown(); }, 60000));
  EXPECT_EQ(&kPlaces, LoadedPlaces());
  const std::string after = Text(form->PointStatus);
  EXPECT_NE(std::string::npos, after.find("Testville")) << after;
  EXPECT_EQ(0u, Text(form->CardForm->PlaceLabel).find("Nearest place: Testville, Testland (")) << Text(form->CardForm->PlaceLabel);
  // The day there, now in the place's zone.
  EXPECT_NE(std::string::npos, form->CardForm->DayGroup->title().toStdString().find("2024-06-21 (UTC+02:00)"));
  form->CardForm->close();
  form->close();
}

}  // namespace
}  // namespace orbelia
