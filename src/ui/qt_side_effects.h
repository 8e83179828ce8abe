#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/clock.h"
#include "platform/services.h"
#include "shell/web_pages.h"
#include "ui/side_effects.h"

namespace orbelia {

// The system's backends, owned by the caller. One left out behaves as a
// system without that service: pages and programs do not open, the machine
// has no readable identity, there is no composition.
struct PlatformServices {
  WebPages* webPages = nullptr;
  Launcher* launcher = nullptr;
  const MachineIdentity* machineIdentity = nullptr;
  Composition* composition = nullptr;
};

// The real thing: Qt's modal boxes and dialogs, the system clipboard and
// the system clock.
class QtSideEffects final : public SideEffects {
 public:
  // The boxes are modal to owner (set later with setOwner when the window
  // is created after this).
  explicit QtSideEffects(QWidget* owner = nullptr) : owner_(owner) {}
  void setOwner(QWidget* owner) { owner_ = owner; }
  void setServices(const PlatformServices& services) { services_ = services; }

  const Clock& clock() const override { return clock_; }
  bool inputBox(const std::string& caption, const std::string& prompt, std::string& text) override;
  bool placeBox(std::string& text, std::optional<std::size_t>& place) override;
  std::optional<std::string> saveFileName(const SaveDialogRequest& request) override;
  void showError(const std::string& text) override;
  void setClipboardText(const std::string& text) override;
  WebPages& webPages() override;
  Launcher& launcher() override;
  const MachineIdentity& machineIdentity() const override;
  Composition& composition() override;

 private:
  QPointer<QWidget> owner_;
  SystemClock clock_;
  PlatformServices services_;
};

}  // namespace orbelia
