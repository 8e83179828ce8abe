#include "shell/registered_web_pages.h"

#include "shell/extension_info.h"

namespace orbelia {

bool RegisteredWebPages::openWebPage(const std::string& address) {
  return OpenWebPage(registry_, environment_, launcher_, address);
}

}  // namespace orbelia
