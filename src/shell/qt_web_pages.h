#pragma once

#include <memory>
#include <string>

#include "platform/environment.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "shell/web_pages.h"

namespace orbelia {

// True for an http or https address; nothing else is ever opened, so a
// local file or program can never be started by an address.
bool IsWebAddress(const std::string& address);

// The window program's launcher: programs start through the system's
// launcher (ShellExecuteW on Windows, an argument vector elsewhere); web
// addresses open with the system's default handler (ShellExecuteW's "open"
// on Windows, QDesktopServices, that is xdg-open, elsewhere).
class QtLauncher final : public Launcher {
 public:
  QtLauncher();
  ~QtLauncher() override;
  bool start(const std::string& program, const std::string& parameters) override;
  bool openAddress(const std::string& address) override;

 private:
  std::unique_ptr<Launcher> system_;
};

// The window program's web pages: on Windows with the program registered
// for ".htm" (OpenWebPage); elsewhere with the system's default handler
// for the address (QDesktopServices).
class QtWebPages final : public WebPages {
 public:
  QtWebPages();
  ~QtWebPages() override;
  bool openWebPage(const std::string& address) override;

 private:
  std::unique_ptr<Registry> registry_;
  std::unique_ptr<Environment> environment_;
  QtLauncher launcher_;
};

}  // namespace orbelia
