#include "ui/time_entry.h"

#include <gtest/gtest.h>

#include "time/convert_error.h"

namespace orbelia {
namespace {

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return FromMsTimeLine(MsTimeLineOf({y, mo, d, h, mi, s, ms}));
}

EditorTexts Texts(const char* y, const char* mo, const char* d, const char* h, const char* mi, const char* s) {
  return {y, mo, d, h, mi, s};
}

TEST(ReadField, DigitsWithinTheIntegerRange) {
  EXPECT_EQ(5, ReadField("05"));
  EXPECT_EQ(2147483647, ReadField("2147483647"));
  for (const char* bad : {"", "2147483648", "99999999999", "12a", " 12", "1.5"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ReadField(bad).has_value());
  }
}

// "+-5" read as -5: the '+' was dropped and the rest handed on as it was.
TEST(ReadField, OneSignOnlyPlusMinusFiveIsRefused) {
  EXPECT_EQ(-5, ReadField("-5"));
  EXPECT_EQ(5, ReadField("+5"));
  for (const char* bad : {"+", "-", "++5", "+-5", "-+5", "--5"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ReadField(bad).has_value());
  }
}

// The ranges while typing: 1900..2100, 1..12, 1..31, 0..23, 0..59, 0..59.
TEST(TypedEntry, ValidOnlyWhenEveryFieldReadsAndIsInRange) {
  struct Case {
    const char* name;
    EditorTexts texts;
    bool valid;
  };
  const Case cases[] = {
      {"complete", Texts("2024", "5", "1", "12", "30", "0"), true},
      {"leading zero", Texts("2024", "05", "01", "00", "00", "00"), true},
      {"lowest", Texts("1900", "1", "1", "0", "0", "0"), true},
      {"highest", Texts("2100", "12", "31", "23", "59", "59"), true},
      {"a day the month lacks passes", Texts("2024", "4", "31", "0", "0", "0"), true},
      {"year typed half way", Texts("202", "5", "1", "12", "30", "0"), false},
      {"year 2101", Texts("2101", "5", "1", "12", "30", "0"), false},
      {"year 67436", Texts("67436", "5", "1", "12", "30", "0"), false},
      {"month 0", Texts("2024", "0", "1", "12", "30", "0"), false},
      {"month 13", Texts("2024", "13", "1", "12", "30", "0"), false},
      {"day 32", Texts("2024", "1", "32", "12", "30", "0"), false},
      {"hour 24", Texts("2024", "1", "1", "24", "30", "0"), false},
      {"minute 60", Texts("2024", "1", "1", "12", "60", "0"), false},
      {"second 60", Texts("2024", "1", "1", "12", "0", "60"), false},
      {"empty minute", Texts("2024", "1", "1", "12", "", "0"), false},
      {"beyond 32 bits", Texts("2024", "1", "1", "12", "99999999999", "0"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.valid, TypedEntry(c.texts).has_value());
  }
  EXPECT_EQ((FieldValues{2024, 5, 1, 0, 0, 0}), *TypedEntry(Texts("2024", "05", "01", "00", "00", "00")));
}

TEST(CompletedEntry, EachBadFieldTakesTheClocksValue) {
  const DateTimeFields now{2031, 7, 9, 14, 45, 17, 600};
  struct Case {
    const char* name;
    EditorTexts texts;
    FieldValues expected;
  };
  const Case cases[] = {
      {"all good", Texts("2024", "5", "1", "12", "30", "0"), {2024, 5, 1, 12, 30, 0}},
      {"empty minute", Texts("2024", "5", "1", "12", "", "0"), {2024, 5, 1, 12, 45, 0}},
      {"year 1850", Texts("1850", "5", "1", "12", "30", "0"), {2031, 5, 1, 12, 30, 0}},
      {"month 13 and hour 24", Texts("2024", "13", "1", "24", "30", "0"), {2024, 7, 1, 14, 30, 0}},
      {"everything empty", Texts("", "", "", "", "", ""), {2031, 7, 9, 14, 45, 17}},
      {"day 31 in April stays", Texts("2024", "4", "31", "0", "0", "0"), {2024, 4, 31, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, CompletedEntry(c.texts, now));
  }
}

TEST(EncodeEntry, ADayTheMonthLacksIsAConversionError) {
  EXPECT_EQ(At(2024, 2, 29, 23, 59, 59), EncodeEntry({2024, 2, 29, 23, 59, 59}, PointFormat()));
  struct Case {
    FieldValues values;
    NumberFormat nf;
    const char* message;
  };
  const Case cases[] = {
      {{2024, 4, 31, 12, 0, 0}, PointFormat(), "'2024/4/31 12:0:0.0' is not a valid date and time"},
      {{2023, 2, 29, 0, 0, 0}, PointFormat(), "'2023/2/29 0:0:0.0' is not a valid date and time"},
      {{2024, 2, 30, 8, 5, 9}, CommaFormat(), "'2024.2.30 8:5:9,0' is not a valid date and time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      EncodeEntry(c.values, c.nf);
      ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
      EXPECT_STREQ(c.message, e.what());
    }
  }
}

TEST(TextsOf, PlainIntegersWithoutTheMilliseconds) {
  EXPECT_EQ(Texts("2024", "3", "5", "0", "7", "9"), TextsOf(At(2024, 3, 5, 0, 7, 9, 999)));
  EXPECT_EQ(Texts("1", "1", "1", "0", "0", "0"), TextsOf(At(1, 1, 1)));
}

TEST(StepDirection, RightButtonAltAndCtrlGoBack) {
  EXPECT_EQ(1, StepDirection(false, false, false));
  EXPECT_EQ(-1, StepDirection(true, false, false));
  EXPECT_EQ(-1, StepDirection(false, true, false));
  EXPECT_EQ(-1, StepDirection(false, false, true));
  EXPECT_EQ(-1, StepDirection(true, true, true));
}

TEST(StepInstant, EachTagStepsItsField) {
  struct Case {
    const char* name;
    TDateTime from;
    int tag;
    int direction;
    TDateTime to;
  };
  const Case cases[] = {
      {"day back over a leap day", At(2024, 3, 1), 3, -1, At(2024, 2, 29)},
      {"month to a shorter month clamps", At(2024, 1, 31, 10), 2, 1, At(2024, 2, 29, 10)},
      {"year from a leap day clamps", At(2024, 2, 29), 1, 1, At(2025, 2, 28)},
      {"year back", At(2024, 3, 1, 6), 1, -1, At(2023, 3, 1, 6)},
      {"month back over the year", At(2024, 1, 15), 2, -1, At(2023, 12, 15)},
      {"second over the new year", At(2024, 12, 31, 23, 59, 59), 6, 1, At(2025, 1, 1)},
      {"hour", At(2024, 3, 1), 4, -1, At(2024, 2, 29, 23)},
      {"minute", At(2024, 3, 1, 0, 59), 5, 1, At(2024, 3, 1, 1, 0)},
      {"a day is 24 hours before 1899 too", At(1899, 12, 30, 6), 3, -1, At(1899, 12, 29, 6)},
      {"milliseconds are kept", At(2024, 1, 31, 10, 0, 0, 250), 2, 1, At(2024, 2, 29, 10, 0, 0, 250)},
      {"other tags change nothing", At(2024, 3, 1), 7, 1, At(2024, 3, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.to, StepInstant(c.from, c.tag, c.direction));
  }
}

TEST(StepInstant, StepsPastTheCalendarFailWithTheDateError) {
  struct Case {
    const char* name;
    TDateTime from;
    int tag;
    int direction;
  };
  const Case cases[] = {
      {"year after 9999", At(9999, 6, 1), 1, 1},   {"month after 9999", At(9999, 12, 1), 2, 1},
      {"day after 9999", At(9999, 12, 31, 12), 3, 1}, {"hour after 9999", At(9999, 12, 31, 23, 30), 4, 1},
      {"minute after 9999", At(9999, 12, 31, 23, 59, 30), 5, 1},
      {"second after 9999", At(9999, 12, 31, 23, 59, 59), 6, 1},
      {"year before 1", At(1, 6, 1), 1, -1},       {"month before 1", At(1, 1, 31), 2, -1},
      {"day before 1", At(1, 1, 1, 12), 3, -1},    {"second before 1", At(1, 1, 1), 6, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      StepInstant(c.from, c.tag, c.direction);
      ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
      EXPECT_STREQ("Invalid argument to date encode", e.what());
    }
  }
}

TEST(MonthMenu, TheEditorsMonthIsChecked) {
  EXPECT_EQ(0, MonthMenuIndex("1"));
  EXPECT_EQ(2, MonthMenuIndex("03"));
  EXPECT_EQ(11, MonthMenuIndex("12"));
  for (const char* none : {"", "0", "13", "99999999999"}) {
    SCOPED_TRACE(none);
    EXPECT_EQ(-1, MonthMenuIndex(none));
  }
}

}  // namespace
}  // namespace orbelia
