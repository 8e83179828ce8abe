// "Sun and Moon at Your Position...": the map menu's item, its one tool
// window, and how the window follows the main window's instant.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>

#include <functional>
#include <vector>

#include "ui/form_fixture.h"

namespace orbelia {
namespace {

using testing_support::At;
using testing_support::Confirm;
using testing_support::FormTest;
using testing_support::InputBoxAnswer;
using testing_support::Text;

class SkyWindowTest : public FormTest {
 protected:
  // Berlin, through the toolbar button and its two boxes.
  void showBerlin() {
    fx.inputAnswers = {Confirm("52.52"), Confirm("13.405")};
    QTest::mouseClick(form->DisplayUserCoordBt, Qt::LeftButton);
  }
  SkyWindow* openSky() {
    form->SkyBt->trigger();
    return form->SkyForm;
  }
  // Rows of the tool window by their order: 0 Sunrise ... ; now: 0 Sun altitude, 1 Sun azimuth.
  std::string day(std::size_t row) const { return Text(form->SkyForm->DayValues.at(row)); }
  std::string now(std::size_t row) const { return Text(form->SkyForm->NowValues.at(row)); }
};

// The item is greyed until a position is shown, and then says why.
TEST_F(SkyWindowTest, TheItemIsEnabledWhileThePositionIsShown) {
  open(At(2024, 6, 21, 12));
  const QList<QAction*> items = form->MapPopup->actions();
  ASSERT_FALSE(items.isEmpty());
  // At the end with the eclipses' item, behind their own separator.
  ASSERT_LE(3, items.size());
  EXPECT_EQ(form->SkyBt, items[items.size() - 2]);
  EXPECT_EQ(form->EclipseBt, items.last());
  EXPECT_TRUE(items[items.size() - 3]->isSeparator());
  EXPECT_EQ("Sun and Moon at Your Position...", form->SkyBt->text().toStdString());

  struct Step {
    const char* name;
    std::vector<InputBoxAnswer> answers;
    bool enabled;
  };
  const Step steps[] = {
      {"at start", {}, false},
      {"position shown", {Confirm("52.52"), Confirm("13.405")}, true},
      {"position hidden", {}, false},
      {"position boxes cancelled", {Confirm("52.52"), testing_support::Cancel()}, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (std::string(s.name) != "at start") {
      fx.inputAnswers.assign(s.answers.begin(), s.answers.end());
      QTest::mouseClick(form->DisplayUserCoordBt, Qt::LeftButton);
    }
    EXPECT_EQ(s.enabled, form->SkyBt->isEnabled());
    // Greyed, it says why in the tooltip the menu shows.
    EXPECT_EQ(!s.enabled, form->SkyBt->toolTip().contains(QStringLiteral("mark it with the cross button")));
  }
  // Hovering over the greyed item shows the tooltip.
  QMenu* menu = form->MapPopup;
  menu->popup(QPoint(0, 0));
  const QPoint at = menu->actionGeometry(form->SkyBt).center();
  QHelpEvent hover(QEvent::ToolTip, at, menu->mapToGlobal(at));
  QCoreApplication::sendEvent(menu, &hover);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(form->SkyBt->toolTip().toStdString(), QToolTip::text().toStdString());
  QToolTip::hideText();
  menu->hide();
}

TEST_F(SkyWindowTest, OneNonModalToolWindowInTheWindowsFont) {
  open(At(2024, 6, 21, 12));
  showBerlin();
  SkyWindow* sky = openSky();
  ASSERT_NE(nullptr, sky);
  EXPECT_TRUE(sky->isVisible());
  EXPECT_FALSE(sky->isModal());
  EXPECT_EQ(Qt::Tool, sky->windowType());
  EXPECT_EQ("Sun and Moon at Your Position", sky->windowTitle().toStdString());
  EXPECT_EQ(form->font(), sky->font());
  // The main window still takes input.
  QTest::mouseClick(form->HourLabel, Qt::LeftButton);
  EXPECT_EQ("2024-6-21 13:0:0", editors());

  // Closed by its close box, opened again: the same window.
  sky->close();
  EXPECT_FALSE(sky->isVisible());
  EXPECT_EQ(sky, openSky());
  EXPECT_TRUE(sky->isVisible());
}

TEST_F(SkyWindowTest, FollowsEveryStepAndRecomputesTheDayOnlyWhenItChanges) {
  open(At(2024, 6, 21, 11, 8, 17));
  clickRadio(form->TimeGmtRadio);
  showBerlin();
  SkyWindow* sky = openSky();
  // The Sun's transit over Berlin: 60.92 degrees due south (astropy).
  EXPECT_EQ("60.92\xC2\xB0", now(0));
  EXPECT_NEAR(180, std::stod(now(1)), 0.05);
  EXPECT_EQ("2024-06-21 (UTC+00:00)", sky->DayGroup->title().toStdString());
  const std::string sunrise = day(0);
  EXPECT_EQ("02:43:", sunrise.substr(0, 6));  // astropy: 02:43:12 UTC
  const int computed = sky->dayComputations();

  struct Step {
    const char* name;
    std::function<void()> act;
    bool newDay;
    const char* title;
  };
  const Step steps[] = {
      {"an hour on", [this] { QTest::mouseClick(form->HourLabel, Qt::LeftButton); }, false, "2024-06-21 (UTC+00:00)"},
      {"an animation tick, a minute of real time",
       [this] {
         fx.fakeClock.advanceTick(60'000);
         tick();
       },
       false, "2024-06-21 (UTC+00:00)"},
      {"a day on", [this] { QTest::mouseClick(form->DayLabel, Qt::LeftButton); }, true, "2024-06-22 (UTC+00:00)"},
      {"a day back", [this] { QTest::mouseClick(form->DayLabel, Qt::RightButton); }, true, "2024-06-21 (UTC+00:00)"},
      {"another place",
       [this] {
         QTest::mouseClick(form->DisplayUserCoordBt, Qt::LeftButton);  // hidden
         fx.inputAnswers = {Confirm("48.85"), Confirm("2.35")};
         QTest::mouseClick(form->DisplayUserCoordBt, Qt::LeftButton);
       },
       true, "2024-06-21 (UTC+00:00)"},
  };
  int expected = computed;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const std::string before = now(0) + now(1) + Text(sky->NowTimeLabel);
    s.act();
    EXPECT_NE(before, now(0) + now(1) + Text(sky->NowTimeLabel));
    if (s.newDay) ++expected;
    EXPECT_EQ(expected, sky->dayComputations());
    EXPECT_EQ(s.title, sky->DayGroup->title().toStdString());
  }

  // A closed window is not fed.
  sky->close();
  QTest::mouseClick(form->DayLabel, Qt::LeftButton);
  EXPECT_EQ(expected, sky->dayComputations());
}

// The place's own time: the zone of the town nearest the position, summer
// time included, whatever the main window's mode; unchecked, that mode again.
TEST_F(SkyWindowTest, PlaceTimeIsTheNearestTownsZone) {
  open(At(2024, 6, 21, 12));  // a computer on UTC
  showBerlin();
  SkyWindow* sky = openSky();
  const std::string sunriseUtc = day(0);
  EXPECT_EQ(0u, sunriseUtc.find("02:4")) << sunriseUtc;
  sky->PlaceTimeBox->setChecked(true);
  EXPECT_EQ("2024-06-21 (UTC+02:00)", sky->DayGroup->title().toStdString());
  EXPECT_EQ(0u, day(0).find("04:4")) << day(0);
  EXPECT_EQ(0u, Text(sky->NowTimeLabel).find("2024-06-21 14:00")) << Text(sky->NowTimeLabel);
  EXPECT_NE(std::string::npos, sky->PlaceTimeBox->text().toStdString().find("Europe/Berlin (nearest town: Berlin)"));
  sky->PlaceTimeBox->setChecked(false);
  EXPECT_EQ(sunriseUtc, day(0));
  EXPECT_EQ("2024-06-21 (UTC+00:00)", sky->DayGroup->title().toStdString());
}

}  // namespace
}  // namespace orbelia
