#include "platform/registry.h"

namespace orbelia {

std::string InvalidDataTypeMessage(const std::string& valueName) {
  const std::string pattern = kInvalidDataTypeError;
  const std::size_t at = pattern.find("%s");
  return pattern.substr(0, at) + valueName + pattern.substr(at + 2);
}

}  // namespace orbelia
