#include "cli/engine_option.h"

#include <atomic>

#include "precise/swiss_engine.h"
#include "precise/swiss_positions.h"

namespace orbelia {

std::optional<EngineKind> EngineNamed(std::string_view name) {
  if (name == "standard") return EngineKind::Standard;
  if (name == "precise") return EngineKind::Precise;
  return std::nullopt;
}

const PositionEngine& OpenEngine(EngineKind kind) {
  if (kind == EngineKind::Standard) return StandardEngine();
  precise::OpenEphemeris();
  return precise::SwissEngine();
}

std::string FallbackLineOnce() {
  static std::atomic<bool> said{false};
  if (said.load()) return {};
  const std::string warning = precise::FallbackWarning();
  if (warning.empty() || said.exchange(true)) return {};
  return "orbelia-cli: warning: " + warning + "\n";
}

void SayFallbackOnce(std::FILE* to) {
  const std::string line = FallbackLineOnce();
  if (line.empty()) return;
  std::fwrite(line.data(), 1, line.size(), to);
  std::fflush(to);
}

}  // namespace orbelia
