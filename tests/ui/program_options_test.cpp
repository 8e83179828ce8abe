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
      {"--centre Sun", "orbelia: --centre must be LAT,LON, user, sun or moon, not 'Sun'"},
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

}  // namespace
}  // namespace orbelia
