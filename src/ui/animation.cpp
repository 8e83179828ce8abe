#include "ui/animation.h"

namespace orbelia {

UpDownDirection DirectionOfPress(int position, bool up) {
  if (up) return position < kMaxSpeedIndex ? UpDownDirection::Up : UpDownDirection::None;
  return position > 0 ? UpDownDirection::Down : UpDownDirection::None;
}

std::int64_t TickAdvanceMs(int secondsPerTick, std::uint32_t refTick, std::uint32_t nowTick) {
  if (secondsPerTick == 1) return static_cast<std::uint32_t>(nowTick - refTick);
  return std::int64_t{secondsPerTick} * 1000;
}

}  // namespace orbelia
