#pragma once

#include <string_view>

#include "astro/coord.h"
#include "text/number_format.h"

namespace orbelia {

// --user: "LAT,LON", or "LAT;LON" when the numbers have decimal commas, each
// part typed as in the window's coordinate boxes. Throws InputError naming
// the part that does not read.
TCoord ParseUserPosition(std::string_view text, const NumberFormat& nf);

// --days as a whole number, or 0 when it is not one (the range is checked
// with the other options).
int ParseDayCount(std::string_view text);

}  // namespace orbelia
