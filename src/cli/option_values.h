#pragma once

#include <string_view>

namespace orbelia {

// --days as a whole number, or 0 when it is not one (the range is checked
// with the other options).
int ParseDayCount(std::string_view text);

}  // namespace orbelia
