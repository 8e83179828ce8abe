#pragma once

// The generated tables of the gazetteer (make_places_data.cpp writes them
// at build time from libgeonames and GLib's character data).

#include <cstddef>

namespace orbelia::places_data {

// One line per place, biggest population first:
// name TAB admin TAB CC TAB country TAB zone TAB lat TAB lon TAB population.
extern const char kTable[];
extern const std::size_t kTableSize;

// What a character other than ASCII becomes when names are compared: lower
// case, without accents (UTF-8, empty to drop it). By code point, ascending.
struct Fold {
  char32_t codePoint;
  char text[5];
};
extern const Fold kFolds[];
extern const std::size_t kFoldCount;

}  // namespace orbelia::places_data
