// orbelia-cli path: its command line.
#include "cli/path_command.h"

#include <iostream>

#include "cli/command_line.h"
#include "cli/engine_option.h"
#include "platform/system_locale.h"

namespace orbelia::cli {

// Builds the parser and reads both ends and the other options into a PathOptions. It returns
// nothing when Parse reports that it has already answered, which happens for --help.
std::optional<PathOptions> ReadPathOptions(const QStringList& args, const NumberFormat& nf, const Clock& clock,
                                           const Gazetteer* gazetteer) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QString("Prints the shortest path between two places on the WGS84 ellipsoid (GeographicLib): its\n"
              "length, the initial bearing at --from (clockwise from true north, where to point an antenna)\n"
              "and the final bearing on arrival; and the long path, round the other side of the Earth,\n"
              "setting off at the bearing + 180 degrees. A place is LAT,LON or a name, as sky's --user\n"
              "takes it. With --at, the Sun's altitude and the light at both ends, and whether both are in\n"
              "twilight: the gray line.\n"
              "\n"
              "Ends less than a metre apart are the same place: no path and no bearing. Ends at or near\n"
              "each other's antipodes, where more than one route is within 10 km of the shortest, give\n"
              "every such route (its length and bearings) and no long path; the two poles, every meridian.\n"
              "\n") +
      kInstantHelp +
      "\n"
      "Output: one JSON object (same_place, nearly_antipodal, distance_km, bearing_deg,\n"
      "final_bearing_deg, long_path_bearing_deg, long_path_distance_km, or routes when nearly\n"
      "antipodal; and from and to: lat_deg, lon_deg, maidenhead, the place taken, and with --at\n"
      "sun_alt_deg and light; then at and gray_line), or text for a person, with the distance also\n"
      "in statute and nautical miles and, with --dm, the ends in degrees and minutes. Bad arguments\n"
      "give exit status 2; with --engine precise, a damaged or unreadable data file one line naming\n"
      "it and status 1.\n"
      "\n"
      "Examples:\n"
      "  orbelia-cli path --from 'New York' --to Tokyo\n"
      "  orbelia-cli path --from 40.64,-73.78 --to 1.36,103.99 --format text --dm\n"
      "  orbelia-cli path --from London --to 'Sydney, AU' --at 2024-06-21T07:00:00Z");
  // --from and --to take a value but have no default, so their presence is checked by hand after
  // parsing.
  parser.addOptions({
      {"from", "Where the path starts: LAT,LON or a place's name.", "LAT,LON|PLACE"},
      {"to", "Where it ends: LAT,LON or a place's name.", "LAT,LON|PLACE"},
      {"at", "An instant for the Sun at both ends.", "INSTANT"},
      {"format", "Output format: json (the default) or text.", "json|text"},
  });
  parser.addOption(kEngineOption);
  AddReadingOptions(parser);
  // Parse comes before the check for the ends, so --help works with neither of them given.
  if (!Parse(parser, "path", args)) return std::nullopt;
  if (!parser.isSet("from") || !parser.isSet("to")) throw BadArgument{"path needs --from and --to (try --help)"};
  PathOptions options;
  // The typed text is kept beside the resolved place so that later messages can quote the end as
  // the user wrote it; a name or LAT,LON that does not resolve fails here.
  options.from = {parser.value("from").toStdString(), ReadPosition(parser.value("from"), nf, "--from", gazetteer)};
  options.to = {parser.value("to").toStdString(), ReadPosition(parser.value("to"), nf, "--to", gazetteer)};
  // --at is kept as text here; CheckPathOptions reads it against the clock just below.
  if (parser.isSet("at")) options.at = parser.value("at").toStdString();
  options.json = ReadJsonFormat(parser);
  // This reading takes the format, so it must come after options.json is set.
  options.degreesMinutes = ReadTextDegreesMinutes(parser, options.json);
  options.reading = ReadReadingMode(parser);
  options.engine = ReadEngine(parser);
  // A bad --at comes out of CheckPathOptions as InputError. Rethrowing it as BadArgument gives it
  // the same handling and exit status as every other bad argument, before anything is printed.
  try {
    CheckPathOptions(options, clock);
  } catch (const InputError& e) {
    throw BadArgument{QString::fromStdString(e.what())};
  }
  return options;
}

// One number format and one clock serve both the reading and the run, so --at is checked against
// the same clock that RunPath later uses.
int Path(const QStringList& args) {
  const NumberFormat nf = SystemNumberFormat();
  const SystemClock clock;
  // Reading and running both happen inside WithEngineErrors, so an engine error thrown by either
  // one reaches it.
  return WithEngineErrors([&] {
    const std::optional<PathOptions> options = ReadPathOptions(args, nf, clock);
    // Help was printed, so the command succeeds with nothing more to do.
    if (!options) return 0;
    std::ios::sync_with_stdio(false);
    const int status = WithStdout([&](std::ostream& out) { return RunPath(*options, out, clock, nf); });
    // Comes after all the output has been written, so any fallback note follows the result.
    SayFallbackOnce();
    return status;
  });
}

}  // namespace orbelia::cli
