// The Now button, the time modes and the custom zone, daylight saving and
// the comma locale.
#include "ui/form_fixture.h"

namespace orbelia {
namespace {

using testing_support::At;
using testing_support::Cancel;
using testing_support::Confirm;
using testing_support::ConfirmUnchanged;
using testing_support::FormTest;
using testing_support::Text;

class TimeTest : public FormTest {};

TEST_F(TimeTest, NowInGmtModeFillsTheCurrentUtc) {
  open(At(2023, 12, 31, 23, 30, 15, 400), 60);  // local clock 2024-01-01 00:30:15
  clickRadio(form->TimeGmtRadio);
  QTest::mouseClick(form->NowBt, Qt::LeftButton);
  EXPECT_EQ("2023-12-31 23:30:15", editors());
  EXPECT_EQ("2023-12-31 23:30:15", readout(LocalLabel));
  EXPECT_EQ("2023-12-31 23:30:15", readout(GmtLabel));
}

// Mend (b): in custom-zone mode Now is the current time of that zone.
TEST_F(TimeTest, NowInCustomZoneModeIsTheZonesTime) {
  open(At(2024, 1, 1, 0, 0, 0), 60);
  fx.inputAnswers = {Confirm("5.5")};
  clickRadio(form->TimeUserRadio);
  ASSERT_EQ(330, state().UserTimezone);
  QTest::mouseClick(form->NowBt, Qt::LeftButton);
  EXPECT_EQ("2024-1-1 5:30:0", editors());
  EXPECT_EQ("2024-01-01 05:30:00 (GMT+5.5 Hs)", readout(LocalLabel));
  EXPECT_EQ("2024-01-01 00:00:00", readout(GmtLabel));
}

TEST_F(TimeTest, SwitchingModesKeepsTheDigitsAndRereadsThem) {
  open(At(2024, 6, 1, 11, 0, 0), 60);
  EXPECT_EQ("2024-06-01 12:00:00 (GMT+1.0 Hs)", readout(LocalLabel));
  EXPECT_EQ("2024-06-01 11:00:00", readout(GmtLabel));

  clickRadio(form->TimeGmtRadio);
  EXPECT_EQ("2024-6-1 12:0:0", editors());
  EXPECT_EQ("2024-06-01 12:00:00", readout(LocalLabel));
  EXPECT_EQ("2024-06-01 12:00:00", readout(GmtLabel));
  EXPECT_TRUE(form->SunGroup->hasFocus());

  fx.inputAnswers = {Confirm("-3.5")};
  clickRadio(form->TimeUserRadio);
  EXPECT_EQ(-210, state().UserTimezone);
  EXPECT_EQ("2024-06-01 12:00:00 (GMT-3.5 Hs)", readout(LocalLabel));
  EXPECT_EQ("2024-06-01 15:30:00", readout(GmtLabel));

  clickRadio(form->TimeLocalRadio);
  EXPECT_EQ("2024-06-01 11:00:00", readout(GmtLabel));
  EXPECT_EQ(At(2024, 6, 1, 12), state().Cur_Time);
}

TEST_F(TimeTest, TheCustomZoneBox) {
  struct Case {
    const char* name;
    testing_support::InputBoxAnswer answer;
    std::int32_t zone;
    const char* error;
    const char* local;
  };
  // The zone starts at the computer's +60 minutes.
  const Case cases[] = {
      {"a number", Confirm("5.75"), 345, nullptr, "2024-06-01 12:00:00 (GMT+5.8 Hs)"},
      {"a comma", Confirm("5,75"), 345, nullptr, "2024-06-01 12:00:00 (GMT+5.8 Hs)"},
      {"blanks around", Confirm("  -8 "), -480, nullptr, "2024-06-01 12:00:00 (GMT-8.0 Hs)"},
      {"cancelled: the old zone in force", Cancel(), 60, nullptr, "2024-06-01 12:00:00 (GMT+1.0 Hs)"},
      {"empty: the old zone in force", Confirm(" "), 60, nullptr, "2024-06-01 12:00:00 (GMT+1.0 Hs)"},
      {"not a number", Confirm("five"), 60, "'five' is not a valid floating point value",
       "2024-06-01 12:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(At(2024, 6, 1, 11, 0, 0), 60);
    clickRadio(form->TimeGmtRadio);
    fx.errors.clear();
    fx.inputBoxes.clear();
    fx.inputAnswers = {c.answer};
    clickRadio(form->TimeUserRadio);
    ASSERT_EQ(1u, fx.inputBoxes.size());
    EXPECT_EQ("Custom TimeZone", fx.inputBoxes[0].caption);
    EXPECT_EQ("Enter new TimeZone (\xC2\xB1 hours)", fx.inputBoxes[0].prompt);
    EXPECT_EQ("1.0", fx.inputBoxes[0].prefill);
    EXPECT_EQ(c.zone, state().UserTimezone);
    EXPECT_TRUE(form->TimeUserRadio->isChecked());
    EXPECT_EQ(c.local, readout(LocalLabel));
    if (c.error != nullptr) {
      ASSERT_EQ(1u, fx.errors.size());
      EXPECT_EQ(c.error, fx.errors[0]);
    } else {
      EXPECT_TRUE(fx.errors.empty());
    }
    form->close();
  }
}

TEST_F(TimeTest, ClickingTheCheckedCustomModeAsksNothing) {
  open(At(2024, 6, 1, 11, 0, 0), 60);
  fx.inputAnswers = {Confirm("2")};
  clickRadio(form->TimeUserRadio);
  clickRadio(form->TimeUserRadio);
  EXPECT_EQ(1u, fx.inputBoxes.size());
  EXPECT_EQ(120, state().UserTimezone);
}

// Mend (c): the box offers 5.75 for 345 minutes, so OK keeps 345.
TEST_F(TimeTest, AnUnchangedZoneBoxKeepsTheZone) {
  open(At(2024, 6, 1, 11, 0, 0), 60);
  fx.inputAnswers = {Confirm("5.75"), ConfirmUnchanged()};
  clickRadio(form->TimeUserRadio);
  clickRadio(form->TimeGmtRadio);
  clickRadio(form->TimeUserRadio);
  ASSERT_EQ(2u, fx.inputBoxes.size());
  EXPECT_EQ("5.75", fx.inputBoxes[1].prefill);
  EXPECT_EQ(345, state().UserTimezone);
}

// Mend (a): a local reading is converted with the offset in force at its own
// date. The computer is in a zone of +1 hour that keeps +2 hours in summer
// (2024-03-31 01:00 UTC to 2024-10-27 01:00 UTC), and it is summer now.
TEST_F(TimeTest, LocalModeUsesTheOffsetOfItsOwnDate) {
  fx.fakeClock.addTransition(MsTimeLineOf({2024, 3, 31, 1, 0, 0, 0}), 120);
  fx.fakeClock.addTransition(MsTimeLineOf({2024, 10, 27, 1, 0, 0, 0}), 60);
  open(At(2024, 7, 1, 10, 0, 0), 60);
  EXPECT_EQ("2024-07-01 12:00:00 (GMT+2.0 Hs)", readout(LocalLabel));
  EXPECT_EQ("2024-07-01 10:00:00", readout(GmtLabel));

  struct Case {
    const char* name;
    DateField field;
    const char* typed;
    const char* local;
    const char* gmt;
  };
  const Case cases[] = {
      {"a winter date typed in summer", MonthField, "1", "2024-01-01 12:00:00 (GMT+1.0 Hs)", "2024-01-01 11:00:00"},
      {"the last summer day", MonthField, "10", "2024-10-01 12:00:00 (GMT+2.0 Hs)", "2024-10-01 10:00:00"},
      {"after the change back", DayField, "28", "2024-10-28 12:00:00 (GMT+1.0 Hs)", "2024-10-28 11:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    focus(form->Editors[c.field]);
    type(form->Editors[c.field], c.typed);
    EXPECT_EQ(c.local, readout(LocalLabel));
    EXPECT_EQ(c.gmt, readout(GmtLabel));
  }
  // A step over the change keeps the wall-clock reading; its UTC moves by
  // the change.
  QTest::mouseClick(form->DayLabel, Qt::RightButton);
  QTest::mouseClick(form->DayLabel, Qt::RightButton);
  EXPECT_EQ("2024-10-26 12:00:00 (GMT+2.0 Hs)", readout(LocalLabel));
  EXPECT_EQ("2024-10-26 10:00:00", readout(GmtLabel));
}

TEST_F(TimeTest, TheCommaLocale) {
  open(At(2012, 11, 3, 0, 0, 0), 60, CommaFormat());
  EXPECT_EQ("2012-11-03 01:00:00 (GMT+1,0 Hs)", readout(LocalLabel));
  EXPECT_EQ("2456234,500000", readout(JdLabel));
  EXPECT_EQ("16,4270 min", readout(SunEotLabel));
  for (int r = GstLabel; r < kReadoutCount; ++r) {
    SCOPED_TRACE(kReadoutNames[r]);
    EXPECT_EQ(std::string::npos, readout(static_cast<Readout>(r)).find('.'));
  }
  fx.inputAnswers = {Confirm("5.75"), ConfirmUnchanged()};
  clickRadio(form->TimeUserRadio);
  EXPECT_EQ("1,0", fx.inputBoxes[0].prefill);
  EXPECT_EQ(345, state().UserTimezone);
  clickRadio(form->TimeLocalRadio);
  clickRadio(form->TimeUserRadio);
  EXPECT_EQ("5,75", fx.inputBoxes[1].prefill);
  EXPECT_EQ(345, state().UserTimezone);
}

}  // namespace
}  // namespace orbelia
