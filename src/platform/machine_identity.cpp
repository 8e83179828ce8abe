#include "platform/machine_identity.h"

#include "platform/environment.h"

namespace orbelia {

std::optional<std::string> NameWithinCapacity(const std::string& name, std::size_t capacity) {
  if (name.empty() || capacity == 0 || Utf16Length(name) > capacity - 1) return std::nullopt;
  return name;
}

std::uint32_t FoldFileSystemId(std::uint64_t id) {
  return static_cast<std::uint32_t>(id) ^ static_cast<std::uint32_t>(id >> 32);
}

std::string VolumeRootOf(const std::string& path) {
  std::string drive;
  if (path.size() >= 2 && path[1] == ':') {
    drive = path.substr(0, 2);
  } else if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    // "\\server\share": up to the delimiter that ends the share's name.
    std::size_t end = path.find('\\', 2);
    if (end != std::string::npos) end = path.find('\\', end + 1);
    drive = path.substr(0, end);
  }
  return drive + '\\';
}

}  // namespace orbelia
