#pragma once

#include <string>
#include <string_view>

namespace orbelia {

// An input as it may stand inside a one-line message: in single quotes, cut
// to about 80 characters (an ellipsis marks the cut), control characters
// (the bidirectional ones, U+202E and the like, too) and bytes that are not
// UTF-8 escaped as \n, \t or \xHH byte by byte, so that the message stays
// one line, in its own order, however hostile the input.
std::string Echo(std::string_view input);

}  // namespace orbelia
