// The echo of an input inside a one-line message: what is escaped and what
// is shown as it is.
#include "text/echo.h"

#include <gtest/gtest.h>

#include <string>

namespace orbelia {
namespace {

TEST(Echo, EscapesControlsAndBrokenBytesKeepsText) {
  struct Case {
    const char* name;
    std::string input;
    std::string echo;
  };
  const Case cases[] = {
      {"plain", "abc", "'abc'"},
      {"newline, tab, return, backslash", "a\n\t\r\\", "'a\\n\\t\\r\\\\'"},
      {"a terminal's escape and DEL", "\x1b[2J\x7f", "'\\x1b[2J\\x7f'"},
      {"a C1 control (U+0085)", "\xc2\x85", "'\\xc2\\x85'"},
      {"not UTF-8", "\xff\x80", "'\\xff\\x80'"},
      {"letters and signs beyond ASCII", "Z\xc3\xbcrich \xe2\x80\xa7\xe2\x81\xb0", "'Z\xc3\xbcrich \xe2\x80\xa7\xe2\x81\xb0'"},
      {"right-to-left letters", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", "'\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Echo(c.input), c.echo);
  }
}

// An override echoed as it was turned the rest of the message around.
TEST(Echo, EscapesBidirectionalControls) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string escaped;
  };
  const Case cases[] = {
      {"U+202A left-to-right embedding", "\xe2\x80\xaa", "\\xe2\\x80\\xaa"},
      {"U+202B right-to-left embedding", "\xe2\x80\xab", "\\xe2\\x80\\xab"},
      {"U+202C pop directional formatting", "\xe2\x80\xac", "\\xe2\\x80\\xac"},
      {"U+202D left-to-right override", "\xe2\x80\xad", "\\xe2\\x80\\xad"},
      {"U+202E right-to-left override", "\xe2\x80\xae", "\\xe2\\x80\\xae"},
      {"U+2066 left-to-right isolate", "\xe2\x81\xa6", "\\xe2\\x81\\xa6"},
      {"U+2067 right-to-left isolate", "\xe2\x81\xa7", "\\xe2\\x81\\xa7"},
      {"U+2068 first strong isolate", "\xe2\x81\xa8", "\\xe2\\x81\\xa8"},
      {"U+2069 pop directional isolate", "\xe2\x81\xa9", "\\xe2\\x81\\xa9"},
      {"U+200E left-to-right mark", "\xe2\x80\x8e", "\\xe2\\x80\\x8e"},
      {"U+200F right-to-left mark", "\xe2\x80\x8f", "\\xe2\\x80\\x8f"},
      {"U+061C Arabic letter mark", "\xd8\x9c", "\\xd8\\x9c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Echo("gpj." + c.utf8 + "exe"), "'gpj." + c.escaped + "exe'");
  }
}

}  // namespace
}  // namespace orbelia
