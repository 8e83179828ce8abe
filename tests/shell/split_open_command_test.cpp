#include <gtest/gtest.h>

#include <string>

#include "platform/fake_environment.h"
#include "shell/extension_info.h"

namespace orbelia {
namespace {

constexpr const char* kTarget = "http://www.example.org/orbelia/";

// A Windows machine: two system folders, a few programs in them, one
// variable.
FakeEnvironment MachineWithBrowsers() {
  FakeEnvironment env;
  env.setSystemFolder("C:\\Windows\\system32");
  env.setWindowsFolder("C:\\Windows");
  env.addFile("C:\\Windows\\system32\\rundll32.exe");
  env.addFile("C:\\Windows\\notepad.exe");
  env.addFile("C:\\Windows\\system32\\both.exe");
  env.addFile("C:\\Windows\\both.exe");
  env.setVariable("ProgramFiles", "C:\\Program Files");
  return env;
}

struct Case {
  const char* name;
  const char* templateText;
  const char* target;
  const char* program;
  const char* parameters;
  bool identified;
};

// Expected values worked out by hand from the splitting rules.
const Case kCases[] = {
    {"quoted program, quoted placeholder", "\"C:\\Program Files\\Web\\web.exe\" \"%1\"", kTarget,
     "C:\\Program Files\\Web\\web.exe", "\"http://www.example.org/orbelia/\"", true},
    {"unquoted placeholder at the end", "C:\\Web\\web.exe %1", kTarget, "C:\\Web\\web.exe",
     "http://www.example.org/orbelia/", true},
    {"unquoted placeholder before a plain switch", "C:\\Web\\web.exe %1 -new", kTarget, "C:\\Web\\web.exe",
     "http://www.example.org/orbelia/ -new", true},
    {"unquoted placeholder reaches to a later quoted argument", "C:\\Web\\web.exe -url %1 -flag \"x\"", kTarget,
     "C:\\Web\\web.exe", "-url http://www.example.org/orbelia/\"x\"", true},
    {"switches and no placeholder", "\"C:\\Web\\web.exe\" -nohome", kTarget, "C:\\Web\\web.exe",
     "-nohome \"http://www.example.org/orbelia/\"", true},
    {"no placeholder, quotes in the target doubled", "C:\\Web\\web.exe -nohome", "say \"hi\"", "C:\\Web\\web.exe",
     "-nohome \"say \"\"hi\"\"\"", true},
    {"a bare program path", "C:\\Web\\web.exe", kTarget, "C:\\Web\\web.exe", "http://www.example.org/orbelia/",
     true},
    {"a bare quoted program path", "\"C:\\Web\\web.exe\"", kTarget, "C:\\Web\\web.exe",
     "http://www.example.org/orbelia/", true},
    {"second placeholder in quotes removed with its quotes", "\"C:\\Web\\web.exe\" \"%1\" \"%2\"", kTarget,
     "C:\\Web\\web.exe", "\"http://www.example.org/orbelia/\"", true},
    {"unquoted last placeholder removed to the end", "C:\\Web\\web.exe \"%1\" %2", kTarget, "C:\\Web\\web.exe",
     "\"http://www.example.org/orbelia/\"", true},
    {"unquoted further placeholder removed up to the next space", "C:\\Web\\web.exe %1 %2 -x", kTarget,
     "C:\\Web\\web.exe", "http://www.example.org/orbelia/  -x", true},
    {"program found in the system folder", "rundll32.exe url.dll,FileProtocolHandler %1", kTarget,
     "C:\\Windows\\system32\\rundll32.exe", "url.dll,FileProtocolHandler http://www.example.org/orbelia/", true},
    {"program found in the Windows folder", "notepad.exe %1", kTarget, "C:\\Windows\\notepad.exe",
     "http://www.example.org/orbelia/", true},
    {"system folder tried before the Windows folder", "both.exe", kTarget, "C:\\Windows\\system32\\both.exe",
     "http://www.example.org/orbelia/", true},
    {"program in neither folder", "missing.exe \"%1\"", kTarget, "", "\"http://www.example.org/orbelia/\"", true},
    {"upper-case extension", "\"C:\\WEB\\WEB.EXE\" \"%1\"", kTarget, "C:\\WEB\\WEB.EXE",
     "\"http://www.example.org/orbelia/\"", true},
    {"no .exe in the template", "C:\\Web\\web %1", kTarget, "", "", false},
    {"no .exe, but the target is a program", "C:\\Web\\web %1", "D:\\Tools\\Setup.EXE", "D:\\Tools\\Setup.EXE", "",
     true},
    {".exe followed by another character", "C:\\Web\\web.exe2 %1", kTarget, "", "", true},
    {"empty template", "", kTarget, "", "", false},
    {"environment reference expanded before the split", "\"%ProgramFiles%\\Web\\web.exe\" -osint -url \"%1\"",
     kTarget, "C:\\Program Files\\Web\\web.exe", "-osint -url \"http://www.example.org/orbelia/\"", true},
    {"unknown environment reference left as written", "\"%NoSuchFolder%\\web.exe\" \"%1\"", kTarget,
     "%NoSuchFolder%\\web.exe", "\"http://www.example.org/orbelia/\"", true},
    {"blanks around the template", "  \t\"C:\\Web\\web.exe\" \"%1\"  \r\n", kTarget, "C:\\Web\\web.exe",
     "\"http://www.example.org/orbelia/\"", true},
};

TEST(SplitOpenCommand, EdgeCases) {
  const FakeEnvironment env = MachineWithBrowsers();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const SplitCommand split = SplitOpenCommand(env, c.templateText, c.target);
    EXPECT_EQ(c.program, split.program);
    EXPECT_EQ(c.parameters, split.parameters);
    EXPECT_EQ(c.identified, split.identified);
  }
}

TEST(SplitOpenCommand, TemplateTooLongToExpandIsSplitAsWritten) {
  FakeEnvironment env = MachineWithBrowsers();
  env.setVariable("Long", std::string(1100, 'x'));
  const SplitCommand split = SplitOpenCommand(env, "C:\\Web\\web.exe %Long% \"%1\"", kTarget);
  EXPECT_EQ("C:\\Web\\web.exe", split.program);
  // The reference, left as written, is the first placeholder; "%1" then
  // goes as a further one, with its quotes.
  EXPECT_EQ("http://www.example.org/orbelia/", split.parameters);
}

}  // namespace
}  // namespace orbelia
