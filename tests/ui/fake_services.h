#pragma once

// Fakes of the operating system's services: they record what they are asked
// and answer as told.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"
#include "shell/web_pages.h"
#include "time/convert_error.h"

namespace orbelia::testing_support {

class FakeWebPages final : public WebPages {
 public:
  std::vector<std::string> opened;
  bool result = true;
  std::optional<std::string> failWith;  // a ConvertError, as damaged association data gives
  bool openWebPage(const std::string& address) override {
    opened.push_back(address);
    if (failWith) throw ConvertError(*failWith);
    return result;
  }
};

class FakeLauncher final : public Launcher {
 public:
  std::vector<std::pair<std::string, std::string>> started;
  std::vector<std::string> opened;
  bool start(const std::string& program, const std::string& parameters) override {
    started.emplace_back(program, parameters);
    return true;
  }
  bool openAddress(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
};

// A computer with a volume serial and a name; the name is handed out only
// when it fits the capacity asked for, as the system call does (unless a
// test asks for a backend that ignores it).
class FakeMachineIdentity final : public MachineIdentity {
 public:
  std::optional<std::uint32_t> serial = 0x1234ABCDu;
  std::optional<std::string> name = std::string("DESKTOP");
  bool honourCapacity = true;
  mutable std::vector<std::size_t> capacities;
  std::optional<std::uint32_t> volumeSerial() const override { return serial; }
  std::optional<std::string> computerName(std::size_t capacity) const override {
    capacities.push_back(capacity);
    if (!name || (honourCapacity && name->size() + 1 > capacity)) return std::nullopt;
    return name;
  }
};

class FakeComposition final : public Composition {
 public:
  struct Call {
    bool enable;
    Region region;
    std::uint32_t flags;
    bool transitionOnMaximized;
  };
  std::int32_t result = -1;  // no composition unless a test says so
  std::vector<Call> calls;
  std::int32_t enableBlurBehind(void*, bool enable, const Region& region, std::uint32_t flags,
                                bool transitionOnMaximized) override {
    calls.push_back({enable, region, flags, transitionOnMaximized});
    return result;
  }
};

}  // namespace orbelia::testing_support
