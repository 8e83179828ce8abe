// The window program's command line, its arguments split at NUL bytes: a
// refusal is one line naming the program; what is accepted reads back the
// same from the options it gave, with every picture a FILE the program can
// write and every position (the sky's, --user, --centre) in range.

#include <QStringList>

#include <cmath>
#include <string>

#include "fuzz/fuzz_arguments.h"
#include "fuzz/fuzz_check.h"
#include "ui/program_options.h"

using namespace orbelia;

namespace {

// Six decimals round by at most 5e-7 of a degree. This is well inside the 1e-4 tolerance that the
// read-back checks allow.
QString Place(double latDeg, double lonDeg) {
  return QString::number(latDeg, 'f', 6) + "," + QString::number(lonDeg, 'f', 6);
}

// The options as a script would give them again.
QStringList Given(const ProgramOptions& options) {
  // The flags and values are emitted in a fixed order, not the order they were typed in. Only what
  // the options hold, not how they were spelt, must survive the second parse.
  QStringList arguments;
  if (options.help) arguments << "--help";
  if (options.version) arguments << "--version";
  if (!options.screenshot.isEmpty()) arguments << "--screenshot" << options.screenshot;
  if (!options.aboutScreenshot.isEmpty()) arguments << "--screenshot-about" << options.aboutScreenshot;
  if (!options.mapMenuScreenshot.isEmpty()) arguments << "--screenshot-map-menu" << options.mapMenuScreenshot;
  if (!options.eclipsesScreenshot.isEmpty()) arguments << "--screenshot-eclipses" << options.eclipsesScreenshot;
  // The sky position is printed like Place. Its latitude may reach 180 here, and the second
  // reading may fold it, so the comparison further down covers only latitudes within 90.
  if (!options.skyScreenshot.isEmpty()) {
    arguments << "--screenshot-sky" << options.skyScreenshot
              << QString::number(options.skyPosition.Lat, 'f', 6) + "," +
                     QString::number(options.skyPosition.Lon, 'f', 6);
  }
  if (!options.cardScreenshot.isEmpty()) {
    arguments << "--screenshot-card" << options.cardScreenshot << Place(options.cardPoint.Lat, options.cardPoint.Lon);
  }
  // The pointer position is written as whole numbers x,y, and the read-back must give an equal
  // point.
  if (!options.pointerScreenshot.isEmpty()) {
    arguments << "--screenshot-pointer" << options.pointerScreenshot
              << QString::number(options.pointerAt.x()) + "," + QString::number(options.pointerAt.y());
  }
  if (options.quitAfterFirstPicture) arguments << "--quit-after-first-picture";
  if (options.eclipse) arguments << "--eclipse";
  if (options.cities) arguments << "--cities";
  // --centre always follows --projection. Only the Point centre carries coordinates; user, sun and
  // moon are words.
  if (options.view) {
    arguments << "--projection" << ProjectionName(options.view->projection) << "--centre";
    switch (options.view->centre) {
      case ViewCentre::User: arguments << "user"; break;
      case ViewCentre::Sun: arguments << "sun"; break;
      case ViewCentre::Moon: arguments << "moon"; break;
      case ViewCentre::Point:
        arguments << Place(options.view->centreLatDeg, options.view->centreLonDeg);
        break;
    }
  }
  if (options.user) arguments << "--user" << Place(options.user->Lat, options.user->Lon);
  if (options.night) {
    // Indexed by the night setting's integer value, so this list's order has to follow that of the
    // setting's values.
    const char* const names[] = {"none", "shade", "lights"};
    arguments << "--night" << names[static_cast<int>(*options.night)];
  }
  return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // There is no selector byte: the whole input is the argument text, split at NUL bytes.
  const ProgramOptions options =
      ParseProgramOptions(fuzz::Arguments(std::string_view(reinterpret_cast<const char*>(data), size)));
  // A refusal is a single line that starts with the program's name.
  if (options.error) {
    FUZZ_CHECK(options.error->rfind("orbelia: ", 0) == 0);
    FUZZ_CHECK(options.error->find('\n') == std::string::npos);
    return 0;
  }
  // Each picture that was asked for must name a file whose picture format the program knows.
  for (const QString* file :
       {&options.screenshot, &options.aboutScreenshot, &options.mapMenuScreenshot, &options.skyScreenshot,
        &options.eclipsesScreenshot, &options.cardScreenshot, &options.pointerScreenshot}) {
    FUZZ_CHECK(file->isEmpty() || PictureFormatOf(*file).has_value());
  }
  // The sky position accepts latitudes up to 180, unlike the card, centre and user positions,
  // which stay within 90.
  if (!options.skyScreenshot.isEmpty()) {
    FUZZ_CHECK(std::isfinite(options.skyPosition.Lat) && std::isfinite(options.skyPosition.Lon));
    FUZZ_CHECK(std::fabs(options.skyPosition.Lat) <= 180 && std::fabs(options.skyPosition.Lon) <= 180);
  }

  // Options that were accepted once must be accepted again from their own printed form, with every
  // flag and file name equal.
  const ProgramOptions again = ParseProgramOptions(Given(options));
  FUZZ_CHECK(!again.error);
  FUZZ_CHECK(again.help == options.help && again.version == options.version &&
             again.quitAfterFirstPicture == options.quitAfterFirstPicture);
  FUZZ_CHECK(again.screenshot == options.screenshot && again.aboutScreenshot == options.aboutScreenshot &&
             again.mapMenuScreenshot == options.mapMenuScreenshot && again.skyScreenshot == options.skyScreenshot &&
             again.eclipsesScreenshot == options.eclipsesScreenshot);
  FUZZ_CHECK(again.cardScreenshot == options.cardScreenshot && again.pointerScreenshot == options.pointerScreenshot &&
             again.pointerAt == options.pointerAt && again.eclipse == options.eclipse && again.cities == options.cities);
  if (!options.cardScreenshot.isEmpty()) {
    FUZZ_CHECK(std::fabs(options.cardPoint.Lat) <= 90 && std::fabs(options.cardPoint.Lon) <= 180);
    FUZZ_CHECK(std::fabs(again.cardPoint.Lat - options.cardPoint.Lat) <= 1e-4f);
    FUZZ_CHECK(std::fabs(again.cardPoint.Lon - options.cardPoint.Lon) <= 1e-4f);
  }
  // The longitude is compared modulo 360, so 180 and -180 count as the same. For example
  // remainder(-180 - 180, 360) is 0.
  if (!options.skyScreenshot.isEmpty() && std::fabs(options.skyPosition.Lat) <= 90) {
    FUZZ_CHECK(std::fabs(again.skyPosition.Lat - options.skyPosition.Lat) <= 1e-4f);
    FUZZ_CHECK(std::fabs(std::remainder(again.skyPosition.Lon - options.skyPosition.Lon, 360.0f)) <= 1e-4f);
  }
  FUZZ_CHECK(again.view.has_value() == options.view.has_value() && again.user.has_value() == options.user.has_value() &&
             again.night == options.night);
  if (options.view) {
    FUZZ_CHECK(again.view->projection == options.view->projection && again.view->centre == options.view->centre);
    FUZZ_CHECK(std::fabs(options.view->centreLatDeg) <= 90 && std::fabs(options.view->centreLonDeg) <= 180);
    FUZZ_CHECK(std::fabs(again.view->centreLatDeg - options.view->centreLatDeg) <= 1e-4);
    FUZZ_CHECK(std::fabs(again.view->centreLonDeg - options.view->centreLonDeg) <= 1e-4);
    // A view centred on the user is only accepted together with a --user position.
    FUZZ_CHECK(options.view->centre != ViewCentre::User || options.user);
  }
  if (options.user) {
    FUZZ_CHECK(std::fabs(options.user->Lat) <= 90 && std::fabs(options.user->Lon) <= 180);
    FUZZ_CHECK(std::fabs(again.user->Lat - options.user->Lat) <= 1e-4f);
    FUZZ_CHECK(std::fabs(again.user->Lon - options.user->Lon) <= 1e-4f);
  }
  return 0;
}
