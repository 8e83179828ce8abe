#include "ui/program_options.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "render/night_names.h"
#include "render/view_options.h"
#include "text/angle_text.h"
#include "text/echo.h"
#include "text/number_format.h"
#include "text/input_error.h"
#include "text/place_text.h"
#include "places/gazetteer.h"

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

// "LAT,LON" with decimal points, as the coordinate boxes read it.
bool ReadPosition(const QString& text, TCoord& position) {
  const QStringList parts = text.split(QLatin1Char(','));
  return parts.size() == 2 && CoordinateValue(parts[0].toStdString(), kKindLatitude, PointFormat(), position.Lat) &&
         CoordinateValue(parts[1].toStdString(), kKindLongitude, PointFormat(), position.Lon);
}

// A place as orbelia-cli reads one: "LAT,LON" or a name from the gazetteer.
// The reason is one line, as every refusal here: an ambiguous name's
// candidates and advice run on after its first line.
std::optional<TCoord> ReadPlace(const std::string& text, const NumberFormat& nf, std::string& why) {
  try {
    return ResolvePlace(text, nf).coord;
  } catch (const InputError& e) {
    why.clear();
    std::string_view rest = e.what();
    for (int line = 0; !rest.empty(); ++line) {
      const std::size_t end = rest.find('\n');
      std::string_view piece = rest.substr(0, end);
      piece.remove_prefix(std::min(piece.size(), piece.find_first_not_of(' ')));
      if (line > 0) why += line == 1 ? " " : "; ";
      why += piece;
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return std::nullopt;
  }
}

struct OptionHelp {
  std::string_view names;
  std::string_view text;
};
constexpr OptionHelp kOptionHelp[] = {
    {"-h, --help", "Displays this help."},
    {"--version", "Displays the version."},
    {"--screenshot <FILE>",
     "Writes a picture of the window (.png, .jpg or .jpeg) once its first picture is on screen, then quits."},
    {"--screenshot-about <FILE>", "The same for the About window over it."},
    {"--screenshot-map-menu <FILE>",
     "Checks City Lights, opens the map's menu and writes a picture of the window with the menu over it, then "
     "quits."},
    {"--screenshot-sky <FILE> <LAT,LON>",
     "Marks the position, opens \"Sun and Moon at Your Position\" and writes a picture of that window, then quits."},
    {"--screenshot-eclipses <FILE>",
     "Opens the Eclipses tool window (with the circumstances at --user when it is given) and writes a picture "
     "of it, then quits."},
    {"--quit-after-first-picture", "Prints \"first picture\" once the window shows it, then quits."},
    {"--projection <NAME>",
     "Opens the map as flat (the default), globe, azimuthal or mollweide, as the map menu's View sets it."},
    {"--centre <LAT,LON|user|sun|moon>",
     "Centres the view on a place (typed as for --user), your position (with --user), the point below the Sun "
     "or the point below the Moon; the default is 0,0."},
    {"--user <LAT,LON|PLACE>",
     "Marks and shows your position: 52.52,13.40, or '52 31 N,13 24 E', or 52,52;13,40 with decimal commas, or a "
     "place's name such as Berlin or 'Paris, FR'."},
    {"--night <none|shade|lights>", "Opens with the night shaded, or with the city lights, as the map menu sets it."},
    {"--eclipse", "Opens with \"Eclipse Shadow\" checked in the map menu: the Moon's shadow while an eclipse is under way."},
    {"--cities", "Opens with \"Cities\" checked in the map menu: the largest places with their clocks."},
    {"--screenshot-card <FILE> <PLACE>",
     "Opens the card of a point (typed as for --user) as a click on the map does and writes a picture of the window "
     "with the card beside it, then quits."},
    {"--screenshot-pointer <FILE> <X,Y>",
     "Puts the pointer on the map's pixel X,Y (from its top left corner) and writes a picture of the window with the "
     "status line, then quits."},
};
constexpr std::size_t kHelpWidth = 79;

// The options, their descriptions in one column after the longest name and
// wrapped at word boundaries.
std::string OptionsHelp() {
  std::size_t column = 0;
  for (const OptionHelp& option : kOptionHelp) column = std::max(column, option.names.size());
  column += 4;
  std::string out;
  for (const OptionHelp& option : kOptionHelp) {
    std::string line = "  " + std::string(option.names);
    std::string_view text = option.text;
    while (!text.empty()) {
      line.append(column - line.size(), ' ');
      std::size_t cut = text.size();
      if (column + cut > kHelpWidth) {
        cut = text.rfind(' ', kHelpWidth - column);
        if (cut == std::string_view::npos) cut = text.find(' ');
        if (cut == std::string_view::npos) cut = text.size();
      }
      line += text.substr(0, cut);
      out += line + '\n';
      line.clear();
      text.remove_prefix(std::min(text.size(), cut + 1));
    }
  }
  return out;
}

}  // namespace

