#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace orbelia {

// Shortest text that reads back as the same double (or float, for the
// single-precision terminator points); null when not finite.
template <typename Number>
void AppendNumber(std::string& out, Number v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[32];
  const auto result = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, result.ptr);
}

// A JSON string; bytes that are not valid UTF-8 become U+FFFD.
void AppendJsonString(std::string& out, std::string_view s);
// "key": (the key is plain ASCII).
void AppendKey(std::string& out, const char* key);
// "key":"value", (a JSON string) with a comma after it.
void AppendStringField(std::string& out, const char* key, std::string_view value);
// "key":number, with a comma after it unless it is the last field.
void AppendField(std::string& out, const char* key, double v, bool comma = true);

}  // namespace orbelia
