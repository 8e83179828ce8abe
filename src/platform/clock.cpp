#include "platform/clock.h"

namespace orbelia {

std::int32_t Clock::zoneOffsetNow() const { return offsetAtUtc(ToMsTimeLine(utcNow())); }

std::int32_t Clock::zoneOffsetAt(TDateTime wallTime) const {
  return ZoneOffsetAtWallTime(ToMsTimeLine(wallTime),
                              [this](std::int64_t utcMs) { return offsetAtUtc(utcMs); });
}

}  // namespace orbelia
