// The machine identifier: five fields, each followed by "|", encoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "about/machine_id.h"
#include "text/codec.h"
#include "text/stored_texts.h"
#include "ui/fake_services.h"

namespace orbelia {
namespace {

using testing_support::FakeMachineIdentity;

struct Case {
  const char* name;
  std::optional<std::uint32_t> serial;
  std::optional<std::string> computerName;
  bool honourCapacity;
  const char* serialField;
  const char* nameField;
};

const Case kCases[] = {
    {"full serial and a short name", 0xDEADBEEFu, "DESKTOP-1", true, "DEADBEEF", "DESKTOP-1"},
    {"short serial gets leading zeros", 0xABCu, "PC", true, "00000ABC", "PC"},
    {"serial zero", 0u, "PC", true, "00000000", "PC"},
    {"14-character name stands whole", 0x1234ABCDu, "ABCDEFGHIJKLMN", true, "1234ABCD", "ABCDEFGHIJKLMN"},
    {"15-character name does not fit", 0x1234ABCDu, "ABCDEFGHIJKLMNO", true, "1234ABCD", "<noname>"},
    {"15-character name from a backend that ignores the room", 0x1234ABCDu, "ABCDEFGHIJKLMNO", false, "1234ABCD",
     "<noname>"},
    {"unreadable name", 0x1234ABCDu, std::nullopt, true, "1234ABCD", "<noname>"},
    // Our choice for an unreadable volume: eight zeros keep the field's form.
    {"unreadable volume", std::nullopt, "PC", true, "00000000", "PC"},
};

TEST(BuildMachineId, FiveFieldsEachEndedBySeparator) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeMachineIdentity identity;
    identity.serial = c.serial;
    identity.name = c.computerName;
    identity.honourCapacity = c.honourCapacity;
    const std::string plain = DecodeText(BuildMachineId(identity));
    EXPECT_EQ(plain, MachineIdTag() + "|" + c.serialField + "|0|027000|" + c.nameField + "|");
    // The tag has no separator of its own, so the five fields give five.
    ASSERT_EQ(MachineIdTag().find('|'), std::string::npos);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '|'), 5);
    ASSERT_EQ(identity.capacities.size(), 1u);
    EXPECT_EQ(identity.capacities[0], 15u);  // room for 14 characters and the null
  }
}

TEST(BuildMachineId, IsTheEncodedText) {
  FakeMachineIdentity identity;
  const std::string encoded = BuildMachineId(identity);
  // Four symbols for every three bytes: a web address carries it unescaped.
  EXPECT_EQ(encoded.size() % 4, 0u);
  EXPECT_EQ(encoded, EncodeText(MachineIdTag() + "|1234ABCD|0|027000|DESKTOP|"));
}

TEST(ContactPageRequest, PageQueryFieldsShortNameAsStoredAndIdentifier) {
  FakeMachineIdentity identity;
  identity.serial = 0x00C0FFEEu;
  identity.name = "STUDY";
  const std::string expected = ContactPageAddress() + "?" + QueryField1() + EncodedProductShortName() + "&" +
                               QueryField2() + EncodeText(MachineIdTag() + "|00C0FFEE|0|027000|STUDY|");
  EXPECT_EQ(ContactPageRequest(identity), expected);
  // The short name goes in still encoded, not decoded.
  EXPECT_EQ(DecodeText(EncodedProductShortName()), ProductShortName());
  EXPECT_NE(EncodedProductShortName(), ProductShortName());
}

}  // namespace
}  // namespace orbelia
