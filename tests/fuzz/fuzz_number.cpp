// The float reader against a plain reference reader (the same grammar,
// strtold for the value), and the decimal-separator normaliser.

#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "text/angle_text.h"
#include "text/number_text.h"
#include "time/convert_error.h"

using namespace orbelia;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks around, an optional sign, digits with at most one separator (at
// least one digit), an optional exponent with digits. The number in C
// notation, or nothing when the text does not have that form.
std::optional<std::string> ReferenceForm(std::string_view text, const std::string& separator) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string plain;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
  int digits = 0;
  bool separatorSeen = false;
  for (;;) {
    if (i < text.size() && IsDigit(text[i])) {
      plain += text[i++];
      ++digits;
    } else if (!separatorSeen && text.substr(i).starts_with(separator)) {
      separatorSeen = true;
      plain += '.';
      i += separator.size();
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    plain += text[i++];
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) plain += text[i++];
    if (i == start) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  return plain;
}

std::optional<Extended> Read(std::string_view text, const NumberFormat& nf) {
  try {
    return StrToFloat(text, nf);
  } catch (const ConvertError&) {
    return std::nullopt;
  }
}

std::size_t Count(std::string_view text, char c) {
  std::size_t n = 0;
  for (const char t : text) n += t == c ? 1 : 0;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const bool comma = (input.byte() & 1) != 0;
  const NumberFormat nf = comma ? CommaFormat() : PointFormat();
  const std::string_view text = input.rest();

  // The normaliser leaves one kind of mark, and every other byte alone.
  const std::string normalized = NormalizeDecimalSeparator(text, nf);
  const char kept = comma ? ',' : '.';
  const char replaced = comma ? '.' : ',';
  FUZZ_CHECK(normalized.size() == text.size());
  FUZZ_CHECK(Count(normalized, replaced) == 0);
  FUZZ_CHECK(Count(normalized, kept) == Count(text, '.') + Count(text, ','));

  const std::optional<Extended> value = Read(text, nf);
  const std::optional<std::string> form = ReferenceForm(text, nf.decimalSeparator);
  if (!form) {
    FUZZ_CHECK(!value);
    return 0;
  }
  errno = 0;
  const long double reference = std::strtold(form->c_str(), nullptr);
  const bool overflow = errno == ERANGE && std::fabs(reference) > 1;
  const bool underflow = errno == ERANGE && !overflow;
  if (overflow) {
    FUZZ_CHECK(!value);
  } else if (underflow) {
    FUZZ_CHECK(value && (*value == 0 || *value == reference));
  } else {
    FUZZ_CHECK(value && *value == reference);
    FUZZ_CHECK(std::signbit(*value) == std::signbit(reference));
  }
  return 0;
}
