#pragma once

#include <cstdint>
#include <string>

#include "text/number_format.h"

namespace orbelia {

// Days since 1899-12-30 00:00; the fraction is the time of day. Before the
// epoch the integer part counts back and the fraction's magnitude is the
// time of day (-1.25 is 1899-12-29 06:00).
using TDateTime = double;

inline constexpr std::int64_t kMsPerDay = 86'400'000;

struct DateTimeFields {
  int year = 1;         // 1..9999 inside the calendar
  int month = 1;        // 1..12
  int day = 1;          // 1..31
  int hour = 0;         // 0..23
  int minute = 0;       // 0..59
  int second = 0;       // 0..59
  int millisecond = 0;  // 0..999
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // month 1..12

// The whole-millisecond time line: milliseconds since 0001-01-01 00:00
// (proleptic Gregorian). ToMsTimeLine rounds to the nearest millisecond.
std::int64_t ToMsTimeLine(TDateTime t);
TDateTime FromMsTimeLine(std::int64_t ms);
std::int64_t MsTimeLineOf(const DateTimeFields& f);  // no validation
DateTimeFields FieldsOfMs(std::int64_t ms);

// True when the instant lies in the years 1 to 9999.
bool InCalendar(std::int64_t ms);

// Shifts t by a whole number of milliseconds, exactly. Throws ConvertError
// ("Invalid argument to date encode") when the result leaves years 1..9999.
TDateTime ShiftMs(TDateTime t, std::int64_t deltaMs);

// Splits t, rounded to the millisecond, into its calendar fields.
DateTimeFields SplitDateTime(TDateTime t);

// Encodes the fields. Throws ConvertError "'%s' is not a valid date and time"
// (the fields as plain integers with the locale's separators) when any field
// is out of range or the day does not exist in the month.
TDateTime EncodeDateTime(const DateTimeFields& f, const NumberFormat& nf);

// Adds calendar months, keeping the time of day and clamping the day to the
// target month's length. Throws ConvertError ("Invalid argument to date
// encode") when the result leaves years 1..9999.
TDateTime IncMonth(TDateTime t, int months);

// "yyyy-mm-dd hh:nn:ss" and "hh:nn:ss": rounded to the millisecond, then the
// fraction of the second is cut; ":" is the locale's time separator.
void AppendDateTimeText(std::string& out, TDateTime t, const NumberFormat& nf);
void AppendTimeOfDayText(std::string& out, TDateTime t, const NumberFormat& nf);
std::string FormatDateTimeText(TDateTime t, const NumberFormat& nf);

}  // namespace orbelia
