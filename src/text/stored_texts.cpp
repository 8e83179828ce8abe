#include "text/stored_texts.h"

#include "text/codec.h"

namespace orbelia {
namespace {
// Stand-ins until the build encodes every text.
constexpr const char* kProductName = "u_AwO3YDBfpSZL8Uzwp6ZhUWzb2mu3LE";
constexpr const char* kSiteAddress = "GsqM-0IWF_t_tiloNxLS-xYoF6aiOiaW-6AozxoXFE==";
}  // namespace

std::string ProductName() { return DecodeText(kProductName); }
std::string SiteAddress() { return DecodeText(kSiteAddress); }

std::string HomeCaption() {
  const std::string address = SiteAddress();
  return address.size() > 7 ? address.substr(7) : std::string();
}

std::string HomePageAddress() { return SiteAddress(); }
std::string InfoLine1() { return {}; }
std::string InfoLine2() { return {}; }
std::string ProductShortName() { return "Orbelia"; }
std::string EncodedProductShortName() { return EncodeText(ProductShortName()); }
std::string DonationPageAddress() { return SiteAddress(); }
std::string ContactPageAddress() { return SiteAddress(); }
std::string QueryField1() { return {}; }
std::string QueryField2() { return {}; }
std::string MachineIdTag() { return {}; }
std::string PanelKeyword() { return {}; }

}  // namespace orbelia
