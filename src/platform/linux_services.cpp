#include "platform/linux_services.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "platform/machine_identity.h"
#include "platform/parameter_line.h"

extern char** environ;

namespace orbelia {
namespace {

// The record that DwmEnableBlurBehindWindow takes, field by field.
struct BlurBehindRecord {
  std::uint32_t flags;
  std::int32_t enable;
  const void* region;
  std::int32_t transitionOnMaximized;
};
using BlurBehindFunction = std::int32_t (*)(void* window, const BlurBehindRecord* record);

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

}  // namespace

std::optional<pid_t> LinuxLauncher::spawn(const std::string& program, const std::vector<std::string>& arguments) {
  if (program.empty()) return std::nullopt;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const bool searchPath = program.find('/') == std::string::npos;
  const int error = searchPath ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                               : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) return std::nullopt;
  return pid;
}

bool LinuxLauncher::spawnDetached(const std::string& program, const std::vector<std::string>& arguments) {
  const std::optional<pid_t> pid = spawn(program, arguments);
  if (!pid) return false;
  // Collect the child's exit so that it leaves no zombie behind.
  try {
    std::thread([child = *pid] { waitpid(child, nullptr, 0); }).detach();
  } catch (const std::system_error&) {
    waitpid(*pid, nullptr, WNOHANG);  // no thread to spare: the child was started all the same
  }
  return true;
}

bool LinuxLauncher::start(const std::string& program, const std::string& parameters) {
  return spawnDetached(program, SplitParameterLine(parameters));
}

bool LinuxLauncher::openAddress(const std::string& address) { return spawnDetached("xdg-open", {address}); }

std::optional<std::uint32_t> LinuxMachineIdentity::volumeSerial() const {
  struct statvfs info {};
  if (statvfs(TemporaryFolder().c_str(), &info) != 0) return std::nullopt;
  return FoldFileSystemId(static_cast<std::uint64_t>(info.f_fsid));
}

std::optional<std::string> LinuxMachineIdentity::computerName(std::size_t capacity) const {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return std::nullopt;
  return NameWithinCapacity(name, capacity);
}

std::int32_t LinuxComposition::enableBlurBehind(void* window, bool enable, const Region& region, std::uint32_t flags,
                                                bool transitionOnMaximized) {
  void* library = dlopen(library_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return -1;
  const auto function = reinterpret_cast<BlurBehindFunction>(dlsym(library, function_.c_str()));
  std::int32_t result = -1;
  if (function != nullptr) {
    const BlurBehindRecord record{flags, enable ? 1 : 0, &region, transitionOnMaximized ? 1 : 0};
    result = function(window, &record);
  }
  dlclose(library);
  return result;
}

std::optional<std::string> PosixEnvironment::expand(std::string_view text, std::size_t capacity) const {
  return ExpandEnvironmentReferences(text, capacity, [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  });
}

bool PosixEnvironment::fileExists(const std::string& path) const {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace orbelia
