// orbelia-cli: the Sun's and the Moon's values and the map, without a display.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "cli/eclipses.h"
#include "cli/engine_option.h"
#include "cli/ephemeris.h"
#include "cli/option_values.h"
#include "cli/places.h"
#include "cli/render.h"
#include "cli/report.h"
#include "cli/sky.h"
#include "cli/wall_clock_wait.h"
#include "platform/clock.h"
#include "platform/system_locale.h"
#include "platform/zone_clock.h"
#include "render/view_options.h"
#include "text/angle_text.h"

namespace {

using namespace orbelia;

const char* const kUsage =
    "Usage: orbelia-cli COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  eclipses    list solar and lunar eclipses, and what a place sees of each\n"
    "  ephemeris   print the Sun's and the Moon's positions and the readouts\n"
    "  path        print the distance and bearings between two places, short and long path\n"
    "  places      find places by name in the built-in list of 24,000 cities\n"
    "  render      draw the map of an instant, or a series of frames, to JPEG or PNG\n"
    "  sky         print sunrise, sunset, twilight, moonrise and moonset at a place\n"
    "\n"
    "Run 'orbelia-cli COMMAND --help' for the options of a command.\n";

const char* const kInstantHelp =
    "INSTANT is ISO 8601, 2012-11-03T00:00:00, with an optional fraction of the second; the\n"
    "seconds or the whole time may be left out (2024-06-01 is midnight), a blank may stand for\n"
    "the T, and 'now' is the current instant. Without Z or an offset it is a wall-clock reading\n"
    "in the --mode. One that ends in Z or an offset (+05:30) is an exact instant, and the\n"
    "readouts show it in the --mode: local by default; with an offset and no --mode, in a custom\n"
    "zone of that offset. Years 1 to 9999 are accepted.\n";

// A bad argument: one line on stderr, status 2.
struct BadArgument {
  QString message;
};

// Something the system lacks (a zone of the tz database): status 1.
struct Failure {
  QString message;
};

QString EchoQ(const QString& input) { return QString::fromStdString(Echo(input.toStdString())); }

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

// The options that the commands with instants take; with place, the
// --mode that reads times in the place's own zone.
void AddReadingOptions(QCommandLineParser& parser, bool place = false) {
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
      {"dm", "Latitude and longitude readouts in degrees and minutes."},
  });
}

