#pragma once

#include <string>

namespace orbelia {

// The locale's separators, read from the system once at start and passed
// explicitly, so that pure functions never consult global locale state.
// Each separator is UTF-8 text, normally a single character.
struct NumberFormat {
  std::string decimalSeparator = ".";
  std::string timeSeparator = ":";
  std::string dateSeparator = "/";
};

// The point locale that scripts and tests can rely on.
inline NumberFormat PointFormat() { return {".", ":", "/"}; }
// A typical comma locale (as in de_DE).
inline NumberFormat CommaFormat() { return {",", ":", "."}; }

}  // namespace orbelia
