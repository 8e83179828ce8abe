#pragma once

#include <exception>
#include <string>
#include <utility>

#include "ui/side_effects.h"

namespace orbelia {

// Runs one handler of the window. A ConvertError, a FileError or any other
// exception ends it: the saved state is put back, the error's text is shown
// in a message box, and nothing crosses Qt's event loop. Returns whether
// the handler ran to its end.
template <typename State, typename Handler>
bool RunGuarded(SideEffects& effects, State& state, Handler&& handler) {
  const State saved = state;
  std::string message;
  try {
    std::forward<Handler>(handler)();
    return true;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "Unexpected error";
  }
  state = saved;
  try {
    effects.showError(message);
  } catch (...) {
    // A box that cannot be shown must not take the program down.
  }
  return false;
}

}  // namespace orbelia
