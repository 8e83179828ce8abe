#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "render/map_view.h"
#include "text/number_format.h"

namespace orbelia {

// The view as --projection and --centre ask for it, for the command line
// and the window alike. Each reader returns false, with a one-line reason
// (the option named, the text echoed) in *why, when the text does not read.

// "flat", "globe", "azimuthal" or "mollweide", into view.projection.
bool ReadProjectionOption(std::string_view text, MapView& view, std::string* why);

// "sun", "moon", "user" (any case, blanks at the ends aside), or a place
// as ParsePlace reads it (a fixed centre), into view's centre. Places'
// names are ReadCentreOrPlace's (render/centre_option.h).
bool ReadCentreOption(std::string_view text, const NumberFormat& nf, MapView& view, std::string* why);

// What --centre user says without a marked position.
inline constexpr const char* kCentreUserNeedsUser = "--centre user needs --user LAT,LON";

}  // namespace orbelia
