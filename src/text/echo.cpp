#include "text/echo.h"

#include <cstdint>

namespace orbelia {
namespace {

constexpr std::size_t kEchoLimit = 80;  // characters of the input shown

// The marks, embeddings, overrides and isolates that reorder the text
// around them: echoed as they are, they could make a message read backwards
// or hide part of it.
bool IsBidiControl(std::uint32_t cp) {
  return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

// Length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  std::uint32_t cp = 0;
  std::uint32_t min = 0;
  if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; min = 0x80; }
  else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; min = 0x800; }
  else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; min = 0x10000; }
  else return 0;
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms, surrogates, C1 controls (U+0080..U+009F) and the
  // bidirectional controls are escaped too.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp < 0xA0 || IsBidiControl(cp)) return 0;
  return len;
}

void AppendEscaped(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\\': out += "\\\\"; return;
    default:
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
  }
}

}  // namespace

std::string Echo(std::string_view input) {
  std::string out = "'";
  std::size_t shown = 0;
  std::size_t i = 0;
  while (i < input.size() && shown < kEchoLimit) {
    const auto c = static_cast<unsigned char>(input[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out.push_back(static_cast<char>(c));
      ++i;
    } else if (const std::size_t len = c >= 0x80 ? Utf8Length(input, i) : 0; len != 0) {
      out.append(input.substr(i, len));
      i += len;
    } else {
      AppendEscaped(out, c);
      ++i;
    }
    ++shown;
  }
  if (i < input.size()) out += "...";
  out += "'";
  return out;
}

}  // namespace orbelia
