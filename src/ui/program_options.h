#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

#include "astro/coord.h"
#include "render/map_view.h"
#include "render/night.h"
#include "text/number_format.h"

namespace orbelia {

// The window program's command line. Besides the optional first argument
// that the window reads itself (the products panel's keyword), options for
// scripts and the usual --help and --version.
struct ProgramOptions {
  bool help = false;
  bool version = false;
  QString screenshot;       // write a picture of the window, then quit
  QString aboutScreenshot;  // the same for the About window
  QString skyScreenshot;    // the same for the sky tool window at skyPosition
  TCoord skyPosition;       // read from "LAT,LON" as the coordinate boxes read it
  QString mapMenuScreenshot;  // check City Lights, open the map's menu, write both
  QString eclipsesScreenshot;  // open the Eclipses tool window, write it
  bool quitAfterFirstPicture = false;
  std::optional<MapView> view;      // --projection and --centre, as the View menu sets them
  std::optional<TCoord> user;       // --user: the position marked and shown
  std::optional<NightStyle> night;  // --night, as the map menu's night checks set it
  bool eclipse = false;             // --eclipse, as the map menu's "Eclipse Shadow" sets it
  bool cities = false;              // --cities, as the map menu's "Cities" sets it
  QString cardScreenshot;           // open the card of cardPoint, write the window and the card, then quit
  TCoord cardPoint;                 // read as --user reads a place
  QString pointerScreenshot;        // the pointer at pointerAt over the map, write the window, then quit
  QPoint pointerAt;                 // pixels of the map, from its top left corner
  // One line for stderr and status 2 when the command line does not read.
  std::optional<std::string> error;
};

// Reads the arguments after the program's name by orbelia-cli's rules: a
// value after its option or after "=", no option twice, no stray word (the
// panel's keyword may be the first argument), Qt's own options (-platform,
// -style ...) let through for Qt. A picture's FILE is never empty when it
// is given. Places (--user, --centre, the card's) read as orbelia-cli reads
// them, names too, with the locale's decimal mark in nf.
ProgramOptions ParseProgramOptions(const QStringList& arguments, const NumberFormat& nf = PointFormat());

// What --help prints: the options' descriptions in one column, lines of at
// most 79 characters.
const std::string& ProgramUsage();

// The picture format that a file name's suffix names ("PNG", "JPEG"), or
// nothing for a suffix that this program does not write.
std::optional<const char*> PictureFormatOf(const QString& path);

}  // namespace orbelia
