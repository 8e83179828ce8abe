#pragma once

#include <optional>
#include <string>

#include "astro/coord.h"
#include "text/number_format.h"

namespace orbelia {

class SideEffects;

inline constexpr const char* kUserCoordCaption = "Display user coordinates";
inline constexpr const char* kLatitudePrompt = "Enter Latitude";
inline constexpr const char* kLongitudePrompt = "Enter Longitude";

// A stored coordinate as its box offers it: up to four decimals, which is
// all an entry can hold, so an unchanged OK stores the same value.
std::string CoordinatePrefill(float degrees, const NumberFormat& nf);

// Asks for latitude, then longitude, pre-filled from current. The new
// position, or nothing when a box was cancelled, a text was empty or one
// does not read as a coordinate.
std::optional<TCoord> AskUserPosition(SideEffects& effects, const TCoord& current, const NumberFormat& nf);

}  // namespace orbelia
