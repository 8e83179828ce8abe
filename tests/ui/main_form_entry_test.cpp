// Typing, leaving the editors, the step labels and the month menu.
#include <QAction>
#include <QMenu>

#include "ui/form_fixture.h"

namespace orbelia {
namespace {

using testing_support::At;
using testing_support::FormTest;
using testing_support::Text;

class EntryTest : public FormTest {};

TEST_F(EntryTest, TheFirstPictureShowsTheLocalClock) {
  open(At(2024, 6, 1, 10, 20, 30, 750), 60);
  EXPECT_TRUE(state().Valid_Date);
  EXPECT_EQ("2024-6-1 11:20:30", editors());
  // The clock's fraction of a second never reaches Cur_Time.
  EXPECT_EQ(At(2024, 6, 1, 11, 20, 30), state().Cur_Time);
  EXPECT_EQ("2024-06-01 11:20:30 (GMT+1.0 Hs)", readout(LocalLabel));
  EXPECT_EQ("2024-06-01 10:20:30", readout(GmtLabel));
  EXPECT_TRUE(form->SunGroup->hasFocus());
  EXPECT_GT(form->paintCount(), 0);
}

TEST_F(EntryTest, EveryShowStartsFromTheClockAgain) {
  open(At(2024, 6, 1, 10, 0, 0));
  QTest::mouseClick(form->YearLabel, Qt::LeftButton);
  form->hide();
  fx.fakeClock.setUtc(At(2030, 2, 3, 4, 5, 6));
  form->show();
  EXPECT_EQ("2030-2-3 4:5:6", editors());
  EXPECT_EQ("2030-02-03 04:05:06", readout(GmtLabel));
  EXPECT_EQ(form->maps().RendBmp, form->PaintBox->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

TEST_F(EntryTest, TypingDigitByDigit) {
  open(At(2031, 7, 9, 14, 45, 17));
  focus(form->YearEdit);
  form->YearEdit->clear();
  EXPECT_FALSE(state().Valid_Date);
  for (const char* prefix : {"2", "0", "2"}) {
    type(form->YearEdit, prefix);
    EXPECT_FALSE(state().Valid_Date) << Text(form->YearEdit);
    EXPECT_EQ("2031-07-09 14:45:17", readout(GmtLabel));
  }
  type(form->YearEdit, "4");
  EXPECT_TRUE(state().Valid_Date);
  EXPECT_EQ(At(2024, 7, 9, 14, 45, 17), state().Cur_Time);
  EXPECT_EQ("2024-07-09 14:45:17", readout(GmtLabel));
  EXPECT_TRUE(fx.errors.empty());
}

TEST_F(EntryTest, ALeadingZeroIsAcceptedAndDropped) {
  open(At(2031, 7, 9, 14, 45, 17));
  focus(form->MonthEdit);
  type(form->MonthEdit, "05");
  EXPECT_EQ("5", Text(form->MonthEdit));
  EXPECT_TRUE(state().Valid_Date);
  EXPECT_EQ(At(2031, 5, 9, 14, 45, 17), state().Cur_Time);
}

TEST_F(EntryTest, OutOfRangeWaitsAndLeavingTakesTheClock) {
  struct Case {
    const char* name;
    DateField field;
    const char* typed;
    const char* shown;      // GMT readout after typing: the last valid entry
    const char* completed;  // after Tab, with the clock at 2031-07-09 14:45:17
  };
  // From 2024-05-01 12:30:00. Typing "13" passes through month 1, "24"
  // through hour 2, "60" through minute 6.
  const Case cases[] = {
      {"month 0", MonthField, "0", "2024-05-01 12:30:00", "2024-7-1 12:30:0"},
      {"month 13", MonthField, "13", "2024-01-01 12:30:00", "2024-7-1 12:30:0"},
      {"hour 24", HourField, "24", "2024-05-01 02:30:00", "2024-5-1 14:30:0"},
      {"minute 60", MinuteField, "60", "2024-05-01 12:06:00", "2024-5-1 12:45:0"},
      {"year 2101", YearField, "2101", "2024-05-01 12:30:00", "2031-5-1 12:30:0"},
      {"minute emptied", MinuteField, "", "2024-05-01 12:30:00", "2024-5-1 12:45:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(At(2024, 5, 1, 12, 30, 0));
    fx.fakeClock.setUtc(At(2031, 7, 9, 14, 45, 17));
    QLineEdit* editor = form->Editors[c.field];
    focus(editor);
    editor->del();
    type(editor, c.typed);
    EXPECT_FALSE(state().Valid_Date);
    EXPECT_EQ(c.shown, readout(GmtLabel));
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_FALSE(editor->hasFocus());
    EXPECT_TRUE(state().Valid_Date);
    EXPECT_EQ(c.completed, editors());
    form->close();
  }
  EXPECT_TRUE(fx.errors.empty());
}

// Only a move to another control of the window completes the entry: not a
// popup menu, not another window taking the focus (a message box does).
TEST_F(EntryTest, APopupOrAnotherWindowLeavesAnEntryHalfTyped) {
  open(At(2024, 5, 1, 12, 30, 0));
  focus(form->YearEdit);
  type(form->YearEdit, "20");
  form->MonthPopup->popup(form->MonthEdit->mapToGlobal(QPoint(5, 5)));
  form->MonthPopup->hide();
  EXPECT_EQ("20", Text(form->YearEdit));
  EXPECT_FALSE(state().Valid_Date);

  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_EQ("20", Text(form->YearEdit));
  EXPECT_FALSE(state().Valid_Date);
  EXPECT_TRUE(fx.errors.empty());
}

TEST_F(EntryTest, ADayTheMonthLacksIsReportedAndTheInstantKept) {
  open(At(2024, 4, 3, 12, 0, 0));
  focus(form->DayEdit);
  type(form->DayEdit, "31");
  ASSERT_EQ(1u, fx.errors.size());
  EXPECT_EQ("'2024/4/31 12:0:0.0' is not a valid date and time", fx.errors[0]);
  EXPECT_EQ(At(2024, 4, 3, 12), state().Cur_Time);
  EXPECT_EQ("2024-04-03 12:00:00", readout(GmtLabel));
  EXPECT_EQ("31", Text(form->DayEdit));

  // Leaving the editor tries again and fails the same way.
  QTest::keyClick(form->DayEdit, Qt::Key_Tab);
  ASSERT_EQ(2u, fx.errors.size());
  EXPECT_EQ(fx.errors[0], fx.errors[1]);
  EXPECT_EQ(At(2024, 4, 3, 12), state().Cur_Time);
}

// The guard put Valid_Date back to true after a failed entry, so the next
// toggle redrew the map as if the editors held a whole instant.
TEST_F(EntryTest, AFailedEntryKeepsValidDateFalseUntilTheNextEntry) {
  struct Case {
    const char* name;
    TDateTime at;
    DateField field;  // typed "31" into the day, or its label clicked
  };
  const Case cases[] = {
      {"a day the month lacks", At(2024, 4, 3, 12), DayField},
      {"a refused year step", At(9999, 12, 3, 12), YearField},
      {"a refused month step", At(9999, 12, 3, 12), MonthField},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.at);
    const TDateTime before = state().Cur_Time;
    if (c.field == DayField) {
      focus(form->DayEdit);
      type(form->DayEdit, "31");
    } else {
      QTest::mouseClick(form->StepLabels[c.field], Qt::LeftButton);
    }
    ASSERT_EQ(1u, fx.errors.size());
    EXPECT_EQ(before, state().Cur_Time);
    EXPECT_FALSE(state().Valid_Date);
    // A toggle does not redraw while the entry is incomplete.
    const int paints = form->paintCount();
    QTest::mouseClick(form->DisplayTimeZoneBt, Qt::LeftButton);
    EXPECT_EQ(paints, form->paintCount());
    EXPECT_FALSE(state().Valid_Date);
    // The next successful entry completes it again.
    QTest::mouseClick(form->NowBt, Qt::LeftButton);
    EXPECT_TRUE(state().Valid_Date);
    fx.errors.clear();
    TearDown();
  }
}

// The label's press moved the focus, the editor's check failed and showed
// its box, and then the step was applied over the refused entry anyway.
TEST_F(EntryTest, AStepLabelAfterARefusedEditorCheckDoesNotStep) {
  open(At(2024, 4, 3, 12, 0, 0));
  focus(form->DayEdit);
  type(form->DayEdit, "31");
  ASSERT_EQ(1u, fx.errors.size());
  QTest::mouseClick(form->DayLabel, Qt::LeftButton);
  ASSERT_EQ(2u, fx.errors.size());
  EXPECT_EQ("'2024/4/31 12:0:0.0' is not a valid date and time", fx.errors[1]);
  EXPECT_EQ(At(2024, 4, 3, 12), state().Cur_Time);
  EXPECT_FALSE(state().Valid_Date);
  EXPECT_EQ("2024-4-31 12:0:0", editors());
  EXPECT_EQ("2024-04-03 12:00:00", readout(GmtLabel));
}

TEST_F(EntryTest, EveryStepLabelWithEveryModifier) {
  struct Press {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    int direction;
  };
  const Press presses[] = {
      {"left", Qt::LeftButton, Qt::NoModifier, 1},         {"right", Qt::RightButton, Qt::NoModifier, -1},
      {"Alt+left", Qt::LeftButton, Qt::AltModifier, -1},   {"Ctrl+left", Qt::LeftButton, Qt::ControlModifier, -1},
      {"Shift+left", Qt::LeftButton, Qt::ShiftModifier, 1}, {"middle", Qt::MiddleButton, Qt::NoModifier, 1},
  };
  // From 2024-03-01 00:00:00, one step forward and one back for each label.
  struct Label {
    DateField field;
    const char* forward;
    const char* back;
  };
  const Label labels[] = {
      {YearField, "2025-3-1 0:0:0", "2023-3-1 0:0:0"},    {MonthField, "2024-4-1 0:0:0", "2024-2-1 0:0:0"},
      {DayField, "2024-3-2 0:0:0", "2024-2-29 0:0:0"},    {HourField, "2024-3-1 1:0:0", "2024-2-29 23:0:0"},
      {MinuteField, "2024-3-1 0:1:0", "2024-2-29 23:59:0"}, {SecondField, "2024-3-1 0:0:1", "2024-2-29 23:59:59"},
  };
  open(At(2024, 3, 1));
  for (const Label& l : labels) {
    for (const Press& p : presses) {
      SCOPED_TRACE(std::string(Text(form->StepLabels[l.field])) + " " + p.name);
      nowAt(At(2024, 3, 1));
      focus(form->SecEdit);  // a step first moves the focus away
      QTest::mousePress(form->StepLabels[l.field], p.button, p.modifiers);
      QTest::mouseRelease(form->StepLabels[l.field], p.button, p.modifiers);
      EXPECT_TRUE(form->SunGroup->hasFocus());
      EXPECT_EQ(p.direction > 0 ? l.forward : l.back, editors());
      EXPECT_TRUE(state().Valid_Date);
    }
  }
  EXPECT_TRUE(fx.errors.empty());
}

TEST_F(EntryTest, StepsClampTheDayAndCarryOverTheYear) {
  struct Case {
    const char* name;
    TDateTime from;
    DateField label;
    Qt::MouseButton button;
    TDateTime to;
  };
  const Case cases[] = {
      {"month from January 31", At(2024, 1, 31, 10), MonthField, Qt::LeftButton, At(2024, 2, 29, 10)},
      {"year from a leap day", At(2024, 2, 29), YearField, Qt::LeftButton, At(2025, 2, 28)},
      {"second into the new year", At(2024, 12, 31, 23, 59, 59), SecondField, Qt::LeftButton, At(2025, 1, 1)},
      {"labels may leave 1900..2100", At(1900, 1, 1), YearField, Qt::RightButton, At(1899, 1, 1)},
  };
  open(At(2024, 1, 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nowAt(c.from);
    QTest::mouseClick(form->StepLabels[c.label], c.button);
    EXPECT_EQ(c.to, state().Cur_Time);
  }
  EXPECT_EQ("1899-1-1 0:0:0", editors());
}

// Mend (f): at the edge of the calendar a step shows the date error once and
// keeps the instant, whatever the field.
TEST_F(EntryTest, StepsStopAtTheEdgeOfTheCalendar) {
  struct Case {
    const char* name;
    TDateTime at;
    DateField label;
    Qt::MouseButton button;
  };
  const Case cases[] = {
      {"second after 9999", At(9999, 12, 31, 23, 59, 59), SecondField, Qt::LeftButton},
      {"minute after 9999", At(9999, 12, 31, 23, 59, 30), MinuteField, Qt::LeftButton},
      {"hour after 9999", At(9999, 12, 31, 23, 0, 0), HourField, Qt::LeftButton},
      {"day after 9999", At(9999, 12, 31, 0, 0, 0), DayField, Qt::LeftButton},
      {"month after 9999", At(9999, 12, 1), MonthField, Qt::LeftButton},
      {"year after 9999", At(9999, 1, 1), YearField, Qt::LeftButton},
      {"day before 1", At(1, 1, 1, 12), DayField, Qt::RightButton},
      {"second before 1", At(1, 1, 1), SecondField, Qt::RightButton},
      {"year before 1", At(1, 6, 1), YearField, Qt::RightButton},
  };
  open(At(2024, 1, 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nowAt(c.at);
    const std::string shown = editors();
    const std::string gmt = readout(GmtLabel);
    fx.errors.clear();
    QTest::mouseClick(form->StepLabels[c.label], c.button);
    ASSERT_EQ(1u, fx.errors.size());
    EXPECT_EQ("Invalid argument to date encode", fx.errors[0]);
    EXPECT_EQ(c.at, state().Cur_Time);
    EXPECT_FALSE(state().Valid_Date);
    EXPECT_EQ(shown, editors());
    EXPECT_EQ(gmt, readout(GmtLabel));
  }
}

// In local mode the edge is where the UTC reading leaves the calendar.
TEST_F(EntryTest, AStepWhoseUtcLeavesTheCalendarIsRefused) {
  open(At(2024, 1, 1), -300);
  fx.fakeClock.setUtc(At(9999, 12, 31, 4, 0, 0));  // 23:00 local, the day before
  QTest::mouseClick(form->NowBt, Qt::LeftButton);
  ASSERT_EQ(At(9999, 12, 30, 23), state().Cur_Time);
  QTest::mouseClick(form->DayLabel, Qt::LeftButton);  // 9999-12-31 23:00 local is 10000-01-01 04:00 UTC
  ASSERT_EQ(1u, fx.errors.size());
  EXPECT_EQ("Invalid argument to date encode", fx.errors[0]);
  EXPECT_EQ(At(9999, 12, 30, 23), state().Cur_Time);
  EXPECT_EQ("9999-12-30 23:0:0", editors());
}

TEST_F(EntryTest, TheMonthMenuWritesTheEditorOnly) {
  open(At(2024, 5, 10, 8));
  // Mend (d): every name spelled right.
  const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                         "July",    "August",   "September", "October", "November", "December"};
  for (int m = 0; m < 12; ++m) EXPECT_EQ(names[m], form->MonthItems[m]->text().toStdString());

  focus(form->DayEdit);
  form->MonthPopup->popup(form->MonthEdit->mapToGlobal(QPoint(5, 5)));
  EXPECT_TRUE(form->MonthItems[4]->isChecked());
  form->MonthPopup->hide();
  form->MonthItems[2]->trigger();
  EXPECT_EQ("3", Text(form->MonthEdit));
  EXPECT_TRUE(form->SunGroup->hasFocus());
  EXPECT_EQ("2024-05-10 08:00:00", readout(GmtLabel));
  EXPECT_EQ(At(2024, 5, 10, 8), state().Cur_Time);

  // It takes effect when an editor is next typed into.
  focus(form->HourEdit);
  type(form->HourEdit, "9");
  EXPECT_EQ("2024-03-10 09:00:00", readout(GmtLabel));
}

TEST_F(EntryTest, AStepBeforeTheNextEntryDiscardsTheMonthChosen) {
  open(At(2024, 5, 10, 8));
  form->MonthItems[0]->trigger();
  EXPECT_EQ("1", Text(form->MonthEdit));
  QTest::mouseClick(form->DayLabel, Qt::LeftButton);
  EXPECT_EQ("2024-5-11 8:0:0", editors());
}

TEST_F(EntryTest, TheMonthMenuChecksNothingForAnOddMonth) {
  open(At(2024, 5, 10, 8));
  for (const char* month : {"13", "", "0"}) {
    SCOPED_TRACE(month);
    form->MonthEdit->setText(QString::fromLatin1(month));
    form->MonthPopup->popup(QPoint(0, 0));
    for (QAction* item : form->MonthItems) EXPECT_FALSE(item->isChecked()) << item->text().toStdString();
    form->MonthPopup->hide();
  }
  form->MonthEdit->setText(QStringLiteral("12"));
  form->MonthPopup->popup(QPoint(0, 0));
  EXPECT_TRUE(form->MonthItems[11]->isChecked());
  form->MonthPopup->hide();
}

}  // namespace
}  // namespace orbelia
