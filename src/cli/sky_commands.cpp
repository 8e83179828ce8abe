// orbelia-cli ephemeris, sky and eclipses: their command lines.
#include "cli/command_line.h"

#include <iostream>

#include "cli/eclipses.h"
#include "cli/engine_option.h"
#include "cli/ephemeris.h"
#include "cli/option_values.h"
#include "cli/sky.h"
#include "platform/clock.h"
#include "platform/system_locale.h"
#include "platform/zone_clock.h"

namespace orbelia::cli {
namespace {

// --mode place: the clock of the place's own zone, that of the place
// named, or of the place nearest a typed point (then named in nearest).
struct PlaceZone {
  const Clock* clock = nullptr;
  std::string name;
  std::optional<Place> nearest;
};

PlaceZone PlaceZoneOf(const ResolvedPlace& user, double latDeg, double lonDeg) {
  const Gazetteer& gazetteer = Gazetteer::Shared();
  const Place& zonePlace = user.place ? *user.place : gazetteer.at(gazetteer.nearest(latDeg, lonDeg));
  PlaceZone zone;
  zone.clock = ZoneClock::Named(zonePlace.zone);
  if (zone.clock == nullptr) {
    throw Failure{QString::fromStdString("--mode place: the zone " + Echo(zonePlace.zone) + " of " +
                                         PlaceLabel(zonePlace) + " is not in the system's time zone database")};
  }
  zone.name = zonePlace.zone;
  if (!user.place) zone.nearest = zonePlace;
  return zone;
}

// ephemeris once its command line has read.
int RunEphemerisCommand(const QCommandLineParser& parser) {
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
    } catch (const EphemerisFileError&) {
      throw;  // the installation's fault, not the instant's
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

}  // namespace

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
      "SIGPIPE ignored, with status 1. With --engine precise, a damaged or unreadable data file\n"
      "ends the run with one line naming it and status 1.\n"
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
  return WithEngineErrors([&] { return RunEphemerisCommand(parser); });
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
              "The place is LAT,LON or a name of the built-in list of places (GeoNames cities), in any\n"
              "language: the place that the places command lists first, when it leads clearly (the only\n"
              "one, ten times the people of the next, or a national capital of that name); otherwise it\n"
              "is refused with the candidates named. The JSON then names the place taken in a place\n"
              "object, and the text in its first line (\"München \u2192 Munich, Bavaria, DE\"). --mode place\n"
              "shows the times in the place's own zone (the JSON names it in zone).\n"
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
      "hour; --dm writes the place in degrees and minutes. Bad arguments give exit status 2; with\n"
      "--engine precise, a damaged or unreadable data file one line naming it and status 1.\n"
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
  options.json = ReadJsonFormat(parser);
  options.degreesMinutes = ReadTextDegreesMinutes(parser, options.json);
  bool placeMode = false;
  options.reading = ReadReadingMode(parser, &placeMode);
  std::ios::sync_with_stdio(false);
  const SystemClock systemClock;
  const Clock* clock = &systemClock;
  if (placeMode) {
    const PlaceZone zone = PlaceZoneOf(user, options.place.latDeg, options.place.lonDeg);
    clock = zone.clock;
    options.zoneName = zone.name;
    options.zonePlace = zone.nearest;
  }
  options.engine = ReadEngine(parser);
  return WithEngineErrors([&] {
    try {
      CheckSkyOptions(options, *clock);
    } catch (const InputError& e) {
      throw BadArgument{QString::fromStdString(e.what())};
    }
    return WithStdout([&](std::ostream& out) { return RunSky(options, out, *clock, nf); });
  });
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
      "for the Sun whether it is partial, total or annular there, the contacts C1 C2 maximum C3 C4\n"
      "with the Sun's altitude at each, the magnitude, the obscuration (the fraction of the Sun's\n"
      "disc covered; a partial eclipse never reads 100 %), the time of totality or annularity, and\n"
      "whether it begins before sunrise or ends after sunset; for the Moon the contacts and the\n"
      "greatest eclipse that happen while it is above the horizon, in time order.\n"
      "\n"
      "With --from alone, the ten from that day; with --to alone, those from today. Eclipses are\n"
      "found whose greatest eclipse falls in the years 1 to 2999 (UT): the data files cover 1800 to\n"
      "2399, the library's analytical model the rest, and it ends in April 3003. A day after 2999\n"
      "is refused, and a list of ten stops at the end of 2999 with a warning.\n"
      "\n"
      "Output: JSON Lines, one object per eclipse, instants in UT (ISO 8601 with Z) or null for a\n"
      "contact that does not happen; or text for a person, times in the --mode's zone (--mode place:\n"
      "the place's own), places in degrees and minutes with --dm. Each eclipse is written as it is\n"
      "found; on a terminal a progress bar on stderr follows a long search. An answer of the\n"
      "library's analytical model in its files' stead (their years, or the files missing) gives\n"
      "one warning line on stderr. --from after --to (or --to before today without --from), a day\n"
      "past 2999, an unknown --kind or a place that does not read give one line on stderr and exit\n"
      "status 2; a damaged or unreadable data file, one line naming it and status 1, after the\n"
      "eclipses found before it.\n"
      "\n"
      "Examples:\n"
      "  orbelia-cli eclipses --from 2026-01-01 --to 2027-12-31 --kind solar\n"
      "  orbelia-cli eclipses --from 2026-08-12 --to 2026-08-12 --user Madrid --mode place --format text\n"
      "  orbelia-cli eclipses --kind lunar --user 30.0444,31.2357 --mode zone --zone 2");
  parser.addOptions({
      {"from", "The first day (UT).", "YYYY-MM-DD"},
      {"to", "The last day (UT).", "YYYY-MM-DD"},
      {"kind", "Which eclipses: solar, lunar or all (the default).", "solar|lunar|all"},
      {"user", "A place for local circumstances, typed as in the window: 45.5,-73.6 or '34 36 12 S,58 22 54 O', "
               "or a place's name: 'Madrid', 'Paris, FR'.", "LAT,LON|PLACE"},
      {"format", "Output format: json (the default) or text.", "json|text"},
  });
  AddReadingOptions(parser, true);
  if (!Parse(parser, "eclipses", args)) return 0;

