#pragma once

#include <string>

#include "platform/environment.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "shell/web_pages.h"

namespace orbelia {

// Web pages opened with the program that the registry names for ".htm"
// (OpenWebPage), over whichever registry, environment and launcher it is given.
class RegisteredWebPages final : public WebPages {
 public:
  RegisteredWebPages(const Registry& registry, const Environment& environment, Launcher& launcher)
      : registry_(registry), environment_(environment), launcher_(launcher) {}
  bool openWebPage(const std::string& address) override;

 private:
  const Registry& registry_;
  const Environment& environment_;
  Launcher& launcher_;
};

}  // namespace orbelia
