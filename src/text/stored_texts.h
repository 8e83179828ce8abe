#pragma once

#include <string>

namespace orbelia {

// The program's fixed texts are kept only in encoded form and decoded where
// they are used.
namespace stored {
extern const char* const kProductName;  // the display name: first credit line, About window
extern const char* const kSiteAddress;  // a web address; shown without its first seven characters
}  // namespace stored

std::string ProductName();
// The site address without its scheme ("http://"): the caption of the home
// link and the second credit line of the map.
std::string HomeCaption();

}  // namespace orbelia
