#include <gtest/gtest.h>

#include <string>

#include "platform/fake_environment.h"
#include "platform/memory_registry.h"
#include "shell/extension_info.h"
#include "time/convert_error.h"

namespace orbelia {
namespace {

constexpr RegistryRoot kClasses = RegistryRoot::ClassesRoot;
constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;
constexpr const char* kUserExts = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";

FakeEnvironment Machine() {
  FakeEnvironment env;
  env.setSystemFolder("C:\\Windows\\system32");
  env.setWindowsFolder("C:\\Windows");
  env.addFile("C:\\Windows\\system32\\rundll32.exe");
  env.addFile("C:\\Windows\\system32\\shell32.dll");
  env.setVariable("SystemRoot", "C:\\Windows");
  return env;
}

void SetOpenCommand(MemoryRegistry& registry, const std::string& classKey, const std::string& command) {
  registry.setValue(kClasses, classKey + "\\shell\\open\\command", "", command);
}

// ---- GetShellOpenCommand ----------------------------------------------

TEST(GetShellOpenCommand, VerbChoice) {
  MemoryRegistry registry;
  registry.addKey(kClasses, "NoShell");
  SetOpenCommand(registry, "OpenOnly", "open.exe");
  registry.setValue(kClasses, "OpenNewOnly\\shell\\opennew\\command", "", "opennew.exe");
  SetOpenCommand(registry, "Both", "open.exe");
  registry.setValue(kClasses, "Both\\shell\\opennew\\command", "", "opennew.exe");
  SetOpenCommand(registry, "DefaultVerb", "open.exe");
  registry.setValue(kClasses, "DefaultVerb\\shell", "", "edit");
  registry.setValue(kClasses, "DefaultVerb\\shell\\edit\\command", "", "edit.exe");
  SetOpenCommand(registry, "DefaultVerbMissing", "open.exe");
  registry.setValue(kClasses, "DefaultVerbMissing\\shell", "", "print");
  registry.addKey(kClasses, "OpenWithoutCommand\\shell\\open");

  struct Case {
    const char* name;
    const char* classKey;
    bool exists;
    const char* command;
  };
  const Case cases[] = {
      {"missing class key", "Nothing", false, ""},
      {"class without shell key", "NoShell", true, ""},
      {"open when no default verb", "OpenOnly", true, "open.exe"},
      {"opennew when there is no open", "OpenNewOnly", true, "opennew.exe"},
      {"open before opennew", "Both", true, "open.exe"},
      {"the default verb wins", "DefaultVerb", true, "edit.exe"},
      {"a default verb without its key gives no command", "DefaultVerbMissing", true, ""},
      {"verb without command key", "OpenWithoutCommand", true, ""},
      {"class names ignore case", "openonly", true, "open.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> command = GetShellOpenCommand(registry, c.classKey);
    ASSERT_EQ(c.exists, command.has_value());
    if (command) {
      EXPECT_EQ(c.command, *command);
    }
  }
}

// ---- GetFileTypeInfo: the stages ---------------------------------------

// A registry in which each of the four sources of a command can be
// switched on.
MemoryRegistry RegistryWith(bool application, bool userClass, bool classRoot, bool perceived) {
  MemoryRegistry registry;
  registry.addKey(kUser, std::string(kUserExts) + ".htm");
  if (application) {
    registry.setValue(kUser, std::string(kUserExts) + ".htm", "Application", "chosen.exe");
    SetOpenCommand(registry, "Applications\\chosen.exe", "chosen.exe \"%1\"");
  }
  if (userClass) {
    registry.setValue(kUser, std::string(kUserExts) + ".htm", "ProgID", "UserHtml");
    SetOpenCommand(registry, "UserHtml", "user.exe \"%1\"");
  }
  registry.setValue(kClasses, ".htm", "", classRoot ? "htmlfile" : "");
  if (classRoot) SetOpenCommand(registry, "htmlfile", "class.exe \"%1\"");
  if (perceived) {
    registry.setValue(kClasses, ".htm", "PerceivedType", "text");
    SetOpenCommand(registry, "SystemFileAssociations\\text", "perceived.exe \"%1\"");
  }
  return registry;
}

TEST(GetFileTypeInfo, FirstCommandInStageOrderWins) {
  struct Case {
    const char* name;
    bool application, userClass, classRoot, perceived;
    const char* command;
  };
  const Case cases[] = {
      {"the user's application over everything", true, true, true, true, "chosen.exe \"%1\""},
      {"the user's class over the class root", false, true, true, true, "user.exe \"%1\""},
      {"the class over the perceived type", false, false, true, true, "class.exe \"%1\""},
      {"the perceived type last", false, false, false, true, "perceived.exe \"%1\""},
      {"none at all", false, false, false, false, ""},
  };
  const FakeEnvironment env = Machine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MemoryRegistry registry = RegistryWith(c.application, c.userClass, c.classRoot, c.perceived);
    const FileTypeInfo info = GetFileTypeInfo(registry, env, ".htm");
    EXPECT_TRUE(info.Found);
    EXPECT_EQ(c.command, info.Command);
  }
}

TEST(GetFileTypeInfo, FoundFollowsEitherExtensionKey) {
  const FakeEnvironment env = Machine();
  MemoryRegistry none;
  EXPECT_FALSE(GetFileTypeInfo(none, env, ".htm").Found);

  MemoryRegistry userOnly;
  userOnly.addKey(kUser, std::string(kUserExts) + ".htm");
  const FileTypeInfo user = GetFileTypeInfo(userOnly, env, ".htm");
  EXPECT_TRUE(user.Found);
  EXPECT_EQ("", user.Command);

  MemoryRegistry classOnly;
  classOnly.addKey(kClasses, ".htm");
  EXPECT_TRUE(GetFileTypeInfo(classOnly, env, ".htm").Found);
  EXPECT_FALSE(GetFileTypeInfo(classOnly, env, ".html").Found);
}

TEST(GetFileTypeInfo, ClassRootStageRunsAfterTheUserFoundACommand) {
  const FakeEnvironment env = Machine();
  struct Case {
    const char* name;
    const char* valueName;
    const char* message;
  };
  const Case cases[] = {
      {"class name that is a number", "", "Invalid data type for ''"},
      {"perceived type that is binary", "PerceivedType", "Invalid data type for 'PerceivedType'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryRegistry registry = RegistryWith(true, false, true, false);
    registry.setValue(kClasses, ".htm", c.valueName, "\x01\x02", MemoryRegistry::Kind::Binary);
    try {
      GetFileTypeInfo(registry, env, ".htm");
      ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
      EXPECT_STREQ(c.message, e.what());
    }
  }
}

TEST(GetFileTypeInfo, UserValueOfTheWrongTypeStopsTheLookup) {
  const FakeEnvironment env = Machine();
  MemoryRegistry registry = RegistryWith(false, false, true, false);
  registry.setValue(kUser, std::string(kUserExts) + ".htm", "Application", "1", MemoryRegistry::Kind::Number);
  try {
    GetFileTypeInfo(registry, env, ".htm");
    ADD_FAILURE() << "no error";
  } catch (const ConvertError& e) {
    EXPECT_STREQ("Invalid data type for 'Application'", e.what());
  }
}

TEST(GetFileTypeInfo, ExpandableTextIsText) {
  const FakeEnvironment env = Machine();
  MemoryRegistry registry;
  registry.setValue(kClasses, ".htm", "", "htmlfile", MemoryRegistry::Kind::ExpandableText);
  registry.setValue(kClasses, "htmlfile\\shell\\open\\command", "", "%SystemRoot%\\web.exe \"%1\"",
                    MemoryRegistry::Kind::ExpandableText);
  // The template comes back as stored; SplitOpenCommand expands it.
  EXPECT_EQ("%SystemRoot%\\web.exe \"%1\"", GetFileTypeInfo(registry, env, ".htm").Command);
}

// ---- GetFileTypeInfo: the icon lookup ------------------------------------

TEST(GetFileTypeInfo, IconLookup) {
  const FakeEnvironment env = Machine();
  struct Case {
    const char* name;
    void (*build)(MemoryRegistry&);
    const char* iconPath;
    std::int32_t iconIndex;
  };
  const Case cases[] = {
      {"class icon with an index",
       [](MemoryRegistry& r) {
         r.setValue(kClasses, ".txt", "", "txtfile");
         r.setValue(kClasses, "txtfile\\DefaultIcon", "", "%SystemRoot%\\system32\\imageres.dll,-102");
       },
       "c:\\windows\\system32\\imageres.dll", -102},
      {"quoted icon value: what follows the closing quote is dropped",
       [](MemoryRegistry& r) {
         r.setValue(kClasses, ".txt", "", "txtfile");
         r.setValue(kClasses, "txtfile\\DefaultIcon", "", "\"C:\\Apps\\App.exe\",2");
       },
       "c:\\apps\\app.exe", 0},
      {"bare library name found in the system folder",
       [](MemoryRegistry& r) {
         r.setValue(kClasses, ".txt", "", "txtfile");
         r.setValue(kClasses, "txtfile\\DefaultIcon", "", "shell32.dll, 7 ");
       },
       "C:\\Windows\\system32\\shell32.dll", 7},
      {"index that is not a number reads as 0",
       [](MemoryRegistry& r) {
         r.setValue(kClasses, ".txt", "", "txtfile");
         r.setValue(kClasses, "txtfile\\DefaultIcon", "", "C:\\Apps\\app.exe,first");
       },
       "c:\\apps\\app.exe", 0},
      {"placeholder icon repaired from the command",
       [](MemoryRegistry& r) {
         r.setValue(kClasses, ".txt", "", "txtfile");
         r.setValue(kClasses, "txtfile\\DefaultIcon", "", "%1");
         SetOpenCommand(r, "txtfile", "\"C:\\Program Files\\Viewer\\Viewer.exe\" \"%1\"");
       },
       "c:\\program files\\viewer\\viewer.exe", 0},
      {"placeholder icon without a command becomes %1",
       [](MemoryRegistry& r) {
         r.setValue(kClasses, ".txt", "", "txtfile");
         r.setValue(kClasses, "txtfile\\DefaultIcon", "", "%1");
       },
       "%1", 0},
      {"class identifier's icon when the class has none",
       [](MemoryRegistry& r) {
         r.setValue(kClasses, ".txt", "", "txtfile");
         r.setValue(kClasses, "txtfile\\CLSID", "", "{0A1B}");
         r.setValue(kClasses, "CLSID\\{0A1B}\\DefaultIcon", "", "C:\\Lib\\icons.dll,5");
       },
       "c:\\lib\\icons.dll", 5},
      {"class identifier's placeholder icon is not repaired",
       [](MemoryRegistry& r) {
         r.setValue(kClasses, ".txt", "", "txtfile");
         r.setValue(kClasses, "txtfile\\CLSID", "", "{0A1B}");
         r.setValue(kClasses, "CLSID\\{0A1B}\\DefaultIcon", "", "%1");
         SetOpenCommand(r, "txtfile", "C:\\Apps\\app.exe %1");
       },
       "%1", 0},
      {"the user's class icon before the class's",
       [](MemoryRegistry& r) {
         r.setValue(kUser, std::string(kUserExts) + ".txt", "ProgID", "MyText");
         r.setValue(kClasses, "MyText\\DefaultIcon", "", "C:\\Mine\\mine.exe,1");
         r.setValue(kClasses, ".txt", "", "txtfile");
         r.setValue(kClasses, "txtfile\\DefaultIcon", "", "C:\\Apps\\app.exe,2");
       },
       "c:\\mine\\mine.exe", 1},
      {"the class's icon when the user's class has none",
       [](MemoryRegistry& r) {
         r.setValue(kUser, std::string(kUserExts) + ".txt", "ProgID", "MyText");
         r.addKey(kClasses, "MyText");
         r.setValue(kClasses, ".txt", "", "txtfile");
         r.setValue(kClasses, "txtfile\\DefaultIcon", "", "C:\\Apps\\app.exe,2");
       },
       "c:\\apps\\app.exe", 2},
      {"perceived type's icon, repaired from the command",
       [](MemoryRegistry& r) {
         r.setValue(kClasses, ".txt", "PerceivedType", "text");
         r.setValue(kClasses, "SystemFileAssociations\\text\\DefaultIcon", "", "%1");
         SetOpenCommand(r, "SystemFileAssociations\\text", "C:\\Apps\\Pad.exe %1");
       },
       "c:\\apps\\pad.exe", 0},
      {"the command's program as the last resort",
       [](MemoryRegistry& r) {
         r.setValue(kClasses, ".txt", "", "txtfile");
         SetOpenCommand(r, "txtfile", "\"C:\\Apps\\App.exe\" /open \"%1\"");
       },
       "c:\\apps\\app.exe", 0},
      {"a command with a comma: the text after it is no index",
       [](MemoryRegistry& r) {
         r.setValue(kClasses, ".txt", "", "txtfile");
         SetOpenCommand(r, "txtfile", "rundll32.exe shell32.dll,OpenAs_RunDLL %1");
       },
       "C:\\Windows\\system32\\rundll32.exe", 0},
      {"no icon anywhere", [](MemoryRegistry& r) { r.addKey(kClasses, ".txt"); }, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryRegistry registry;
    c.build(registry);
    const FileTypeInfo info = GetFileTypeInfo(registry, env, ".txt");
    EXPECT_EQ(c.iconPath, info.IconPath);
    EXPECT_EQ(c.iconIndex, info.IconIndex);
  }
}

TEST(GetFileTypeInfo, IconValueOfTheWrongTypeRaisesTheError) {
  const FakeEnvironment env = Machine();
  MemoryRegistry registry;
  registry.setValue(kClasses, ".txt", "", "txtfile");
  SetOpenCommand(registry, "txtfile", "C:\\Apps\\app.exe %1");
  registry.setValue(kClasses, "txtfile\\DefaultIcon", "", "", MemoryRegistry::Kind::Number);
  EXPECT_THROW(GetFileTypeInfo(registry, env, ".txt"), ConvertError);
}

// ---- ProgramFromCommand and ParseIconLocation -------------------------------

TEST(ParseIconLocation, PathAndIndex) {
  const FakeEnvironment env = Machine();
  struct Case {
    const char* name;
    const char* location;
    const char* path;
    std::int32_t index;
  };
  const Case cases[] = {
      {"no comma", "C:\\Apps\\App.exe", "c:\\apps\\app.exe", 0},
      {"negative resource number", "C:\\Apps\\App.dll,-154", "c:\\apps\\app.dll", -154},
      {"explicit plus sign", "C:\\Apps\\App.dll,+3", "c:\\apps\\app.dll", 3},
      {"two signs read as 0", "C:\\Apps\\App.dll,+-3", "c:\\apps\\app.dll", 0},
      {"index beyond 32 bits reads as 0", "C:\\Apps\\App.dll,99999999999", "c:\\apps\\app.dll", 0},
      {"only the first comma splits", "C:\\Apps\\App.dll,1,2", "c:\\apps\\app.dll", 0},
      {"no dot: no path", "icons,4", "", 4},
      {"bare name in no system folder stays as it is", "Other.dll,1", "other.dll", 1},
      {"quoted path with spaces and switches", "\"C:\\My Apps\\App.exe\" -x", "c:\\my apps\\app.exe", 0},
      {"environment reference, expanded after lower-casing", "%SystemRoot%\\regedit.exe", "C:\\Windows\\regedit.exe", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IconLocation location = ParseIconLocation(env, c.location);
    EXPECT_EQ(c.path, location.path);
    EXPECT_EQ(c.index, location.index);
  }
}

TEST(FindInSystemFolders, SystemFolderThenWindowsFolder) {
  FakeEnvironment env = Machine();
  env.setSystemFolder("C:\\Windows\\system32\\");  // a trailing delimiter is not doubled
  env.addFile("C:\\Windows\\system32\\both.exe");
  env.addFile("C:\\Windows\\both.exe");
  env.addFile("C:\\Windows\\hh.exe");
  EXPECT_EQ("C:\\Windows\\system32\\both.exe", FindInSystemFolders(env, "both.exe"));
  EXPECT_EQ("C:\\Windows\\hh.exe", FindInSystemFolders(env, "hh.exe"));
  EXPECT_EQ("", FindInSystemFolders(env, "none.exe"));
  EXPECT_EQ("", FindInSystemFolders(FakeEnvironment(), "both.exe"));
}

}  // namespace
}  // namespace orbelia
