#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "observe/observation.h"
#include "platform/clock.h"

namespace orbelia {

// A text on the command line or on standard input that does not read.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An ISO 8601 instant, "2012-11-03T00:00:00" with an optional fraction of
// the second and an optional "Z" or offset ("+05:30", "+0530", "+05").
struct IsoInstant {
  std::int64_t wallMs = 0;    // the reading, on the ms time line
  bool exact = false;         // true when it carries "Z" or an offset
  std::int32_t offsetMin = 0; // minutes east, when exact
};

// Throws InputError with a message that names the text.
IsoInstant ParseIsoInstant(std::string_view text);

// "2012-11-03T00:00:00.000Z".
std::string FormatIsoUtc(TDateTime utc);

// How wall-clock readings are taken.
struct ReadingMode {
  TimeMode mode = TimeMode::Local;
  std::int32_t zoneMin = 0;  // minutes east, for TimeMode::User
};

// The observation state of an instant: an exact instant is read as GMT, a
// bare reading in the given mode. Throws InputError when the instant leaves
// the years 1 to 9999.
ObservationState StateOfInstant(const IsoInstant& instant, const ReadingMode& reading, const Clock& clock);

// The state of a UTC instant (ms on the time line) as read in the given mode.
ObservationState StateOfUtc(std::int64_t utcMs, const ReadingMode& reading, const Clock& clock);

// The state of the current instant in the given mode.
ObservationState StateOfNow(const ReadingMode& reading, const Clock& clock);

// Reads a zone in hours ("5.75", "5,75", "-3.5") as whole minutes east.
// Throws InputError.
std::int32_t ParseZoneHours(std::string_view text);

}  // namespace orbelia
