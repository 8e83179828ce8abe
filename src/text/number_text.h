#pragma once

#include <string>
#include <string_view>

#include "astro/extended.h"
#include "text/number_format.h"

namespace orbelia {

// "%0.Nf": fixed point with `decimals` decimals, the locale's decimal
// separator, no thousands separator, a leading "-" for negative values;
// with 0 decimals no separator. The value is first taken to 18 significant
// digits, which are then rounded half away from zero. decimals is clamped to
// 0..18; NaN and infinities print as NAN, INF and -INF. Appends to out
// without allocating when out has the capacity.
void AppendFixed(std::string& out, Extended v, int decimals, const NumberFormat& nf);
std::string FormatFixed(Extended v, int decimals, const NumberFormat& nf);

// Reads a decimal number written with the locale's decimal separator
// (blanks around it allowed, an optional sign and exponent). Throws
// ConvertError "'%s' is not a valid floating point value".
Extended StrToFloat(std::string_view text, const NumberFormat& nf);

}  // namespace orbelia
