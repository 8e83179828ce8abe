#pragma once

// Side effects for tests: a fake clock, input boxes and save dialogs that
// answer from a script, a record of every box, message and clipboard
// write, and fakes of the web pages, launcher, identity and compositor.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QString>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake_clock.h"
#include "ui/fake_services.h"
#include "ui/side_effects.h"

namespace orbelia::testing_support {

struct InputBoxAnswer {
  bool confirm = true;
  std::optional<std::string> typed;  // what the user types over the pre-filled text
};
inline InputBoxAnswer Confirm(std::string typed) { return {true, std::move(typed)}; }
inline InputBoxAnswer ConfirmUnchanged() { return {true, std::nullopt}; }
inline InputBoxAnswer Cancel() { return {false, std::nullopt}; }

struct InputBoxSeen {
  std::string caption;
  std::string prompt;
  std::string prefill;
};

struct SaveDialogAnswer {
  std::optional<std::string> typedPath;  // nothing: Cancel
  bool confirmOverwrite = true;           // the answer to "replace it?"
};

class ScriptedSideEffects final : public SideEffects {
 public:
  FakeClock fakeClock;
  std::deque<InputBoxAnswer> inputAnswers;
  std::vector<InputBoxSeen> inputBoxes;
  std::deque<SaveDialogAnswer> saveAnswers;
  std::vector<SaveDialogRequest> saveDialogs;
  std::vector<std::string> errors;
  std::string clipboard;
  FakeWebPages fakeWebPages;
  FakeLauncher fakeLauncher;
  FakeMachineIdentity fakeIdentity;
  FakeComposition fakeComposition;
  Composition* realComposition = nullptr;  // when set, used instead of the fake

  const Clock& clock() const override { return fakeClock; }

  bool inputBox(const std::string& caption, const std::string& prompt, std::string& text) override {
    inputBoxes.push_back({caption, prompt, text});
    if (inputAnswers.empty()) {
      ADD_FAILURE() << "unexpected input box: " << prompt;
      return false;
    }
    const InputBoxAnswer answer = inputAnswers.front();
    inputAnswers.pop_front();
    if (answer.typed) text = *answer.typed;
    return answer.confirm;
  }

  // Behaves as the real dialog: adds the default suffix and asks before
  // replacing an existing file (a "no" there, then Cancel, is a cancel).
  std::optional<std::string> saveFileName(const SaveDialogRequest& request) override {
    saveDialogs.push_back(request);
    if (saveAnswers.empty()) {
      ADD_FAILURE() << "unexpected save dialog";
      return std::nullopt;
    }
    const SaveDialogAnswer answer = saveAnswers.front();
    saveAnswers.pop_front();
    if (!answer.typedPath) return std::nullopt;
    const std::string path = WithDefaultSuffix(*answer.typedPath, request.defaultSuffix);
    if (request.confirmOverwrite && QFileInfo::exists(QString::fromStdString(path)) && !answer.confirmOverwrite) {
      return std::nullopt;
    }
    return path;
  }

  void showError(const std::string& text) override { errors.push_back(text); }
  void setClipboardText(const std::string& text) override { clipboard = text; }
  WebPages& webPages() override { return fakeWebPages; }
  Launcher& launcher() override { return fakeLauncher; }
  const MachineIdentity& machineIdentity() const override { return fakeIdentity; }
  Composition& composition() override { return realComposition != nullptr ? *realComposition : fakeComposition; }
};

}  // namespace orbelia::testing_support
