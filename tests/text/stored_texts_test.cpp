#include <gtest/gtest.h>

#include <string>

#include "text/codec.h"
#include "text/stored_texts.h"

namespace orbelia {
namespace {

TEST(StoredTexts, DecodeToTheChosenTexts) {
  struct Case {
    const char* name;
    std::string (*text)();
    const char* expected;
  };
  const Case cases[] = {
      {"product name", &ProductName, "Orbelia - Sun & Moon Map"},
      {"site address", &SiteAddress, ORBELIA_EXPECTED_SITE_ADDRESS},
      {"home page", &HomePageAddress, ORBELIA_EXPECTED_HOME_PAGE_ADDRESS},
      {"donation page", &DonationPageAddress, ORBELIA_EXPECTED_DONATION_PAGE_ADDRESS},
      {"contact page", &ContactPageAddress, ORBELIA_EXPECTED_CONTACT_PAGE_ADDRESS},
      {"information line 1", &InfoLine1, "Where the Sun and the Moon are overhead"},
      {"information line 2", &InfoLine2, "Free software for your desktop"},
      {"short name", &ProductShortName, "Orbelia"},
      {"first query field", &QueryField1, "product="},
      {"second query field", &QueryField2, "machine="},
      {"machine identifier tag", &MachineIdTag, "ORBELIA"},
      {"panel keyword", &PanelKeyword, "nopanel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, c.text());
  }
}

TEST(StoredTexts, HomeCaptionIsTheSiteWithoutItsFirstSevenCharacters) {
  const std::string site = ORBELIA_EXPECTED_SITE_ADDRESS;
  EXPECT_EQ(site.substr(7), HomeCaption());
  if (site == "http://www.example.org/orbelia/") {
    EXPECT_EQ("www.example.org/orbelia/", HomeCaption());
  }
}

// The build encodes the texts with an encoder of its own; the program's
// codec must agree with it.
TEST(StoredTexts, BuildEncoderAgreesWithTheCodec) {
  EXPECT_EQ(EncodeText("Orbelia"), EncodedProductShortName());
  EXPECT_NE(std::string::npos, EncodedProductShortName().find('='));  // 7 bytes: one pad
  EXPECT_EQ(std::string::npos, EncodedProductShortName().find("Orbelia"));
}

TEST(StoredTexts, AddressesAreWebAddresses) {
  for (const std::string& address : {SiteAddress(), HomePageAddress(), DonationPageAddress(), ContactPageAddress()}) {
    SCOPED_TRACE(address);
    EXPECT_TRUE(address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0);
  }
}

}  // namespace
}  // namespace orbelia
