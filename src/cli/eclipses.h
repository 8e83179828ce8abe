#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/instant.h"
#include "places/gazetteer.h"
#include "platform/clock.h"
#include "sky/daily_events.h"
#include "text/number_format.h"

namespace orbelia {

// How many eclipses are listed when no days are given.
inline constexpr int kDefaultEclipseCount = 10;

struct EclipsesOptions {
  std::optional<std::string> from;  // YYYY-MM-DD, UT; both days included
  std::optional<std::string> to;
  bool solar = true;
  bool lunar = true;
  std::optional<SkyPlace> place;    // --user: local circumstances
  std::optional<Place> named;       // the place that --user named, if it was a name
  ReadingMode reading;              // the zone of the text's times
  std::string zoneName;             // --mode place: the IANA zone the clock passed to RunEclipses keeps
  std::optional<Place> zonePlace;   // --mode place at a typed point: the nearest place, whose zone it is
  bool json = true;
  bool degreesMinutes = false;      // the text's positions in degrees and minutes
  bool progress = false;            // a progress bar on `warnings` (a terminal) while a span is searched
};

// "solar", "lunar" or "all" into the two kinds. Throws InputError.
void ParseEclipseKind(std::string_view text, EclipsesOptions& options);

// Checks the days before anything is printed. Throws InputError with a
// message that names the option.
void CheckEclipsesOptions(const EclipsesOptions& options, const Clock& clock);

// What checked options search, in Julian days (UT): the greatest eclipses
// in [fromJd, toJd), or, when counted, the first ten from fromJd on.
struct EclipseSpan {
  double fromJd = 0.0;
  double toJd = 0.0;  // exclusive: the midnight after the last day; unused when counted
  bool counted = false;
};
EclipseSpan EclipseSpanOf(const EclipsesOptions& options, const Clock& clock);

// One record per eclipse whose greatest eclipse falls on the days (UT), or
// the next ten from now: JSON Lines or text, each written out as it is
// found. An answer of the library's analytical model in its files' stead
// gives one warning line on warnings, and so does a list of ten cut short
// by the end of the years. Returns 0. Throws EphemerisFileError (a damaged
// data file) or PositionError from the engine, and OutputError, with every
// record found before written out.
int RunEclipses(const EclipsesOptions& options, std::ostream& out, std::ostream& warnings, const Clock& clock,
                const NumberFormat& nf);

}  // namespace orbelia
