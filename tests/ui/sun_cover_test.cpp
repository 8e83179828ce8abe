// The Sun covered at a point, as the status line and the card say it.
#include <gtest/gtest.h>

#include <string>

#include "ui/sun_cover.h"

namespace orbelia {
namespace {

// A partial eclipse read as total: 99.96 % was rounded to 100 %.
TEST(SunCover, APartialEclipseIsNeverRoundedToTotal) {
  struct Case {
    const char* name;
    precise::LocalShadow shadow;
    const char* said;  // nullptr: nothing said
  };
  const auto at = [](double obscuration, bool umbra = false, bool antumbra = false, bool up = true) {
    precise::LocalShadow s;
    s.sunUp = up;
    s.obscuration = obscuration;
    s.umbra = umbra;
    s.antumbra = antumbra;
    return s;
  };
  const Case cases[] = {
      {"partial", at(0.624), "Sun 62.4 % covered"},
      {"cut, not rounded", at(0.6249), "Sun 62.4 % covered"},
      {"a hair short of total", at(0.99996), "Sun 99.9 % covered"},
      {"whole but outside the umbra", at(1.0), "Sun 99.9 % covered"},
      {"total", at(1.0, true), "Sun 100 % covered (total)"},
      {"annular", at(0.912, false, true), "Sun 91.2 % covered (annular)"},
      {"just touched", at(0.0004), "Sun under 0.1 % covered"},
      {"not covered", at(0.0), nullptr},
      {"the Sun down", at(0.0, false, false, false), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "x ";
    EXPECT_EQ(c.said != nullptr, AppendSunCover(text, c.shadow, PointFormat()));
    EXPECT_EQ(std::string("x ") + (c.said != nullptr ? c.said : ""), text);
  }
  std::string comma;
  AppendSunCover(comma, at(0.624), CommaFormat());
  EXPECT_EQ("Sun 62,4 % covered", comma);
}

}  // namespace
}  // namespace orbelia
