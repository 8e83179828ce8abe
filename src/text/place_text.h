#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "astro/coord.h"
#include "text/number_format.h"

namespace orbelia {

// A place as a command line takes it: "LAT,LON", or "LAT;LON" when the
// numbers have decimal commas, each as the window's coordinate boxes read
// it (decimal degrees, or degrees minutes seconds with a hemisphere
// letter). Unlike the boxes, which fold any value into range, a latitude
// beyond 90 degrees either way or a longitude beyond 180 is refused.
// Nothing when it does not read, with a one-line reason that names the
// text in *why.
std::optional<TCoord> ParsePlace(std::string_view text, const NumberFormat& nf, std::string* why = nullptr);

// The same reading, with the values in full precision as typed: latitude
// and longitude in degrees.
struct ExactPlace {
  TCoord coord;      // as ParsePlace gives it
  double latDeg = 0; // degrees, north positive, [-90, 90]
  double lonDeg = 0; // degrees, east positive, [-180, 180]
};
std::optional<ExactPlace> ParseExactPlace(std::string_view text, const NumberFormat& nf, std::string* why = nullptr);

}  // namespace orbelia
