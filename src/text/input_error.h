#pragma once

#include <stdexcept>

namespace orbelia {

// A text on the command line, on standard input or in a box that does not
// read; the message names the text.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace orbelia
