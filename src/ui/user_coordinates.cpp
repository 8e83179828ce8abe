#include "ui/user_coordinates.h"

#include "text/angle_text.h"
#include "ui/observation_time.h"
#include "ui/side_effects.h"

namespace orbelia {

std::string CoordinatePrefill(float degrees, const NumberFormat& nf) { return FormatUpToFourDecimals(degrees, nf); }

std::optional<TCoord> AskUserPosition(SideEffects& effects, const TCoord& current, const NumberFormat& nf) {
  std::string latitude = CoordinatePrefill(current.Lat, nf);
  std::string longitude = CoordinatePrefill(current.Lon, nf);
  if (!effects.inputBox(kUserCoordCaption, kLatitudePrompt, latitude) || TrimText(latitude).empty()) {
    return std::nullopt;
  }
  if (!effects.inputBox(kUserCoordCaption, kLongitudePrompt, longitude) || TrimText(longitude).empty()) {
    return std::nullopt;
  }
  TCoord position;
  if (!CoordinateValue(latitude, kKindLatitude, nf, position.Lat) ||
      !CoordinateValue(longitude, kKindLongitude, nf, position.Lon)) {
    return std::nullopt;
  }
  return position;
}

}  // namespace orbelia
