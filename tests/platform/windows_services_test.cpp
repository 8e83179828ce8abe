// The Windows backends against the system itself (run under wine by
// tools/windows-check.sh).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/system_services.h"
#include "platform/windows_services.h"
#include "shell/extension_info.h"
#include "time/convert_error.h"

namespace orbelia {
namespace {

bool RunsUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

TEST(WindowsText, Utf8AndUtf16RoundTrip) {
  const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80";  // "Grüße 😀"
  const std::wstring wide = WideFromUtf8(text);
  EXPECT_EQ((std::wstring{L'G', L'r', 0x00FC, 0x00DF, L'e', L' ', 0xD83D, 0xDE00}), wide);
  EXPECT_EQ(text, Utf8FromWide(wide));
}

TEST(WindowsEnvironment, FoldersAndFiles) {
  const WindowsEnvironment env;
  const std::string system = env.systemFolder();
  const std::string windows = env.windowsFolder();
  ASSERT_FALSE(system.empty());
  ASSERT_FALSE(windows.empty());
  EXPECT_TRUE(env.fileExists(system + "\\kernel32.dll"));
  EXPECT_FALSE(env.fileExists(system));  // a folder is no file
  EXPECT_FALSE(env.fileExists(system + "\\orbelia-no-such-file.dll"));
  EXPECT_EQ(system + "\\kernel32.dll", FindInSystemFolders(env, "kernel32.dll"));
}

// The expansion rule of the fakes must be the system's: the same texts
// through ExpandEnvironmentStringsW and through ExpandEnvironmentReferences.
TEST(WindowsEnvironment, ExpansionAgreesWithTheRuleOfTheFakes) {
  ASSERT_TRUE(SetEnvironmentVariableW(L"ORBELIA_A", L"1"));
  ASSERT_TRUE(SetEnvironmentVariableW(L"ORBELIA_LONG", std::wstring(1021, L'x').c_str()));
  const WindowsEnvironment env;
  const VariableLookup lookup = [](std::string_view name) -> std::optional<std::string> {
    const std::string upper = [&] {
      std::string s(name);
      for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      return s;
    }();
    if (upper == "ORBELIA_A") return std::string("1");
    if (upper == "ORBELIA_LONG") return std::string(1021, 'x');
    return std::nullopt;
  };
  const char* texts[] = {
      "plain",          "%ORBELIA_A%",       "%orbelia_a%",         "%ORBELIA_A%%ORBELIA_A%",
      "%ORBELIA_NO%",   "%ORBELIA_NO%ORBELIA_A%", "\"%1\" \"%2\"",  "100%% sure",
      "%",              "a%ORBELIA_A",       "%ORBELIA_LONG%ab",    "%ORBELIA_LONG%abc",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ExpandEnvironmentReferences(text, 1024, lookup), env.expand(text, 1024));
  }
  SetEnvironmentVariableW(L"ORBELIA_A", nullptr);
  SetEnvironmentVariableW(L"ORBELIA_LONG", nullptr);
}

// A key of the test's own under HKEY_CURRENT_USER, removed afterwards.
class WindowsRegistryValues : public ::testing::Test {
 protected:
  static constexpr const wchar_t* kKey = L"Software\\OrbeliaTest\\Values";
  void SetUp() override {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                             nullptr));
    const std::wstring text = L"\"C:\\Web\\web.exe\" \"%1\"";
    const std::wstring expandable = L"%SystemRoot%\\web.exe";
    const DWORD number = 7;
    const BYTE binary[] = {1, 2, 3};
    RegSetValueExW(key, L"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegSetValueExW(key, L"Expandable", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expandable.c_str()),
                   static_cast<DWORD>((expandable.size() + 1) * sizeof(wchar_t)));
    RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegSetValueExW(key, nullptr, 0, REG_BINARY, binary, sizeof binary);
    RegCloseKey(key);
  }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\OrbeliaTest"); }
};

