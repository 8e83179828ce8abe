#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace orbelia {

// Helpers of the machine-identity backends, kept apart so that every
// system's rules can be tested on any system.

// A computer name only when it fits in `capacity` characters with the
// terminating null; an empty name counts as unreadable.
std::optional<std::string> NameWithinCapacity(const std::string& name, std::size_t capacity);

// A 64-bit file-system id folded to the 32 bits of a volume serial.
std::uint32_t FoldFileSystemId(std::uint64_t id);

// The root folder of the volume that holds a Windows path: its drive
// ("C:") or, for a network path, its server and share, with a trailing "\".
std::string VolumeRootOf(const std::string& path);

}  // namespace orbelia
