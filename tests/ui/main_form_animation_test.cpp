// The time animation: the button, the speeds, the ticks.
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include "ui/form_fixture.h"

namespace orbelia {
namespace {

using testing_support::At;
using testing_support::FormTest;
using testing_support::Text;

class AnimationTest : public FormTest {
 protected:
  void start() { QTest::mouseClick(form->FastAutoBt, Qt::LeftButton); }
  void speedUp(int times = 1) {
    for (int i = 0; i < times; ++i) QTest::mouseClick(form->UpDown->upButton(), Qt::LeftButton);
  }
  void speedDown() { QTest::mouseClick(form->UpDown->downButton(), Qt::LeftButton); }
  bool editorsEnabled() const {
    for (const QLineEdit* editor : form->Editors) {
      if (!editor->isEnabled()) return false;
    }
    return true;
  }
};

TEST_F(AnimationTest, StartingAndStopping) {
  open(At(2024, 6, 1, 12, 0, 0));
  EXPECT_FALSE(form->FastTimer->isActive());
  EXPECT_EQ(500, form->FastTimer->interval());
  EXPECT_EQ(Qt::PreciseTimer, form->FastTimer->timerType());
  focus(form->MinEdit);
  start();
  EXPECT_TRUE(form->FastAutoBt->isChecked());
  EXPECT_TRUE(form->FastTimer->isActive());
  EXPECT_TRUE(form->SunGroup->hasFocus());
  EXPECT_FALSE(editorsEnabled());
  start();
  EXPECT_FALSE(form->FastAutoBt->isChecked());
  EXPECT_FALSE(form->FastTimer->isActive());
  EXPECT_TRUE(editorsEnabled());
  EXPECT_EQ("2024-6-1 12:0:0", editors());
}

TEST_F(AnimationTest, RealTimeAddsTheElapsedTicksWithTheirMilliseconds) {
  open(At(2024, 6, 1, 12, 0, 0));
  fx.fakeClock.setTick(1000);
  start();
  EXPECT_EQ(1000u, form->refTick());
  fx.fakeClock.setTick(1500);
  tick();
  fx.fakeClock.setTick(2150);
  tick();
  EXPECT_EQ("2024-6-1 12:0:1", editors());
  EXPECT_EQ(At(2024, 6, 1, 12, 0, 1, 150), state().Cur_Time);
  EXPECT_EQ(2150u, form->refTick());
  EXPECT_TRUE(state().Valid_Date);
  EXPECT_EQ("2024-06-01 12:00:01", readout(GmtLabel));
}

TEST_F(AnimationTest, TheTickCounterWraps) {
  open(At(2024, 6, 1, 12, 0, 0));
  fx.fakeClock.setTick(4294967290u);
  start();
  fx.fakeClock.setTick(6);
  tick();
  EXPECT_EQ(At(2024, 6, 1, 12, 0, 0, 12), state().Cur_Time);
}

TEST_F(AnimationTest, FastSpeedsAddFixedSteps) {
  open(At(2024, 6, 1, 12, 0, 0));
  speedUp(3);
  EXPECT_EQ(3, Tag(form->UpDown));
  EXPECT_EQ(90, Tag(form->FastAutoBt));
  EXPECT_EQ(10, form->FastTimer->interval());
  EXPECT_FALSE(form->FastTimer->isActive());  // kept for the next start
  start();
  for (int i = 0; i < 40; ++i) tick();
  EXPECT_EQ(At(2024, 6, 1, 13, 0, 0), state().Cur_Time);
  EXPECT_EQ("2024-6-1 13:0:0", editors());
}

TEST_F(AnimationTest, EachSpeedIndex) {
  struct Case {
    int index;
    int secondsPerTick;
    int intervalMs;
  };
  const Case cases[] = {{1, 10, 10}, {2, 30, 10}, {3, 90, 10}, {4, 240, 10}, {5, 500, 10}, {4, 240, 10},
                        {3, 90, 10}, {2, 30, 10}, {1, 10, 10}, {0, 1, 500}};
  open(At(2024, 6, 1, 12, 0, 0));
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    if (c.index > index) speedUp(); else speedDown();
    index = c.index;
    EXPECT_EQ(c.index, Tag(form->UpDown));
    EXPECT_EQ(c.index, form->UpDown->position());
    EXPECT_EQ(c.secondsPerTick, Tag(form->FastAutoBt));
    EXPECT_EQ(c.intervalMs, form->FastTimer->interval());
  }
}

TEST_F(AnimationTest, ASpeedChangeWhileRunningTakesOverAtOnce) {
  open(At(2024, 6, 1, 12, 0, 0));
  fx.fakeClock.setTick(100);
  start();
  fx.fakeClock.setTick(700);
  speedUp();
  EXPECT_TRUE(form->FastTimer->isActive());
  EXPECT_EQ(10, form->FastTimer->interval());
  EXPECT_EQ(700u, form->refTick());
  tick();
  EXPECT_EQ(At(2024, 6, 1, 12, 0, 10), state().Cur_Time);
  // Back to real time: no jump, the reference was reset at the change.
  fx.fakeClock.setTick(5000);
  speedDown();
  EXPECT_EQ(500, form->FastTimer->interval());
  fx.fakeClock.setTick(5250);
  tick();
  EXPECT_EQ(At(2024, 6, 1, 12, 0, 10, 250), state().Cur_Time);
}

TEST_F(AnimationTest, TheEndsOfTheSpeedRangeChangeNothing) {
  open(At(2024, 6, 1, 12, 0, 0));
  fx.fakeClock.setTick(10);
  speedDown();  // already at 0
  EXPECT_EQ(0, Tag(form->UpDown));
  EXPECT_EQ(0u, form->refTick());
  speedUp(5);
  fx.fakeClock.setTick(20);
  speedUp();  // already at 5
  EXPECT_EQ(5, Tag(form->UpDown));
  EXPECT_EQ(500, Tag(form->FastAutoBt));
  EXPECT_EQ(10u, form->refTick());
}

TEST_F(AnimationTest, StepsAndNowWhileRunningAreContinuedFrom) {
  open(At(2024, 6, 1, 12, 0, 0));
  speedUp();
  start();
  tick();
  QTest::mouseClick(form->HourLabel, Qt::LeftButton);
  tick();
  EXPECT_EQ(At(2024, 6, 1, 13, 0, 20), state().Cur_Time);
  fx.fakeClock.setUtc(At(2030, 1, 1));
  QTest::mouseClick(form->NowBt, Qt::LeftButton);
  tick();
  EXPECT_EQ(At(2030, 1, 1, 0, 0, 10), state().Cur_Time);
  EXPECT_FALSE(editorsEnabled());
}

// A right click on the month editor opens the month menu while time runs:
// the editors are disabled then, and a disabled editor got no context menu.
TEST_F(AnimationTest, TheMonthMenuOpensWhileTheAnimationRuns) {
  open(At(2024, 6, 1, 12, 0, 0));
  start();
  ASSERT_FALSE(form->MonthEdit->isEnabled());
  // What the window sends the editor under a right click.
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), form->MonthEdit->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(form->MonthEdit, &click);
  ASSERT_TRUE(form->MonthPopup->isVisible());
  EXPECT_TRUE(form->MonthItems[5]->isChecked());
  form->MonthPopup->hide();
  form->MonthItems[2]->trigger();
  EXPECT_EQ("3", Text(form->MonthEdit));
  EXPECT_TRUE(fx.errors.empty());
}

