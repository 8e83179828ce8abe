#include "time/tdatetime.h"

#include <gtest/gtest.h>

#include "time/convert_error.h"

namespace orbelia {
namespace {

DateTimeFields F(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return {y, mo, d, h, mi, s, ms};
}

void ExpectFields(const DateTimeFields& want, const DateTimeFields& got) {
  EXPECT_EQ(want.year, got.year);
  EXPECT_EQ(want.month, got.month);
  EXPECT_EQ(want.day, got.day);
  EXPECT_EQ(want.hour, got.hour);
  EXPECT_EQ(want.minute, got.minute);
  EXPECT_EQ(want.second, got.second);
  EXPECT_EQ(want.millisecond, got.millisecond);
}

// Values of the day-count convention: days since 1899-12-30, and before it the
// fraction's magnitude is the time of day.
TEST(TDateTime, EncodesAndSplitsAroundTheEpoch) {
  struct Case {
    const char* name;
    DateTimeFields fields;
    TDateTime value;
  };
  const Case cases[] = {
      {"epoch", F(1899, 12, 30), 0.0},
      {"epoch noon", F(1899, 12, 30, 12), 0.5},
      {"day before epoch, 06:00", F(1899, 12, 29, 6), -1.25},
      {"two days before epoch", F(1899, 12, 28), -2.0},
      {"J2000 noon", F(2000, 1, 1, 12), 36526.5},
      {"first day of the calendar", F(1, 1, 1), -693593.0},
      {"last day of the calendar", F(9999, 12, 31), 2958465.0},
      {"leap day 2000", F(2000, 2, 29), 36585.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(c.value, EncodeDateTime(c.fields, PointFormat()));
    ExpectFields(c.fields, SplitDateTime(c.value));
  }
}

TEST(TDateTime, MillisecondTimeLineIsExactBeforeTheEpoch) {
  // One millisecond before the epoch is the last millisecond of 1899-12-29.
  ExpectFields(F(1899, 12, 29, 23, 59, 59, 999), SplitDateTime(ShiftMs(0.0, -1)));
  // 1899-12-29 06:00 plus 18 hours is the epoch itself.
  EXPECT_EQ(0.0, ShiftMs(-1.25, 18 * 3'600'000));
  // A day step is exactly 24 hours, across the epoch and far before it.
  ExpectFields(F(1899, 12, 31, 6, 30, 15, 250),
               SplitDateTime(ShiftMs(EncodeDateTime(F(1899, 12, 29, 6, 30, 15, 250), PointFormat()),
                                     2 * kMsPerDay)));
  ExpectFields(F(1, 1, 2, 0, 0, 0, 1), SplitDateTime(ShiftMs(EncodeDateTime(F(1, 1, 1), PointFormat()),
                                                             kMsPerDay + 1)));
  // A million one-second steps land exactly a million seconds later.
  TDateTime t = EncodeDateTime(F(1850, 6, 1), PointFormat());
  for (int i = 0; i < 1'000'000; ++i) t = ShiftMs(t, 1000);
  ExpectFields(F(1850, 6, 12, 13, 46, 40), SplitDateTime(t));
}

TEST(TDateTime, ShiftOutsideTheCalendarFails) {
  const TDateTime first = EncodeDateTime(F(1, 1, 1), PointFormat());
  const TDateTime last = EncodeDateTime(F(9999, 12, 31, 23, 59, 59, 999), PointFormat());
  EXPECT_THROW(ShiftMs(first, -1), ConvertError);
  EXPECT_THROW(ShiftMs(last, 1), ConvertError);
  try {
    ShiftMs(last, 1);
  } catch (const ConvertError& e) {
    EXPECT_STREQ("Invalid argument to date encode", e.what());
  }
}

TEST(TDateTime, InvalidFieldsNameThemselvesWithTheLocaleSeparators) {
  struct Case {
    const char* name;
    DateTimeFields fields;
    NumberFormat nf;
    const char* message;
  };
  const Case cases[] = {
      {"31 April", F(2024, 4, 31, 12), PointFormat(), "'2024/4/31 12:0:0.0' is not a valid date and time"},
      {"29 February, common year", F(2023, 2, 29), PointFormat(),
       "'2023/2/29 0:0:0.0' is not a valid date and time"},
      {"comma locale", F(2023, 2, 30, 7, 5, 3), CommaFormat(), "'2023.2.30 7:5:3,0' is not a valid date and time"},
      {"year 0", F(0, 1, 1), PointFormat(), "'0/1/1 0:0:0.0' is not a valid date and time"},
      {"year 10000", F(10000, 1, 1), PointFormat(), "'10000/1/1 0:0:0.0' is not a valid date and time"},
      {"hour 24", F(2024, 1, 1, 24), PointFormat(), "'2024/1/1 24:0:0.0' is not a valid date and time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      EncodeDateTime(c.fields, c.nf);
      ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
      EXPECT_STREQ(c.message, e.what());
    }
  }
}

TEST(TDateTime, MonthStepsClampTheDayAndKeepTheTime) {
  struct Case {
    const char* name;
    DateTimeFields from;
    int months;
    DateTimeFields to;
  };
  const Case cases[] = {
      {"31 January to leap February", F(2024, 1, 31, 10), 1, F(2024, 2, 29, 10)},
      {"31 January to common February", F(2023, 1, 31, 10), 1, F(2023, 2, 28, 10)},
      {"leap day plus a year", F(2024, 2, 29), 12, F(2025, 2, 28)},
      {"31 March back to February", F(2024, 3, 31, 23, 59, 59), -1, F(2024, 2, 29, 23, 59, 59)},
      {"December to January", F(2024, 12, 15, 8), 1, F(2025, 1, 15, 8)},
      {"January back to December", F(2024, 1, 15, 8), -1, F(2023, 12, 15, 8)},
      {"milliseconds kept", F(2024, 5, 31, 1, 2, 3, 250), 1, F(2024, 6, 30, 1, 2, 3, 250)},
      {"before the epoch", F(1850, 1, 31, 6), 1, F(1850, 2, 28, 6)},
      {"1900 is not a leap year", F(1899, 2, 28), 12, F(1900, 2, 28)},
      {"last month of the calendar", F(9998, 12, 31), 12, F(9999, 12, 31)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFields(c.to, SplitDateTime(IncMonth(EncodeDateTime(c.from, PointFormat()), c.months)));
  }
}

TEST(TDateTime, MonthStepsOutsideTheCalendarFail) {
  EXPECT_THROW(IncMonth(EncodeDateTime(F(9999, 12, 1), PointFormat()), 1), ConvertError);
  EXPECT_THROW(IncMonth(EncodeDateTime(F(1, 1, 31), PointFormat()), -1), ConvertError);
  EXPECT_THROW(IncMonth(EncodeDateTime(F(9999, 2, 1), PointFormat()), 12), ConvertError);
}

TEST(TDateTime, PatternsRoundToTheMillisecondThenCut) {
  struct Case {
    const char* name;
    DateTimeFields fields;
    double extraMs;
    const char* dateTime;
    const char* timeOfDay;
  };
  const Case cases[] = {
      {"fraction cut", F(2024, 3, 5, 14, 7, 9, 999), 0, "2024-03-05 14:07:09", "14:07:09"},
      {"rounds up to the next day", F(2024, 3, 5, 23, 59, 59, 999), 0.6, "2024-03-06 00:00:00", "00:00:00"},
      {"stays below the next second", F(2024, 3, 5, 23, 59, 59, 999), 0.4, "2024-03-05 23:59:59", "23:59:59"},
      {"before the epoch", F(1899, 12, 29, 6), 0, "1899-12-29 06:00:00", "06:00:00"},
      {"year 1", F(1, 1, 1, 0, 0, 1), 0, "0001-01-01 00:00:01", "00:00:01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDateTime t = EncodeDateTime(c.fields, PointFormat());
    t += (t >= 0 ? 1 : -1) * c.extraMs / static_cast<double>(kMsPerDay);
    EXPECT_EQ(c.dateTime, FormatDateTimeText(t, PointFormat()));
    std::string time;
    AppendTimeOfDayText(time, t, PointFormat());
    EXPECT_EQ(c.timeOfDay, time);
  }
}

TEST(TDateTime, TimeSeparatorFollowsTheLocale) {
  NumberFormat nf = PointFormat();
  nf.timeSeparator = ".";
  EXPECT_EQ("2024-06-01 12.34.56", FormatDateTimeText(EncodeDateTime(F(2024, 6, 1, 12, 34, 56), nf), nf));
}

}  // namespace
}  // namespace orbelia