// With placeMode, --mode place is read as local (the caller's clock is then
// the place's zone) and *placeMode set.
ReadingMode ReadReadingMode(const QCommandLineParser& parser, bool* placeMode = nullptr) {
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
           const QStringList& repeatable = {}, bool positional = false) {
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

// Runs a command that writes to stdout through a buffer that keeps the
// system's reason for a failed write.
template <typename Run>
int WithStdout(const Run& run) {
  FdOutputBuffer buffer(STDOUT_FILENO);
  std::ostream out(&buffer);
  try {
    return run(out);
  } catch (const OutputError&) {
    if (buffer.error() != 0) throw OutputErrorOf(buffer.error());
    throw;
  }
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

int Ephemeris(const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QString("Prints, for each instant, the Sun's and the Moon's right ascension, declination, sub-points,\n"
              "the equation of time, the Moon's distance and phase, sidereal time, the Julian date and the\n"
              "fourteen readouts of the window (with the locale's separators).\n"
              "\n") +
      kInstantHelp +
      "With no --at and no --stdin the instant is now.\n"
      "\n"
      "Output: JSON Lines, one object per instant (numbers with the point, readouts in the locale),\n"
      "or text for a person. A line of --stdin that does not read gives {\"input\":..,\"error\":..}\n"
      "and the exit status is then 1. Bad arguments give exit status 2; output that cannot be\n"
      "written (a full disk) ends the run with status 1. A closed pipe (| head) ends it at once\n"
      "through SIGPIPE, silently, as it does other tools (the shell shows status 141); with\n"
      "SIGPIPE ignored, with status 1.\n"
      "\n"
      "JSON fields (angles in degrees, north and east positive):\n"
      "  utc                          the instant in UTC, ISO 8601 with milliseconds\n"
      "  julian_date                  Julian date, days\n"
      "  gst_hours                    Greenwich sidereal time, hours, 0 to 24\n"
      "  sun.ra_hours                 right ascension, hours, 0 to 24\n"
      "  sun.dec_deg                  declination, degrees\n"
      "  sun.eot_min                  equation of time, minutes (sundial ahead of the clock: positive)\n"
      "  sun.lat_deg, sun.lon_deg     the point where the Sun is overhead, degrees\n"
      "  moon.ra_hours                right ascension, hours, 0 to 24\n"
      "  moon.dec_deg                 declination, degrees\n"
      "  moon.parallax_arcmin         equatorial horizontal parallax, arcminutes\n"
      "  moon.distance_km             from the point of the Earth's surface below the Moon to the\n"
      "                               Moon's centre, km (the window's Moon Dist)\n"
      "  moon.geocentric_distance_km  from the Earth's centre to the Moon's centre, km\n"
      "  moon.lat_deg, moon.lon_deg   the point where the Moon is overhead, degrees\n"
      "  phase                        position in the lunation, 0 to 1: 0 new, 0.25 first quarter,\n"
      "                               0.5 full, 0.75 last quarter; derived from the lit fraction f\n"
      "                               (f/2 while waxing, 1 - f/2 while waning), so not linear in time\n"
      "  phase_name                   New Moon, Waxing Crescent, First Quarter, ... Waning Crescent\n"
      "  readouts                     the window's fourteen texts, by label name, in the locale\n"
      "  terminator                   with --terminator: 360 [lat, lon] points, degrees\n"
      "\n"
      "Examples:\n"
      "  orbelia-cli ephemeris --at 2012-11-03T00:00:00Z\n"
      "  orbelia-cli ephemeris --engine precise --at 2024-04-08T18:17:00Z\n"
      "  orbelia-cli ephemeris --mode zone --zone 5.75 --format text\n"
      "  printf '2024-06-21T12:00:00Z\\n2024-12-21T12:00:00Z\\n' | orbelia-cli ephemeris --stdin");
  parser.addOptions({
      {"at", "The instant to compute; may be given more than once.", "INSTANT"},
      {"stdin", "Read one INSTANT per line from standard input."},
      {"terminator", "Add the 360 points of the day/night terminator."},
      {"format", "Output format: json (the default) or text.", "json|text"},
  });
  parser.addOption(kEngineOption);
  AddReadingOptions(parser);
  if (!Parse(parser, "ephemeris", args, {"at"})) return 0;

  EphemerisOptions options;
  for (const QString& at : parser.values("at")) options.instants.push_back(at.toStdString());
  options.readStdin = parser.isSet("stdin");
  options.degreeMinutes = parser.isSet("dm");
  options.terminator = parser.isSet("terminator");
  options.json = ReadJsonFormat(parser);
  options.reading = ReadReadingMode(parser);
  options.engine = ReadEngine(parser);
  const SystemClock clock;
  // Instants given as arguments are checked before anything is printed,
  // against the calendar and the engine's years.
  for (const std::string& at : options.instants) {
    try {
      CheckEngineReaches(*options.engine, ObservationUtc(StateOfInstant(ParseIsoInstant(at), options.reading, clock)));
    } catch (const std::runtime_error& e) {  // InputError, ConvertError or PositionError
      throw BadArgument{QString::fromStdString(std::string("--at: ") + e.what())};
    }
  }

  std::ios::sync_with_stdio(false);
  FdOutputBuffer buffer(STDOUT_FILENO);
  std::ostream out(&buffer);
  try {
    return RunEphemeris(options, std::cin, out, clock, SystemNumberFormat());
  } catch (const OutputError&) {
    if (buffer.error() != 0) throw OutputErrorOf(buffer.error());
    throw;
  }
}

// A position typed as LAT,LON or a place's name, for the option named.
ResolvedPlace ReadPosition(const QString& text, const NumberFormat& nf, const char* option = "--user") {
  try {
    return ResolvePlace(text.toStdString(), nf);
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

int Render(const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QString("Draws the map of an instant, as the window shows it, into a JPEG (quality 97) or PNG\n"
              "file; or, with --from, --to and --step, a series of frames numbered from 0, rendered in\n"
              "--jobs threads; or, with --every, the present moment again and again, for a wallpaper.\n"
              "Files are written beside their target, flushed to the disk and renamed into place, so a\n"
              "failed write (or a crash) never leaves a half-written file. A symbolic link is followed:\n"
              "the file it points at is replaced, the link stays. A target that is not a regular file\n"
              "(a FIFO, a device) is refused. No display is needed.\n"
              "\n"
              "The map is 1000x500 unless --size says otherwise: any WIDTHxHEIGHT from 200x100 to\n"
              "16384x8192, the whole globe stretched to it (or, with --fit, cropped or padded to keep it\n"
              "2:1), the world map resampled from its 2048x1024 source, lines, markers, text and the phase\n"
              "panel scaled with min(WIDTH/1000, HEIGHT/500) of the part that shows the map.\n"
              "\n"
              "--projection and --centre turn the map into another view of the Earth, north up at the\n"
              "centre: the flat map centred on another longitude, the globe, the azimuthal disc or the\n"
              "Mollweide oval, laid into the whole picture (--fit is for the flat map alone),\n"
              "black outside the Earth. A centre of sun or moon follows the instant: each frame of a\n"
              "series, and each picture of --every, turns the view with it.\n"
              "\n") +
      kInstantHelp +
      "With no --at the instant is now. DURATION is 90s, 10m, 1h or 1d.\n"
      "\n"
      "--every DURATION renders now, then each time the clock of the --mode reads a multiple of\n"
      "DURATION (with 10m: at :00, :10, :20 ...), and at once after the clock is set or the machine\n"
      "wakes. A multiple that a change to summer time skips is rendered at the change; those of\n"
      "an hour that comes twice, both times. SIGINT or SIGTERM ends it with status 0, within a\n"
      "second even in the middle of a large picture, whose old file then stays; a signal that it\n"
      "inherits as ignored (nohup) stays ignored. A file that cannot be written (a full disk) is\n"
      "one line on stderr, and the next multiple tries again; a missing folder, or a target that\n"
      "is not a file, ends it with status 1.\n"
      "\n"
      "No option may be given twice.\n"
      "\n"
      "Exit status: 0 done, 1 a file could not be written, 2 bad arguments.\n"
      "\n"
      "Examples:\n"
      "  orbelia-cli render --out map.png\n"
      "  orbelia-cli render --at 2024-06-21T12:00:00Z --timezone-lines --user '48 51 N,2 21 E' --out solstice.jpg\n"
      "  orbelia-cli render --at 2024-12-21T18:00:00Z --night lights --out night.jpg\n"
      "  orbelia-cli render --size 3840x2160 --out wallpaper.jpg\n"
      "  orbelia-cli render --cities --night shade --path Tokyo:'San Francisco' --out tokyo-sf.png\n"
      "  orbelia-cli render --projection globe --centre moon --night lights --out earth-from-the-moon.png\n"
      "  orbelia-cli render --projection azimuthal --centre user --user 52.52,13.40 --out berlin.png\n"
      "  orbelia-cli render --size 3840x2160 --every 10m --out ~/.cache/orbelia/wallpaper.jpg\n"
      "  orbelia-cli render --from 2024-06-21T00:00:00Z --to 2024-06-22T00:00:00Z --step 10m --out 'frames/%05d.png'\n"
      "  orbelia-cli render --size 3840x2160 --jobs 2 --from 2024-06-21T00:00:00Z --to 2024-06-22T00:00:00Z \\\n"
      "              --step 1m --out '4k/%05d.jpg'");
  parser.addOptions({
      {"at", "The instant to draw.", "INSTANT"},
      {"out", "The file to write (.jpg, .jpeg or .png); for a series, a pattern with one %d such as "
              "frames/%05d.png.", "FILE"},
      {"from", "First instant of a series of frames.", "INSTANT"},
      {"to", "Last instant of a series (included when a step lands on it).", "INSTANT"},
      {"step", "Time between two frames of a series.", "DURATION"},
      {"size", "The picture's size, from 200x100 to 16384x8192 (default 1000x500).", "WIDTHxHEIGHT"},
      {"jobs", "Threads that render the frames of a series, 1 to 256 (default: one per processor); the "
               "files are the same whatever the number. Only with a series.", "N"},
      {"every", "Render the present moment now and again at each multiple of DURATION on the clock, "
                "replacing --out each time, until SIGINT or SIGTERM.", "DURATION"},
      {"no-degree-lines", "Leave out the meridians, parallels, tropics and polar circles."},
      {"timezone-lines", "Draw the time-zone boundaries."},
      {"no-terminator", "Leave out the day/night terminator."},
      {"no-phase", "Leave out the Moon phase panel."},
      {"fit", "For a --size that is not 2:1: stretch (the default), the whole globe stretched to it; crop, the "
              "globe at 2:1 filling the picture, a wider one losing the polar rows and a taller one the sides; or "
              "pad, the whole globe at 2:1, centred between dark bands. The flat map only.", "stretch|crop|pad"},
      {"night", "Shade the night side: none (the default); shade, darkening smoothly from sunset through "
                "civil, nautical and astronomical twilight to night; or lights, the shade with the city lights.",
       "none|shade|lights"},
      {"twilight-lines", "Draw thin lines where the Sun stands 6, 12 and 18 degrees below the horizon (the ends "
                         "of civil, nautical and astronomical twilight), with or without --night."},
      {"eclipse", "During a solar eclipse, draw the Moon's shadow: the penumbra darkened by how much of the Sun "
                  "is covered, with contours at 20, 40, 60 and 80 %, the umbra or antumbra, and the path of "
                  "totality or annularity; during a lunar eclipse, outline where the Moon is up. Nothing "
                  "otherwise."},
      {"cities", "Draw the largest places whose labels fit, each with its local time (summer time included); "
                 "larger pictures show more of them."},
      {"path", "Draw the great-circle path (the geodesic on the WGS84 ellipsoid) from FROM to TO, each a "
               "LAT,LON or a place name, with both ends marked and the distance and initial bearing by the "
               "start. The first colon that splits it into two known places is taken.", "FROM:TO"},
      {"user", "Mark a position, typed as in the window: 45.5,-73.6 or '34 36 12 S,58 22 54 O' (degrees, "
               "minutes, seconds; N S E, and W or O (oeste) for west), or a place's name: 'Tromso', 'Paris, FR'.",
       "LAT,LON|PLACE"},
      {"projection", "How the Earth is laid on the picture: flat (the default), the map as the window shows it, "
                     "turned to the centre's longitude; globe, the hemisphere seen from far above the centre; "
                     "azimuthal, the whole Earth in a disc, distances from the centre true and its antipode on the "
                     "rim; or mollweide, the whole Earth in an equal-area 2:1 oval.",
       "flat|globe|azimuthal|mollweide"},
      {"centre", "The point in the middle of the view: LAT,LON or a place, typed as for --user (default 0,0); "
                 "user, the --user position; sun, the point below the Sun (the Earth as the Sun sees it, all of "
                 "it lit); or moon, the point below the Moon.", "LAT,LON|PLACE|user|sun|moon"},
  });
  AddReadingOptions(parser);
  // --at twice has a message of its own.
  if (!Parse(parser, "render", args, {"at"})) return 0;

  const NumberFormat nf = SystemNumberFormat();
  RenderOptions options;
  options.reading = ReadReadingMode(parser);
  if (parser.values("at").size() > 1) throw BadArgument{"render draws one --at; for a series use --from, --to and --step"};
  if (parser.isSet("at")) options.at = parser.value("at").toStdString();
  if (parser.isSet("from")) options.from = parser.value("from").toStdString();
  if (parser.isSet("to")) options.to = parser.value("to").toStdString();
  options.out = parser.value("out").toStdString();
  options.degreeLines = !parser.isSet("no-degree-lines");
  options.timeZoneLines = parser.isSet("timezone-lines");
  options.terminator = !parser.isSet("no-terminator");
  options.phase = !parser.isSet("no-phase");
  options.degreeMinutes = parser.isSet("dm");
  options.twilightLines = parser.isSet("twilight-lines");
  options.eclipse = parser.isSet("eclipse");
  options.cities = parser.isSet("cities");
  if (parser.isSet("path")) {
    try {
      options.path = ParseMapPath(parser.value("path").toStdString(), nf);
    } catch (const InputError& e) {
      throw BadArgument{QString::fromStdString(std::string("--path: ") + e.what())};
    }
  }
  if (parser.isSet("night")) {
    const QString night = parser.value("night");
    const std::optional<NightStyle> style = NightStyleNamed(night.toStdString());
    if (!style) throw BadArgument{"--night must be none, shade or lights, not " + EchoQ(night) + " (try --help)"};
    options.night = *style;
  }
  if (parser.isSet("fit")) {
    const QString fit = parser.value("fit");
    const std::optional<MapFit> mapFit = MapFitNamed(fit.toStdString());
    if (!mapFit) throw BadArgument{"--fit must be stretch, crop or pad, not " + EchoQ(fit) + " (try --help)"};
    options.fit = *mapFit;
  }
  if (parser.isSet("user")) options.user = ReadPosition(parser.value("user"), nf).coord;
  std::string why;
  if (parser.isSet("projection") &&
      !ReadProjectionOption(parser.value("projection").toStdString(), options.view, &why)) {
    throw BadArgument{QString::fromStdString(why) + " (try --help)"};
  }
  if (parser.isSet("centre") && !ReadCentreOption(parser.value("centre").toStdString(), nf, options.view, &why)) {
    // Not a point or a followed body: a place's name, or the reason.
    const std::string text = parser.value("centre").toStdString();
    ResolvedPlace centre;
    try {
      centre = ResolvePlace(text, nf);
    } catch (const InputError& e) {
      // An unknown word gets the choices; an ambiguous name its candidates
      // (more than one line), a point that does not read the reason.
      const bool unknownWord = text.find_first_of(",;") == std::string::npos &&
                               std::string_view(e.what()).find('\n') == std::string_view::npos;
      throw BadArgument{QString::fromStdString(
          unknownWord ? "--centre must be LAT,LON, a place, user, sun or moon, not " + Echo(TrimText(text))
                      : "--centre: " + std::string(e.what()))};
    }
    options.view.centre = ViewCentre::Point;
    options.view.centreLatDeg = centre.latDeg;
    options.view.centreLonDeg = centre.lonDeg;
  }
  // The disc and the oval are laid into the picture as they are.
  if (parser.isSet("fit") && options.view.projection != ProjectionKind::Flat) {
    throw BadArgument{QString("--fit goes with the flat map, not --projection ") +
                      ProjectionName(options.view.projection)};
  }
  try {
    if (parser.isSet("step")) {
      try {
        options.stepMs = ParseDuration(parser.value("step").toStdString());
      } catch (const InputError& e) {
        throw InputError(std::string("--step: ") + e.what());
      }
    }
    if (parser.isSet("size")) options.size = ParseMapSize(parser.value("size").toStdString());
    if (parser.isSet("jobs")) options.jobs = ParseJobs(parser.value("jobs").toStdString());
    if (parser.isSet("every")) {
      try {
        options.everyMs = ParseDuration(parser.value("every").toStdString());
      } catch (const InputError& e) {
        throw InputError(std::string("--every: ") + e.what());
      }
    }
    CheckRenderOptions(options);
    const SystemClock clock;
    if (options.everyMs > 0) {
      SystemWallClockWait wait;
      return RunRender(options, clock, nf, std::cerr, false, &wait);
    }
    return RunRender(options, clock, nf, std::cerr, isatty(STDERR_FILENO) != 0);
  } catch (const InputError& e) {
    throw BadArgument{QString::fromStdString(e.what())};
  }
}

int Sky(const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QString("Prints, for a place and each local day (midnight to midnight in the --mode's zone, daylight\n"
              "saving included): every sunrise and sunset (the Sun's centre at -0.833 degrees), the Sun's\n"
              "transit and its altitude, the day length, civil, nautical and astronomical dawn and dusk (-6,\n"
              "-12, -18 degrees), every moonrise, moonset and Moon's transit, and the lit fraction of its\n"
              "disc at local noon. With --at, also the Sun's and the Moon's altitude and azimuth (from north\n"
              "through east; the Moon's seen from the place), the Moon's distance from the place, how light\n"
              "it is (day, civil, nautical or astronomical twilight, night: the Sun's centre above -0.833,\n"
              "-6, -12, -18 degrees), the local mean solar time and the place's Maidenhead locator.\n"
              "\n"
              "The place is LAT,LON or a name of the built-in list of places (GeoNames cities); a name that\n"
              "several places bear is taken for the biggest when it has ten times the people of the next,\n"
              "and otherwise refused with the candidates named. The JSON then names the place taken in a\n"
              "place object, and the text in its first line. --mode place shows the times in the place's\n"
              "own zone (the JSON names it in zone).\n"
              "\n") +
      kInstantHelp +
      "Without --date the first day is that of --at, or today, in the --mode's zone. The days must\n"
      "lie between 0001-01-02 and 9999-12-30 (a day more or less in zones far from Greenwich; the\n"
      "message names them). A latitude beyond 90 degrees either way or a longitude beyond 180 is\n"
      "refused.\n"
      "\n"
      "Output: JSON Lines, one object per day, times ISO 8601 with the zone's offset or null when the\n"
      "event does not happen; the Sun's and the Moon's state is normal, up_all_day, down_all_day, or\n"
      "no_such_day for a date that the zone's clocks skip. Or text for a person: the events in time\n"
      "order, a time followed by its offset where that is not the day's or the clocks repeat the\n"
      "hour; --dm writes the place in degrees and minutes. Bad arguments give exit status 2.\n"
      "\n"
      "Examples:\n"
      "  orbelia-cli sky --user 52.52,13.405 --date 2024-06-21 --format text\n"
      "  orbelia-cli sky --user '69 39 N,18 57 E' --date 2024-01-01 --days 366 --mode gmt\n"
      "  orbelia-cli sky --user -33.87,151.21 --at 2024-03-20T12:00:00+11:00\n"
      "  orbelia-cli sky --user 32.78,-96.80 --at 2024-04-08T18:42:00Z --engine precise\n"
      "  orbelia-cli sky --user Tromso --mode place --date 2024-03-31 --format text");
  parser.addOptions({
      {"user", "The place, typed as in the window: 45.5,-73.6 or '34 36 12 S,58 22 54 O' (latitude -90 to 90, "
               "longitude -180 to 180), or a place's name: 'Tromso', 'Paris, FR', 'Springfield, Illinois' (see "
               "the places command).", "LAT,LON|PLACE"},
      {"date", "The first local day.", "YYYY-MM-DD"},
      {"days", "How many days, 1 to 36600 (default 1).", "N"},
      {"at", "An instant for the Sun's and the Moon's altitude and azimuth.", "INSTANT"},
      {"format", "Output format: json (the default) or text.", "json|text"},
  });
  parser.addOption(kEngineOption);
  AddReadingOptions(parser, true);
  if (!Parse(parser, "sky", args)) return 0;

  const NumberFormat nf = SystemNumberFormat();
  SkyOptions options;
  if (!parser.isSet("user")) throw BadArgument{"sky needs --user LAT,LON or a place (try --help)"};
  const ResolvedPlace user = ReadPosition(parser.value("user"), nf);
  options.place = SkyPlaceOf(user);
  options.named = user.place;
  if (parser.isSet("date")) options.date = parser.value("date").toStdString();
  if (parser.isSet("at")) options.at = parser.value("at").toStdString();
  if (parser.isSet("days")) options.days = ParseDayCount(parser.value("days").toStdString());
  options.daysGiven = parser.isSet("days");
  options.degreesMinutes = parser.isSet("dm");
  options.json = ReadJsonFormat(parser);
  bool placeMode = false;
  options.reading = ReadReadingMode(parser, &placeMode);
  std::ios::sync_with_stdio(false);
  const SystemClock systemClock;
  const Clock* clock = &systemClock;
  if (placeMode) {
    // The named place's zone, or that of the place nearest the point.
    const Gazetteer& gazetteer = Gazetteer::Shared();
    const Place& zonePlace =
        user.place ? *user.place : gazetteer.at(gazetteer.nearest(options.place.latDeg, options.place.lonDeg));
    clock = ZoneClock::Named(zonePlace.zone);
    if (clock == nullptr) {
      throw Failure{QString::fromStdString("--mode place: the zone " + Echo(zonePlace.zone) + " of " +
                                           PlaceLabel(zonePlace) + " is not in the system's time zone database")};
    }
    options.zoneName = zonePlace.zone;
    if (!user.place) options.zonePlace = zonePlace;
  }
  options.engine = ReadEngine(parser);
  try {
    CheckSkyOptions(options, *clock);
  } catch (const InputError& e) {
    throw BadArgument{QString::fromStdString(e.what())};
  }
  return WithStdout([&](std::ostream& out) { return RunSky(options, out, *clock, nf); });
}

int Eclipses(const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Lists the solar and lunar eclipses whose greatest eclipse falls on the days from --from to\n"
      "--to (UT, both included), or the next ten from now, found by the Swiss Ephemeris. A solar\n"
      "eclipse: its type (total, annular, hybrid, partial), the instant of greatest eclipse and\n"
      "Delta T, its place, magnitude, gamma, the central duration and path width there, and its\n"
      "saros. A lunar eclipse: its type (total, partial, penumbral), the umbral and penumbral\n"
      "magnitudes, the contacts P1 U1 U2 U3 U4 P4 and its saros. With --user, what the place sees:\n"
      "for the Sun the contacts C1 C2 maximum C3 C4 with the Sun's altitude at each, the magnitude,\n"
      "the obscuration (the fraction of the Sun's disc covered), the time of totality or\n"
      "annularity, and whether it begins before sunrise or ends after sunset; for the Moon the\n"
      "contacts that happen while it is above the horizon.\n"
      "\n"
      "With --from alone, the ten from that day; with --to alone, those from today. Days run from\n"
      "the year 1 to 2999: the data files cover 1800 to 2399, the library's analytical model the\n"
      "rest, and it ends early in the year 3000.\n"
      "\n"
      "Output: JSON Lines, one object per eclipse, instants in UT (ISO 8601 with Z) or null for a\n"
      "contact that does not happen; or text for a person, times in the --mode's zone. Without the\n"
      "ephemeris files one warning line goes to stderr and the library's analytical model answers.\n"
      "--from after --to (or --to before today without --from), a day past 2999, an unknown --kind\n"
      "or a place that does not read give one line on stderr and exit status 2.\n"
      "\n"
      "Examples:\n"
      "  orbelia-cli eclipses --from 2026-01-01 --to 2027-12-31 --kind solar\n"
      "  orbelia-cli eclipses --from 2026-08-12 --to 2026-08-12 --user 40.4168,-3.7038 --format text\n"
      "  orbelia-cli eclipses --kind lunar --user 30.0444,31.2357 --mode zone --zone 2");
  parser.addOptions({
      {"from", "The first day (UT).", "YYYY-MM-DD"},
      {"to", "The last day (UT).", "YYYY-MM-DD"},
      {"kind", "Which eclipses: solar, lunar or all (the default).", "solar|lunar|all"},
      {"user", "A place for local circumstances, typed as in the window: 45.5,-73.6 or '34 36 12 S,58 22 54 O', "
               "or a place's name: 'Madrid', 'Paris, FR'.", "LAT,LON|PLACE"},
      {"format", "Output format: json (the default) or text.", "json|text"},
  });
  AddReadingOptions(parser);
  if (!Parse(parser, "eclipses", args)) return 0;

  const NumberFormat nf = SystemNumberFormat();
  EclipsesOptions options;
  if (parser.isSet("from")) options.from = parser.value("from").toStdString();
  if (parser.isSet("to")) options.to = parser.value("to").toStdString();
  if (parser.isSet("user")) {
    const ResolvedPlace user = ReadPosition(parser.value("user"), nf);
    options.place = SkyPlaceOf(user);
    options.named = user.place;
  }
  options.json = ReadJsonFormat(parser);
  options.reading = ReadReadingMode(parser);
  const SystemClock clock;
  try {
    if (parser.isSet("kind")) ParseEclipseKind(parser.value("kind").toStdString(), options);
    CheckEclipsesOptions(options, clock);
  } catch (const InputError& e) {
    throw BadArgument{QString::fromStdString(e.what())};
  }
  std::ios::sync_with_stdio(false);
  FdOutputBuffer buffer(STDOUT_FILENO);
  std::ostream out(&buffer);
  try {
    return RunEclipses(options, out, std::cerr, clock, nf);
  } catch (const InputError& e) {
    throw BadArgument{QString::fromStdString(e.what())};
  } catch (const OutputError&) {
    if (buffer.error() != 0) throw OutputErrorOf(buffer.error());
    throw;
  }
}

