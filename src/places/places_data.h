#pragma once

// The generated tables of the gazetteer (make_places_data.cpp writes them
// at build time from libgeonames, its translation catalogues and GLib's
// character data).

#include <cstddef>

namespace orbelia::places_data {

// One line per place, biggest population first:
// name TAB admin TAB CC TAB country TAB zone TAB lat TAB lon TAB population
// TAB "capital" or nothing TAB other names, '|' between them TAB the name
// and the other names folded as FoldName folds them, '|' between them
// (empty where a name is its own folding).
extern const char kTable[];
extern const std::size_t kTableSize;

// The other names of the countries and regions: one line each, CC TAB
// admin (empty for the country itself) TAB its names in other languages,
// folded, '|' between them.
extern const char kAreas[];
extern const std::size_t kAreasSize;

// What a character other than ASCII becomes when names are compared: lower
// case, without accents (UTF-8, empty to drop it). By code point, ascending.
struct Fold {
  char32_t codePoint;
  char text[5];
};
extern const Fold kFolds[];
extern const std::size_t kFoldCount;

}  // namespace orbelia::places_data
