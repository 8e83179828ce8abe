#pragma once

#include <QIcon>
#include <QPixmap>

namespace orbelia {

// The window's button pictures, drawn in code so they stay crisp at any
// device pixel ratio and share one stroke, palette and grid.
enum class Picture {
  Now,              // a clock face
  Animation,        // a play triangle
  Terminator,       // a globe, half in night
  Phases,           // a crescent Moon
  DegreeLines,      // a globe with its grid
  TimeZoneLines,    // a map with zone stripes
  UserCoordinates,  // a cyan cross-hair, like the map's marker
  About,            // an "i" in a disc
  More,             // four tiles
  SaveToFile,       // a diskette
};

// A 16 x 16 picture (with a 2x variant for high-density screens).
QIcon ButtonIcon(Picture picture);

// The 21 x 21 pictures of the Sun and Moon groups.
QPixmap GroupPicture(bool sun, qreal devicePixelRatio = 1.0);

}  // namespace orbelia
