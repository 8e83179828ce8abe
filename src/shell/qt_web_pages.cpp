#include "shell/qt_web_pages.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "platform/system_services.h"
#include "shell/extension_info.h"

namespace orbelia {
namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= text.size()) return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

[[maybe_unused]] bool OpenWithDefaultHandler(const std::string& address) {
  const QUrl url(QString::fromStdString(address), QUrl::TolerantMode);
  return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace

bool IsWebAddress(const std::string& address) {
  return StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://");
}

QtLauncher::QtLauncher() : system_(MakeSystemLauncher()) {}
QtLauncher::~QtLauncher() = default;

bool QtLauncher::start(const std::string& program, const std::string& parameters) {
  return system_->start(program, parameters);
}

bool QtLauncher::openAddress(const std::string& address) {
  if (!IsWebAddress(address)) return false;
#ifdef _WIN32
  return system_->openAddress(address);
#else
  return OpenWithDefaultHandler(address);
#endif
}

QtWebPages::QtWebPages() : registry_(MakeSystemRegistry()), environment_(MakeSystemEnvironment()) {}
QtWebPages::~QtWebPages() = default;

bool QtWebPages::openWebPage(const std::string& address) {
  if (!IsWebAddress(address)) return false;
#ifdef _WIN32
  return OpenWebPage(*registry_, *environment_, launcher_, address);
#else
  return OpenWithDefaultHandler(address);
#endif
}

}  // namespace orbelia
