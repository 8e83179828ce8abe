#pragma once

#include <memory>

#include "platform/environment.h"
#include "platform/registry.h"
#include "platform/services.h"

namespace orbelia {

// The backends of the system the program was built for.
std::unique_ptr<Registry> MakeSystemRegistry();  // an empty registry where the system has none
std::unique_ptr<Environment> MakeSystemEnvironment();
std::unique_ptr<Launcher> MakeSystemLauncher();
std::unique_ptr<MachineIdentity> MakeSystemMachineIdentity();
std::unique_ptr<Composition> MakeSystemComposition();

}  // namespace orbelia
