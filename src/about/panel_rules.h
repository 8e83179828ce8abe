#pragma once

#include <QStringList>

#include <string>

namespace orbelia {

// Whether the command line hides the products panel at the first show: its
// first argument, lower-cased, every double quote removed, equals keyword
// (lower case, 8-bit code page) exactly. Later arguments do not count.
bool PanelHiddenByArguments(const QStringList& arguments, const std::string& keyword);

}  // namespace orbelia
