#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/parameter_line.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/linux_services.h"
#endif

namespace orbelia {
namespace {

using Arguments = std::vector<std::string>;

TEST(SplitParameterLine, RulesOfTheCRuntime) {
  struct Case {
    const char* name;
    const char* line;
    Arguments arguments;
  };
  // Expected values from the documented parsing rules of the C runtime.
  const Case cases[] = {
      {"empty", "", {}},
      {"blanks only", " \t ", {}},
      {"words", "a  b\tc", {"a", "b", "c"}},
      {"quoted blank", "\"a b\" c", {"a b", "c"}},
      {"quotes inside a word", "a\"b c\"d", {"ab cd"}},
      {"doubled quote inside quotes", "\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"empty quoted argument", "\"\" x", {"", "x"}},
      {"backslashes without a quote", "C:\\a\\\\b\\", {"C:\\a\\\\b\\"}},
      {"escaped quote", "a\\\"b", {"a\"b"}},
      {"even backslashes before a quote", "\"a\\\\\" b", {"a\\", "b"}},
      {"odd backslashes before a quote", "\"a\\\\\\\" b\"", {"a\\\" b"}},
      {"unclosed quote runs to the end", "\"a b", {"a b"}},
      {"shell characters mean nothing", "a;b $(id) `id` |&>", {"a;b", "$(id)", "`id`", "|&>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.arguments, SplitParameterLine(c.line));
  }
}

#ifndef _WIN32

std::string TemporaryPath(const std::string& leaf) {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/orbelia_" +
         std::to_string(getpid()) + "_" + leaf;
}

Arguments ReadRecorded(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Arguments arguments;
  std::string current;
  for (char c : bytes) {
    if (c == '\0') {
      arguments.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return arguments;
}

TEST(LinuxLauncher, ArgumentsReachTheProgramUnchangedWithoutAShell) {
  const std::string record = TemporaryPath("record");
  const std::string witness = TemporaryPath("witness");
  std::remove(record.c_str());
  std::remove(witness.c_str());
  const Arguments arguments = {
      record, "a;b", "$(touch " + witness + ")", "`touch " + witness + "`", "say \"hi\"", "'single'", "&& exit 1",
      "*", "$HOME", "", "line\nbreak"};
  const std::optional<pid_t> child = LinuxLauncher::spawn(ORBELIA_RECORD_ARGUMENTS, arguments);
  ASSERT_TRUE(child.has_value());
  int status = 0;
  ASSERT_EQ(*child, waitpid(*child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_EQ(Arguments(arguments.begin() + 1, arguments.end()), ReadRecorded(record));
  EXPECT_NE(0, access(witness.c_str(), F_OK)) << "a shell ran the command substitution";
  std::remove(record.c_str());
}

TEST(LinuxLauncher, StartSplitsTheParameterLineByTheWindowsRules) {
  const std::string record = TemporaryPath("start");
  std::remove(record.c_str());
  LinuxLauncher launcher;
  ASSERT_TRUE(launcher.start(ORBELIA_RECORD_ARGUMENTS, "\"" + record + "\" \"x; rm -rf ~\" \"say \"\"hi\"\"\" $(id)"));
  // The child runs on its own; wait (without a time limit of the test's own)
  // until it has written its record.
  for (int i = 0; i < 3000 && ReadRecorded(record).size() < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ((Arguments{"x; rm -rf ~", "say \"hi\"", "$(id)"}), ReadRecorded(record));
  std::remove(record.c_str());
}

TEST(LinuxLauncher, NothingToStart) {
  LinuxLauncher launcher;
  EXPECT_FALSE(launcher.start("", "x"));
  EXPECT_FALSE(launcher.start("/nonexistent/orbelia-no-such-program", ""));
  EXPECT_FALSE(LinuxLauncher::spawn("orbelia-no-such-program-on-path", {}).has_value());
}

#endif

}  // namespace
}  // namespace orbelia
