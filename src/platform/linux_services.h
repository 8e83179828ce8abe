#pragma once

#ifndef _WIN32

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/services.h"

namespace orbelia {

// Starts programs with an argument vector (posix_spawn), never through a
// shell: no character of a parameter has a meaning to anything but the
// program itself.
class LinuxLauncher : public Launcher {
 public:
  // The parameter line is split by the Windows rules (SplitParameterLine).
  bool start(const std::string& program, const std::string& parameters) override;
  // Hands the address to xdg-open as its one argument.
  bool openAddress(const std::string& address) override;

  // Starts `program` (searched on PATH when it has no "/") with `arguments`;
  // the caller must wait for the child. nullopt when it could not start.
  static std::optional<pid_t> spawn(const std::string& program, const std::vector<std::string>& arguments);

 private:
  // Starts and lets a detached thread collect the child's exit.
  static bool spawnDetached(const std::string& program, const std::vector<std::string>& arguments);
};

// The file system of the temporary folder ($TMPDIR, else /tmp) gives the
// volume serial; gethostname gives the computer's name.
class LinuxMachineIdentity final : public MachineIdentity {
 public:
  std::optional<std::uint32_t> volumeSerial() const override;
  std::optional<std::string> computerName(std::size_t capacity) const override;
};

// Blur-behind through a library loaded at run time, called with the
// record of DwmEnableBlurBehindWindow. No Linux system has such a library,
// so this reports -1 (no composition) and the window takes its fallback
// look; the library is released on every path.
class LinuxComposition final : public Composition {
 public:
  explicit LinuxComposition(std::string library = "libdwmapi.so",
                            std::string function = "DwmEnableBlurBehindWindow")
      : library_(std::move(library)), function_(std::move(function)) {}
  std::int32_t enableBlurBehind(void* window, bool enable, const Region& region, std::uint32_t flags,
                                bool transitionOnMaximized) override;

 private:
  std::string library_;
  std::string function_;
};

// The process environment (names are case-sensitive here), stat() for
// files; there are no system or Windows folders.
class PosixEnvironment final : public Environment {
 public:
  std::optional<std::string> expand(std::string_view text, std::size_t capacity) const override;
  bool fileExists(const std::string& path) const override;
  std::string systemFolder() const override { return {}; }
  std::string windowsFolder() const override { return {}; }
};

}  // namespace orbelia

#endif  // _WIN32
