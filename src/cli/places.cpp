#include "cli/places.h"

#include <cmath>

#include "cli/json_text.h"
#include "cli/report.h"
#include "geo/geodesic.h"
#include "geo/maidenhead.h"
#include "sky/horizon.h"
#include "sky/light.h"
#include "sky/sky_text.h"
#include "text/angle_text.h"
#include "text/number_text.h"
#include "time/convert_error.h"

namespace orbelia {
namespace {

constexpr double kKmPerMile = 1.609344;
constexpr double kKmPerNauticalMile = 1.852;

void AppendStringField(std::string& out, const char* key, std::string_view value) {
  AppendKey(out, key);
  AppendJsonString(out, value);
  out.push_back(',');
}

// "48.8534° N, 2.3488° E"
std::string PlaceText(double latDeg, double lonDeg, const NumberFormat& nf) {
  std::string out;
  AppendPlaceText(out, SkyPlace{latDeg, lonDeg}, nf);
  return out;
}

std::string DegreesText(double deg, int decimals, const NumberFormat& nf) {
  std::string out;
  AppendFixed(out, deg, decimals, nf);
  return out + "\xC2\xB0";
}

std::string KmText(double km, const NumberFormat& nf) {
  std::string out;
  AppendFixed(out, km, 3, nf);
  return out + " km";
}

std::int64_t UtcOfAt(const PathOptions& options, const Clock& clock) {
  const ObservationState state = StateOfInstant(ParseIsoInstant(TrimText(*options.at)), options.reading, clock);
  return ToMsTimeLine(ObservationUtc(state));
}

// One end of the path, as JSON: the place taken or the point, its locator,
// and the Sun there with --at.
void AppendEndJson(std::string& out, const char* key, const PathEnd& end, const SkyNow* now) {
  AppendKey(out, key);
  out.push_back('{');
  AppendField(out, "lat_deg", end.at.latDeg);
  AppendField(out, "lon_deg", end.at.lonDeg);
  AppendStringField(out, "maidenhead", Maidenhead(end.at.latDeg, end.at.lonDeg));
  if (end.at.place) {
    AppendKey(out, "place");
    AppendPlaceJson(out, *end.at.place);
    out.push_back(',');
  }
  if (now != nullptr) {
    AppendField(out, "sun_alt_deg", now->sun.altDeg);
    AppendStringField(out, "light", LightName(LightOfSunAltitude(now->sun.altDeg)));
  }
  out.back() = '}';
  out.push_back(',');
}

bool InTwilight(const SkyNow& now) {
  const Light light = LightOfSunAltitude(now.sun.altDeg);
  return light == Light::Civil || light == Light::Nautical || light == Light::Astronomical;
}

}  // namespace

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
  const std::vector<PlaceMatch> found = gazetteer.lookup(query, limit);
  if (found.empty()) {
    err << "orbelia-cli: no place matches " << Echo(query) << std::endl;
    return kStatusFailed;
  }
  std::string buffer;
  for (const PlaceMatch& match : found) {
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

void CheckPathOptions(const PathOptions& options, const Clock& clock) {
  if (!options.at) return;
  try {
    CheckEngineReaches(*options.engine, FromMsTimeLine(UtcOfAt(options, clock)));
  } catch (const EphemerisFileError&) {
    throw;  // the installation's fault, not the instant's
  } catch (const std::runtime_error& e) {  // InputError, ConvertError or PositionError
    throw InputError(std::string("--at: ") + e.what());
  }
}

int RunPath(const PathOptions& options, std::ostream& out, const Clock& clock, const NumberFormat& nf) {
  const ResolvedPlace& a = options.from.at;
  const ResolvedPlace& b = options.to.at;
  const GeodesicSolution path = SolveGeodesic(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg);
  std::optional<SkyNow> nowFrom, nowTo;
  std::int64_t atUtcMs = 0;
  if (options.at) {
    atUtcMs = UtcOfAt(options, clock);
    const TDateTime utc = FromMsTimeLine(atUtcMs);
    nowFrom = SkyAt(SkyPlace{a.latDeg, a.lonDeg}, utc, *options.engine);
    nowTo = SkyAt(SkyPlace{b.latDeg, b.lonDeg}, utc, *options.engine);
  }
  const bool grayLine = nowFrom && InTwilight(*nowFrom) && InTwilight(*nowTo);
  std::string buffer;
  if (options.json) {
    buffer.push_back('{');
    AppendEndJson(buffer, "from", options.from, nowFrom ? &*nowFrom : nullptr);
    AppendEndJson(buffer, "to", options.to, nowTo ? &*nowTo : nullptr);
    AppendField(buffer, "distance_km", path.distanceKm);
    AppendField(buffer, "bearing_deg", path.bearingDeg);
    AppendField(buffer, "final_bearing_deg", path.finalBearingDeg);
    AppendField(buffer, "long_path_bearing_deg", path.longPathBearingDeg);
    AppendField(buffer, "long_path_distance_km", path.longPathDistanceKm);
    if (options.at) {
      AppendStringField(buffer, "at", FormatIsoUtc(FromMsTimeLine(atUtcMs)));
      AppendKey(buffer, "gray_line");
      buffer += grayLine ? "true," : "false,";
    }
    buffer.back() = '}';
    buffer.push_back('\n');
  } else {
    const auto endText = [&](const char* label, const PathEnd& end) {
      buffer += label;
      if (end.at.place) {
        buffer += PlaceLabel(*end.at.place);
        buffer += "  ";
      }
      buffer += PlaceText(end.at.latDeg, end.at.lonDeg, nf);
      buffer += "  ";
      buffer += Maidenhead(end.at.latDeg, end.at.lonDeg);
      buffer.push_back('\n');
    };
    endText("From  ", options.from);
    endText("To    ", options.to);
    buffer.push_back('\n');
    std::vector<SkyRow> rows;
    std::string distance = KmText(path.distanceKm, nf) + " (";
    AppendFixed(distance, path.distanceKm / kKmPerMile, 1, nf);
    distance += " mi, ";
    AppendFixed(distance, path.distanceKm / kKmPerNauticalMile, 1, nf);
    distance += " nmi)";
    rows.push_back({"Distance", distance});
    rows.push_back({"Bearing", DegreesText(path.bearingDeg, 2, nf) + " (final " +
                                   DegreesText(path.finalBearingDeg, 2, nf) + ")"});
    rows.push_back({"Long path", KmText(path.longPathDistanceKm, nf) + " at " +
                                     DegreesText(path.longPathBearingDeg, 2, nf)});
    if (options.at) {
      const auto sunText = [&](const SkyNow& now) {
        return DegreesText(now.sun.altDeg, 2, nf) + ", " + LightDescription(LightOfSunAltitude(now.sun.altDeg));
      };
      rows.push_back({"Sun at start", sunText(*nowFrom)});
      rows.push_back({"Sun at end", sunText(*nowTo)});
      rows.push_back({"Gray line", grayLine ? "yes: both ends in twilight" : "no"});
    }
    AppendSkyRows(buffer, rows, "");
    if (options.at) {
      buffer += "(at ";
      buffer += FormatIsoUtc(FromMsTimeLine(atUtcMs));
      buffer += ")\n";
    }
  }
  WriteRecord(out, buffer);
  FlushOutput(out);
  return 0;
}

}  // namespace orbelia
