#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "platform/zone_rule.h"

namespace orbelia {

// UTF-8 and UTF-16, the texts of the program and of the system.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// RegOpenKeyExW (KEY_READ), RegQueryValueExW and RegCloseKey.
class WindowsRegistry final : public Registry {
 public:
  bool keyExists(RegistryRoot root, const std::string& path) const override;
  std::string readText(RegistryRoot root, const std::string& path, const std::string& name) const override;
};

// ExpandEnvironmentStringsW, GetFileAttributesW, GetSystemDirectoryW and
// GetWindowsDirectoryW.
class WindowsEnvironment final : public Environment {
 public:
  std::optional<std::string> expand(std::string_view text, std::size_t capacity) const override;
  bool fileExists(const std::string& path) const override;
  std::string systemFolder() const override;
  std::string windowsFolder() const override;
};

// ShellExecuteW with the "open" verb.
class WindowsLauncher final : public Launcher {
 public:
  bool start(const std::string& program, const std::string& parameters) override;
  bool openAddress(const std::string& address) override;
};

// GetTempPathW and GetVolumeInformationW; GetComputerNameW.
class WindowsMachineIdentity final : public MachineIdentity {
 public:
  std::optional<std::uint32_t> volumeSerial() const override;
  std::optional<std::string> computerName(std::size_t capacity) const override;
};

// DwmEnableBlurBehindWindow, loaded from dwmapi.dll at run time.
class WindowsComposition final : public Composition {
 public:
  std::int32_t enableBlurBehind(void* window, bool enable, const Region& region, std::uint32_t flags,
                                bool transitionOnMaximized) override;
};

// The zone rule of GetTimeZoneInformation; nullopt when it fails.
std::optional<ZoneRule> SystemZoneRule();

}  // namespace orbelia

#endif  // _WIN32
