#include "text/place_text.h"

#include <cmath>

#include "text/angle_text.h"
#include "text/echo.h"

namespace orbelia {

std::optional<TCoord> ParsePlace(std::string_view text, const NumberFormat& nf, std::string* why) {
  const std::optional<ExactPlace> exact = ParseExactPlace(text, nf, why);
  if (!exact) return std::nullopt;
  return exact->coord;
}

std::optional<ExactPlace> ParseExactPlace(std::string_view text, const NumberFormat& nf, std::string* why) {
  const auto fail = [why](std::string reason) -> std::optional<ExactPlace> {
    if (why != nullptr) *why = std::move(reason);
    return std::nullopt;
  };
  // The one ';' if there is exactly one, else the one ','.
  const auto only = [text](char c) {
    const std::size_t at = text.find(c);
    return at != std::string_view::npos && text.find(c, at + 1) == std::string_view::npos ? at : std::string_view::npos;
  };
  std::size_t split = only(';');
  if (split == std::string_view::npos) split = only(',');
  if (split == std::string_view::npos) {
    return fail(Echo(text) + " is not LAT,LON (or LAT;LON when the numbers have decimal commas)");
  }
  struct Part {
    std::string_view text;
    int kind;
    const char* name;
    double limitDeg;
    float* value;
    double* exact;
  };
  ExactPlace pos;
  const Part parts[] = {{text.substr(0, split), kKindLatitude, "latitude", 90, &pos.coord.Lat, &pos.latDeg},
                        {text.substr(split + 1), kKindLongitude, "longitude", 180, &pos.coord.Lon, &pos.lonDeg}};
  for (const Part& part : parts) {
    Extended typed = 0;
    if (!UnfoldedCoordinate(part.text, part.kind, nf, typed) ||
        !CoordinateValue(part.text, part.kind, nf, *part.value)) {
      return fail(Echo(TrimText(part.text)) + " is not a " + part.name);
    }
    // The boxes would fold it silently into another place.
    if (!(std::fabs(typed) <= part.limitDeg)) {
      const std::string limit = part.limitDeg == 90 ? "90" : "180";
      return fail(Echo(TrimText(part.text)) + " is not a " + part.name + " from -" + limit + " to " + limit +
                  " degrees");
    }
    *part.exact = static_cast<double>(typed);
  }
  return pos;
}

}  // namespace orbelia
