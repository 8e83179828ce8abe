#include "text/stored_texts.h"

#include "text/codec.h"

namespace orbelia {
namespace stored {
const char* const kProductName = "u_AwO3YDBfpSZL8Uzwp6ZhUWzb2mu3LE";
const char* const kSiteAddress = "GsqM-0IWF_t_tiloNxLS-xYoF6aiOiaW-6AozxoXFE==";
}  // namespace stored

std::string ProductName() { return DecodeText(stored::kProductName); }

std::string HomeCaption() {
  const std::string address = DecodeText(stored::kSiteAddress);
  return address.size() > 7 ? address.substr(7) : std::string();
}

}  // namespace orbelia
