// orbelia-cli render: its command line.
#include "cli/command_line.h"

#include <iostream>
#include <unistd.h>

#include "cli/render.h"
#include "cli/wall_clock_wait.h"
#include "platform/clock.h"
#include "platform/system_locale.h"
#include "render/centre_option.h"
#include "render/view_options.h"
#include "text/angle_text.h"

namespace orbelia::cli {

// Reads the render command's arguments into a RenderOptions, checks them, and runs RunRender with
// the system clock, returning its status. If Parse returns false, it returns 0 and renders
// nothing. Bad input leaves as a BadArgument exception: some are thrown directly, and every
// InputError raised inside the final try block is turned into one.
int Render(const QStringList& args) {
  QCommandLineParser parser;
  // The first block is wrapped in QString so that the chain of + with kInstantHelp and the later
  // literals builds one QString. The text describes behaviour that RunRender and its helpers carry
  // out; this function only reads options.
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
      "--eclipse places the Sun and the Moon with the Swiss Ephemeris. Eclipses are found in the\n"
      "years 1 to 2999, as by the eclipses command: at an instant beyond them the picture is drawn\n"
      "without the shadow and one line on stderr says so; with the library's files damaged or\n"
      "unreadable, the same, and the status is 1. When its analytical model stood in for missing\n"
      "files, one warning line says so. Each line is said once, for a series or --every as for\n"
      "one picture.\n"
      "\n"
      "No option may be given twice.\n"
      "\n"
      "Exit status: 0 done, 1 a file could not be written or the ephemeris files are damaged (the\n"
      "pictures are written all the same), 2 bad arguments.\n"
      "\n"
      "Examples:\n"
      "  orbelia-cli render --out map.png\n"
      "  orbelia-cli render --at 2024-06-21T12:00:00Z --timezone-lines --user '48 51 N,2 21 E' --out solstice.jpg\n"
      "  orbelia-cli render --at 2024-12-21T18:00:00Z --night lights --out night.jpg\n"
      "  orbelia-cli render --size 3840x2160 --out wallpaper.jpg\n"
      "  orbelia-cli render --cities --night shade --path Tokyo:'San Francisco' --out tokyo-sf.png\n"
      "  orbelia-cli render --projection globe --centre moon --night lights --out earth-from-the-moon.png\n"
      "  orbelia-cli render --projection azimuthal --centre user --user 52.52,13.40 --out berlin.png\n"
      "  orbelia-cli render --size 3840x2160 --night lights --no-text-row --no-credits --every 10m \\\n"
      "              --out ~/.cache/orbelia/wallpaper.jpg\n"
      "  orbelia-cli render --from 2024-06-21T00:00:00Z --to 2024-06-22T00:00:00Z --step 10m --out 'frames/%05d.png'\n"
      "  orbelia-cli render --size 3840x2160 --jobs 2 --from 2024-06-21T00:00:00Z --to 2024-06-22T00:00:00Z \\\n"
      "              --step 1m --out '4k/%05d.jpg'");
  // Options given a third string, the value name, take a value; the others are plain flags. Each
  // no-* flag is negated below into a RenderOptions field that defaults to true.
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
      {"timezone-lines", "Draw the edges of the nominal hour zones: the meridians every 15 degrees at 7.5, 22.5, "
                         "37.5 ... degrees east and west, where the hour of the longitude changes; not the zones' "
                         "real borders, which follow countries."},
      {"no-terminator", "Leave out the day/night terminator."},
      {"no-phase", "Leave out the Moon phase panel."},
      {"no-text-row", "Leave out the text row along the top (the time and the Sun's and the Moon's positions); "
                      "its band stays clear of lines and labels, so that a desktop panel over it hides none."},
      {"no-credits", "Leave out the program's name and home page at the top left."},
      {"fit", "For a --size that is not 2:1: stretch (the default), the whole globe stretched to it; crop, the "
              "globe at 2:1 filling the picture, a wider one losing the polar rows and a taller one the sides; or "
              "pad, the whole globe at 2:1, centred between dark bands. The flat map only.", "stretch|crop|pad"},
      {"night", "Shade the night side: none (the default); shade, darkening smoothly from sunset through "
                "civil, nautical and astronomical twilight to night; or lights, the shade with the city lights.",
       "none|shade|lights"},
      {"twilight-lines", "Draw thin lines where the Sun stands 6, 12 and 18 degrees below the horizon (the ends "
                         "of civil, nautical and astronomical twilight), with or without --night."},
      {"eclipse", "During a solar eclipse, draw the Moon's shadow: the penumbra darkened by how much of the Sun "
                  "is covered, with labelled contours at 20, 40, 60 and 80 %, the umbra or antumbra as a dark spot, "
                  "and the path of totality or annularity; during a lunar eclipse, outline where the Moon is up "
                  "now and at each contact so far, and show the Earth's shadow on the Moon in the phase panel. "
                  "Nothing otherwise."},
      {"cities", "Draw the biggest places and the countries' capitals whose labels fit, each with its local time "
                 "(summer time included); larger pictures show more of them, their labels growing with the square "
                 "root of the picture's scale."},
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
  // Adds the options that ReadReadingMode reads back, so it must come before Parse and before
  // ReadReadingMode.
  AddReadingOptions(parser);
  // --at twice has a message of its own.
  if (!Parse(parser, "render", args, {"at"})) return 0;

