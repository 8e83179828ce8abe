#pragma once

#include <cstdint>

#include "time/tdatetime.h"

namespace orbelia {

// The system clock and time zone. Offsets are whole minutes east of
// Greenwich.
class Clock {
 public:
  virtual ~Clock() = default;

  // Local wall-clock time now, with milliseconds.
  virtual TDateTime localNow() const = 0;
  // UTC now, with milliseconds.
  virtual TDateTime utcNow() const = 0;
  // The zone's offset in force at a UTC instant (ms on the time line).
  virtual std::int32_t offsetAtUtc(std::int64_t utcMs) const = 0;
  // 32-bit millisecond tick counter; wraps after about 49.7 days.
  virtual std::uint32_t tickCount() const = 0;

  // The offset in force now.
  std::int32_t zoneOffsetNow() const;
  // The offset that turns this local wall time into UTC. A wall time in a
  // spring gap uses the offset in force just before the transition; one
  // that occurs twice uses its first occurrence.
  virtual std::int32_t zoneOffsetAt(TDateTime wallTime) const;
};

// The rule of Clock::zoneOffsetAt over any offset-at-UTC function.
template <typename OffsetAtUtc>
std::int32_t ZoneOffsetAtWallTime(std::int64_t wallMs, const OffsetAtUtc& offsetAtUtc) {
  // Assumes at most one transition within a day of the wall time.
  const std::int32_t before = offsetAtUtc(wallMs - kMsPerDay);
  const std::int32_t after = offsetAtUtc(wallMs + kMsPerDay);
  const auto holds = [&](std::int32_t offset) {
    return offsetAtUtc(wallMs - std::int64_t{offset} * 60'000) == offset;
  };
  if (holds(before)) return before;  // also the first of two occurrences
  if (holds(after)) return after;
  return before;  // in the gap
}

// The operating system's clock and zone rules.
class SystemClock final : public Clock {
 public:
  TDateTime localNow() const override;
  TDateTime utcNow() const override;
  std::int32_t offsetAtUtc(std::int64_t utcMs) const override;
  std::uint32_t tickCount() const override;
};

}  // namespace orbelia
