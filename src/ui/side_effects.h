#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace orbelia {

class Composition;
class Launcher;
class MachineIdentity;
class WebPages;

// What the save dialog is asked.
struct SaveDialogRequest {
  std::string suggestedName;  // the file name offered, without folder
  std::string filterName;     // the text the filter list shows
  std::string patterns;       // the filter's patterns, separated by blanks: "*.jpg *.jpeg"
  std::string defaultSuffix;  // added to a name typed without one: "jpg"
  bool confirmOverwrite = true;
};

inline constexpr const char* kPlaceBoxCaption = "Go to Place";
inline constexpr const char* kPlaceBoxPrompt = "Place (a name, or latitude,longitude)";

// Everything the main window and the About window do to the world outside
// their own widgets: modal boxes, the save dialog, the clipboard, the clock,
// web pages, the launcher, the machine's identity and the compositor. The window gets
// one of these, so every handler, cancel and error paths included, runs in
// a test with a scripted one.
class SideEffects {
 public:
  virtual ~SideEffects() = default;

  virtual const Clock& clock() const = 0;

  // A modal input box. Returns whether the user confirmed; text holds the
  // pre-filled text on entry and the edited text on return (UTF-8).
  virtual bool inputBox(const std::string& caption, const std::string& prompt, std::string& text) = 0;

  // A modal box for a place, with the gazetteer's suggestions as the user
  // types. Returns whether the user confirmed; text holds what was typed
  // (UTF-8), and place the gazetteer's index of the suggestion taken, if
  // one was. A plain input box unless overridden.
  virtual bool placeBox(std::string& text, std::optional<std::size_t>& place) {
    place.reset();
    return inputBox(kPlaceBoxCaption, kPlaceBoxPrompt, text);
  }

  // The modal save dialog. The chosen path (with the default suffix added
  // and an overwrite confirmed), or nothing when the user cancelled.
  virtual std::optional<std::string> saveFileName(const SaveDialogRequest& request) = 0;

  // A modal message box with an error text.
  virtual void showError(const std::string& text) = 0;

  // Replaces the clipboard's content with plain text.
  virtual void setClipboardText(const std::string& text) = 0;

  // The operating system's services for the About window and the products
  // panel.
  virtual WebPages& webPages() = 0;
  virtual Launcher& launcher() = 0;
  virtual const MachineIdentity& machineIdentity() const = 0;
  virtual Composition& composition() = 0;
};

// The name a dialog turns a typed name into: the default suffix appended
// when the file name has no extension of its own.
std::string WithDefaultSuffix(const std::string& path, const std::string& suffix);

}  // namespace orbelia
