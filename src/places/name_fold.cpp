#include "places/name_fold.h"

namespace orbelia {

char32_t NextCodePoint(std::string_view s, std::size_t& p) {
  const auto b0 = static_cast<unsigned char>(s[p++]);
  if (b0 < 0x80) return b0;
  int extra = 0;
  char32_t c = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    c = b0 & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int i = 0; i < extra; ++i) {
    if (p >= s.size() || (static_cast<unsigned char>(s[p]) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (static_cast<unsigned char>(s[p++]) & 0x3F);
  }
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void AppendFolded(std::string& out, std::string_view text, CharFold fold) {
  const std::size_t start = out.size();
  bool blank = false;  // a blank waits for the next character that stays
  const auto keep = [&](char c) {
    if (blank) out.push_back(' ');
    blank = false;
    out.push_back(c);
  };
  const auto ascii = [&](char c) {
    switch (c) {
      case ' ': case '-': case ',': case '/': case '(': case ')':
        blank = out.size() > start;
        return;
      case '\'': case '`': case '.':
        return;
      default:
        keep(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
  };
  for (std::size_t p = 0; p < text.size();) {
    const char32_t c = NextCodePoint(text, p);
    if (c < 0x20 || c == 0x7F) {
      ascii(' ');  // a control character parts words, as a blank does
    } else if (c < 0x80) {
      ascii(static_cast<char>(c));
    } else if (c == 0xA0) {
      ascii(' ');
    } else if (const char* folded = c == 0xFFFD ? nullptr : fold(c)) {
      for (const char* q = folded; *q != '\0'; ++q) {
        if (static_cast<unsigned char>(*q) < 0x80) {
          ascii(*q);
        } else {
          keep(*q);
        }
      }
    } else {
      // Other scripts keep their letters, re-encoded.
      if (blank) out.push_back(' ');
      blank = false;
      AppendUtf8(out, c);
    }
  }
}

}  // namespace orbelia
