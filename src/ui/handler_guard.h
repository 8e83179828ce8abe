#pragma once

#include <exception>
#include <string>
#include <utility>

#include "ui/side_effects.h"

namespace orbelia {

// Keeps nothing of a failed handler's state.
struct KeepNothing {
  template <typename State>
  void operator()(State&, const State&) const {}
};

// Runs one handler of the window. A ConvertError, a FileError or any other
// exception ends it: the saved state is put back, `keep(restored, failed)`
// may carry over what the failure itself decided, the error's text is shown
// in a message box, and nothing crosses Qt's event loop. Returns whether
// the handler ran to its end.
template <typename State, typename Handler, typename Keep = KeepNothing>
bool RunGuarded(SideEffects& effects, State& state, Handler&& handler, Keep keep = {}) {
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
  const State failed = state;
  state = saved;
  keep(state, failed);
  try {
    effects.showError(message);
  } catch (...) {
    // A box that cannot be shown must not take the program down.
  }
  return false;
}

}  // namespace orbelia
