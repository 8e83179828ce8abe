#pragma once

#include "text/number_format.h"
#include "time/tdatetime.h"

namespace orbelia::astro_test {

// An instant in UT from its calendar fields.
inline TDateTime Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return EncodeDateTime({year, month, day, hour, minute, second, 0}, PointFormat());
}

}  // namespace orbelia::astro_test
