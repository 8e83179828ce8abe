#include "ui/side_effects.h"

namespace orbelia {

std::string WithDefaultSuffix(const std::string& path, const std::string& suffix) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (suffix.empty() || path.find('.', nameStart) != std::string::npos) return path;
  return path + "." + suffix;
}

}  // namespace orbelia
