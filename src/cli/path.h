#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "astro/position_engine.h"
#include "cli/instant.h"
#include "places/gazetteer.h"
#include "platform/clock.h"
#include "text/number_format.h"

namespace orbelia {

// The ends of a path, as --from and --to give them.
struct PathEnd {
  std::string text;  // as typed, for messages
  ResolvedPlace at;
};

struct PathOptions {
  PathEnd from;
  PathEnd to;
  std::optional<std::string> at;  // an INSTANT: the Sun at both ends
  ReadingMode reading;
  bool json = true;
  bool degreesMinutes = false;  // the text's positions in degrees and minutes
  const PositionEngine* engine = &StandardEngine();
};

// Checks --at before anything is printed. Throws InputError.
void CheckPathOptions(const PathOptions& options, const Clock& clock);

// orbelia-cli path: one JSON object or a text block. Ends that are one
// place (PairOf) give no bearing and no long path; nearly antipodal ends
// give every route about as short instead. Returns 0.
int RunPath(const PathOptions& options, std::ostream& out, const Clock& clock, const NumberFormat& nf);

}  // namespace orbelia