  const NumberFormat nf = SystemNumberFormat();
  EclipsesOptions options;
  if (parser.isSet("from")) options.from = parser.value("from").toStdString();
  if (parser.isSet("to")) options.to = parser.value("to").toStdString();
  std::optional<ResolvedPlace> user;
  if (parser.isSet("user")) {
    user = ReadPosition(parser.value("user"), nf);
    options.place = SkyPlaceOf(*user);
    options.named = user->place;
  }
  options.json = ReadJsonFormat(parser);
  options.degreesMinutes = ReadTextDegreesMinutes(parser, options.json);
  bool placeMode = false;
  options.reading = ReadReadingMode(parser, &placeMode);
  const SystemClock systemClock;
  const Clock* clock = &systemClock;
  if (placeMode) {
    if (!user) throw BadArgument{"--mode place needs --user LAT,LON or a place"};
    const PlaceZone zone = PlaceZoneOf(*user, options.place->latDeg, options.place->lonDeg);
    clock = zone.clock;
    options.zoneName = zone.name;
    options.zonePlace = zone.nearest;
  }
  try {
    if (parser.isSet("kind")) ParseEclipseKind(parser.value("kind").toStdString(), options);
    CheckEclipsesOptions(options, *clock);
  } catch (const InputError& e) {
    throw BadArgument{QString::fromStdString(e.what())};
  }
  options.progress = isatty(STDERR_FILENO) != 0;
  std::ios::sync_with_stdio(false);
  return WithEngineErrors([&] {
    return WithStdout([&](std::ostream& out) { return RunEclipses(options, out, std::cerr, *clock, nf); });
  });
}

}  // namespace orbelia::cli
