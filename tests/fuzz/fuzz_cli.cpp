// The command line's readers: instants (a bare reading printed as UTC reads
// back to the same instant), zones, durations, and ephemeris --stdin (one
// JSON line for every input line).

#include <sstream>
#include <string>

#include "cli/ephemeris.h"
#include "cli/instant.h"
#include "cli/render.h"
#include "fuzz/fuzz_check.h"
#include "platform/fake_clock.h"
#include "text/angle_text.h"
#include "time/convert_error.h"

using namespace orbelia;

namespace {

// Enough lines to mix good and bad records, few enough to stay fast.
constexpr int kMaxStdinLines = 8;

void Instant(std::string_view text, const FakeClock& clock) {
  IsoInstant instant;
  try {
    instant = ParseIsoInstant(text);
  } catch (const InputError&) {
    return;
  }
  FUZZ_CHECK(InCalendar(instant.wallMs));
  if (!instant.exact) {
    const std::string printed = FormatIsoUtc(FromMsTimeLine(instant.wallMs));
    const IsoInstant again = ParseIsoInstant(printed);
    FUZZ_CHECK(again.exact && again.offsetMin == 0 && again.wallMs == instant.wallMs);
  }
  for (const TimeMode mode : {TimeMode::Local, TimeMode::Gmt, TimeMode::User}) {
    try {
      (void)StateOfInstant(instant, {mode, 14 * 60}, clock);
    } catch (const InputError&) {
    }
  }
}

void Zone(std::string_view text) {
  try {
    const std::int32_t minutes = ParseZoneHours(text);
    FUZZ_CHECK(minutes >= -24 * 60 && minutes <= 24 * 60);
  } catch (const InputError&) {
  }
}

void Duration(std::string_view text) {
  try {
    const std::int64_t ms = ParseDuration(text);
    FUZZ_CHECK(ms > 0 && ms <= 3'700'000 * kMsPerDay);
  } catch (const InputError&) {
  }
}

void EphemerisStdin(std::string_view text, bool degreeMinutes, const FakeClock& clock) {
  std::size_t lines = 0;
  std::size_t end = 0;
  while (end < text.size() && lines < kMaxStdinLines) {
    const std::size_t newline = text.find('\n', end);
    end = newline == std::string_view::npos ? text.size() : newline + 1;
    ++lines;
  }
  std::istringstream in{std::string(text.substr(0, end))};
  std::ostringstream out;
  EphemerisOptions options;
  options.readStdin = true;
  options.degreeMinutes = degreeMinutes;
  options.terminator = degreeMinutes;
  (void)RunEphemeris(options, in, out, clock, PointFormat());

  const std::string written = out.str();
  std::size_t records = 0;
  std::size_t start = 0;
  for (std::size_t nl = written.find('\n'); nl != std::string::npos; nl = written.find('\n', start)) {
    FUZZ_CHECK(nl > start && written[start] == '{' && written[nl - 1] == '}');
    ++records;
    start = nl + 1;
  }
  FUZZ_CHECK(start == written.size());
  FUZZ_CHECK(records == lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t selector = input.byte();
  FakeClock clock(-3 * 60);
  clock.addTransition(MsTimeLineOf({2024, 3, 10, 10, 0, 0, 0}), -2 * 60);
  const std::string_view text = input.rest();
  switch (selector % 4) {
    case 0: Instant(TrimText(text), clock); break;
    case 1: Zone(text); break;
    case 2: Duration(text); break;
    default: EphemerisStdin(text, (selector & 0x80) != 0, clock); break;
  }
  return 0;
}
