#include "cli/command_line.h"

#include <string>

#include "cli/engine_option.h"
#include "text/echo.h"

namespace orbelia::cli {
namespace {

// Qt's parser says "Unknown option 'x'."; this tool names options with
// their dashes, in lower case, and points to the help.
QString ParserError(const QCommandLineParser& parser) {
  const QStringList unknown = parser.unknownOptionNames();
  if (!unknown.isEmpty()) {
    const QString& name = unknown.first();
    return "unknown option " + EchoQ((name.size() == 1 ? "-" : "--") + name) + " (try --help)";
  }
  QString text = parser.errorText();
  if (text.endsWith('.')) text.chop(1);
  if (!text.isEmpty()) text[0] = text[0].toLower();
  return text + " (try --help)";
}

}  // namespace

const char* const kInstantHelp =
    "INSTANT is ISO 8601, 2012-11-03T00:00:00, with an optional fraction of the second; the\n"
    "seconds or the whole time may be left out (2024-06-01 is midnight), a blank may stand for\n"
    "the T, and 'now' is the current instant. Without Z or an offset it is a wall-clock reading\n"
    "in the --mode. One that ends in Z or an offset (+05:30) is an exact instant, and the\n"
    "readouts show it in the --mode: local by default; with an offset and no --mode, in a custom\n"
    "zone of that offset. Years 1 to 9999 are accepted.\n";

QString EchoQ(const QString& input) { return QString::fromStdString(Echo(input.toStdString())); }

// The options that the commands with instants take; with place, the
// --mode that reads times in the place's own zone.
void AddReadingOptions(QCommandLineParser& parser, bool place) {
  if (place) {
    parser.addOption({"mode", "How a reading without Z or offset is taken, and the zone that times are shown in: "
                              "local (the system zone, the default), gmt, zone (with --zone), or place: the place's "
                              "own time zone, daylight saving included (for a typed LAT,LON, that of the nearest "
                              "place of the built-in list).", "local|gmt|zone|place"});
  } else {
    parser.addOption({"mode", "How a reading without Z or offset is taken: local (the system zone, the default), "
                              "gmt, or zone (with --zone).", "local|gmt|zone"});
  }
  parser.addOptions({
      {"zone", "The custom zone in hours east of Greenwich, for example 5.75 or -3.5 (implies --mode zone).",
       "HOURS"},
      {"dm", "Latitudes and longitudes in degrees and minutes: in the readouts, in the picture, and in the text "
             "of --format text (sky, path and eclipses refuse it with JSON, whose numbers stay decimal degrees)."},
  });
}

// With placeMode, --mode place is read as local (the caller's clock is then
// the place's zone) and *placeMode set.
ReadingMode ReadReadingMode(const QCommandLineParser& parser, bool* placeMode) {
  ReadingMode reading;
  const QString mode = parser.isSet("mode") ? parser.value("mode") : (parser.isSet("zone") ? "zone" : "local");
  if (placeMode != nullptr) *placeMode = mode == "place";
  if (mode == "place" && placeMode != nullptr) {
    reading.mode = TimeMode::Local;
  } else if (mode == "local") {
    reading.mode = TimeMode::Local;
  } else if (mode == "gmt") {
    reading.mode = TimeMode::Gmt;
  } else if (mode == "zone") {
    reading.mode = TimeMode::User;
  } else {
    throw BadArgument{QString(placeMode != nullptr ? "--mode must be local, gmt, zone or place, not "
                                                   : "--mode must be local, gmt or zone, not ") +
                      EchoQ(mode)};
  }
  reading.given = parser.isSet("mode") || parser.isSet("zone");
  if (reading.mode == TimeMode::User) {
    if (!parser.isSet("zone")) throw BadArgument{"--mode zone needs --zone HOURS"};
    try {
      reading.zoneMin = ParseZoneHours(parser.value("zone").toStdString());
    } catch (const InputError& e) {
      throw BadArgument{QString::fromStdString(std::string("--zone: ") + e.what())};
    }
  } else if (parser.isSet("zone")) {
    throw BadArgument{"--zone goes with --mode zone"};
  }
  return reading;
}

// Parses args for a command; false when help was printed. An option given
// twice would have one of its values ignored: refused, unless repeatable.
bool Parse(QCommandLineParser& parser, const QString& command, const QStringList& args,
           const QStringList& repeatable, bool positional) {
  // Our own help option: Qt's also offers --help-all, for options that this
  // tool does not take.
  const QCommandLineOption help({"h", "help"}, "Displays this help.");
  parser.addOption(help);
  QStringList full = args;
  full.prepend("orbelia-cli " + command);
  if (!parser.parse(full)) throw BadArgument{ParserError(parser)};
  if (parser.isSet(help)) {
    // Qt names the executable's full path in the usage line; name the command.
    QString text = parser.helpText();
    text.replace(0, text.indexOf('\n'),
                 "Usage: orbelia-cli " + command + " [options]" + (positional ? " QUERY" : ""));
    WriteStdout(text.toLocal8Bit().toStdString());
    return false;
  }
  if (!positional && !parser.positionalArguments().isEmpty()) {
    throw BadArgument{"unexpected argument " + EchoQ(parser.positionalArguments().first()) + " (try --help)"};
  }
  QStringList seen;
  for (const QString& name : parser.optionNames()) {
    if (seen.contains(name) && !repeatable.contains(name)) throw BadArgument{"--" + name + " is given twice"};
    seen.append(name);
  }
  return true;
}

// --engine, for the commands that print the Sun's and the Moon's places.
const QCommandLineOption kEngineOption(
    "engine",
    "Where the Sun's and the Moon's places come from: standard (the default), the analytical series of the "
    "window's readouts (the Sun to about 0.01 degrees, the Moon to a few hundredths); or precise, the Swiss "
    "Ephemeris from its data files (1800 to 2399; its analytical model, with a warning, outside them or when "
    "they are missing).",
    "standard|precise");

// The engine that --engine names, opened (a warning when the precise
// engine's files are missing); the standard one by default.
const PositionEngine* ReadEngine(const QCommandLineParser& parser) {
  if (!parser.isSet(kEngineOption)) return &StandardEngine();
  const QString name = parser.value(kEngineOption);
  const std::optional<EngineKind> kind = EngineNamed(name.toStdString());
  if (!kind) throw BadArgument{"--engine must be standard or precise, not " + EchoQ(name)};
  return &OpenEngine(*kind);
}

// --format: true for json (the default), false for text.
bool ReadJsonFormat(const QCommandLineParser& parser) {
  const QString format = parser.value("format");
  if (format.isEmpty() || format == "json") return true;
  if (format == "text") return false;
  throw BadArgument{"--format must be json or text, not " + EchoQ(format)};
}

bool ReadTextDegreesMinutes(const QCommandLineParser& parser, bool json) {
  if (!parser.isSet("dm")) return false;
  if (json) throw BadArgument{"--dm writes positions in degrees and minutes in --format text; JSON gives them as decimal degrees"};
  return true;
}

// A position typed as LAT,LON or a place's name, for the option named.
ResolvedPlace ReadPosition(const QString& text, const NumberFormat& nf, const char* option,
                           const Gazetteer* gazetteer) {
  try {
    return ResolvePlace(text.toStdString(), nf, gazetteer);
  } catch (const InputError& e) {
    throw BadArgument{QString::fromStdString(std::string(option) + ": " + e.what())};
  }
}

// A sky place: a name's coordinates in full, typed ones as the window keeps them.
SkyPlace SkyPlaceOf(const ResolvedPlace& at) {
  if (at.place) return {at.latDeg, at.lonDeg};
  return {at.coord.Lat, at.coord.Lon};
}

const char* const kPositionHelp =
    "typed as in the window (45.5,-73.6 or '34 36 12 S,58 22 54 O'), or a place's name: 'Tromso', "
    "'Paris, FR', 'Springfield, Illinois' (see the places command)";


}  // namespace orbelia::cli
