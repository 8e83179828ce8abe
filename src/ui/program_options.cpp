#include "ui/program_options.h"

#include <array>

#include "text/echo.h"

namespace orbelia {
namespace {

// Qt's own options (with one dash or two), which QApplication takes out.
constexpr std::array kQtOptionsWithValue = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                            "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                            "display", "geometry", "title", "name", "style", "stylesheet"};
constexpr std::array kQtFlags = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

bool IsQtOption(QString name, bool& takesValue) {
  name.remove(0, name.startsWith(QLatin1String("--")) ? 2 : 1);
  const QString bare = name.section(QLatin1Char('='), 0, 0);
  if (bare == QLatin1String("qmljsdebugger")) {
    takesValue = false;
    return true;
  }
  for (const char* option : kQtOptionsWithValue) {
    if (bare == QLatin1String(option)) {
      takesValue = !name.contains(QLatin1Char('='));
      return true;
    }
  }
  for (const char* flag : kQtFlags) {
    if (name == QLatin1String(flag)) {
      takesValue = false;
      return true;
    }
  }
  return false;
}

}  // namespace

ProgramOptions ParseProgramOptions(const QStringList& arguments) {
  ProgramOptions options;
  const auto valueOf = [&](qsizetype& i, QString& into) {
    if (i + 1 >= arguments.size()) {
      options.error = "orbelia: " + Echo(arguments[i].toStdString()) + " needs a FILE (try --help)";
      return;
    }
    into = arguments[++i];
  };
  for (qsizetype i = 0; i < arguments.size() && !options.error; ++i) {
    const QString& a = arguments[i];
    bool qtTakesValue = false;
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      options.help = true;
    } else if (a == QLatin1String("--version")) {
      options.version = true;
    } else if (a == QLatin1String("--screenshot")) {
      valueOf(i, options.screenshot);
    } else if (a == QLatin1String("--screenshot-about")) {
      valueOf(i, options.aboutScreenshot);
    } else if (a == QLatin1String("--screenshot-map-menu")) {
      valueOf(i, options.mapMenuScreenshot);
    } else if (a == QLatin1String("--screenshot-sky")) {
      valueOf(i, options.skyScreenshot);
      if (!options.error && i + 1 >= arguments.size()) {
        options.error = "orbelia: --screenshot-sky needs a FILE and LAT,LON (try --help)";
      } else if (!options.error) {
        options.skyPosition = arguments[++i];
      }
    } else if (a == QLatin1String("--quit-after-first-picture")) {
      options.quitAfterFirstPicture = true;
    } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
      if (!IsQtOption(a, qtTakesValue)) {
        options.error = "orbelia: unknown option " + Echo(a.toStdString()) + " (try --help)";
      } else if (qtTakesValue) {
        ++i;
      }
    }
    // Anything else is for the window: the first argument may hide the panel.
  }
  for (const QString* file : {&options.screenshot, &options.aboutScreenshot, &options.skyScreenshot, &options.mapMenuScreenshot}) {
    if (!options.error && !file->isEmpty() && !PictureFormatOf(*file)) {
      options.error = "orbelia: " + Echo(file->toStdString()) + " must end in .png, .jpg or .jpeg";
    }
  }
  return options;
}

const char* ProgramUsage() {
  return "Usage: orbelia [nopanel] [options]\n"
         "\n"
         "Shows on a world map where the Sun and the Moon are overhead at a chosen instant.\n"
         "With 'nopanel' (any case, quotes allowed) as the first argument the window opens\n"
         "without the products panel.\n"
         "\n"
         "Options:\n"
         "  -h, --help                   Displays this help.\n"
         "  --version                    Displays the version.\n"
         "  --screenshot <FILE>          Writes a picture of the window (.png, .jpg or .jpeg)\n"
         "                               once its first picture is on screen, then quits.\n"
         "  --screenshot-about <FILE>    The same for the About window over it.\n"
         "  --screenshot-map-menu <FILE>  Checks City Lights, opens the map's menu and writes a\n"
         "                               picture of the window with the menu over it, then quits.\n"
         "  --screenshot-sky <FILE> <LAT,LON>  Marks the position, opens \"Sun and Moon at Your\n"
         "                               Position\" and writes a picture of that window, then quits.\n"
         "  --quit-after-first-picture   Prints \"first picture\" once the window shows it, then quits.\n"
         "\n"
         "Qt's own options, such as -platform offscreen or -style NAME, are passed to Qt.\n"
         "The window needs a display (DISPLAY or WAYLAND_DISPLAY); without one, orbelia-cli\n"
         "prints the same values and draws the same map.\n"
         "\n"
         "Exit status: 0 done, 1 no display or a picture could not be written, 2 bad arguments.\n";
}

std::optional<const char*> PictureFormatOf(const QString& path) {
  const QString lower = path.toLower();
  if (lower.endsWith(QLatin1String(".png"))) return "PNG";
  if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg"))) return "JPEG";
  return std::nullopt;
}

}  // namespace orbelia
