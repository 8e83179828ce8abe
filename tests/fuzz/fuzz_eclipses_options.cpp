// The eclipses command's --from, --to and --kind, read and checked as the
// command does before it searches, against a clock at one of a few
// instants (the first day of the calendar, today, the last of the eclipses'
// years, one past them). An accepted kind keeps at least one kind and reads
// back; accepted days search a span within the years 1 to 2999 that starts
// on --from and ends after --to; a refusal is one line naming its option.

#include <cmath>
#include <string>

#include "cli/eclipses.h"
#include "cli/instant.h"
#include "cli/sky.h"
#include "fuzz/fuzz_check.h"
#include "platform/fake_clock.h"
#include "precise/eclipses.h"
#include "sky/sky_text.h"
#include "text/angle_text.h"

using namespace orbelia;

namespace {

// Julian day of the ms time line's origin, 0001-01-01 00:00 UT.
constexpr double kJdOfMsOrigin = 1721425.5;

void CheckRefusal(const InputError& e, const char* option) {
  const std::string message = e.what();
  FUZZ_CHECK(message.rfind(option, 0) == 0 && message.find('\n') == std::string::npos);
}

void Kind(std::string_view text) {
  EclipsesOptions options;
  try {
    ParseEclipseKind(text, options);
  } catch (const InputError& e) {
    CheckRefusal(e, "--kind");
    return;
  }
  FUZZ_CHECK(options.solar || options.lunar);
  EclipsesOptions again;
  ParseEclipseKind(options.solar && options.lunar ? "all" : options.solar ? "solar" : "lunar", again);
  FUZZ_CHECK(again.solar == options.solar && again.lunar == options.lunar);
}

// The midnight (UT) that starts a day given as text, a Julian day.
double MidnightJd(const std::string& text) {
  return kJdOfMsOrigin + static_cast<double>(WallMidnightMs(ParseIsoDate(text))) / 86400000.0;
}

void Days(const std::optional<std::string>& from, const std::optional<std::string>& to, const FakeClock& clock) {
  EclipsesOptions options;
  options.from = from;
  options.to = to;
  try {
    CheckEclipsesOptions(options, clock);
  } catch (const InputError& e) {
    const std::string message = e.what();
    FUZZ_CHECK(!message.empty() && message.find('\n') == std::string::npos);
    FUZZ_CHECK(message.rfind("--from", 0) == 0 || message.rfind("--to", 0) == 0);
    return;
  }
  const EclipseSpan span = EclipseSpanOf(options, clock);
  const double endJd = precise::EclipsesEndJd();
  FUZZ_CHECK(span.fromJd >= kJdOfMsOrigin);
  FUZZ_CHECK(span.counted == !to);
  if (from) {
    FUZZ_CHECK(span.fromJd == MidnightJd(*from) && span.fromJd < endJd);
    FUZZ_CHECK(IsoDateText(ParseIsoDate(*from)) == TrimText(*from));
  }
  if (to) {
    FUZZ_CHECK(std::fabs(span.toJd - (MidnightJd(*to) + 1.0)) < 1e-6);
    FUZZ_CHECK(span.toJd > span.fromJd && span.toJd <= endJd);
  }
}

}  // namespace

// A selector byte (the clock's instant, which options are given), then
// --from, --to and --kind one to a line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t selector = input.byte();
  FakeClock clock;
  const std::int64_t nows[4] = {0, MsTimeLineOf({2024, 6, 1, 12, 0, 0, 0}), MsTimeLineOf({2999, 12, 31, 23, 59, 59, 0}),
                                MsTimeLineOf({3000, 1, 1, 0, 0, 0, 0})};
  clock.setUtc(FromMsTimeLine(nows[selector & 3]));
  const std::string_view from = input.line();
  const std::string_view to = input.line();
  const std::string_view kind = input.rest();
  Days((selector & 4) != 0 ? std::optional<std::string>(from) : std::nullopt,
       (selector & 8) != 0 ? std::optional<std::string>(to) : std::nullopt, clock);
  Kind(kind);
  return 0;
}
