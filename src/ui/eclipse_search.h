#pragma once

#include <cmath>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "precise/eclipses.h"

namespace orbelia {

// The searches behind the Eclipses window, apart from the window so that
// they run on a thread of their own. Qt-free.

// The window lists the eclipses whose greatest eclipse falls from the
// first day of its calendar to the end of the engine's last year.
inline constexpr double kEclipseListFirstJd = 1721425.5;  // 0001-01-01 00:00 UT

// What one page of the list asks for.
struct EclipsePageRequest {
  enum class Direction {
    From,    // the first `count` from jdUt on
    Before,  // the last `count` before jdUt
  };
  Direction direction = Direction::From;
  double jdUt = 0.0;
  int count = 10;
  bool local = false;          // with what `place` sees of each
  precise::GeoPlace place;
};

// What a place sees of one eclipse.
struct EclipseLocalRow {
  bool known = false;       // false: the engine could not work it out (the page's note says why)
  bool visible = false;
  double maxJd = NAN;       // the maximum there (UT); NaN when it is not seen
  double magnitude = NAN;   // solar: the fraction of the Sun's diameter covered there
  double obscuration = NAN; // solar: the fraction of the Sun's disc covered there, [0, 1]
};

struct EclipsePage {
  std::vector<precise::Eclipse> eclipses;  // in time order
  std::vector<EclipseLocalRow> local;      // one per eclipse with a local request, else empty
  // One line: why the page holds fewer eclipses than asked, or why some
  // rows lack what the place sees; empty when the page is whole.
  std::string note;
  bool atStart = false;  // nothing is listed before the page
  bool atEnd = false;    // nothing is listed after it
};

// Searches the engine (a tenth of a second for ten eclipses; more near
// the ends of its years): call it off the window's thread. The engine's
// failures never escape; the eclipses found before one stay on the page.
EclipsePage FindEclipsePage(const EclipsePageRequest& request);

// The engine's message as one line of a note: its first line, control
// characters as blanks, the first letter a capital when it starts one.
std::string EngineNoteLine(std::string_view message, bool capital = true);

// The one line that says why the engine failed: the damaged file that it
// names, or `what` (such as "The search stopped at 2999-12-03") with the
// engine's reason, each kept to one line. The library's own wording of
// other failures is left out.
std::string EclipseFailureNote(const std::exception& e, const std::string& what);

}  // namespace orbelia
