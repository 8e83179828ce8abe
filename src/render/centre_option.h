#pragma once

#include <string>
#include <string_view>

#include "render/map_view.h"
#include "text/number_format.h"

namespace orbelia {

// --centre as both programs read it: what ReadCentreOption reads, or else a
// place's name from the gazetteer ("Paris, FR", its coordinates in full).
// False, with the reason in *why and view left alone, when neither reads:
// an unknown word gets the choices (one line), an ambiguous name its
// candidates (at most three lines), a point that does not read the reason.
bool ReadCentreOrPlace(std::string_view text, const NumberFormat& nf, MapView& view, std::string* why);

}  // namespace orbelia
