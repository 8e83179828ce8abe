#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "astro/position_engine.h"
#include "cli/instant.h"
#include "places/gazetteer.h"
#include "platform/clock.h"
#include "text/number_format.h"

namespace orbelia {

// {"name":..,["matched_name":..,]"region":..,"country":"NO","country_name":..,
// "lat_deg":..,"lon_deg":..,"zone":..,"population":..}, appended to out;
// matched_name is the other name that found the place, if one did.
void AppendPlaceJson(std::string& out, const Place& place);

// orbelia-cli places: the places a query finds (Gazetteer::lookup), as JSON
// Lines or text, each with the other name that found it. Returns 0, or 1 when none matches (one line
// on err).
inline constexpr std::size_t kDefaultPlacesLimit = 20;
int RunPlaces(std::string_view query, std::size_t limit, bool json, std::ostream& out, std::ostream& err,
              const NumberFormat& nf, const Gazetteer& gazetteer = Gazetteer::Shared());
// orbelia-cli places --count.
int RunPlacesCount(std::ostream& out, const Gazetteer& gazetteer = Gazetteer::Shared());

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
  const PositionEngine* engine = &StandardEngine();
};

// Checks --at before anything is printed. Throws InputError.
void CheckPathOptions(const PathOptions& options, const Clock& clock);

// orbelia-cli path: one JSON object or a text block. Returns 0.
int RunPath(const PathOptions& options, std::ostream& out, const Clock& clock, const NumberFormat& nf);

}  // namespace orbelia