TEST_F(WindowsRegistryValues, TextsAndTheDataTypeError) {
  const WindowsRegistry registry;
  constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;
  const std::string key = "Software\\OrbeliaTest\\Values";
  EXPECT_TRUE(registry.keyExists(kUser, key));
  EXPECT_TRUE(registry.keyExists(kUser, "\\" + key));
  EXPECT_TRUE(registry.keyExists(kUser, "software\\orbeliatest"));
  EXPECT_FALSE(registry.keyExists(kUser, key + "\\Missing"));
  EXPECT_FALSE(registry.keyExists(RegistryRoot::ClassesRoot, key));
  EXPECT_EQ("\"C:\\Web\\web.exe\" \"%1\"", registry.readText(kUser, key, "Text"));
  EXPECT_EQ("%SystemRoot%\\web.exe", registry.readText(kUser, key, "Expandable"));  // as stored
  EXPECT_EQ("", registry.readText(kUser, key, "Missing"));
  EXPECT_EQ("", registry.readText(kUser, key + "\\Missing", "Text"));
  try {
    registry.readText(kUser, key, "Number");
    ADD_FAILURE() << "no error";
  } catch (const ConvertError& e) {
    EXPECT_STREQ("Invalid data type for 'Number'", e.what());
  }
  try {
    registry.readText(kUser, key, "");
    ADD_FAILURE() << "no error";
  } catch (const ConvertError& e) {
    EXPECT_STREQ("Invalid data type for ''", e.what());
  }
}

// Wine registers its own browser for ".htm"; the lookup must find it and
// hand it the address. Nothing is started.
TEST(WindowsRegistry, WinesHtmAssociationGivesWinebrowser) {
  if (!RunsUnderWine()) GTEST_SKIP() << "the expected program is Wine's";
  const WindowsRegistry registry;
  const WindowsEnvironment env;
  const std::string address = "http://www.example.org/orbelia/";
  const FileTypeInfo info = GetFileTypeInfo(registry, env, ".htm");
  ASSERT_TRUE(info.Found);
  ASSERT_FALSE(info.Command.empty());
  const SplitCommand split = SplitOpenCommand(env, info.Command, address);
  const std::string program = Lower(split.program);
  const std::string leaf = "\\winebrowser.exe";
  ASSERT_GE(program.size(), leaf.size()) << info.Command;
  EXPECT_EQ(leaf, program.substr(program.size() - leaf.size())) << info.Command;
  EXPECT_TRUE(env.fileExists(split.program)) << split.program;
  EXPECT_NE(std::string::npos, split.parameters.find(address)) << split.parameters;
}

TEST(WindowsMachineIdentity, SerialAndName) {
  const WindowsMachineIdentity identity;
  EXPECT_TRUE(identity.volumeSerial().has_value());
  const std::optional<std::string> name = identity.computerName(15);
  ASSERT_TRUE(name.has_value());
  EXPECT_FALSE(name->empty());
  EXPECT_LE(name->size(), 14u);
  EXPECT_FALSE(identity.computerName(1).has_value());
}

TEST(WindowsComposition, CallsTheLoadedFunctionWhereThereIsOne) {
  if (!RunsUnderWine()) GTEST_SKIP() << "composition depends on the desktop";
  // Wine ships dwmapi.dll with the function, so the result is the call's,
  // whatever it says, and never the "no composition" value.
  WindowsComposition composition;
  EXPECT_NE(-1, composition.enableBlurBehind(nullptr, true, {50, 0, 350, 50}, 3, false));
}

TEST(WindowsClock, ZoneOffsetFollowsTheSystemRule) {
  const std::optional<ZoneRule> rule = SystemZoneRule();
  ASSERT_TRUE(rule.has_value());
  const SystemClock clock;
  // Whatever the zone, the offset in force is one of its two offsets.
  const std::int32_t now = clock.zoneOffsetNow();
  EXPECT_TRUE(now == -(rule->bias + rule->standardBias) || now == -(rule->bias + rule->daylightBias) ||
              now == -rule->bias)
      << now;
  if (rule->bias == -60 && rule->daylightBias == -60 && rule->standardDate.month == 10) {
    // Central Europe (the check script sets TZ=Europe/Berlin for wine).
    EXPECT_EQ(60, clock.offsetAtUtc(MsTimeLineOf({2024, 1, 15, 12, 0, 0, 0})));
    EXPECT_EQ(120, clock.offsetAtUtc(MsTimeLineOf({2024, 7, 1, 12, 0, 0, 0})));
  }
}

}  // namespace
}  // namespace orbelia
