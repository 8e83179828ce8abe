#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/clock.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows_services.h"
#endif

namespace orbelia {
namespace {

// 1970-01-01 on the millisecond time line.
constexpr std::int64_t kUnixEpochMs = 719162 * kMsPerDay;

std::int64_t UtcNowMs() {
  using namespace std::chrono;
  return kUnixEpochMs + duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

[[maybe_unused]] std::int64_t FloorDivMs(std::int64_t ms) { return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000); }

}  // namespace

TDateTime SystemClock::utcNow() const { return FromMsTimeLine(UtcNowMs()); }

TDateTime SystemClock::localNow() const {
  const std::int64_t utcMs = UtcNowMs();
  return FromMsTimeLine(utcMs + std::int64_t{offsetAtUtc(utcMs)} * 60'000);
}

#ifdef _WIN32

// The rules of the zone in force now, applied to every date: the system
// keeps no history of earlier rules for the program to read.
std::int32_t SystemClock::offsetAtUtc(std::int64_t utcMs) const {
  const std::optional<ZoneRule> rule = SystemZoneRule();
  return rule ? OffsetAtUtcByRule(*rule, utcMs) : 0;
}

std::uint32_t SystemClock::tickCount() const { return GetTickCount(); }

#else

std::int32_t SystemClock::offsetAtUtc(std::int64_t utcMs) const {
  const std::time_t seconds = static_cast<std::time_t>(FloorDivMs(utcMs - kUnixEpochMs));
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return 0;
  // Offsets before standard time (local mean time) carry seconds; the
  // program counts whole minutes.
  return static_cast<std::int32_t>(std::lround(static_cast<double>(local.tm_gmtoff) / 60.0));
}

std::uint32_t SystemClock::tickCount() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                           static_cast<std::uint64_t>(ts.tv_nsec) / 1'000'000u;
  return static_cast<std::uint32_t>(ms);
}

#endif  // _WIN32

}  // namespace orbelia
