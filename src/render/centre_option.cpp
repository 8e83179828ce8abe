/*
 * Reads --centre by trying ReadCentreOption first and, only if that fails, resolving the text as a
 * gazetteer place; a resolved place becomes a fixed point centre.
 */
#include "render/centre_option.h"

#include "places/gazetteer.h"
#include "render/view_options.h"
#include "text/angle_text.h"
#include "text/echo.h"
#include "text/input_error.h"

namespace orbelia {

bool ReadCentreOrPlace(std::string_view text, const NumberFormat& nf, MapView& view, std::string* why) {
  if (ReadCentreOption(text, nf, view, why)) return true;
  ResolvedPlace centre;
  try {
    centre = ResolvePlace(text, nf);
  } catch (const InputError& e) {
    // A text with no comma or semicolon whose error message is a single line counts as an unknown
    // word and gets the list of choices; any other error's message is passed on.
    const bool unknownWord =
        text.find_first_of(",;") == std::string_view::npos && std::string_view(e.what()).find('\n') == std::string_view::npos;
    if (why != nullptr) {
      *why = unknownWord ? "--centre must be LAT,LON, a place, user, sun or moon, not " + Echo(TrimText(text))
                         : "--centre: " + std::string(e.what());
    }
    return false;
  }
  // Reached only once the place resolved, so a failed lookup leaves view untouched.
  view.centre = ViewCentre::Point;
  view.centreLatDeg = centre.latDeg;
  view.centreLonDeg = centre.lonDeg;
  return true;
}

}  // namespace orbelia
