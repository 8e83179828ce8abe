#include "ui/program_options.h"

#include <gtest/gtest.h>

namespace orbelia {
namespace {

QStringList Args(const char* text) { return QString::fromUtf8(text).split(' ', Qt::SkipEmptyParts); }

// The view, the position and the night as the window starts with them.
TEST(ProgramOptions, TheViewOptionsRead) {
  ProgramOptions o = ParseProgramOptions(Args("nopanel --projection globe --centre sun --screenshot g.png"));
  ASSERT_FALSE(o.error) << *o.error;
  ASSERT_TRUE(o.view);
  EXPECT_EQ((MapView{ProjectionKind::Globe, ViewCentre::Sun, 0, 0}), *o.view);
  EXPECT_EQ(QString("g.png"), o.screenshot);

  o = ParseProgramOptions(Args("--projection azimuthal --centre user --user 52.52,13.40 --night lights"));
  ASSERT_FALSE(o.error) << *o.error;
  EXPECT_EQ(ViewCentre::User, o.view->centre);
  EXPECT_FLOAT_EQ(52.52f, o.user->Lat);
  EXPECT_FLOAT_EQ(13.40f, o.user->Lon);
  EXPECT_EQ(NightStyle::Lights, o.night);
  EXPECT_FALSE(o.eclipse);
  o = ParseProgramOptions(Args("--eclipse"));
  ASSERT_FALSE(o.error) << *o.error;
  EXPECT_TRUE(o.eclipse);

  // A centre alone keeps the flat map; places read in the locale's form.
  o = ParseProgramOptions(Args("--centre -33,87;151,21 --night none"), CommaFormat());
  ASSERT_FALSE(o.error) << *o.error;
  EXPECT_EQ(ProjectionKind::Flat, o.view->projection);
  EXPECT_NEAR(-33.87, o.view->centreLatDeg, 1e-4);
  EXPECT_NEAR(151.21, o.view->centreLonDeg, 1e-4);
  EXPECT_EQ(NightStyle::None, o.night);

  o = ParseProgramOptions(Args("--screenshot g.png"));
  EXPECT_FALSE(o.view || o.user || o.night);
  EXPECT_FALSE(o.cities);
}

// Places by name, the Cities, and the pictures of the card and the pointer.
TEST(ProgramOptions, PlacesCitiesCardAndPointer) {
  ProgramOptions o = ParseProgramOptions(
      {"--user", "tromso", "--cities", "--screenshot-card", "c.png", "Paris, FR", "--screenshot-pointer", "p.jpg", "545,180"});
  ASSERT_FALSE(o.error) << *o.error;
  EXPECT_NEAR(69.65, o.user->Lat, 0.01);
  EXPECT_TRUE(o.cities);
  EXPECT_EQ(QString("c.png"), o.cardScreenshot);
  EXPECT_NEAR(48.85, o.cardPoint.Lat, 0.01);
  EXPECT_NEAR(2.35, o.cardPoint.Lon, 0.01);
  EXPECT_EQ(QString("p.jpg"), o.pointerScreenshot);
  EXPECT_EQ(QPoint(545, 180), o.pointerAt);
}

TEST(ProgramOptions, BadPlacesAndPicturesAreOneLine) {
  struct Case {
    QStringList args;
    const char* start;
  };
  const Case cases[] = {
      {{"--user", "Xyzzy Qwerty"}, "orbelia: --user: 'Xyzzy Qwerty' is neither LAT,LON nor a known place"},
      // The candidates on the same line.
      {{"--user", "Springfield"}, "orbelia: --user: 'Springfield' names "},
      {{"--screenshot-card", "c.png"}, "orbelia: --screenshot-card needs a FILE and a place"},
      {{"--screenshot-card", "c.gif", "Berlin"}, "orbelia: 'c.gif' must end in .png"},
      {{"--screenshot-pointer", "p.png", "12"}, "orbelia: --screenshot-pointer needs a FILE and X,Y in pixels"},
      {{"--screenshot-pointer", "p.png", "a,b"}, "orbelia: --screenshot-pointer needs a FILE and X,Y in pixels"},
      {{"--screenshot-pointer", "p.png"}, "orbelia: --screenshot-pointer needs a FILE and X,Y in pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const ProgramOptions o = ParseProgramOptions(c.args);
    ASSERT_TRUE(o.error);
    EXPECT_EQ(0u, o.error->find(c.start)) << *o.error;
    EXPECT_EQ(std::string::npos, o.error->find('\n')) << *o.error;
  }
}

TEST(ProgramOptions, BadViewOptionsAreOneLine) {
  struct Case {
    const char* args;
    const char* error;
  };
  const Case cases[] = {
      {"--projection cube", "orbelia: --projection must be flat, globe, azimuthal or mollweide, not 'cube' (try --help)"},
      {"--projection", "orbelia: --projection needs a value (try --help)"},
      {"--centre 91,0", "orbelia: --centre: '91' is not a latitude from -90 to 90 degrees"},
      {"--centre Xyzzy", "orbelia: --centre must be LAT,LON, a place, user, sun or moon, not 'Xyzzy'"},
      {"--centre user", "orbelia: --centre user needs --user LAT,LON"},
      {"--user 10", "orbelia: --user: '10' is not LAT,LON (or LAT;LON when the numbers have decimal commas)"},
      {"--user 10,200", "orbelia: --user: '200' is not a longitude from -180 to 180 degrees"},
      {"--night dusk", "orbelia: --night must be none, shade or lights, not 'dusk' (try --help)"},
      {"--night shade --night lights", "orbelia: --night is given twice"},
      {"--centre sun --centre moon", "orbelia: --centre is given twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const ProgramOptions o = ParseProgramOptions(Args(c.args));
    ASSERT_TRUE(o.error);
    EXPECT_EQ(c.error, *o.error);
  }
}

// The command line's rules, as orbelia-cli keeps them: --screenshot,
// --cities and --eclipse given twice passed (one value silently lost), a
// stray word was ignored, and --opt=value was an unknown option.
TEST(ProgramOptions, FollowTheCommandLinesRules) {
  struct Case {
    const char* name;
    QStringList args;
    const char* error;  // nullptr: accepted
  };
  const Case cases[] = {
      {"--screenshot twice", {"--screenshot", "a.png", "--screenshot", "b.png"}, "orbelia: --screenshot is given twice"},
      {"--cities twice", {"--cities", "--cities"}, "orbelia: --cities is given twice"},
      {"--eclipse twice", {"--eclipse", "--night", "shade", "--eclipse"}, "orbelia: --eclipse is given twice"},
      {"--version twice", {"--version", "--version"}, "orbelia: --version is given twice"},
      {"a picture twice, = and not", {"--screenshot-card=a.png", "Berlin", "--screenshot-card", "b.png", "Rome"},
       "orbelia: --screenshot-card is given twice"},
      {"the help, with anything", {"-h", "--help", "stray", "--cities", "--cities"}, nullptr},
      {"a stray word", {"--cities", "berlin"}, "orbelia: unexpected argument 'berlin' (try --help)"},
      {"a stray word after a value", {"--user", "Oslo", "Bergen"}, "orbelia: unexpected argument 'Bergen' (try --help)"},
      {"the panel's word after an option", {"--cities", "nopanel"}, "orbelia: unexpected argument 'nopanel' (try --help)"},
      {"the panel's word twice", {"nopanel", "nopanel"}, "orbelia: unexpected argument 'nopanel' (try --help)"},
      {"another first word", {"panel"}, "orbelia: unexpected argument 'panel' (try --help)"},
      {"an empty word", {"--cities", ""}, "orbelia: unexpected argument '' (try --help)"},
      {"the panel's word first", {"\"NoPanel\"", "--cities"}, nullptr},
      {"the panel's word first after Qt's options", {"-platform", "offscreen", "nopanel", "--cities"}, nullptr},
      {"Qt's options with =", {"--style=fusion", "-reverse", "--eclipse"}, nullptr},
      {"values after =", {"--night=lights", "--projection=globe", "--centre=sun", "--user=Oslo"}, nullptr},
      {"a picture after =", {"--screenshot=a.png", "--screenshot-sky=s.png", "10,20"}, nullptr},
      {"a value with = in it", {"--screenshot=a=b.png"}, nullptr},
      {"an empty value after =", {"--screenshot="}, "orbelia: --screenshot needs a FILE, not an empty name (try --help)"},
      {"a bad value after =", {"--night=dusk"}, "orbelia: --night must be none, shade or lights, not 'dusk' (try --help)"},
      {"a flag with a value", {"--cities=yes"}, "orbelia: --cities takes no value (try --help)"},
      {"the second value missing", {"--screenshot-sky=s.png"},
       "orbelia: --screenshot-sky needs a FILE and LAT,LON (try --help)"},
      {"an unknown option with =", {"--zoom=2"}, "orbelia: unknown option '--zoom' (try --help)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramOptions o = ParseProgramOptions(c.args);
    if (c.error == nullptr) {
      EXPECT_FALSE(o.error) << *o.error;
    } else {
      ASSERT_TRUE(o.error);
      EXPECT_EQ(c.error, *o.error);
    }
  }
  const ProgramOptions o =
      ParseProgramOptions({"--night=lights", "--screenshot-sky=s.png", "10,20", "--screenshot=a=b.png", "--user=Oslo"});
  ASSERT_FALSE(o.error) << *o.error;
  EXPECT_EQ(NightStyle::Lights, o.night);
  EXPECT_EQ(QString("s.png"), o.skyScreenshot);
  EXPECT_FLOAT_EQ(10.0f, o.skyPosition.Lat);
  EXPECT_EQ(QString("a=b.png"), o.screenshot);
  EXPECT_NEAR(59.91, o.user->Lat, 0.01);  // Oslo, 59.9127 N 10.7461 E (GeoNames)
}

// --centre took no place's name, though its help said it did, and its
// words were case- and blank-sensitive where names are not.
TEST(ProgramOptions, CentreTakesPlacesNamesAndWordsInAnyCase) {
  struct Case {
    const char* name;
    const char* centre;
    ViewCentre expected;
    double latDeg;  // GeoNames' coordinates of the place
    double lonDeg;
  };
  const Case cases[] = {
      {"a name", "Tromso", ViewCentre::Point, 69.6489, 18.9551},
      {"a name narrowed", "Paris, FR", ViewCentre::Point, 48.8534, 2.3488},
      {"a name in capitals, with blanks", "  BERLIN ", ViewCentre::Point, 52.5244, 13.4105},
      {"the Sun in capitals", "SUN", ViewCentre::Sun, 0, 0},
      {"the Moon in mixed case", "Moon", ViewCentre::Moon, 0, 0},
      {"your position with a blank", "user ", ViewCentre::User, 0, 0},
      {"a point with blanks", " 10,20 ", ViewCentre::Point, 10, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramOptions o = ParseProgramOptions({"--user", "1,2", "--centre", c.centre});
    ASSERT_FALSE(o.error) << *o.error;
    ASSERT_TRUE(o.view);
    EXPECT_EQ(c.expected, o.view->centre);
    EXPECT_NEAR(c.latDeg, o.view->centreLatDeg, 1e-3);
    EXPECT_NEAR(c.lonDeg, o.view->centreLonDeg, 1e-3);
  }
  // An ambiguous name: its candidates on the one line.
  const ProgramOptions o = ParseProgramOptions({"--centre", "Springfield"});
  ASSERT_TRUE(o.error);
  EXPECT_EQ(0u, o.error->find("orbelia: --centre: 'Springfield' names ")) << *o.error;
  EXPECT_NE(std::string::npos, o.error->find("Springfield, Illinois, US")) << *o.error;
  EXPECT_EQ(std::string::npos, o.error->find('\n')) << *o.error;
}

}  // namespace
}  // namespace orbelia
