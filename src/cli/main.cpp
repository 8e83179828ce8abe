// orbelia-cli: the Sun's and the Moon's values and the map, without a display.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <iostream>

#include "cli/ephemeris.h"
#include "platform/clock.h"
#include "platform/system_locale.h"

namespace {

using namespace orbelia;

constexpr int kBadArguments = 2;

const char* const kUsage =
    "Usage: orbelia-cli COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  ephemeris   print the Sun's and the Moon's positions and the readouts\n"
    "\n"
    "Run 'orbelia-cli COMMAND --help' for the options of a command.\n";

int BadArguments(const QString& message) {
  std::fprintf(stderr, "orbelia-cli: %s\n", message.toLocal8Bit().constData());
  return kBadArguments;
}

int Ephemeris(const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Prints, for each instant, the Sun's and the Moon's right ascension, declination, sub-points,\n"
      "the equation of time, the Moon's distance and phase, sidereal time, the Julian date and the\n"
      "fourteen readouts of the window (with the locale's separators).\n"
      "\n"
      "INSTANT is ISO 8601, 2012-11-03T00:00:00, with an optional fraction of the second. One that\n"
      "ends in Z or an offset (+05:30) is an exact instant and is read as GMT; without one it is a\n"
      "wall-clock reading in the --mode. With no --at and no --stdin the instant is now.\n"
      "Years 1 to 9999 are accepted.\n"
      "\n"
      "Output: JSON Lines, one object per instant (numbers with the point, readouts in the locale),\n"
      "or text for a person. A line of --stdin that does not read gives {\"input\":..,\"error\":..}\n"
      "and the exit status is then 1. Bad arguments give exit status 2.\n"
      "\n"
      "Examples:\n"
      "  orbelia-cli ephemeris --at 2012-11-03T00:00:00Z\n"
      "  orbelia-cli ephemeris --mode zone --zone 5.75 --format text\n"
      "  printf '2024-06-21T12:00:00Z\\n2024-12-21T12:00:00Z\\n' | orbelia-cli ephemeris --stdin");
  // Our own help option: Qt's also offers --help-all, for options that this
  // command does not take.
  const QCommandLineOption help({"h", "help"}, "Displays this help.");
  parser.addOption(help);
  parser.addOptions({
      {"at", "The instant to compute; may be given more than once.", "INSTANT"},
      {"stdin", "Read one INSTANT per line from standard input."},
      {"mode", "How a reading without Z or offset is taken: local (the system zone, the default), gmt, "
               "or zone (with --zone).", "local|gmt|zone"},
      {"zone", "The custom zone in hours east of Greenwich, for example 5.75 or -3.5 (implies --mode zone).",
       "HOURS"},
      {"dm", "Latitude and longitude readouts in degrees and minutes."},
      {"terminator", "Add the 360 points of the day/night terminator."},
      {"format", "Output format: json (the default) or text.", "json|text"},
  });
  QStringList full = args;
  full.prepend("orbelia-cli ephemeris");
  if (!parser.parse(full)) return BadArguments(parser.errorText());
  if (parser.isSet(help)) {
    // Qt names the executable's full path in the usage line; name the command.
    QString help = parser.helpText();
    help.replace(0, help.indexOf('\n'), "Usage: orbelia-cli ephemeris [options]");
    std::fputs(help.toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (!parser.positionalArguments().isEmpty()) {
    return BadArguments("unexpected argument '" + parser.positionalArguments().first() + "'");
  }

  EphemerisOptions options;
  for (const QString& at : parser.values("at")) options.instants.push_back(at.toStdString());
  options.readStdin = parser.isSet("stdin");
  options.degreeMinutes = parser.isSet("dm");
  options.terminator = parser.isSet("terminator");

  const QString format = parser.value("format");
  if (format.isEmpty() || format == "json") {
    options.json = true;
  } else if (format == "text") {
    options.json = false;
  } else {
    return BadArguments("--format must be json or text, not '" + format + "'");
  }

  const QString mode = parser.isSet("mode") ? parser.value("mode") : (parser.isSet("zone") ? "zone" : "local");
  if (mode == "local") {
    options.reading.mode = TimeMode::Local;
  } else if (mode == "gmt") {
    options.reading.mode = TimeMode::Gmt;
  } else if (mode == "zone") {
    options.reading.mode = TimeMode::User;
  } else {
    return BadArguments("--mode must be local, gmt or zone, not '" + mode + "'");
  }
  if (options.reading.mode == TimeMode::User) {
    if (!parser.isSet("zone")) return BadArguments("--mode zone needs --zone HOURS");
    try {
      options.reading.zoneMin = ParseZoneHours(parser.value("zone").toStdString());
    } catch (const InputError& e) {
      return BadArguments(QString::fromStdString(std::string("--zone: ") + e.what()));
    }
  } else if (parser.isSet("zone")) {
    return BadArguments("--zone goes with --mode zone");
  }

  // Instants given as arguments are checked before anything is printed.
  for (const std::string& at : options.instants) {
    try {
      (void)ParseIsoInstant(at);
    } catch (const InputError& e) {
      return BadArguments(QString::fromStdString(std::string("--at: ") + e.what()));
    }
  }

  std::ios::sync_with_stdio(false);
  const SystemClock clock;
  return RunEphemeris(options, std::cin, std::cout, clock, SystemNumberFormat());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("orbelia-cli");
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  if (args.isEmpty()) {
    std::fputs(kUsage, stderr);
    return kBadArguments;
  }
  const QString command = args.takeFirst();
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "--version") {
    std::printf("orbelia-cli %s\n", ORBELIA_VERSION);
    return 0;
  }
  if (command == "ephemeris") return Ephemeris(args);
  return BadArguments("unknown command '" + command + "' (try --help)");
}
