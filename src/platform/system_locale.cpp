#include "platform/system_locale.h"

#include <string>

#ifdef _WIN32
#include <windows.h>

#include "platform/windows_services.h"
#else
#include <langinfo.h>
#include <locale.h>
#endif

namespace orbelia {

#ifdef _WIN32

namespace {

std::string LocaleText(LCTYPE item, const char* fallback) {
  wchar_t buffer[16] = {};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, buffer, 16);
  if (length <= 1) return fallback;
  return Utf8FromWide(std::wstring_view(buffer, static_cast<std::size_t>(length - 1)));
}

}  // namespace

NumberFormat SystemNumberFormat() {
  NumberFormat nf;
  nf.decimalSeparator = LocaleText(LOCALE_SDECIMAL, ".");
  nf.timeSeparator = LocaleText(LOCALE_STIME, ":");
  nf.dateSeparator = LocaleText(LOCALE_SDATE, "/");
  return nf;
}

#else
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

#endif  // _WIN32

}  // namespace orbelia
