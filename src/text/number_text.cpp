#include "text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>

#include "time/convert_error.h"

namespace orbelia {

namespace {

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

DecimalDigits ToDecimalDigits(Extended v) {
  DecimalDigits d;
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
  const char* first = plain.data();
  const char* last = first + plain.size();
  const auto res = std::from_chars(first, last, value, std::chars_format::general);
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
