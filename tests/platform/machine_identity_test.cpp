#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/machine_identity.h"
#include "platform/system_services.h"

#ifndef _WIN32
#include "platform/linux_services.h"
#endif

namespace orbelia {
namespace {

TEST(NameWithinCapacity, FourteenCharactersFitFifteenDoNot) {
  struct Case {
    const char* name;
    std::string computer;
    std::size_t capacity;
    bool fits;
  };
  const Case cases[] = {
      {"14 characters in 15", "ABCDEFGHIJKLMN", 15, true},
      {"15 characters in 15", "ABCDEFGHIJKLMNO", 15, false},
      {"one character", "A", 15, true},
      {"empty name counts as unreadable", "", 15, false},
      {"no room at all", "A", 0, false},
      {"only room for the null", "A", 1, false},
      {"two-byte UTF-8 characters count once", "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84", 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> name = NameWithinCapacity(c.computer, c.capacity);
    EXPECT_EQ(c.fits, name.has_value());
    if (name) {
      EXPECT_EQ(c.computer, *name);
    }
  }
}

TEST(FoldFileSystemId, BothHalvesCount) {
  EXPECT_EQ(0x00000000u, FoldFileSystemId(0));
  EXPECT_EQ(0x12345678u, FoldFileSystemId(0x12345678u));
  EXPECT_EQ(0x00000003u, FoldFileSystemId(0x0000000100000002u));
  EXPECT_EQ(0xFFFFFFFFu, FoldFileSystemId(0xFFFFFFFF00000000u));
}

TEST(VolumeRootOf, DriveOrServerAndShare) {
  struct Case {
    const char* name;
    const char* path;
    const char* root;
  };
  const Case cases[] = {
      {"drive", "C:\\Users\\ann\\AppData\\Local\\Temp\\", "C:\\"},
      {"drive alone", "D:", "D:\\"},
      {"network share", "\\\\server\\share\\temp\\", "\\\\server\\share\\"},
      {"network share without a folder", "\\\\server\\share", "\\\\server\\share\\"},
      {"relative path has no drive", "temp\\", "\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.root, VolumeRootOf(c.path));
  }
}

TEST(SystemMachineIdentity, SerialAndNameFollowTheRules) {
  const auto identity = MakeSystemMachineIdentity();
  const std::optional<std::uint32_t> serial = identity->volumeSerial();
  ASSERT_TRUE(serial.has_value());
  char text[16] = {};
  std::snprintf(text, sizeof text, "%8.8X", static_cast<unsigned>(*serial));
  const std::string hex = text;
  EXPECT_EQ(8u, hex.size());
  EXPECT_EQ(std::string::npos, hex.find_first_not_of("0123456789ABCDEF"));

  const std::optional<std::string> name = identity->computerName(15);
  if (name) {
    EXPECT_FALSE(name->empty());
    EXPECT_LE(name->size(), 14u);
  }
  EXPECT_FALSE(identity->computerName(1).has_value());
}

#ifndef _WIN32
TEST(LinuxComposition, MissingLibraryOrFunctionMeansNoComposition) {
  const Composition::Region band{50, 0, 350, 50};
  LinuxComposition standard;
  EXPECT_EQ(-1, standard.enableBlurBehind(nullptr, true, band, 3, false));
  LinuxComposition noFunction("libc.so.6", "DwmEnableBlurBehindWindow");
  EXPECT_EQ(-1, noFunction.enableBlurBehind(nullptr, true, band, 3, false));
  EXPECT_EQ(-1, MakeSystemComposition()->enableBlurBehind(nullptr, true, band, 3, false));
}
#endif

}  // namespace
}  // namespace orbelia