int Places(const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Lists the places of the built-in list (the GeoNames cities, 24,361 places with their country,\n"
      "region, coordinates, population and time zone) whose name begins with QUERY, then those with\n"
      "a later word that does, each biggest first. Case and accents do not count: 'tromso' finds\n"
      "Tromsø. After a comma, parts narrow the choice: a country code ('Paris, FR'), or the beginning\n"
      "of a country's or region's name ('Springfield, Ill'). --count prints how many places there are.\n"
      "\n"
      "Output: JSON Lines, one object per place (name, region, country (the ISO code), country_name,\n"
      "lat_deg, lon_deg, zone, population), or text for a person. No match gives one line on stderr\n"
      "and exit status 1; bad arguments, status 2.\n"
      "\n"
      "Examples:\n"
      "  orbelia-cli places tromso\n"
      "  orbelia-cli places 'san jose, cr' --format text\n"
      "  orbelia-cli places --count");
  parser.addPositionalArgument("QUERY", "The beginning of a place's name.");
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
      "distance also in statute and nautical miles. Bad arguments give exit status 2.\n"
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
  try {
    CheckPathOptions(options, clock);
  } catch (const InputError& e) {
    throw BadArgument{QString::fromStdString(e.what())};
  }
  std::ios::sync_with_stdio(false);
  return WithStdout([&](std::ostream& out) { return RunPath(options, out, clock, nf); });
}

}  // namespace

