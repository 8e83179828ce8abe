// "Eclipses...": the map menu's item, its tool window's list and pages, a
// chosen eclipse shown on the map, and the engine's years' ends in the
// window's paths.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTreeWidget>

#include <cmath>
#include <string>
#include <vector>

#include "ui/form_fixture.h"

namespace orbelia {
namespace {

using testing_support::At;
using testing_support::FormTest;

class EclipseWindowTest : public FormTest {
 protected:
  EclipseWindow* openEclipses() {
    form->EclipseBt->trigger();
    EclipseWindow* window = form->EclipseForm;
    if (window != nullptr) waitForList(window);
    return window;
  }
  static void waitForList(EclipseWindow* window) {
    ASSERT_TRUE(QTest::qWaitFor([window] { return !window->searching(); }, 60000));
  }
  // Each row's day and kind: "2026-08-12 solar".
  static std::vector<std::string> rows(const EclipseWindow& window) {
    std::vector<std::string> out;
    for (int i = 0; i < window.List->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = window.List->topLevelItem(i);
      out.push_back((row->text(0).left(10) + QLatin1Char(' ') + row->text(1)).toStdString());
    }
    return out;
  }
  // The row of the total solar eclipse of 2026-08-12, or -1.
  static int spainRow(const EclipseWindow& window) {
    const std::vector<std::string> days = rows(window);
    for (std::size_t i = 0; i < days.size(); ++i) {
      if (days[i] == "2026-08-12 solar") return static_cast<int>(i);
    }
    return -1;
  }
  static std::string note(const EclipseWindow& window) {
    return window.NoteLabel->isHidden() ? std::string() : window.NoteLabel->text().toStdString();
  }
};

// The eclipses from 2024-03-25 to 2030-06-15 (UT dates of greatest
// eclipse), from NASA's Five Millennium Canons of solar and lunar eclipses.
const std::vector<std::string> kBeforeAugust2026 = {
    "2024-03-25 lunar", "2024-04-08 solar", "2024-09-18 lunar", "2024-10-02 solar", "2025-03-14 lunar",
    "2025-03-29 solar", "2025-09-07 lunar", "2025-09-21 solar", "2026-02-17 solar", "2026-03-03 lunar"};
const std::vector<std::string> kFromAugust2026 = {
    "2026-08-12 solar", "2026-08-28 lunar", "2027-02-06 solar", "2027-02-20 lunar", "2027-07-18 lunar",
    "2027-08-02 solar", "2027-08-17 lunar", "2028-01-12 lunar", "2028-01-26 solar", "2028-07-06 lunar"};
const std::vector<std::string> kAfterThose = {
    "2028-07-22 solar", "2028-12-31 lunar", "2029-01-14 solar", "2029-06-12 solar", "2029-06-26 lunar",
    "2029-07-11 solar", "2029-12-05 solar", "2029-12-20 lunar", "2030-06-01 solar", "2030-06-15 lunar"};

// Listed from the instant on; Enter on a row shows its greatest eclipse, in
// the window's own zone (UTC+2 here), with the shadow on.
TEST_F(EclipseWindowTest, ListsTheComingEclipsesAndShowsTheChosenOne) {
  open(At(2026, 8, 1), 120);
  EXPECT_EQ("Eclipses...", form->EclipseBt->text().toStdString());
  EclipseWindow* window = openEclipses();
  ASSERT_NE(nullptr, window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Qt::Tool, window->windowType());
  EXPECT_EQ(kFromAugust2026, rows(*window));
  EXPECT_EQ("", note(*window));
  EXPECT_EQ(2026, window->YearBox->value());
  EXPECT_FALSE(form->EclipseShadowBt->isChecked());

  window->List->setCurrentItem(window->List->topLevelItem(0));
  QTest::keyClick(window->List, Qt::Key_Return);

  const precise::UtDate greatest = precise::UtDateOf(window->eclipses().front().greatestJd);
  const long s = std::lround(greatest.hours * 3600.0) + 2 * 3600;
  EXPECT_EQ("2026-8-12 " + std::to_string(s / 3600) + ":" + std::to_string(s / 60 % 60) + ":" +
                std::to_string(s % 60),
            editors());
  EXPECT_TRUE(form->EclipseShadowBt->isChecked());
  EXPECT_EQ(kFromAugust2026, rows(*window));
  EXPECT_TRUE(fx.errors.empty());
}

// A double click on a row moved the map to its day, and the list was then
// found again from that day: the chosen row jumped to the top.
TEST_F(EclipseWindowTest, DoubleClickChoosesARowWithoutRefillingTheList) {
  open(At(2026, 8, 1));
  clickRadio(form->TimeGmtRadio);
  EclipseWindow* window = openEclipses();
  ASSERT_EQ(kFromAugust2026, rows(*window));
  const int searches = window->searches();
  QTreeWidgetItem* item = window->List->topLevelItem(5);  // 2027-08-02
  const QRect box = window->List->visualItemRect(item);
  QTest::mouseClick(window->List->viewport(), Qt::LeftButton, {}, box.center());
  QTest::mouseDClick(window->List->viewport(), Qt::LeftButton, {}, box.center());
  EXPECT_EQ("2027-8-2", editors().substr(0, 8));
  EXPECT_TRUE(form->EclipseShadowBt->isChecked());
  // An hour on, animated or stepped: still the same list.
  QTest::mouseClick(form->HourLabel, Qt::LeftButton);
  EXPECT_FALSE(window->searching());
  EXPECT_EQ(searches, window->searches());
  EXPECT_EQ(kFromAugust2026, rows(*window));
  EXPECT_EQ(item, window->List->currentItem());
  // Past the last row's day, the list follows the map again.
  QTest::mouseClick(form->YearLabel, Qt::LeftButton);
  waitForList(window);
  EXPECT_EQ(searches + 1, window->searches());
  EXPECT_EQ("2028-12-31 lunar", rows(*window).front());
}

// With the position marked, the rows tell what is seen there, and a chosen
// row shows the maximum there. Madrid sees the 2026-08-12 eclipse low in the
// west, its maximum after the greatest eclipse's instant.
TEST_F(EclipseWindowTest, WithAPositionTheRowsAndTheInstantAreLocal) {
  open(At(2026, 8, 1));
  clickRadio(form->TimeGmtRadio);
  form->ShowUserPosition({40.4168, -3.7038});
  EclipseWindow* window = openEclipses();
  const int row = spainRow(*window);
  ASSERT_LE(0, row);
  const QTreeWidgetItem* item = window->List->topLevelItem(row);
  EXPECT_EQ("visible", item->text(4).toStdString());
  // Just outside the path of totality: never shown as a fully covered Sun.
  EXPECT_EQ("99.9 %", item->text(7).toStdString());
  const precise::LocalSolar there =
      precise::SolarAt(window->eclipses()[static_cast<std::size_t>(row)], {40.4168, -3.7038, 0.0});
  ASSERT_FALSE(std::isnan(there.contactsJd[2]));

  emit window->List->itemActivated(window->List->topLevelItem(row), 0);
  const precise::UtDate max = precise::UtDateOf(there.contactsJd[2]);
  const long s = std::lround(max.hours * 3600.0);
  EXPECT_EQ("2026-8-12 " + std::to_string(s / 3600) + ":" + std::to_string(s / 60 % 60) + ":" +
                std::to_string(s % 60),
            editors());
  EXPECT_TRUE(form->EclipseShadowBt->isChecked());

  // Another position: the same rows, seen from there.
  form->ShowUserPosition({-33.87, 151.21});
  waitForList(window);
  EXPECT_EQ(kFromAugust2026, rows(*window));
  EXPECT_EQ("not visible", window->List->topLevelItem(row)->text(4).toStdString());
}

// "Earlier" and "Later" page by ten, with neither a gap nor a row twice;
// the year box lists from a year's start, and at the calendar's first year
// there is nothing earlier.
TEST_F(EclipseWindowTest, EarlierLaterAndTheYearBoxPageThroughTheEclipses) {
  open(At(2026, 8, 1));
  EclipseWindow* window = openEclipses();
  ASSERT_EQ(kFromAugust2026, rows(*window));
  QTest::mouseClick(window->LaterBt, Qt::LeftButton);
  waitForList(window);
  EXPECT_EQ(kAfterThose, rows(*window));
  EXPECT_EQ(2028, window->YearBox->value());
  QTest::mouseClick(window->EarlierBt, Qt::LeftButton);
  waitForList(window);
  EXPECT_EQ(kFromAugust2026, rows(*window));
  QTest::mouseClick(window->EarlierBt, Qt::LeftButton);
  waitForList(window);
  EXPECT_EQ(kBeforeAugust2026, rows(*window));
  EXPECT_TRUE(fx.errors.empty());

  window->YearBox->setValue(2029);
  waitForList(window);
  const std::vector<std::string> from2029 = rows(*window);
  ASSERT_EQ(10u, from2029.size());
  EXPECT_EQ(std::vector<std::string>(kAfterThose.begin() + 2, kAfterThose.end()),
            std::vector<std::string>(from2029.begin(), from2029.begin() + 8));
  EXPECT_TRUE(window->EarlierBt->isEnabled());

  window->YearBox->setValue(1);
  waitForList(window);
  ASSERT_EQ(10u, rows(*window).size());
  EXPECT_EQ("0001-", rows(*window).front().substr(0, 5));
  EXPECT_FALSE(window->EarlierBt->isEnabled());
  EXPECT_TRUE(window->LaterBt->isEnabled());
}

// The search runs on a thread of its own: the window says it is searching
// and answers at once; of two searches asked in a row, only the second
// one's page is shown.
TEST_F(EclipseWindowTest, TheSearchRunsOffTheWindowsThreadAndAStalePageIsDropped) {
  open(At(2026, 8, 1));
  EclipseWindow* window = openEclipses();
  QSignalSpy shown(window, &EclipseWindow::pageShown);
  const int searches = window->searches();
  window->showYear(2100);
  EXPECT_TRUE(window->searching());
  EXPECT_EQ("Searching...", note(*window));
  EXPECT_EQ(kFromAugust2026, rows(*window));  // the last page stays until the next comes
  window->showYear(2200);
  waitForList(window);
  EXPECT_EQ(1, shown.count());
  EXPECT_EQ(searches + 2, window->searches());
  EXPECT_EQ("2200-", rows(*window).front().substr(0, 5));
  EXPECT_EQ(2200, window->YearBox->value());
  EXPECT_EQ("", note(*window));
}

// Past the year 3002 every refresh with "Eclipse Shadow" on showed an error
// box, and the Eclipses window showed the library's raw text in a box and
// stopped at six rows. In the engine's first and last years and past them,
// the map, the card, the sky window and the Eclipses window now work with
// no box: the list holds what can be found and says in one line why there
// is no more, and the map says once why its shadow is missing.
TEST_F(EclipseWindowTest, TheEnginesYearsEndWithANoteNotABox) {
  struct Case {
    const char* name;
    TDateTime utc;
    std::size_t rows;  // 0: any number from 1 to 10
    const char* note;
    bool shadow;       // the engine can place the shadow then
  };
  const Case cases[] = {
      {"the calendar's first year", At(1, 1, 1, 12), 10, "", true},
      {"the engine's last year", At(2999, 1, 1, 12), 0, "Eclipses are found up to the end of 2999.", true},
      {"past it", At(3003, 6, 1, 12), 0, "No eclipses to list: they are found up to the end of 2999.", false},
      {"the calendar's last year", At(9999, 12, 31, 12), 0, "No eclipses to list: they are found up to the end of 2999.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fx.errors.clear();
    open(c.utc);
    clickRadio(form->TimeGmtRadio);
    form->ShowUserPosition({40.4168, -3.7038});
    form->SetEclipseShadow(true);
    form->ShowPointCard({40.4168, -3.7038});
    form->SkyBt->trigger();
    for (int i = 0; i < 3; ++i) QTest::mouseClick(form->HourLabel, Qt::LeftButton);
    EclipseWindow* window = openEclipses();
    ASSERT_NE(nullptr, window);
    const std::vector<std::string> listed = rows(*window);
    if (c.rows > 0) {
      EXPECT_EQ(c.rows, listed.size());
    } else if (c.rows == 0 && c.shadow) {
      EXPECT_LE(1u, listed.size());
      EXPECT_GE(10u, listed.size());
    } else {
      EXPECT_TRUE(listed.empty());
    }
    for (const std::string& day : listed) {
      if (c.rows == 0 && c.shadow) {
        EXPECT_EQ("2999-", day.substr(0, 5));
      }
    }
    for (int i = 0; i < window->List->topLevelItemCount(); ++i) {
      EXPECT_NE("unknown", window->List->topLevelItem(i)->text(4).toStdString()) << i;
    }
    EXPECT_EQ(c.note, note(*window));

    // One note over the map for the missing shadow, however many refreshes.
    int shadowNotes = 0;
    for (const std::string& said : form->notes()) {
      if (said.rfind("No eclipse shadow: ", 0) == 0) ++shadowNotes;
      EXPECT_EQ(std::string::npos, said.find('\n'));
    }
    EXPECT_EQ(c.shadow ? 0 : 1, shadowNotes);
    // All four years lie outside the data files' years, so where the shadow
    // can be placed the note says the less exact model answered.
    EXPECT_FALSE(form->EngineNote->isHidden());
    EXPECT_TRUE(fx.errors.empty()) << fx.errors.front();

    if (!c.shadow) {
      // The last ten eclipses that can be found.
      QTest::mouseClick(window->EarlierBt, Qt::LeftButton);
      waitForList(window);
      ASSERT_EQ(10u, rows(*window).size());
      EXPECT_EQ("2999-", rows(*window).back().substr(0, 5));
      EXPECT_FALSE(window->LaterBt->isEnabled());
      // The note goes when its time is up, and is not said again.
      form->NoteTimerTimer();
      QTest::mouseClick(form->HourLabel, Qt::LeftButton);
      EXPECT_TRUE(form->EngineNote->isHidden());
    }
    form->close();
    form.reset();
  }
}

}  // namespace
}  // namespace orbelia
