#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "places/gazetteer.h"
#include "text/number_format.h"

namespace orbelia {

// {"name":..,"region":..,"country":"NO","country_name":..,"lat_deg":..,
// "lon_deg":..,"zone":..,"population":..}, appended to out.
void AppendPlaceJson(std::string& out, const Place& place);

// orbelia-cli places: the places a query finds (Gazetteer::search), biggest
// first, as JSON Lines or text. Returns 0, or 1 when none matches (one line
// on err).
inline constexpr std::size_t kDefaultPlacesLimit = 20;
int RunPlaces(std::string_view query, std::size_t limit, bool json, std::ostream& out, std::ostream& err,
              const NumberFormat& nf, const Gazetteer& gazetteer = Gazetteer::Shared());
// orbelia-cli places --count.
int RunPlacesCount(std::ostream& out, const Gazetteer& gazetteer = Gazetteer::Shared());

}  // namespace orbelia
