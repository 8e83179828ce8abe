#pragma once

// A command line from a fuzz input: the arguments are the pieces between
// NUL bytes, at most enough for every option and some of Qt's.

#include <QStringList>

#include <string_view>

namespace orbelia::fuzz {

inline constexpr int kMaxArguments = 16;

inline QStringList Arguments(std::string_view text) {
  QStringList arguments;
  while (arguments.size() < kMaxArguments) {
    const std::size_t end = text.find('\0');
    const std::string_view piece = text.substr(0, end);
    arguments << QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return arguments;
}

}  // namespace orbelia::fuzz
