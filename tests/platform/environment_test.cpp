#include <gtest/gtest.h>

#include <string>

#include "platform/fake_environment.h"
#include "shell/extension_info.h"

namespace orbelia {
namespace {

FakeEnvironment WithVariables() {
  FakeEnvironment env;
  env.setVariable("ProgramFiles", "C:\\Program Files");
  env.setVariable("Empty", "");
  env.setVariable("A", "1");
  return env;
}

TEST(ExpandEnvironmentReferences, RulesOfTheSystemFunction) {
  struct Case {
    const char* name;
    const char* text;
    const char* expanded;
  };
  // The documented rule: a reference to a variable that is not set is left
  // as written, and scanning goes on after its closing "%".
  const Case cases[] = {
      {"no reference", "C:\\Web\\web.exe", "C:\\Web\\web.exe"},
      {"one reference", "%ProgramFiles%\\Web", "C:\\Program Files\\Web"},
      {"names ignore case", "%PROGRAMFILES%", "C:\\Program Files"},
      {"two references side by side", "%A%%A%", "11"},
      {"unknown name left as written", "%Nope%\\x", "%Nope%\\x"},
      {"unknown name, then a known one", "%Nope%A%", "%Nope%A%"},
      {"placeholder without a closing %", "\"%1\" -x", "\"%1\" -x"},
      {"two placeholders: the text between is no known name", "\"%1\" \"%2\"", "\"%1\" \"%2\""},
      {"%% stays", "100%% sure", "100%% sure"},
      {"variable set to nothing", "[%Empty%]", "[]"},
      {"a single %", "%", "%"},
  };
  const FakeEnvironment env = WithVariables();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> expanded = env.expand(c.text, 1024);
    ASSERT_TRUE(expanded.has_value());
    EXPECT_EQ(c.expanded, *expanded);
  }
}

TEST(ExpandEnvironmentReferences, CapacityCountsUtf16CharactersAndTheNull) {
  FakeEnvironment env;
  env.setVariable("Fill", std::string(1021, 'a'));
  // U+1F600 takes two UTF-16 characters, U+00E9 one.
  EXPECT_TRUE(env.expand("%Fill%\xC3\xA9\xC3\xA9", 1024).has_value());        // 1023 + null
  EXPECT_FALSE(env.expand("%Fill%\xC3\xA9\xC3\xA9\xC3\xA9", 1024).has_value());  // 1024 + null
  EXPECT_TRUE(env.expand("%Fill%\xF0\x9F\x98\x80", 1024).has_value());         // 1023 + null
  EXPECT_FALSE(env.expand("%Fill%a\xF0\x9F\x98\x80", 1024).has_value());       // 1024 + null
}

TEST(ExpandAndTrim, TrimsOrReturnsTheTextAsItWas) {
  FakeEnvironment env = WithVariables();
  // With the two blanks around them: 1023 and 1024 characters.
  env.setVariable("Long", std::string(1021, 'x'));
  env.setVariable("TooLong", std::string(1022, 'x'));
  struct Case {
    const char* name;
    std::string text;
    std::string result;
  };
  const Case cases[] = {
      {"blanks and control characters trimmed", " \t%ProgramFiles%\\Web \r\n", "C:\\Program Files\\Web"},
      {"expansion that fills the buffer", " %Long% ", std::string(1021, 'x')},
      {"expansion one too long: unchanged and untrimmed", " %TooLong% ", " %TooLong% "},
      {"text alone too long: unchanged and untrimmed", " " + std::string(1023, 'y'), " " + std::string(1023, 'y')},
      {"bytes above 127 are no blanks", "\xC3\xA9 ", "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result, ExpandAndTrim(env, c.text));
  }
}

}  // namespace
}  // namespace orbelia