// Mend (f): an animation that reaches the end of the calendar stops there,
// with one message.
TEST_F(AnimationTest, AnAnimationStopsAtTheEdgeOfTheCalendar) {
  open(At(2024, 6, 1));
  nowAt(At(9999, 12, 31, 23, 58, 0));
  speedUp(3);
  start();
  tick();
  EXPECT_EQ(At(9999, 12, 31, 23, 59, 30), state().Cur_Time);
  tick();
  ASSERT_EQ(1u, fx.errors.size());
  EXPECT_EQ("Invalid argument to date encode", fx.errors[0]);
  EXPECT_FALSE(form->FastAutoBt->isChecked());
  EXPECT_FALSE(form->FastTimer->isActive());
  EXPECT_TRUE(editorsEnabled());
  EXPECT_EQ(At(9999, 12, 31, 23, 59, 30), state().Cur_Time);
  EXPECT_TRUE(state().Valid_Date);
  EXPECT_EQ("9999-12-31 23:59:30", editors());
}

// The same with the real timer: however many ticks arrive, one message.
TEST_F(AnimationTest, TheRealTimerStopsAtTheEdgeWithOneMessage) {
  open(At(2024, 6, 1));
  nowAt(At(9999, 12, 31, 23, 50, 0));
  speedUp(5);
  start();
  QTRY_VERIFY_WITH_TIMEOUT(!form->FastTimer->isActive(), 10000);
  QTest::qWait(50);
  ASSERT_EQ(1u, fx.errors.size());
  EXPECT_EQ(At(9999, 12, 31, 23, 58, 20), state().Cur_Time);
}

}  // namespace
}  // namespace orbelia
