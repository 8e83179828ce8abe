#include "time/tdatetime.h"

#include <array>
#include <cmath>

#include "time/convert_error.h"

namespace orbelia {
namespace {

// Days from 0001-01-01 to 1899-12-30, the TDateTime epoch.
constexpr std::int64_t kEpochDay = 693593;
// 10000-01-01 on the millisecond time line: the first instant past the calendar.
constexpr std::int64_t kEndOfCalendarMs = 3652059 * kMsPerDay;

constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days since 0001-01-01 of a proleptic Gregorian date (any year).
// Hinnant, "chrono-Compatible Low-Level Date Algorithms", days_from_civil.
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 719162;  // 719162: 1970-01-01 from 0001-01-01
}

struct CivilDate {
  std::int64_t year;
  int month;
  int day;
};

constexpr CivilDate CivilFromDays(std::int64_t days) {
  const std::int64_t z = days - 719162 + 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {era * 400 + yoe + (m <= 2), m, d};
}

static_assert(DaysFromCivil(1899, 12, 30) == kEpochDay);
static_assert(DaysFromCivil(1, 1, 1) == 0);
static_assert(DaysFromCivil(10000, 1, 1) * kMsPerDay == kEndOfCalendarMs);

void AppendTwoDigits(std::string& out, int v) {
  out.push_back(static_cast<char>('0' + v / 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

void AppendYear(std::string& out, int year) {
  if (year < 0) {
    out.push_back('-');
    year = -year;
  }
  char buf[12];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + year % 10);
    year /= 10;
  } while (year > 0);
  for (int i = n; i < 4; ++i) out.push_back('0');
  while (n > 0) out.push_back(buf[--n]);
}

}  // namespace

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

std::int64_t ToMsTimeLine(TDateTime t) {
  const double day = std::trunc(t);
  const double timeOfDay = std::fabs(t - day);
  return (static_cast<std::int64_t>(day) + kEpochDay) * kMsPerDay +
         static_cast<std::int64_t>(std::rint(timeOfDay * static_cast<double>(kMsPerDay)));
}

TDateTime FromMsTimeLine(std::int64_t ms) {
  const std::int64_t days = FloorDiv(ms, kMsPerDay);
  const std::int64_t rest = ms - days * kMsPerDay;
  const double day = static_cast<double>(days - kEpochDay);
  const double timeOfDay = static_cast<double>(rest) / static_cast<double>(kMsPerDay);
  return day >= 0 ? day + timeOfDay : day - timeOfDay;
}

std::int64_t MsTimeLineOf(const DateTimeFields& f) {
  return DaysFromCivil(f.year, f.month, f.day) * kMsPerDay +
         ((static_cast<std::int64_t>(f.hour) * 60 + f.minute) * 60 + f.second) * 1000 + f.millisecond;
}

DateTimeFields FieldsOfMs(std::int64_t ms) {
  const std::int64_t days = FloorDiv(ms, kMsPerDay);
  std::int64_t rest = ms - days * kMsPerDay;
  const CivilDate date = CivilFromDays(days);
  DateTimeFields f;
  f.year = static_cast<int>(date.year);
  f.month = date.month;
  f.day = date.day;
  f.millisecond = static_cast<int>(rest % 1000);
  rest /= 1000;
  f.second = static_cast<int>(rest % 60);
  rest /= 60;
  f.minute = static_cast<int>(rest % 60);
  f.hour = static_cast<int>(rest / 60);
  return f;
}

bool InCalendar(std::int64_t ms) { return ms >= 0 && ms < kEndOfCalendarMs; }

TDateTime ShiftMs(TDateTime t, std::int64_t deltaMs) {
  const std::int64_t ms = ToMsTimeLine(t) + deltaMs;
  if (!InCalendar(ms)) throw ConvertError(kDateEncodeError);
  return FromMsTimeLine(ms);
}

DateTimeFields SplitDateTime(TDateTime t) { return FieldsOfMs(ToMsTimeLine(t)); }

TDateTime EncodeDateTime(const DateTimeFields& f, const NumberFormat& nf) {
  const bool valid = f.year >= 1 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
                     f.day <= DaysInMonth(f.year, f.month) && f.hour >= 0 && f.hour < 24 &&
                     f.minute >= 0 && f.minute < 60 && f.second >= 0 && f.second < 60 &&
                     f.millisecond >= 0 && f.millisecond < 1000;
  if (!valid) {
    const std::string fields = std::to_string(f.year) + nf.dateSeparator + std::to_string(f.month) +
                               nf.dateSeparator + std::to_string(f.day) + ' ' + std::to_string(f.hour) +
                               nf.timeSeparator + std::to_string(f.minute) + nf.timeSeparator +
                               std::to_string(f.second) + nf.decimalSeparator +
                               std::to_string(f.millisecond);
    throw ConvertError("'" + fields + "' is not a valid date and time");
  }
  return FromMsTimeLine(MsTimeLineOf(f));
}

TDateTime IncMonth(TDateTime t, int months) {
  DateTimeFields f = SplitDateTime(t);
  const std::int64_t monthIndex = static_cast<std::int64_t>(f.year) * 12 + (f.month - 1) + months;
  const std::int64_t year = FloorDiv(monthIndex, 12);
  if (year < 1 || year > 9999) throw ConvertError(kDateEncodeError);
  f.year = static_cast<int>(year);
  f.month = static_cast<int>(monthIndex - year * 12) + 1;
  if (f.day > DaysInMonth(f.year, f.month)) f.day = DaysInMonth(f.year, f.month);
  return FromMsTimeLine(MsTimeLineOf(f));
}

void AppendDateTimeText(std::string& out, TDateTime t, const NumberFormat& nf) {
  const DateTimeFields f = SplitDateTime(t);
  AppendYear(out, f.year);
  out.push_back('-');
  AppendTwoDigits(out, f.month);
  out.push_back('-');
  AppendTwoDigits(out, f.day);
  out.push_back(' ');
  AppendTwoDigits(out, f.hour);
  out += nf.timeSeparator;
  AppendTwoDigits(out, f.minute);
  out += nf.timeSeparator;
  AppendTwoDigits(out, f.second);
}

void AppendTimeOfDayText(std::string& out, TDateTime t, const NumberFormat& nf) {
  const DateTimeFields f = SplitDateTime(t);
  AppendTwoDigits(out, f.hour);
  out += nf.timeSeparator;
  AppendTwoDigits(out, f.minute);
  out += nf.timeSeparator;
  AppendTwoDigits(out, f.second);
}

std::string FormatDateTimeText(TDateTime t, const NumberFormat& nf) {
  std::string out;
  AppendDateTimeText(out, t, nf);
  return out;
}

}  // namespace orbelia
