#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orbelia {

// Starts programs and opens addresses. Texts are UTF-8.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts program with a parameter line, as the shell's "open" verb does.
  // True when it was started.
  virtual bool start(const std::string& program, const std::string& parameters) = 0;
  // Opens a document or web address with the system's default handler for
  // it. True when a handler was started.
  virtual bool openAddress(const std::string& address) = 0;
};

// What identifies this computer to the maker's contact page.
class MachineIdentity {
 public:
  virtual ~MachineIdentity() = default;
  // Serial number of the volume that holds the temporary folder; nullopt
  // when it cannot be read.
  virtual std::optional<std::uint32_t> volumeSerial() const = 0;
  // The computer's name when it fits in `capacity` characters with the
  // terminating null (at most capacity - 1 characters); nullopt otherwise.
  virtual std::optional<std::string> computerName(std::size_t capacity) const = 0;
};

// The desktop compositor's blur-behind.
class Composition {
 public:
  virtual ~Composition() = default;
  struct Region {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
  };
  // -1 when the system has no composition; otherwise the call's result.
  virtual std::int32_t enableBlurBehind(void* window, bool enable, const Region& region, std::uint32_t flags,
                                        bool transitionOnMaximized) = 0;
};

}  // namespace orbelia
