#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "astro/extended.h"
#include "text/number_format.h"

namespace orbelia {

// "34° 36.1980' S": whole degrees, minutes with four decimals, hemisphere.
void AppendDegreesMinutes(std::string& out, bool isLatitude, Extended v, const NumberFormat& nf);
std::string FormatDegreesMinutes(bool isLatitude, Extended v, const NumberFormat& nf);

// A bearing or an azimuth, clockwise from north, with `decimals` decimals
// and the degree sign: "57.3°". One that rounds to 360 reads 0 (359.96 at
// one decimal is "0.0°"), and none reads "-0".
void AppendBearing(std::string& out, double deg, int decimals, const NumberFormat& nf);

// The picture patterns "0.0" and "0.0###".
void AppendOneDecimal(std::string& out, Extended v, const NumberFormat& nf);
std::string FormatOneDecimal(Extended v, const NumberFormat& nf);
std::string FormatUpToFourDecimals(Extended v, const NumberFormat& nf);

// Makes the point and the comma both read as the locale's decimal mark.
std::string NormalizeDecimalSeparator(std::string_view text, const NumberFormat& nf);

// Leading and trailing blanks and control characters removed.
std::string_view TrimText(std::string_view text);

// A typed zone in hours (point or comma) as minutes east, halves to even;
// nothing for a text that is empty after trimming. Throws ConvertError
// "'%s' is not a valid floating point value" when it is not a number or
// the minutes leave the 32-bit range.
std::optional<std::int32_t> ZoneMinutesOfText(std::string_view text, const NumberFormat& nf);

// Coordinate kinds for ParseCoordinate.
inline constexpr int kKindLatitude = -1;
inline constexpr int kKindLongitude = 1;

// Reads a typed coordinate (decimal degrees, or degrees minutes seconds, with
// an optional hemisphere letter N S E W O). On success writes the folded
// value with up to four decimals to result and returns true; on failure
// clears result and returns false.
bool ParseCoordinate(std::string_view text, int kind, const NumberFormat& nf, std::string& result);

// A typed coordinate's value before ParseCoordinate folds it into range:
// "91" is 91, "100 W" -100. False when the text does not read.
bool UnfoldedCoordinate(std::string_view text, int kind, const NumberFormat& nf, Extended& value);

// A typed coordinate as the number that is stored: ParseCoordinate's text
// (at most four decimals) read back in single precision. False when the
// text does not read.
bool CoordinateValue(std::string_view text, int kind, const NumberFormat& nf, float& value);

// Every occurrence of from replaced by to, left to right, no overlaps.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace orbelia
