#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orbelia {

// A Windows parameter line taken apart into arguments by the rules of the
// C runtime's command-line parser: blanks separate arguments outside double
// quotes; "" inside quotes is one quote; 2n backslashes before a quote are n
// backslashes, 2n + 1 are n and a literal quote; other backslashes are
// literal. No other character has a meaning, so nothing is ever expanded.
std::vector<std::string> SplitParameterLine(std::string_view line);

}  // namespace orbelia
