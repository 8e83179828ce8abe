#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "places/gazetteer.h"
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

}  // namespace orbelia
