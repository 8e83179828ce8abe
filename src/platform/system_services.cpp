#include "platform/system_services.h"

#ifdef _WIN32
#include "platform/windows_services.h"
#else
#include "platform/linux_services.h"
#include "platform/memory_registry.h"
#endif

namespace orbelia {

#ifdef _WIN32

std::unique_ptr<Registry> MakeSystemRegistry() { return std::make_unique<WindowsRegistry>(); }
std::unique_ptr<Environment> MakeSystemEnvironment() { return std::make_unique<WindowsEnvironment>(); }
std::unique_ptr<Launcher> MakeSystemLauncher() { return std::make_unique<WindowsLauncher>(); }
std::unique_ptr<MachineIdentity> MakeSystemMachineIdentity() { return std::make_unique<WindowsMachineIdentity>(); }
std::unique_ptr<Composition> MakeSystemComposition() { return std::make_unique<WindowsComposition>(); }

#else

std::unique_ptr<Registry> MakeSystemRegistry() { return std::make_unique<MemoryRegistry>(); }
std::unique_ptr<Environment> MakeSystemEnvironment() { return std::make_unique<PosixEnvironment>(); }
std::unique_ptr<Launcher> MakeSystemLauncher() { return std::make_unique<LinuxLauncher>(); }
std::unique_ptr<MachineIdentity> MakeSystemMachineIdentity() { return std::make_unique<LinuxMachineIdentity>(); }
std::unique_ptr<Composition> MakeSystemComposition() { return std::make_unique<LinuxComposition>(); }

#endif

}  // namespace orbelia
