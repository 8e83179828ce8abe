#include "platform/environment.h"

namespace orbelia {

std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = 1;
    if (lead >= 0xF0 && lead < 0xF8) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    if (lead >= 0xF8 || i + length > utf8.size()) length = 1;
    units += length == 4 ? 2 : 1;  // beyond the basic plane: a surrogate pair
    i += length;
  }
  return units;
}

std::optional<std::string> ExpandEnvironmentReferences(std::string_view text, std::size_t capacity,
                                                       const VariableLookup& lookup) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '%') {
      const std::size_t next = text.find('%', i);
      const std::size_t end = next == std::string_view::npos ? text.size() : next;
      out.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    const std::size_t close = text.find('%', i + 1);
    if (close == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    const std::string_view name = text.substr(i + 1, close - i - 1);
    const std::optional<std::string> value = name.empty() ? std::nullopt : lookup(name);
    if (value) {
      out += *value;
    } else {
      out.append(text.substr(i, close - i + 1));
    }
    i = close + 1;
  }
  if (Utf16Length(out) + 1 > capacity) return std::nullopt;
  return out;
}

}  // namespace orbelia
