#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "time/tdatetime.h"

namespace orbelia {

// The six date/time editors, in tab order.
enum DateField : int { YearField, MonthField, DayField, HourField, MinuteField, SecondField, kDateFieldCount };

using EditorTexts = std::array<std::string, kDateFieldCount>;
using FieldValues = std::array<int, kDateFieldCount>;

struct FieldRange {
  int min;
  int max;
};
// What an editor accepts while typing: years 1900..2100, months 1..12,
// days 1..31 (not checked against the month), hours 0..23, minutes and
// seconds 0..59.
inline constexpr std::array<FieldRange, kDateFieldCount> kTypingRanges = {
    {{1900, 2100}, {1, 12}, {1, 31}, {0, 23}, {0, 59}, {0, 59}}};

// An editor's text as a number: nothing when it is empty, holds anything
// but decimal digits after an optional sign, or leaves the 32-bit range.
std::optional<int> ReadField(std::string_view text);

// The entry while typing: the six values when every editor reads and lies
// in its range, otherwise nothing.
std::optional<FieldValues> TypedEntry(const EditorTexts& texts);

// The entry on leaving an editor: each field that is empty, unreadable or
// out of range takes the fallback's value.
FieldValues CompletedEntry(const EditorTexts& texts, const DateTimeFields& fallback);

FieldValues ValuesOf(const DateTimeFields& fields);
// Encodes six values with 0 milliseconds; throws ConvertError for a day the
// month does not have.
TDateTime EncodeEntry(const FieldValues& values, const NumberFormat& nf);
// The editors' texts for an instant (milliseconds dropped).
EditorTexts TextsOf(TDateTime t);
EditorTexts TextsOf(const FieldValues& values);

// The direction of a step-label press: -1 when the right button is held or
// Alt or Ctrl is pressed, otherwise +1.
int StepDirection(bool rightButtonHeld, bool alt, bool ctrl);

// One label step. tag 1 year, 2 month (the day clamped to the month's
// length), 3 day, 4 hour, 5 minute, 6 second (exact on the millisecond time
// line); any other tag leaves t. Throws ConvertError "Invalid argument to
// date encode" when the result leaves the years 1 to 9999.
TDateTime StepInstant(TDateTime t, int tag, int direction);

// The month menu's checked item for the month editor's text: 0..11, or -1
// when none is checked (empty, unreadable, 0 or above 12).
int MonthMenuIndex(std::string_view monthText);

// The twelve month items, tags 1 to 12.
inline constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

}  // namespace orbelia
