// Typed date and time entry: the editors' texts read as a plain reader
// reads them, a completed entry round-trips through the editors' texts, and
// steps near both ends of the calendar stay inside it or are refused.

#include <charconv>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "time/convert_error.h"
#include "ui/time_entry.h"

using namespace orbelia;

namespace {

// An optional sign, then decimal digits only, inside the int range.
std::optional<int> ReferenceField(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t edge = input.byte();
  const std::uint8_t offset = input.byte();
  const std::uint8_t step = input.byte();

  EditorTexts texts;
  for (std::string& text : texts) {
    text = input.line();
    FUZZ_CHECK(ReadField(text) == ReferenceField(text));
  }
  FUZZ_CHECK(MonthMenuIndex(texts[MonthField]) >= -1 && MonthMenuIndex(texts[MonthField]) <= 11);

  // The fallback and the stepped instant: within 256 seconds of the first
  // or the last instant of the calendar.
  const std::int64_t first = MsTimeLineOf({1, 1, 1, 0, 0, 0, 0});
  const std::int64_t last = MsTimeLineOf({9999, 12, 31, 23, 59, 59, 999});
  const std::int64_t ms = (edge & 1) != 0 ? last - offset * std::int64_t{1000} : first + offset * std::int64_t{1000};
  const TDateTime t = FromMsTimeLine(ms);

  const FieldValues completed = CompletedEntry(texts, FieldsOfMs(ms));
  try {
    const TDateTime encoded = EncodeEntry(completed, PointFormat());
    FUZZ_CHECK(ValuesOf(SplitDateTime(encoded)) == completed);
  } catch (const ConvertError&) {
    // A day that the month lacks.
  }
  if (const std::optional<FieldValues> typed = TypedEntry(texts)) {
    FUZZ_CHECK(*typed == completed);
    FUZZ_CHECK(TypedEntry(TextsOf(*typed)) == typed);
  }

  const int tag = step % 8;
  const int direction = StepDirection((step & 0x08) != 0, (step & 0x10) != 0, (step & 0x20) != 0);
  try {
    const TDateTime stepped = StepInstant(t, tag, direction);
    FUZZ_CHECK(InCalendar(ToMsTimeLine(stepped)));
    if (tag >= 3 && tag <= 6) FUZZ_CHECK(ToMsTimeLine(StepInstant(stepped, tag, -direction)) == ms);
  } catch (const ConvertError&) {
    FUZZ_CHECK(tag >= 1 && tag <= 6);
  }
  return 0;
}
