#pragma once

#include <QString>

#include <string>

namespace orbelia {

// The stored texts and the machine identifier are 8-bit texts in the
// system's code page: the ANSI code page on Windows, UTF-8 elsewhere.
QString FromAnsi(const std::string& ansi);
std::string Utf8FromAnsi(const std::string& ansi);
std::string AnsiFromUtf8(const std::string& utf8);

}  // namespace orbelia
