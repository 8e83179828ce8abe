#pragma once

#include <string>
#include <string_view>

#include "astro/extended.h"
#include "text/number_format.h"

namespace orbelia {

// "%0.Nf": fixed point with `decimals` decimals, the locale's decimal
// separator, no thousands separator, a leading "-" for negative values;
// with 0 decimals no separator. Appends to out.
void AppendFixed(std::string& out, Extended v, int decimals, const NumberFormat& nf);
std::string FormatFixed(Extended v, int decimals, const NumberFormat& nf);

// Reads a decimal number written with the locale's decimal separator
// (blanks around it allowed, an optional sign and exponent). Throws
// ConvertError "'%s' is not a valid floating point value".
Extended StrToFloat(std::string_view text, const NumberFormat& nf);

}  // namespace orbelia