  // Every parser of coordinates below (--path, --user, --centre) receives this same locale number
  // format, so the numbers in positions are read the locale's way.
  const NumberFormat nf = SystemNumberFormat();
  // Starts from the struct's defaults: 1000x500, jobs 0 (one per processor), stepMs and everyMs 0,
  // no night shading, fit Stretch and the default view. Only options that are given overwrite
  // them.
  RenderOptions options;
  options.reading = ReadReadingMode(parser);
  // Parse was told to let --at through more than once, so the repeat is caught here with a message
  // that points to the series options instead.
  if (parser.values("at").size() > 1) throw BadArgument{"render draws one --at; for a series use --from, --to and --step"};
  // at, from and to stay unset when absent. An absent at means the present moment, and whether
  // from, to and step fit together is left to CheckRenderOptions.
  if (parser.isSet("at")) options.at = parser.value("at").toStdString();
  if (parser.isSet("from")) options.from = parser.value("from").toStdString();
  if (parser.isSet("to")) options.to = parser.value("to").toStdString();
  options.out = parser.value("out").toStdString();
  // Positive flags default to false; each no-* flag clears a field that defaults to true.
  options.degreeLines = !parser.isSet("no-degree-lines");
  options.timeZoneLines = parser.isSet("timezone-lines");
  options.terminator = !parser.isSet("no-terminator");
  options.phase = !parser.isSet("no-phase");
  options.textRow = !parser.isSet("no-text-row");
  options.credits = !parser.isSet("no-credits");
  options.degreeMinutes = parser.isSet("dm");
  options.twilightLines = parser.isSet("twilight-lines");
  options.eclipse = parser.isSet("eclipse");
  options.cities = parser.isSet("cities");
  // Uses the built-in gazetteer, since none is passed. An InputError from ParseMapPath, such as
  // the same place at both ends, is rethrown as a BadArgument prefixed with "--path: ". This one
  // is converted here because the line sits outside the catch-all try below.
  if (parser.isSet("path")) {
    try {
      options.path = ParseMapPath(parser.value("path").toStdString(), nf);
    } catch (const InputError& e) {
      throw BadArgument{QString::fromStdString(std::string("--path: ") + e.what())};
    }
  }
  // An unknown name is refused, echoing the text as given; an absent --night keeps
  // NightStyle::None.
  if (parser.isSet("night")) {
    const QString night = parser.value("night");
    const std::optional<NightStyle> style = NightStyleNamed(night.toStdString());
    if (!style) throw BadArgument{"--night must be none, shade or lights, not " + EchoQ(night) + " (try --help)"};
    options.night = *style;
  }
  // Same pattern as --night: only stretch, crop or pad are accepted, and an absent --fit keeps
  // Stretch.
  if (parser.isSet("fit")) {
    const QString fit = parser.value("fit");
    const std::optional<MapFit> mapFit = MapFitNamed(fit.toStdString());
    if (!mapFit) throw BadArgument{"--fit must be stretch, crop or pad, not " + EchoQ(fit) + " (try --help)"};
    options.fit = *mapFit;
  }
  // Only the coordinate is kept from whatever ReadPosition returns, so a place name ends up as its
  // position.
  if (parser.isSet("user")) options.user = ReadPosition(parser.value("user"), nf).coord;
  // One message buffer serves both view readers; whichever fails fills it and the code throws at
  // once, so no stale text is ever shown.
  std::string why;
  // The projection is read before the centre, and both write into options.view.
  if (parser.isSet("projection") &&
      !ReadProjectionOption(parser.value("projection").toStdString(), options.view, &why)) {
    // Only the projection error gets the "(try --help)" hint; a bad --centre is reported with the
    // reader's message alone.
    throw BadArgument{QString::fromStdString(why) + " (try --help)"};
  }
  if (parser.isSet("centre") &&
      !ReadCentreOrPlace(parser.value("centre").toStdString(), nf, options.view, &why)) {
    throw BadArgument{QString::fromStdString(why)};
  }
  // The disc and the oval are laid into the picture as they are.
  if (parser.isSet("fit") && options.view.projection != ProjectionKind::Flat) {
    throw BadArgument{QString("--fit goes with the flat map, not --projection ") +
                      ProjectionName(options.view.projection)};
  }
  // Everything from here on, including CheckRenderOptions and RunRender itself, has any InputError
  // turned into a BadArgument by the catch at the end.
  try {
    // The error is rethrown as an InputError prefixed with the option's name, such as "--step:
    // ...", so the message says which DURATION was bad before the outer catch converts it.
    if (parser.isSet("step")) {
      try {
        options.stepMs = ParseDuration(parser.value("step").toStdString());
      } catch (const InputError& e) {
        throw InputError(std::string("--step: ") + e.what());
      }
    }
    // Errors from --size and --jobs are not prefixed, so their messages come straight from
    // ParseMapSize and ParseJobs.
    if (parser.isSet("size")) options.size = ParseMapSize(parser.value("size").toStdString());
    if (parser.isSet("jobs")) options.jobs = ParseJobs(parser.value("jobs").toStdString());
    // A positive everyMs selects the repeating wallpaper mode below. Combining it with a series or
    // with --at is left to CheckRenderOptions to judge.
    if (parser.isSet("every")) {
      try {
        options.everyMs = ParseDuration(parser.value("every").toStdString());
      } catch (const InputError& e) {
        throw InputError(std::string("--every: ") + e.what());
      }
    }
    // Runs only after every field is filled, so checks that span several options see them all, and
    // bad input fails before anything is drawn.
    CheckRenderOptions(options);
    // One system clock serves both branches; in the --every branch RunRender uses it to find the
    // aligned instants.
    const SystemClock clock;
    if (options.everyMs > 0) {
      // The wait object lives on this stack frame for the whole of RunRender, which only returns
      // once the wait reports a stop or an error ends the loop. Progress output is turned off in
      // this mode.
      SystemWallClockWait wait;
      return RunRender(options, clock, nf, std::cerr, false, &wait);
    }
    // With no wait object, the every-path is not taken. Progress is shown only when stderr is a
    // terminal, so output redirected to a file or pipe gets no progress lines.
    return RunRender(options, clock, nf, std::cerr, isatty(STDERR_FILENO) != 0);
  } catch (const InputError& e) {
    throw BadArgument{QString::fromStdString(e.what())};
  }
}

}  // namespace orbelia::cli
