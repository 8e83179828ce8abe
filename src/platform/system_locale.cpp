#include "platform/system_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <string>

namespace orbelia {
namespace {

// The first run of characters between two conversions of a strftime
// pattern, such as "/" in "%m/%d/%y" or ":" in "%H:%M:%S".
std::string SeparatorOf(const char* pattern, const char* fallback) {
  if (pattern == nullptr) return fallback;
  std::string p(pattern);
  std::size_t i = p.find('%');
  while (i != std::string::npos && i + 1 < p.size()) {
    std::size_t j = i + 2;
    while (j < p.size() && p[j] != '%') ++j;
    std::string between = p.substr(i + 2, j - (i + 2));
    if (!between.empty() && j < p.size()) return between;
    i = j < p.size() ? j : std::string::npos;
  }
  return fallback;
}

}  // namespace

NumberFormat SystemNumberFormat() {
  NumberFormat nf;
  locale_t loc = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return nf;
  const char* radix = nl_langinfo_l(RADIXCHAR, loc);
  if (radix != nullptr && *radix != '\0') nf.decimalSeparator = radix;
  nf.dateSeparator = SeparatorOf(nl_langinfo_l(D_FMT, loc), "/");
  nf.timeSeparator = SeparatorOf(nl_langinfo_l(T_FMT, loc), ":");
  freelocale(loc);
  return nf;
}

}  // namespace orbelia
