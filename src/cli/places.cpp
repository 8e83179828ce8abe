/*
 * Prints what the place list holds for the places command. RunPlaces asks the gazetteer for at
 * most `limit` matches, copies each matched place with the other name that found it, and turns it
 * into one JSON object or one text line. Each line goes to WriteRecord, and the stream is flushed
 * once at the end. RunPlacesCount writes the list's size the same way.
 */
#include "cli/places.h"

#include "cli/json_text.h"
#include "cli/report.h"
#include "sky/sky_text.h"
#include "text/echo.h"

namespace orbelia {
namespace {

// "48.8534° N, 2.3488° E"
std::string PlaceText(double latDeg, double lonDeg, const NumberFormat& nf) {
  std::string out;
  AppendPlaceText(out, SkyPlace{latDeg, lonDeg}, nf);
  return out;
}

}  // namespace

// Fields are always written in this order. matched_name appears only when another name found the
// place.
void AppendPlaceJson(std::string& out, const Place& place) {
  out.push_back('{');
  AppendStringField(out, "name", place.name);
  if (!place.matchedName.empty()) AppendStringField(out, "matched_name", place.matchedName);
  AppendStringField(out, "region", place.admin);
  AppendStringField(out, "country", place.countryCode);
  AppendStringField(out, "country_name", place.country);
  AppendField(out, "lat_deg", place.latDeg);
  AppendField(out, "lon_deg", place.lonDeg);
  AppendStringField(out, "zone", place.zone);
  AppendField(out, "population", static_cast<double>(place.population), false);
  out.push_back('}');
}

int RunPlaces(std::string_view query, std::size_t limit, bool json, std::ostream& out, std::ostream& err,
              const NumberFormat& nf, const Gazetteer& gazetteer) {
  // The lookup returns at most `limit` matches. An empty result sends one line to err and returns
  // kStatusFailed.
  const std::vector<PlaceMatch> found = gazetteer.lookup(query, limit);
  if (found.empty()) {
    err << "orbelia-cli: no place matches " << Echo(query) << std::endl;
    return kStatusFailed;
  }
  std::string buffer;
  for (const PlaceMatch& match : found) {
    // The place is copied because matchedName is set for each match without changing the
    // gazetteer.
    Place place = gazetteer.at(match.index);
    place.matchedName = match.otherName;
    if (json) {
      AppendPlaceJson(buffer, place);
    } else {
      buffer += PlaceLabel(place);
      buffer += "  ";
      buffer += PlaceText(place.latDeg, place.lonDeg, nf);
      buffer += "  ";
      buffer += place.zone;
      buffer += "  ";
      buffer += PopulationText(place.population);
    }
    buffer.push_back('\n');
    WriteRecord(out, buffer);
  }
  FlushOutput(out);
  return 0;
}

int RunPlacesCount(std::ostream& out, const Gazetteer& gazetteer) {
  std::string text = std::to_string(gazetteer.size()) + "\n";
  WriteRecord(out, text);
  FlushOutput(out);
  return 0;
}

}  // namespace orbelia
