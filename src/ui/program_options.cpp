#include "ui/program_options.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "about/panel_rules.h"
#include "render/centre_option.h"
#include "render/night_names.h"
#include "render/view_options.h"
#include "text/angle_text.h"
#include "text/echo.h"
#include "text/number_format.h"
#include "text/input_error.h"
#include "text/place_text.h"
#include "text/stored_texts.h"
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

// A refusal's text on one line: an ambiguous name's candidates and advice
// run on after its first line.
std::string OneLine(std::string_view text) {
  std::string line;
  for (int n = 0; !text.empty(); ++n) {
    const std::size_t end = text.find('\n');
    std::string_view piece = text.substr(0, end);
    piece.remove_prefix(std::min(piece.size(), piece.find_first_not_of(' ')));
    if (n > 0) line += n == 1 ? " " : "; ";
    line += piece;
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return line;
}

// A place as orbelia-cli reads one: "LAT,LON" or a name from the gazetteer.
std::optional<TCoord> ReadPlace(const std::string& text, const NumberFormat& nf, std::string& why) {
  try {
    return ResolvePlace(text, nf).coord;
  } catch (const InputError& e) {
    why = OneLine(e.what());
    return std::nullopt;
  }
}

// What an option reads after its name.
enum class Takes { Nothing, Value, File, FileAndValue };
enum class Id {
  Help, Version, Screenshot, AboutScreenshot, MapMenuScreenshot, SkyScreenshot, EclipsesScreenshot, QuitAfterFirst,
  Projection, Centre, User, Night, Eclipse, Cities, CardScreenshot, PointerScreenshot
};

struct OptionSpec {
  Id id;
  std::string_view name;   // with its dashes
  std::string_view alias;  // the short name, or empty
  Takes takes;
  std::string_view needs;  // what a missing value is called
  std::string_view helpNames;
  std::string_view text;
};
constexpr OptionSpec kOptions[] = {
    {Id::Help, "--help", "-h", Takes::Nothing, "", "-h, --help", "Displays this help."},
    {Id::Version, "--version", "", Takes::Nothing, "", "--version", "Displays the version."},
    {Id::Screenshot, "--screenshot", "", Takes::File, "a FILE", "--screenshot <FILE>",
     "Writes a picture of the window (.png, .jpg or .jpeg) once its first picture is on screen, then quits."},
    {Id::AboutScreenshot, "--screenshot-about", "", Takes::File, "a FILE", "--screenshot-about <FILE>",
     "The same for the About window."},
    {Id::MapMenuScreenshot, "--screenshot-map-menu", "", Takes::File, "a FILE", "--screenshot-map-menu <FILE>",
     "Checks City Lights, opens the map's menu and writes a picture of the window with the menu over it, then "
     "quits."},
    {Id::SkyScreenshot, "--screenshot-sky", "", Takes::FileAndValue, "a FILE and LAT,LON",
     "--screenshot-sky <FILE> <LAT,LON>",
     "Marks the position, opens \"Sun and Moon at Your Position\" and writes a picture of that window, then quits."},
    {Id::EclipsesScreenshot, "--screenshot-eclipses", "", Takes::File, "a FILE", "--screenshot-eclipses <FILE>",
     "Opens the Eclipses tool window (with the circumstances at --user when it is given) and writes a picture "
     "of it, then quits."},
    {Id::QuitAfterFirst, "--quit-after-first-picture", "", Takes::Nothing, "", "--quit-after-first-picture",
     "Prints \"first picture\" once the window shows it, then quits."},
    {Id::Projection, "--projection", "", Takes::Value, "a value", "--projection <NAME>",
     "Opens the map as flat (the default), globe, azimuthal or mollweide, as the map menu's View sets it."},
    {Id::Centre, "--centre", "", Takes::Value, "a value", "--centre <LAT,LON|PLACE|user|sun|moon>",
     "Centres the view on a point or a place's name (typed as for --user), your position (with --user), the "
     "point below the Sun or the point below the Moon; the default is 0,0."},
    {Id::User, "--user", "", Takes::Value, "a value", "--user <LAT,LON|PLACE>",
     "Marks and shows your position: 52.52,13.40, or '52 31 N,13 24 E', or 52,52;13,40 with decimal commas, or a "
     "place's name such as Berlin or 'Paris, FR'."},
    {Id::Night, "--night", "", Takes::Value, "a value", "--night <none|shade|lights>",
     "Opens with the night shaded, or with the city lights, as the map menu sets it."},
    {Id::Eclipse, "--eclipse", "", Takes::Nothing, "", "--eclipse",
     "Opens with \"Eclipse Shadow\" checked in the map menu: the Moon's shadow while an eclipse is under way."},
    {Id::Cities, "--cities", "", Takes::Nothing, "", "--cities",
     "Opens with \"Cities\" checked in the map menu: the largest places with their clocks."},
    {Id::CardScreenshot, "--screenshot-card", "", Takes::FileAndValue, "a FILE and a place",
     "--screenshot-card <FILE> <PLACE>",
     "Opens the card of a point (typed as for --user) as a click on the map does and writes a picture of the window "
     "with the card beside it, then quits."},
    {Id::PointerScreenshot, "--screenshot-pointer", "", Takes::FileAndValue, "a FILE and X,Y in pixels",
     "--screenshot-pointer <FILE> <X,Y>",
     "Puts the pointer on the map's pixel X,Y (from its top left corner) and writes a picture of the window with the "
     "status line, then quits."},
};
constexpr std::size_t kHelpWidth = 79;

const OptionSpec* OptionNamed(const QString& name) {
  for (const OptionSpec& option : kOptions) {
    if (name == QLatin1String(option.name.data(), static_cast<qsizetype>(option.name.size())) ||
        (!option.alias.empty() && name == QLatin1String(option.alias.data(), static_cast<qsizetype>(option.alias.size())))) {
      return &option;
    }
  }
  return nullptr;
}

// The options, their descriptions in one column after the longest name and
// wrapped at word boundaries.
std::string OptionsHelp() {
  std::size_t column = 0;
  for (const OptionSpec& option : kOptions) column = std::max(column, option.helpNames.size());
  column += 4;
  std::string out;
  for (const OptionSpec& option : kOptions) {
    std::string line = "  " + std::string(option.helpNames);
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

// An option as given: its value, and the second one of a picture with a
// place or a pixel.
struct Given {
  const OptionSpec* spec;
  QString value;
  QString second;
};

// Reads the options' names and values, as orbelia-cli's parser does: a
// value after the name or after "=", Qt's own options let through, the
// panel's keyword only as the first argument that Qt leaves. The first
// error, else the options in order, and the first stray word.
std::optional<std::string> SplitArguments(const QStringList& arguments, std::vector<Given>& given,
                                          std::optional<QString>& stray) {
  bool first = true;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    const bool firstArgument = std::exchange(first, false);
    if (!a.startsWith(QLatin1Char('-')) || a.size() == 1) {
      if (!(firstArgument && PanelHiddenByArguments({a}, PanelKeyword())) && !stray) stray = a;
      continue;
    }
    const qsizetype equals = a.startsWith(QLatin1String("--")) ? a.indexOf(QLatin1Char('=')) : -1;
    const QString name = equals < 0 ? a : a.left(equals);
    const OptionSpec* spec = OptionNamed(name);
    if (spec == nullptr) {
      bool qtTakesValue = false;
      if (!IsQtOption(a, qtTakesValue)) return "unknown option " + Echo(name.toStdString()) + " (try --help)";
      // Qt takes its own out before the window reads its first argument.
      first = firstArgument;
      if (qtTakesValue) ++i;
      continue;
    }
    const qsizetype values = spec->takes == Takes::Nothing ? 0 : spec->takes == Takes::FileAndValue ? 2 : 1;
    if (equals >= 0 && values == 0) return std::string(spec->name) + " takes no value (try --help)";
    QStringList read;
    if (equals >= 0) read << a.mid(equals + 1);
    while (read.size() < values && i + 1 < arguments.size()) read << arguments[++i];
    if (read.size() < values) return std::string(spec->name) + " needs " + std::string(spec->needs) + " (try --help)";
    given.push_back({spec, read.value(0), read.value(1)});
  }
  return std::nullopt;
}

// Reads one option's values into options; the reason when they do not read.
std::optional<std::string> ReadOption(const Given& g, const NumberFormat& nf, ProgramOptions& options, MapView& view) {
  const std::string name(g.spec->name);
  const std::string value = g.value.toStdString();
  std::string why;
  if (g.spec->takes == Takes::File || g.spec->takes == Takes::FileAndValue) {
    if (g.value.isEmpty()) return name + " needs a FILE, not an empty name (try --help)";
  }
  switch (g.spec->id) {
    case Id::Help: options.help = true; break;
    case Id::Version: options.version = true; break;
    case Id::Screenshot: options.screenshot = g.value; break;
    case Id::AboutScreenshot: options.aboutScreenshot = g.value; break;
    case Id::MapMenuScreenshot: options.mapMenuScreenshot = g.value; break;
    case Id::EclipsesScreenshot: options.eclipsesScreenshot = g.value; break;
    case Id::QuitAfterFirst: options.quitAfterFirstPicture = true; break;
    case Id::Eclipse: options.eclipse = true; break;
    case Id::Cities: options.cities = true; break;
    case Id::SkyScreenshot:
      options.skyScreenshot = g.value;
      if (!ReadPosition(g.second, options.skyPosition)) {
        return "--screenshot-sky needs LAT,LON, not " + Echo(g.second.toStdString());
      }
      break;
    case Id::CardScreenshot: {
      options.cardScreenshot = g.value;
      const std::optional<TCoord> point = ReadPlace(g.second.toStdString(), nf, why);
      if (!point) return "--screenshot-card: " + why;
      options.cardPoint = *point;
      break;
    }
    case Id::PointerScreenshot: {
      options.pointerScreenshot = g.value;
      const QStringList xy = g.second.split(QLatin1Char(','));
      bool xOk = false;
      bool yOk = false;
      if (xy.size() == 2) options.pointerAt = QPoint(xy[0].toInt(&xOk), xy[1].toInt(&yOk));
      if (!(xOk && yOk)) return "--screenshot-pointer needs a FILE and X,Y in pixels (try --help)";
      break;
    }
    case Id::Projection:
      if (!ReadProjectionOption(value, view, &why)) return why + " (try --help)";
      break;
    case Id::Centre:
      if (!ReadCentreOrPlace(value, nf, view, &why)) return OneLine(why);
      break;
    case Id::User:
      options.user = ReadPlace(value, nf, why);
      if (!options.user) return "--user: " + why;
      break;
    case Id::Night:
      options.night = NightStyleNamed(value);
      if (!options.night) return "--night must be none, shade or lights, not " + Echo(value) + " (try --help)";
      break;
  }
  return std::nullopt;
}

}  // namespace

ProgramOptions ParseProgramOptions(const QStringList& arguments, const NumberFormat& nf) {
  ProgramOptions options;
  std::vector<Given> given;
  std::optional<QString> stray;
  std::optional<std::string> error = SplitArguments(arguments, given, stray);
  // As orbelia-cli: the help whatever else is given, once every option's
  // name and value are there; then no stray word, and no option twice
  // (one of its values would be ignored).
  const auto isHelp = [](const Given& g) { return g.spec->id == Id::Help; };
  if (!error && std::any_of(given.begin(), given.end(), isHelp)) {
    options.help = true;
    return options;
  }
  if (!error && stray) error = "unexpected argument " + Echo(stray->toStdString()) + " (try --help)";
  for (auto g = given.begin(); g != given.end() && !error; ++g) {
    if (std::any_of(given.begin(), g, [&](const Given& earlier) { return earlier.spec == g->spec; })) {
      error = std::string(g->spec->name) + " is given twice";
    }
  }
  MapView view;
  for (auto g = given.begin(); g != given.end() && !error; ++g) error = ReadOption(*g, nf, options, view);
  const auto isView = [](const Given& g) { return g.spec->id == Id::Projection || g.spec->id == Id::Centre; };
  if (!error && std::any_of(given.begin(), given.end(), isView)) options.view = view;
  if (!error && view.centre == ViewCentre::User && !options.user) error = kCentreUserNeedsUser;
  for (const QString* file : {&options.screenshot, &options.aboutScreenshot, &options.skyScreenshot,
                              &options.mapMenuScreenshot, &options.eclipsesScreenshot, &options.cardScreenshot,
                              &options.pointerScreenshot}) {
    if (!error && !file->isEmpty() && !PictureFormatOf(*file)) {
      error = Echo(file->toStdString()) + " must end in .png, .jpg or .jpeg";
    }
  }
  if (error) options.error = "orbelia: " + *error;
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
      "A value follows its option, or an equals sign: --night=lights. No option\n"
      "may be given twice.\n"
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
