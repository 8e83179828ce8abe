#include "text/number_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>

#include "time/convert_error.h"

namespace orbelia {

namespace {

// Reads the whole of a plain decimal text ("-1.5e3") into an extended value.
std::from_chars_result ReadExtended(const std::string& plain, Extended& value) {
#ifdef __MINGW32__
  // MinGW's from_chars reads long double through double; its own strtold
  // reads all 64 bits.
  errno = 0;
  char* end = nullptr;
  value = __mingw_strtold(plain.c_str(), &end);
  const std::errc ec = errno == ERANGE ? std::errc::result_out_of_range : std::errc();
  return {plain.data() + (end - plain.c_str()), ec};
#else
  return std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::general);
#endif
}

// Significant decimal digits an extended value is first converted to; the
// requested decimal place is then rounded from this digit string.
constexpr int kSignificantDigits = 18;
constexpr int kMaxDecimals = 18;

std::string_view DecimalSeparatorOf(const NumberFormat& nf) {
  return nf.decimalSeparator.empty() ? std::string_view(".") : std::string_view(nf.decimalSeparator);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A finite value as kSignificantDigits decimal digits (first one non-zero
// unless the value is zero) and the number of digits before the point.
struct DecimalDigits {
  char digits[kSignificantDigits];
  int count = 0;
  int pointPos = 0;
};

// The library's extended conversion goes through printf, which costs more
// than the rest of a refresh's text; this exact integer path covers the
// magnitudes that readouts have, 0.01 to 1e17.
bool FastDecimalDigits(Extended v, DecimalDigits& d) {
  using U128 = unsigned __int128;
  const Extended magnitude = std::fabs(v);
  if (!(magnitude >= 0.01L && magnitude < 1e17L)) return false;
  int binaryExponent = 0;
  const Extended fraction = std::frexp(magnitude, &binaryExponent);  // [0.5, 1)
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  const int shift = 64 - binaryExponent;  // magnitude = mantissa / 2^shift
  if (shift <= 0 || shift >= 128) return false;
  static constexpr std::uint64_t kPow10[] = {1ull,
                                             10ull,
                                             100ull,
                                             1000ull,
                                             10000ull,
                                             100000ull,
                                             1000000ull,
                                             10000000ull,
                                             100000000ull,
                                             1000000000ull,
                                             10000000000ull,
                                             100000000000ull,
                                             1000000000000ull,
                                             10000000000000ull,
                                             100000000000000ull,
                                             1000000000000000ull,
                                             10000000000000000ull,
                                             100000000000000000ull,
                                             1000000000000000000ull,
                                             10000000000000000000ull};
  constexpr std::uint64_t kLow = 100000000000000000ull;    // 10^17
  constexpr std::uint64_t kHigh = 1000000000000000000ull;  // 10^18
  // Decimal exponent of the first digit; the estimate may be one off.
  int exponent = static_cast<int>(std::floor(std::log10(static_cast<double>(magnitude))));
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int scale = kSignificantDigits - 1 - exponent;  // digits wanted after the point
    if (scale < 0 || scale > 19) return false;
    const U128 scaled = static_cast<U128>(mantissa) * kPow10[scale];
    U128 q = scaled >> shift;
    const U128 rest = scaled - (q << shift);
    const U128 half = static_cast<U128>(1) << (shift - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;  // ties to even, as a correct conversion does
    if (q >= kHigh) {
      if (q == kHigh && scaled >> shift == kHigh - 1) {  // rounded up to the next power of ten
        q = kLow;
        ++exponent;
      } else {
        ++exponent;
        continue;
      }
    } else if (q < kLow) {
      --exponent;
      continue;
    }
    auto digits = static_cast<std::uint64_t>(q);
    for (int i = kSignificantDigits - 1; i >= 0; --i) {
      d.digits[i] = static_cast<char>('0' + digits % 10);
      digits /= 10;
    }
    d.count = kSignificantDigits;
    d.pointPos = exponent + 1;
    return true;
  }
  return false;
}

DecimalDigits ToDecimalDigits(Extended v) {
  DecimalDigits d;
  if (FastDecimalDigits(v, d)) return d;
  char sci[64];
  // Correctly rounded and independent of the C locale.
  const auto res = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific,
                                 kSignificantDigits - 1);
  const char* p = sci;
  const char* end = res.ec == std::errc() ? res.ptr : sci;
  for (; p < end && *p != 'e'; ++p) {
    if (IsDigit(*p) && d.count < kSignificantDigits) d.digits[d.count++] = *p;
  }
  int exponent = 0;
  bool negativeExponent = false;
  if (p < end) ++p;  // 'e'
  if (p < end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
  for (; p < end && IsDigit(*p); ++p) exponent = exponent * 10 + (*p - '0');
  if (d.count == 0) {  // cannot happen for a finite value; print zero
    d.digits[0] = '0';
    d.count = 1;
    exponent = 0;
  }
  d.pointPos = (negativeExponent ? -exponent : exponent) + 1;
  return d;
}

// Rounds half away from zero so that `decimals` digits follow the point.
void RoundAt(DecimalDigits& d, int decimals) {
  const int keep = d.pointPos + decimals;
  if (keep >= d.count) return;
  if (keep < 0) {  // even the first digit lies beyond the place after the last kept one
    d.count = 0;
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.count = keep;
  if (!up) return;
  int i = keep - 1;
  while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
  if (i >= 0) {
    ++d.digits[i];
    return;
  }
  // Carry past the first digit: 999.96 -> 1000.0.
  d.digits[0] = '1';
  std::fill(d.digits + 1, d.digits + std::max(keep, 1), '0');
  d.count = std::max(keep, 1);
  ++d.pointPos;
}

[[noreturn]] void ThrowNotAFloat(std::string_view text) {
  std::string message;
  message.reserve(text.size() + 40);
  message += '\'';
  message += text;
  message += "' is not a valid floating point value";
  throw ConvertError(message);
}

}  // namespace

void AppendFixed(std::string& out, Extended v, int decimals, const NumberFormat& nf) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  if (std::isnan(v)) {
    out += "NAN";
    return;
  }
  if (std::isinf(v)) {
    out += v < 0 ? "-INF" : "INF";
    return;
  }
  DecimalDigits d = ToDecimalDigits(v);
  RoundAt(d, decimals);

  // The sign belongs to the value, not to the rounded text: -0.04 prints
  // "-0.0" at one decimal, while -0.0 has no sign.
  if (v < 0) out += '-';
  if (d.pointPos <= 0) {
    out += '0';
  } else {
    const int fromDigits = std::min(d.pointPos, d.count);
    out.append(d.digits, static_cast<std::size_t>(fromDigits));
    out.append(static_cast<std::size_t>(d.pointPos - fromDigits), '0');
  }
  if (decimals == 0) return;
  out += DecimalSeparatorOf(nf);
  for (int i = 0; i < decimals; ++i) {
    const int index = d.pointPos + i;
    out += (index >= 0 && index < d.count) ? d.digits[index] : '0';
  }
}

std::string FormatFixed(Extended v, int decimals, const NumberFormat& nf) {
  std::string out;
  AppendFixed(out, v, decimals, nf);
  return out;
}

Extended StrToFloat(std::string_view text, const NumberFormat& nf) {
  const std::string_view separator = DecimalSeparatorOf(nf);
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;

  // The same number in the form from_chars reads: point, no '+'.
  std::string plain;
  plain.reserve(end - begin + 1);
  std::size_t i = begin;
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') plain += '-';
    ++i;
  }
  long long mantissaDigits = 0;
  long long integerDigits = 0;
  long long firstNonZero = -1;  // index among the mantissa digits
  bool seenSeparator = false;
  while (i < end) {
    if (IsDigit(text[i])) {
      if (firstNonZero < 0 && text[i] != '0') firstNonZero = mantissaDigits;
      ++mantissaDigits;
      if (!seenSeparator) ++integerDigits;
      plain += text[i++];
    } else if (!seenSeparator && text.substr(i, end - i).starts_with(separator)) {
      seenSeparator = true;
      plain += '.';
      i += separator.size();
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) ThrowNotAFloat(text);

  long long exponent = 0;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    plain += 'e';
    ++i;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
      negative = text[i] == '-';
      plain += text[i++];
    }
    const std::size_t digitsStart = i;
    while (i < end && IsDigit(text[i])) {
      exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000LL);
      plain += text[i++];
    }
    if (i == digitsStart) ThrowNotAFloat(text);
    if (negative) exponent = -exponent;
  }
  if (i != end) ThrowNotAFloat(text);

  Extended value = 0;
  const char* last = plain.data() + plain.size();
  const auto res = ReadExtended(plain, value);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large for the type is an error; too small reads as zero.
    const long long order = integerDigits - firstNonZero + exponent;
    if (order > 0) ThrowNotAFloat(text);
    return plain.front() == '-' ? -0.0L : 0.0L;
  }
  if (res.ec != std::errc() || res.ptr != last) ThrowNotAFloat(text);
  return value;
}

}  // namespace orbelia
