#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/clock.h"
#include "ui/side_effects.h"

namespace orbelia {

// The real thing: Qt's modal boxes and dialogs, the system clipboard and
// the system clock.
class QtSideEffects final : public SideEffects {
 public:
  // The boxes are modal to owner (set later with setOwner when the window
  // is created after this).
  explicit QtSideEffects(QWidget* owner = nullptr) : owner_(owner) {}
  void setOwner(QWidget* owner) { owner_ = owner; }

  const Clock& clock() const override { return clock_; }
  bool inputBox(const std::string& caption, const std::string& prompt, std::string& text) override;
  std::optional<std::string> saveFileName(const SaveDialogRequest& request) override;
  void showError(const std::string& text) override;
  void setClipboardText(const std::string& text) override;

 private:
  QPointer<QWidget> owner_;
  SystemClock clock_;
};

}  // namespace orbelia