// Qt's own notes (such as a missing XDG_RUNTIME_DIR on a server) would
// break the promise of one line on stderr per error; only its critical and
// fatal messages get through.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) ReportError(message.toLocal8Bit().toStdString());
}

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietQtMessages);
  const bool drawing = argc > 1 && std::string_view(argv[1]) == "render";
  // Drawing needs Qt's GUI side, but never a display.
  if (drawing) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<QCoreApplication> app = drawing ? std::make_unique<QGuiApplication>(argc, argv)
                                                  : std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication::setApplicationName("orbelia-cli");
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  try {
    if (args.isEmpty()) throw BadArgument{"no command given (try --help)"};
    const QString command = args.takeFirst();
    if (command == "--help" || command == "-h" || command == "help") {
      WriteStdout(kUsage);
      return 0;
    }
    if (command == "--version") {
      WriteStdout(std::string("orbelia-cli ") + ORBELIA_VERSION + "\n");
      return 0;
    }
    if (command == "eclipses") return Eclipses(args);
    if (command == "ephemeris") return Ephemeris(args);
    if (command == "path") return Path(args);
    if (command == "places") return Places(args);
    if (command == "render") return Render(args);
    if (command == "sky") return Sky(args);
    throw BadArgument{"unknown command " + EchoQ(command) + " (try --help)"};
  } catch (const BadArgument& bad) {
    ReportError(bad.message.toLocal8Bit().toStdString());
    return kStatusBadArguments;
  } catch (const Failure& failure) {
    ReportError(failure.message.toLocal8Bit().toStdString());
    return kStatusFailed;
  } catch (const OutputError& e) {
    ReportError(e.what());
    return kStatusFailed;
  }
}
