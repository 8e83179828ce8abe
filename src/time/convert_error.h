#pragma once

#include <stdexcept>
#include <string>

namespace orbelia {

// A conversion error of the toolkit: a date that does not exist, a number
// that does not read, an instant outside the calendar. Carries the exact
// text that the user is shown.
class ConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kDateEncodeError = "Invalid argument to date encode";

}  // namespace orbelia
