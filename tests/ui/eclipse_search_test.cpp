// The Eclipses window's notes when the engine fails.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "astro/position_engine.h"
#include "precise/swiss_engine.h"
#include "ui/eclipse_search.h"

namespace orbelia {
namespace {

// The Eclipses window showed the library's raw text: its wording, its
// Julian days and its line breaks. A note is one line of the window's own
// words, with the engine's reason where it has one of its own.
TEST(EclipseSearch, AFailureIsOneCleanLine) {
  struct Case {
    const char* name;
    std::exception_ptr error;
    const char* note;
  };
  const std::string what = "The search stopped at 2999-12-03";
  const Case cases[] = {
      {"a damaged file, named",
       std::make_exception_ptr(EphemerisFileError("the Swiss Ephemeris file /e/sepl_18.se1 is damaged\nread error")),
       "The Swiss Ephemeris file /e/sepl_18.se1 is damaged."},
      {"a file's name first stays as it is",
       std::make_exception_ptr(EphemerisFileError("sepl_18.se1: damaged")), "sepl_18.se1: damaged."},
      {"beyond the engine's years",
       std::make_exception_ptr(PositionError("beyond the Swiss Ephemeris's years (its model ends near AD 3000)")),
       "The search stopped at 2999-12-03: beyond the Swiss Ephemeris's years (its model ends near AD 3000)."},
      {"the library's own words left out",
       std::make_exception_ptr(std::runtime_error(
           "the Swiss Ephemeris could not find a solar eclipse: jd 2818200.500000 outside Moshier planet range\r\n")),
       "The search stopped at 2999-12-03: the Swiss Ephemeris could not go on."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      std::rethrow_exception(c.error);
    } catch (const std::exception& e) {
      EXPECT_EQ(c.note, EclipseFailureNote(e, what));
    }
  }
  EXPECT_EQ("Two  words", EngineNoteLine("two\x01 words\nsecond line"));
}

// The list's last instant is the end of the engine's last year, the first
// the calendar's start (Julian days from the library's own calendar).
TEST(EclipseSearch, TheListsYears) {
  EXPECT_EQ(precise::JulianDayUt(1, 1, 1, 0.0), kEclipseListFirstJd);
  EXPECT_EQ(2816787.5, precise::EclipsesEndJd());  // 3000-01-01 00:00 UT
  const EclipsePage beyond = FindEclipsePage({EclipsePageRequest::Direction::From, precise::EclipsesEndJd(), 10, false, {}});
  EXPECT_TRUE(beyond.eclipses.empty());
  EXPECT_TRUE(beyond.atEnd);
  EXPECT_EQ("No eclipses to list: they are found up to the end of 2999.", beyond.note);
}

}  // namespace
}  // namespace orbelia
