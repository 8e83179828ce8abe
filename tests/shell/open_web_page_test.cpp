#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake_environment.h"
#include "platform/memory_registry.h"
#include "shell/extension_info.h"
#include "shell/registered_web_pages.h"
#include "time/convert_error.h"

namespace orbelia {
namespace {

constexpr RegistryRoot kClasses = RegistryRoot::ClassesRoot;
constexpr const char* kAddress = "http://www.example.org/orbelia/contact.html?product=x&machine=y";

// Records what it is asked to start and answers as told.
class FakeLauncher final : public Launcher {
 public:
  struct Start {
    std::string program;
    std::string parameters;
  };
  bool succeeds = true;
  std::vector<Start> starts;
  std::vector<std::string> addresses;

  bool start(const std::string& program, const std::string& parameters) override {
    starts.push_back({program, parameters});
    return succeeds && !program.empty();
  }
  bool openAddress(const std::string& address) override {
    addresses.push_back(address);
    return succeeds;
  }
};

FakeEnvironment Machine() {
  FakeEnvironment env;
  env.setSystemFolder("C:\\Windows\\system32");
  env.setWindowsFolder("C:\\Windows");
  env.setVariable("ProgramFiles", "C:\\Program Files");
  return env;
}

MemoryRegistry RegistryWithBrowser(const std::string& command) {
  MemoryRegistry registry;
  registry.setValue(kClasses, ".htm", "", "htmlfile");
  registry.setValue(kClasses, "htmlfile\\shell\\open\\command", "", command);
  return registry;
}

TEST(OpenWebPage, StartsTheRegisteredProgramWithTheAddress) {
  const FakeEnvironment env = Machine();
  const MemoryRegistry registry = RegistryWithBrowser("\"%ProgramFiles%\\Web\\web.exe\" -osint -url \"%1\"");
  FakeLauncher launcher;
  EXPECT_TRUE(OpenWebPage(registry, env, launcher, kAddress));
  ASSERT_EQ(1u, launcher.starts.size());
  EXPECT_EQ("C:\\Program Files\\Web\\web.exe", launcher.starts[0].program);
  EXPECT_EQ("-osint -url \"http://www.example.org/orbelia/contact.html?product=x&machine=y\"",
            launcher.starts[0].parameters);
  EXPECT_TRUE(launcher.addresses.empty());
}

TEST(OpenWebPage, ReportsTheLaunchersFailure) {
  const FakeEnvironment env = Machine();
  const MemoryRegistry registry = RegistryWithBrowser("C:\\Web\\web.exe \"%1\"");
  FakeLauncher launcher;
  launcher.succeeds = false;
  EXPECT_FALSE(OpenWebPage(registry, env, launcher, kAddress));
  EXPECT_EQ(1u, launcher.starts.size());
}

TEST(OpenWebPage, NothingStartsWithoutAnOpenCommand) {
  const FakeEnvironment env = Machine();
  struct Case {
    const char* name;
    MemoryRegistry registry;
  };
  MemoryRegistry withoutCommand;
  withoutCommand.setValue(kClasses, ".htm", "", "htmlfile");
  withoutCommand.addKey(kClasses, "htmlfile\\shell\\open");
  MemoryRegistry onlyHtml;
  onlyHtml.setValue(kClasses, ".html", "", "htmlfile");
  onlyHtml.setValue(kClasses, "htmlfile\\shell\\open\\command", "", "C:\\Web\\web.exe \"%1\"");
  const Case cases[] = {
      {"no association at all", MemoryRegistry()},
      {"association without an open command", withoutCommand},
      {"only .html is associated", onlyHtml},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLauncher launcher;
    EXPECT_FALSE(OpenWebPage(c.registry, env, launcher, kAddress));
    EXPECT_TRUE(launcher.starts.empty());
  }
}

TEST(OpenWebPage, ProgramInNoFolderIsHandedOnEmpty) {
  const FakeEnvironment env = Machine();
  const MemoryRegistry registry = RegistryWithBrowser("web.exe \"%1\"");
  FakeLauncher launcher;
  EXPECT_FALSE(OpenWebPage(registry, env, launcher, kAddress));
  ASSERT_EQ(1u, launcher.starts.size());
  EXPECT_EQ("", launcher.starts[0].program);
}

TEST(OpenWebPage, DamagedAssociationRaisesTheErrorAndStartsNothing) {
  const FakeEnvironment env = Machine();
  MemoryRegistry registry = RegistryWithBrowser("C:\\Web\\web.exe \"%1\"");
  registry.setValue(kClasses, "htmlfile\\shell\\open\\command", "", "\x10\x20", MemoryRegistry::Kind::Binary);
  FakeLauncher launcher;
  try {
    OpenWebPage(registry, env, launcher, kAddress);
    ADD_FAILURE() << "no error";
  } catch (const ConvertError& e) {
    EXPECT_STREQ("Invalid data type for ''", e.what());
  }
  EXPECT_TRUE(launcher.starts.empty());
}

TEST(RegisteredWebPages, OpensThroughTheLookup) {
  const FakeEnvironment env = Machine();
  const MemoryRegistry registry = RegistryWithBrowser("C:\\Web\\web.exe %1");
  FakeLauncher launcher;
  RegisteredWebPages pages(registry, env, launcher);
  EXPECT_TRUE(pages.openWebPage("http://www.example.org/"));
  ASSERT_EQ(1u, launcher.starts.size());
  EXPECT_EQ("C:\\Web\\web.exe", launcher.starts[0].program);
  EXPECT_EQ("http://www.example.org/", launcher.starts[0].parameters);
}

}  // namespace
}  // namespace orbelia
