#include "text/angle_text.h"

#include <cmath>
#include <limits>

#include "astro/time_scales.h"
#include "text/number_text.h"
#include "time/convert_error.h"

namespace orbelia {

namespace {

constexpr const char* kDegreeSign = "\xC2\xB0";  // U+00B0 in UTF-8

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsPieceChar(char c) { return IsDigit(c) || c == '+' || c == ',' || c == '-' || c == '.'; }
bool IsHemisphereLetter(char c) {
  return c == 'N' || c == 'S' || c == 'E' || c == 'W' || c == 'O';
}

// Moves the leading number characters of s into the returned piece.
std::string_view TakePiece(std::string_view& s) {
  std::size_t n = 0;
  while (n < s.size() && IsPieceChar(s[n])) ++n;
  const std::string_view piece = s.substr(0, n);
  s.remove_prefix(n);
  return piece;
}

// Drops everything up to the next digit: separators such as blanks, degree
// signs, apostrophes, quotes and colons.
void SkipToDigit(std::string_view& s) {
  while (!s.empty() && !IsDigit(s.front())) s.remove_prefix(1);
}

Extended PieceValue(std::string_view piece, const NumberFormat& nf) {
  return StrToFloat(NormalizeDecimalSeparator(piece, nf), nf);
}

}  // namespace

std::string_view TrimText(std::string_view s) {
  while (!s.empty() && IsBlankOrControl(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlankOrControl(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<std::int32_t> ZoneMinutesOfText(std::string_view text, const NumberFormat& nf) {
  const std::string_view trimmed = TrimText(text);
  if (trimmed.empty()) return std::nullopt;
  const std::string normalized = NormalizeDecimalSeparator(trimmed, nf);
  const Extended minutes = std::nearbyint(StrToFloat(normalized, nf) * 60);
  if (!(std::fabs(minutes) <= std::numeric_limits<std::int32_t>::max())) {
    throw ConvertError("'" + normalized + "' is not a valid floating point value");
  }
  return static_cast<std::int32_t>(minutes);
}

void AppendDegreesMinutes(std::string& out, bool isLatitude, Extended v, const NumberFormat& nf) {
  const Extended magnitude = std::fabs(v);
  const Extended wholeDegrees = std::trunc(magnitude);
  // Minutes are held in single precision; there is no carry into the
  // degrees, so 12.9999999 prints 60.0000 minutes.
  const float minutes = static_cast<float>((magnitude - wholeDegrees) * 60);
  AppendFixed(out, wholeDegrees, 0, nf);
  out += kDegreeSign;
  out += ' ';
  AppendFixed(out, minutes, 4, nf);
  out += "' ";
  if (isLatitude) {
    out += v >= 0 ? 'N' : 'S';
  } else {
    out += v >= 0 ? 'E' : 'W';
  }
}

std::string FormatDegreesMinutes(bool isLatitude, Extended v, const NumberFormat& nf) {
  std::string out;
  AppendDegreesMinutes(out, isLatitude, v, nf);
  return out;
}

void AppendBearing(std::string& out, double deg, int decimals, const NumberFormat& nf) {
  const std::size_t start = out.size();
  AppendFixed(out, deg, decimals, nf);
  const std::string_view text(out.data() + start, out.size() - start);
  // Just below 360 rounds to 360, just below 0 to -0: both are north.
  const bool north = (deg > 359 && text.substr(0, 3) == "360") ||
                     (deg < 0 && text.find_first_of("123456789") == std::string_view::npos);
  if (north) {
    out.resize(start);
    AppendFixed(out, 0.0, decimals, nf);
  }
  out += "\xC2\xB0";  // °
}

void AppendOneDecimal(std::string& out, Extended v, const NumberFormat& nf) {
  AppendFixed(out, v, 1, nf);
}

std::string FormatOneDecimal(Extended v, const NumberFormat& nf) {
  std::string out;
  AppendOneDecimal(out, v, nf);
  return out;
}

std::string FormatUpToFourDecimals(Extended v, const NumberFormat& nf) {
  std::string out;
  AppendFixed(out, v, 4, nf);
  if (std::isfinite(v)) {
    // Keep the first decimal; drop trailing zeros of the other three.
    for (int dropped = 0; dropped < 3 && out.back() == '0'; ++dropped) out.pop_back();
  }
  return out;
}

std::string NormalizeDecimalSeparator(std::string_view text, const NumberFormat& nf) {
  if (nf.decimalSeparator.empty() || nf.decimalSeparator == ".") {
    return ReplaceAll(text, ",", ".");
  }
  return ReplaceAll(text, ".", nf.decimalSeparator);
}

namespace {

// The typed value, signed by its hemisphere letter, and that letter (N S E
// W O, or what the kind implies when none was typed; 0 for neither).
bool ReadCoordinate(std::string_view text, int kind, const NumberFormat& nf, Extended& signedValue, char& hemisphere) {
  std::string upper(TrimText(text));
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper.empty()) return false;

  // The first hemisphere letter counts; later ones stay in the text.
  char letter = 0;
  for (std::size_t i = 0; i < upper.size(); ++i) {
    if (IsHemisphereLetter(upper[i])) {
      letter = upper[i];
      upper.erase(i, 1);
      break;
    }
  }

  std::string_view s = TrimText(upper);
  const std::string_view degreePiece = TakePiece(s);
  SkipToDigit(s);
  const std::string_view minutePiece = TakePiece(s);
  SkipToDigit(s);
  const std::string_view secondPiece = TakePiece(s);
  if (degreePiece.empty()) return false;

  Extended value = 0;
  try {
    value = PieceValue(degreePiece, nf);
    // Minutes and seconds are unsigned and extend the degrees away from
    // zero: "-12 30" is -12.5. The sign comes from the degree piece itself,
    // so "-0 30" is -0.5.
    const bool negative = std::signbit(value);
    if (!minutePiece.empty()) {
      const Extended minutes = PieceValue(minutePiece, nf) / 60;
      value = negative ? value - minutes : value + minutes;
      if (!secondPiece.empty()) {
        const Extended seconds = PieceValue(secondPiece, nf) / 3600;
        value = negative ? value - seconds : value + seconds;
      }
    }
  } catch (const ConvertError&) {
    return false;
  }
  if (!std::isfinite(value)) return false;

  if (letter == 0) {
    if (kind == kKindLatitude) letter = value >= 0 ? 'N' : 'S';
    if (kind == kKindLongitude) letter = value >= 0 ? 'E' : 'W';
  }
  if (letter != 0) {
    value = std::fabs(value);
    if (letter == 'S' || letter == 'W' || letter == 'O') value = -value;
  }
  signedValue = value;
  hemisphere = letter;
  return true;
}

}  // namespace

bool UnfoldedCoordinate(std::string_view text, int kind, const NumberFormat& nf, Extended& value) {
  char letter = 0;
  return ReadCoordinate(text, kind, nf, value, letter);
}

bool ParseCoordinate(std::string_view text, int kind, const NumberFormat& nf, std::string& result) {
  result.clear();
  Extended value = 0;
  char letter = 0;
  if (!ReadCoordinate(text, kind, nf, value, letter)) return false;
  if (letter == 'N' || letter == 'S') value = NormalizeLatitude(value);
  if (letter == 'E' || letter == 'W' || letter == 'O') value = NormalizeAngle180(value);
  result = FormatUpToFourDecimals(value, nf);
  return true;
}

bool CoordinateValue(std::string_view text, int kind, const NumberFormat& nf, float& value) {
  std::string normalized;
  if (!ParseCoordinate(text, kind, nf, normalized)) return false;
  Extended read = 0;
  try {
    read = StrToFloat(NormalizeDecimalSeparator(normalized, nf), nf);
  } catch (const ConvertError&) {
    return false;
  }
  // Converting a value beyond the single range to float is undefined.
  if (!(std::fabs(read) <= std::numeric_limits<float>::max())) return false;
  value = static_cast<float>(read);
  return true;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t hit = text.find(from); hit != std::string_view::npos;
       hit = text.find(from, pos)) {
    out.append(text, pos, hit - pos);
    out += to;
    pos = hit + from.size();
  }
  out.append(text, pos);
  return out;
}

}  // namespace orbelia
