#include "text/version_text.h"

#include <gtest/gtest.h>

namespace orbelia {
namespace {

// The About window's line keeps its shape for any version: the major and
// minor numbers, and the build of two, one and three digits.
TEST(VersionText, AboutLineFollowsTheVersion) {
  struct Case {
    Version version;
    const char* text;
    const char* about;
  };
  const Case cases[] = {
      {{2, 7, 0}, "2.7.0", "version 2.7 (build 027000)"},
      {{3, 1, 4}, "3.1.4", "version 3.1 (build 031004)"},
      {{10, 0, 12}, "10.0.12", "version 10.0 (build 100012)"},
      {{0, 9, 999}, "0.9.999", "version 0.9 (build 009999)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text, VersionText(c.version));
    EXPECT_EQ(c.about, AboutVersionLine(c.version));
  }
}

}  // namespace
}  // namespace orbelia
