// orbelia-cli places and path: their command lines.
#include "cli/command_line.h"

#include <iostream>

#include "cli/engine_option.h"
#include "cli/places.h"
#include "platform/clock.h"
#include "platform/system_locale.h"

namespace orbelia::cli {

int Places(const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Lists the places of the built-in list (the GeoNames cities, 24,359 places with their country,\n"
      "region, coordinates, population and time zone, and their names in other languages) that a\n"
      "name (their own or another) matches: wholly, then by its beginning, then by a later word's\n"
      "beginning, each biggest first. Case, accents, hyphens and apostrophes do not count, and St.\n"
      "and Sankt are Saint: 'tromso' finds Tromsø, 'wien' Vienna, 'saint denis' Saint-Denis. After\n"
      "a comma, parts narrow the choice: a country code ('Paris, FR'), a US, Canadian or Australian\n"
      "postal code ('Paris, TX', 'London, ON', 'Perth, WA'), or the beginning of a country's or\n"
      "region's name in any language ('Springfield, Ill', 'Köln, Deutschland'); quotes keep a\n"
      "comma in a part ('\"Burgdorf, Hanover\"'). For a whole name, the first place listed is the\n"
      "one that --user and the other options take, when it leads clearly. --count prints how many\n"
      "places there are.\n"
      "\n"
      "Output: JSON Lines, one object per place (name, matched_name when another name matched it,\n"
      "region, country (the ISO code), country_name, lat_deg, lon_deg, zone, population), or text\n"
      "for a person (\"München \u2192 Munich, Bavaria, DE ...\"). No match gives one line on stderr and\n"
      "exit status 1; bad arguments, status 2.\n"
      "\n"
      "Examples:\n"
      "  orbelia-cli places tromso\n"
      "  orbelia-cli places München --format text\n"
      "  orbelia-cli places 'san jose, cr' --format text\n"
      "  orbelia-cli places --count");
  parser.addPositionalArgument("QUERY", "A place's name, or its beginning.");
  parser.addOptions({
      {"count", "Print the number of places and nothing else."},
      {"limit", "At most N places, 1 to 1000 (default 20).", "N"},
      {"format", "Output format: json (the default) or text.", "json|text"},
  });
  if (!Parse(parser, "places", args, {}, true)) return 0;
  const QStringList queries = parser.positionalArguments();
  const bool json = ReadJsonFormat(parser);
  std::size_t limit = kDefaultPlacesLimit;
  if (parser.isSet("limit")) {
    bool ok = false;
    const int n = parser.value("limit").toInt(&ok);
    if (!ok || n < 1 || n > 1000) throw BadArgument{"--limit must be a whole number from 1 to 1000, not " +
                                                    EchoQ(parser.value("limit"))};
    limit = static_cast<std::size_t>(n);
  }
  if (parser.isSet("count") && !queries.isEmpty()) throw BadArgument{"--count takes no QUERY"};
  if (!parser.isSet("count")) {
    if (queries.isEmpty()) throw BadArgument{"places needs a QUERY, or --count (try --help)"};
    if (queries.size() > 1) throw BadArgument{"places takes one QUERY; quote a name with blanks"};
    if (queries[0].trimmed().isEmpty()) throw BadArgument{"the QUERY is empty"};
  }
  std::ios::sync_with_stdio(false);
  return WithStdout([&](std::ostream& out) {
    if (parser.isSet("count")) return RunPlacesCount(out);
    return RunPlaces(queries[0].toStdString(), limit, json, out, std::cerr, SystemNumberFormat());
  });
}

int Path(const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QString("Prints the shortest path between two places on the WGS84 ellipsoid (GeographicLib): its\n"
              "length, the initial bearing at --from (clockwise from true north, where to point an antenna)\n"
              "and the final bearing on arrival; and the long path, round the other side of the Earth,\n"
              "setting off at the bearing + 180 degrees. A place is LAT,LON or a name, as sky's --user\n"
              "takes it. With --at, the Sun's altitude and the light at both ends, and whether both are in\n"
              "twilight: the gray line.\n"
              "\n") +
      kInstantHelp +
      "\n"
      "Output: one JSON object (distance_km, bearing_deg, final_bearing_deg, long_path_bearing_deg,\n"
      "long_path_distance_km, and from and to: lat_deg, lon_deg, maidenhead, the place taken, and\n"
      "with --at sun_alt_deg and light; then at and gray_line), or text for a person, with the\n"
      "distance also in statute and nautical miles. Bad arguments give exit status 2; with\n"
      "--engine precise, a damaged or unreadable data file one line naming it and status 1.\n"
      "\n"
      "Examples:\n"
      "  orbelia-cli path --from 'New York' --to Tokyo\n"
      "  orbelia-cli path --from 40.64,-73.78 --to 1.36,103.99 --format text\n"
      "  orbelia-cli path --from London --to 'Sydney, AU' --at 2024-06-21T07:00:00Z");
  parser.addOptions({
      {"from", "Where the path starts: LAT,LON or a place's name.", "LAT,LON|PLACE"},
      {"to", "Where it ends: LAT,LON or a place's name.", "LAT,LON|PLACE"},
      {"at", "An instant for the Sun at both ends.", "INSTANT"},
      {"format", "Output format: json (the default) or text.", "json|text"},
  });
  parser.addOption(kEngineOption);
  AddReadingOptions(parser);
  if (!Parse(parser, "path", args)) return 0;
  if (!parser.isSet("from") || !parser.isSet("to")) throw BadArgument{"path needs --from and --to (try --help)"};
  const NumberFormat nf = SystemNumberFormat();
  PathOptions options;
  options.from = {parser.value("from").toStdString(), ReadPosition(parser.value("from"), nf, "--from")};
  options.to = {parser.value("to").toStdString(), ReadPosition(parser.value("to"), nf, "--to")};
  if (parser.isSet("at")) options.at = parser.value("at").toStdString();
  options.json = ReadJsonFormat(parser);
  options.reading = ReadReadingMode(parser);
  options.engine = ReadEngine(parser);
  const SystemClock clock;
  return WithEngineErrors([&] {
    try {
      CheckPathOptions(options, clock);
    } catch (const InputError& e) {
      throw BadArgument{QString::fromStdString(e.what())};
    }
    std::ios::sync_with_stdio(false);
    const int status = WithStdout([&](std::ostream& out) { return RunPath(options, out, clock, nf); });
    SayFallbackOnce();
    return status;
  });
}

}  // namespace orbelia::cli
