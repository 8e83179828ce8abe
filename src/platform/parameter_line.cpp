#include "platform/parameter_line.h"

namespace orbelia {

std::vector<std::string> SplitParameterLine(std::string_view line) {
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if ((c == ' ' || c == '\t') && !quoted) {
      if (inArgument) arguments.push_back(std::move(current));
      current.clear();
      inArgument = false;
      ++i;
      continue;
    }
    inArgument = true;
    if (c == '\\') {
      std::size_t count = 0;
      while (i + count < line.size() && line[i + count] == '\\') ++count;
      const bool beforeQuote = i + count < line.size() && line[i + count] == '"';
      current.append(beforeQuote ? count / 2 : count, '\\');
      i += count;
      if (beforeQuote && count % 2 == 1) {
        current += '"';
        ++i;
      }
      continue;
    }
    if (c == '"') {
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        current += '"';
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
      continue;
    }
    current += c;
    ++i;
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

}  // namespace orbelia
