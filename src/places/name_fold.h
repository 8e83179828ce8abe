#pragma once

// How names are folded for comparing them. Shared by the gazetteer and by
// the build tool that writes its data, which folds with the same table it
// writes, so that both fold every name alike.

#include <cstddef>
#include <string>
#include <string_view>

namespace orbelia {

// What a character beyond ASCII becomes: its text (lower case, without
// accents; "" drops it), or null to keep it as it is.
using CharFold = const char* (*)(char32_t c);

// Appends text folded: lower case and without accents, through fold;
// control characters, hyphens, commas, slashes and brackets are blanks,
// and apostrophes and
// full stops go ("Saint-Étienne" and "saint etienne" fold alike, as do
// "Tol'yatti" and "Tolyatti", "Washington D.C." and "washington dc"). Runs
// of blanks become one, and blanks at the ends go.
void AppendFolded(std::string& out, std::string_view text, CharFold fold);

// One UTF-8 character at p (advanced past it); U+FFFD for a broken byte.
char32_t NextCodePoint(std::string_view s, std::size_t& p);

// Appends c in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace orbelia
