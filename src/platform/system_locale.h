#pragma once

#include "text/number_format.h"

namespace orbelia {

// The separators of the user's locale (LC_ALL / LC_NUMERIC / LC_TIME from
// the environment), read without touching the process's global locale.
NumberFormat SystemNumberFormat();

}  // namespace orbelia
