#include "ui/time_entry.h"

#include <charconv>

#include "time/convert_error.h"

namespace orbelia {

std::optional<int> ReadField(std::string_view text) {
  // One optional sign, then digits only: "+-5" and "-+5" are not numbers.
  const bool signed_ = !text.empty() && (text.front() == '+' || text.front() == '-');
  const std::string_view digits = text.substr(signed_ ? 1 : 0);
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);  // from_chars takes no '+'
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<FieldValues> TypedEntry(const EditorTexts& texts) {
  FieldValues values{};
  for (int i = 0; i < kDateFieldCount; ++i) {
    const std::optional<int> v = ReadField(texts[i]);
    if (!v || *v < kTypingRanges[i].min || *v > kTypingRanges[i].max) return std::nullopt;
    values[i] = *v;
  }
  return values;
}

FieldValues CompletedEntry(const EditorTexts& texts, const DateTimeFields& fallback) {
  const FieldValues fallbackValues = ValuesOf(fallback);
  FieldValues values{};
  for (int i = 0; i < kDateFieldCount; ++i) {
    const std::optional<int> v = ReadField(texts[i]);
    const bool usable = v && *v >= kTypingRanges[i].min && *v <= kTypingRanges[i].max;
    values[i] = usable ? *v : fallbackValues[i];
  }
  return values;
}

FieldValues ValuesOf(const DateTimeFields& f) { return {f.year, f.month, f.day, f.hour, f.minute, f.second}; }

TDateTime EncodeEntry(const FieldValues& v, const NumberFormat& nf) {
  return EncodeDateTime({v[YearField], v[MonthField], v[DayField], v[HourField], v[MinuteField], v[SecondField], 0},
                        nf);
}

EditorTexts TextsOf(const FieldValues& values) {
  EditorTexts texts;
  for (int i = 0; i < kDateFieldCount; ++i) texts[i] = std::to_string(values[i]);
  return texts;
}

EditorTexts TextsOf(TDateTime t) { return TextsOf(ValuesOf(SplitDateTime(t))); }

int StepDirection(bool rightButtonHeld, bool alt, bool ctrl) { return rightButtonHeld || alt || ctrl ? -1 : 1; }

TDateTime StepInstant(TDateTime t, int tag, int direction) {
  constexpr std::int64_t kMinuteMs = 60'000;
  switch (tag) {
    case 1: return IncMonth(t, 12 * direction);
    case 2: return IncMonth(t, direction);
    case 3: return ShiftMs(t, direction * 24 * 60 * kMinuteMs);
    case 4: return ShiftMs(t, direction * 60 * kMinuteMs);
    case 5: return ShiftMs(t, direction * kMinuteMs);
    case 6: return ShiftMs(t, direction * std::int64_t{1000});
    default: return t;
  }
}

int MonthMenuIndex(std::string_view monthText) {
  const std::optional<int> month = ReadField(monthText);
  if (!month || *month < 1 || *month > 12) return -1;
  return *month - 1;
}

}  // namespace orbelia
