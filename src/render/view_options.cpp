#include "render/view_options.h"

#include "text/angle_text.h"
#include "text/echo.h"
#include "text/place_text.h"

namespace orbelia {
namespace {

bool Refuse(std::string* why, std::string reason) {
  if (why != nullptr) *why = std::move(reason);
  return false;
}

// "SUN" and " sun " are the word sun, as a place's name is read whatever
// its case and blanks at its ends.
bool SameWord(std::string_view typed, std::string_view word) {
  if (typed.size() != word.size()) return false;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const char c = typed[i] >= 'A' && typed[i] <= 'Z' ? static_cast<char>(typed[i] - 'A' + 'a') : typed[i];
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

bool ReadProjectionOption(std::string_view text, MapView& view, std::string* why) {
  const std::optional<ProjectionKind> kind = ProjectionNamed(text);
  if (!kind) return Refuse(why, std::string("--projection must be ") + kProjectionNameList + ", not " + Echo(text));
  view.projection = *kind;
  return true;
}

bool ReadCentreOption(std::string_view text, const NumberFormat& nf, MapView& view, std::string* why) {
  struct Named {
    std::string_view name;
    ViewCentre centre;
  };
  static constexpr Named kFollowed[] = {{"user", ViewCentre::User}, {"sun", ViewCentre::Sun}, {"moon", ViewCentre::Moon}};
  for (const Named& n : kFollowed) {
    if (SameWord(TrimText(text), n.name)) {
      view.centre = n.centre;
      return true;
    }
  }
  // A word that is no place gets the choices; a place that does not read,
  // the reason.
  if (text.find_first_of(",;") == std::string_view::npos) {
    return Refuse(why, "--centre must be LAT,LON, user, sun or moon, not " + Echo(text));
  }
  std::string reason;
  const std::optional<TCoord> place = ParsePlace(text, nf, &reason);
  if (!place) return Refuse(why, "--centre: " + reason);
  view.centre = ViewCentre::Point;
  view.centreLatDeg = place->Lat;
  view.centreLonDeg = place->Lon;
  return true;
}

}  // namespace orbelia
