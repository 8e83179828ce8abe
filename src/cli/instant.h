#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "astro/coord.h"
#include "observe/observation.h"
#include "platform/clock.h"
#include "text/input_error.h"

namespace orbelia {

// An instant as people type it: ISO 8601, "2012-11-03T00:00:00" with an
// optional fraction of the second and an optional "Z" or offset ("+05:30",
// "+0530", "+05"); the seconds or the whole time of day may be left out
// (midnight), a blank may stand for the T, blanks around it are ignored;
// or "now".
struct IsoInstant {
  std::int64_t wallMs = 0;      // the reading, on the ms time line
  bool exact = false;           // true when it carries "Z" or an offset
  bool explicitOffset = false;  // an offset such as +05:30, not "Z"
  std::int32_t offsetMin = 0;   // minutes east, when exact
  bool now = false;             // "now": the other fields are unused
};

// Throws InputError with a message that names the text.
IsoInstant ParseIsoInstant(std::string_view text);

// "2012-11-03T00:00:00.000Z".
std::string FormatIsoUtc(TDateTime utc);

// How wall-clock readings are taken.
struct ReadingMode {
  TimeMode mode = TimeMode::Local;
  std::int32_t zoneMin = 0;  // minutes east, for TimeMode::User
  bool given = false;        // the user chose the mode (--mode or --zone)
};

// The observation state of an instant. A bare reading is taken in the given
// mode. An exact instant is shown in the given mode as well; when the user
// chose none and the instant carries an offset, in a custom zone of that
// offset. "now" is the current instant. Throws InputError when the instant,
// or its reading in the mode, leaves the years 1 to 9999.
ObservationState StateOfInstant(const IsoInstant& instant, const ReadingMode& reading, const Clock& clock);

// The state of a UTC instant (ms on the time line) as read in the given mode.
ObservationState StateOfUtc(std::int64_t utcMs, const ReadingMode& reading, const Clock& clock);

// The state of the current instant in the given mode.
ObservationState StateOfNow(const ReadingMode& reading, const Clock& clock);

// A place as --user takes it: "LAT,LON", or "LAT;LON" when the numbers have
// decimal commas, each as the window's coordinate boxes read it (decimal
// degrees, or degrees minutes seconds with a hemisphere letter). Unlike the
// boxes, which fold any value into range, a latitude beyond 90 degrees
// either way or a longitude beyond 180 is refused. Throws InputError with a
// message that names the text.
TCoord ParseUserPosition(std::string_view text, const NumberFormat& nf);

// Reads a zone in hours ("5.75", "5,75", "-3.5") as whole minutes east.
// Throws InputError.
std::int32_t ParseZoneHours(std::string_view text);

}  // namespace orbelia