ProgramOptions ParseProgramOptions(const QStringList& arguments, const NumberFormat& nf) {
  ProgramOptions options;
  // The view's options: each at most once, its value read at once.
  QStringList given;
  const auto viewValue = [&](qsizetype& i, std::string& into) {
    const QString& option = arguments[i];
    if (given.contains(option)) {
      options.error = "orbelia: " + option.toStdString() + " is given twice";
    } else if (i + 1 >= arguments.size()) {
      options.error = "orbelia: " + option.toStdString() + " needs a value (try --help)";
    } else {
      given << option;
      into = arguments[++i].toStdString();
    }
    return !options.error;
  };
  std::string value;
  std::string why;
  MapView view;
  const auto valueOf = [&](qsizetype& i, QString& into) {
    if (i + 1 >= arguments.size()) {
      options.error = "orbelia: " + Echo(arguments[i].toStdString()) + " needs a FILE (try --help)";
      return;
    }
    into = arguments[++i];
    if (into.isEmpty()) {
      options.error = "orbelia: " + Echo(arguments[i - 1].toStdString()) + " needs a FILE, not an empty name (try --help)";
    }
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
      } else if (!options.error && !ReadPosition(arguments[++i], options.skyPosition)) {
        options.error = "orbelia: --screenshot-sky needs LAT,LON, not " + Echo(arguments[i].toStdString());
      }
    } else if (a == QLatin1String("--screenshot-eclipses")) {
      valueOf(i, options.eclipsesScreenshot);
    } else if (a == QLatin1String("--eclipse")) {
      options.eclipse = true;
    } else if (a == QLatin1String("--cities")) {
      options.cities = true;
    } else if (a == QLatin1String("--screenshot-card")) {
      valueOf(i, options.cardScreenshot);
      if (!options.error && i + 1 >= arguments.size()) {
        options.error = "orbelia: --screenshot-card needs a FILE and a place (try --help)";
      } else if (!options.error) {
        const std::optional<TCoord> point = ReadPlace(arguments[++i].toStdString(), nf, why);
        if (point) {
          options.cardPoint = *point;
        } else {
          options.error = "orbelia: --screenshot-card: " + why;
        }
      }
    } else if (a == QLatin1String("--screenshot-pointer")) {
      valueOf(i, options.pointerScreenshot);
      const QStringList xy = i + 1 < arguments.size() ? arguments[i + 1].split(QLatin1Char(',')) : QStringList();
      bool xOk = false;
      bool yOk = false;
      if (!options.error && xy.size() == 2) {
        options.pointerAt = QPoint(xy[0].toInt(&xOk), xy[1].toInt(&yOk));
      }
      if (!options.error && !(xOk && yOk)) {
        options.error = "orbelia: --screenshot-pointer needs a FILE and X,Y in pixels (try --help)";
      } else if (!options.error) {
        ++i;
      }
    } else if (a == QLatin1String("--quit-after-first-picture")) {
      options.quitAfterFirstPicture = true;
    } else if (a == QLatin1String("--projection")) {
      if (viewValue(i, value) && !ReadProjectionOption(value, view, &why)) {
        options.error = "orbelia: " + why + " (try --help)";
      }
    } else if (a == QLatin1String("--centre")) {
      if (viewValue(i, value) && !ReadCentreOption(value, nf, view, &why)) options.error = "orbelia: " + why;
    } else if (a == QLatin1String("--user")) {
      if (viewValue(i, value)) {
        options.user = ReadPlace(value, nf, why);
        if (!options.user) options.error = "orbelia: --user: " + why;
      }
    } else if (a == QLatin1String("--night")) {
      if (viewValue(i, value)) {
        options.night = NightStyleNamed(value);
        if (!options.night) {
          options.error = "orbelia: --night must be none, shade or lights, not " + Echo(value) + " (try --help)";
        }
      }
    } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
      if (!IsQtOption(a, qtTakesValue)) {
        options.error = "orbelia: unknown option " + Echo(a.toStdString()) + " (try --help)";
      } else if (qtTakesValue) {
        ++i;
      }
    }
    // Anything else is for the window: the first argument may hide the panel.
  }
  if (!options.error && (given.contains(QLatin1String("--projection")) || given.contains(QLatin1String("--centre")))) {
    options.view = view;
  }
  if (!options.error && view.centre == ViewCentre::User && !options.user) {
    options.error = std::string("orbelia: ") + kCentreUserNeedsUser;
  }
  for (const QString* file : {&options.screenshot, &options.aboutScreenshot, &options.skyScreenshot,
                              &options.mapMenuScreenshot, &options.eclipsesScreenshot, &options.cardScreenshot,
                              &options.pointerScreenshot}) {
    if (!options.error && !file->isEmpty() && !PictureFormatOf(*file)) {
      options.error = "orbelia: " + Echo(file->toStdString()) + " must end in .png, .jpg or .jpeg";
    }
  }
  return options;
}

const std::string& ProgramUsage() {
  static const std::string usage =
      "Usage: orbelia [nopanel] [options]\n"
      "\n"
      "Shows on a world map where the Sun and the Moon are overhead at a chosen\n"
      "instant. With 'nopanel' (any case, quotes allowed) as the first argument the\n"
      "window opens without the products panel.\n"
      "\n"
      "Options:\n" +
      OptionsHelp() +
      "\n"
      "Qt's own options, such as -platform offscreen or -style NAME, are passed to Qt.\n"
      "The window needs a display (DISPLAY or WAYLAND_DISPLAY); without one,\n"
      "orbelia-cli prints the same values and draws the same map.\n"
      "\n"
      "Exit status: 0 done, 1 no display or a picture could not be written,\n"
      "2 bad arguments.\n";
  return usage;
}

std::optional<const char*> PictureFormatOf(const QString& path) {
  const QString lower = path.toLower();
  if (lower.endsWith(QLatin1String(".png"))) return "PNG";
  if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg"))) return "JPEG";
  return std::nullopt;
}

}  // namespace orbelia
