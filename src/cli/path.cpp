#include "cli/path.h"

#include <cmath>

#include "cli/json_text.h"
#include "cli/places.h"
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

// The way between the ends, as JSON fields: the short and the long path;
// for one place, neither; for nearly antipodal ends, every route about as
// short.
void AppendWayJson(std::string& out, const PlacePair& pair) {
  AppendKey(out, "same_place");
  out += pair.kind == PairKind::SamePlace ? "true," : "false,";
  AppendKey(out, "nearly_antipodal");
  out += pair.kind == PairKind::NearlyAntipodal ? "true," : "false,";
  AppendField(out, "distance_km", pair.path.distanceKm);
  if (pair.kind == PairKind::Apart) {
    AppendField(out, "bearing_deg", pair.path.bearingDeg);
    AppendField(out, "final_bearing_deg", pair.path.finalBearingDeg);
    AppendField(out, "long_path_bearing_deg", pair.path.longPathBearingDeg);
    AppendField(out, "long_path_distance_km", pair.path.longPathDistanceKm);
  } else if (pair.kind == PairKind::NearlyAntipodal) {
    AppendKey(out, "every_meridian");
    out += pair.everyMeridian() ? "true," : "false,";
    AppendKey(out, "routes");
    out.push_back('[');
    for (const GeodesicRoute& r : pair.routes) {
      out.push_back('{');
      AppendField(out, "distance_km", r.distanceKm);
      AppendField(out, "bearing_deg", r.bearingDeg);
      AppendField(out, "final_bearing_deg", r.finalBearingDeg, false);
      out += "},";
    }
    if (out.back() == ',') out.pop_back();
    out += "],";
  }
}

// The way between the ends, as rows of text.
void AddWayRows(std::vector<SkyRow>& rows, const PlacePair& pair, const NumberFormat& nf) {
  if (pair.kind == PairKind::SamePlace) {
    rows.push_back({"Path", "none: the two ends are the same place, so there is no bearing"});
    return;
  }
  const GeodesicSolution& path = pair.path;
  std::string distance = KmText(path.distanceKm, nf) + " (";
  AppendFixed(distance, path.distanceKm / kKmPerMile, 1, nf);
  distance += " mi, ";
  AppendFixed(distance, path.distanceKm / kKmPerNauticalMile, 1, nf);
  distance += " nmi)";
  rows.push_back({"Distance", distance});
  if (pair.kind == PairKind::Apart) {
    rows.push_back({"Bearing", BearingText(path.bearingDeg, nf) + " (final " + BearingText(path.finalBearingDeg, nf) +
                                   ")"});
    rows.push_back({"Long path", KmText(path.longPathDistanceKm, nf) + " at " + BearingText(path.longPathBearingDeg, nf)});
    return;
  }
  if (pair.everyMeridian()) {
    rows.push_back({"Routes", "pole to pole: every meridian is as short, so there is no one bearing"});
    return;
  }
  std::string within;
  AppendFixed(within, kAsShortKm, 0, nf);
  rows.push_back({"Routes", "nearly antipodal: " + std::to_string(pair.routes.size()) + " routes within " + within +
                                " km of the shortest, so there is no one bearing"});
  for (const GeodesicRoute& r : pair.routes) {
    rows.push_back({"Route", KmText(r.distanceKm, nf) + ", bearing " + BearingText(r.bearingDeg, nf) + " (final " +
                                 BearingText(r.finalBearingDeg, nf) + ")"});
  }
}

bool InTwilight(const SkyNow& now) {
  const Light light = LightOfSunAltitude(now.sun.altDeg);
  return light == Light::Civil || light == Light::Nautical || light == Light::Astronomical;
}

}  // namespace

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
  const PlacePair pair = PairOf(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg);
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
    AppendWayJson(buffer, pair);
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
      AppendPlaceText(buffer, SkyPlace{end.at.latDeg, end.at.lonDeg}, nf, options.degreesMinutes);
      buffer += "  ";
      buffer += Maidenhead(end.at.latDeg, end.at.lonDeg);
      buffer.push_back('\n');
    };
    endText("From  ", options.from);
    endText("To    ", options.to);
    buffer.push_back('\n');
    std::vector<SkyRow> rows;
    AddWayRows(rows, pair, nf);
    if (options.at) {
      const auto sunText = [&](const SkyNow& now) {
        return AngleText(now.sun.altDeg, 2, nf) + ", " + LightDescription(LightOfSunAltitude(now.sun.altDeg));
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
