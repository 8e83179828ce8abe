#pragma once

#include <array>
#include <cstdint>

namespace orbelia {

// One speed of the time animation.
struct AnimationSpeed {
  int secondsPerTick;  // 1 means real time
  int intervalMs;      // the timer's interval
};

// By speed index 0..5: real time every 500 ms, then 10, 30, 90, 240 and 500
// seconds every 10 ms.
inline constexpr std::array<AnimationSpeed, 6> kAnimationSpeeds = {
    {{1, 500}, {10, 10}, {30, 10}, {90, 10}, {240, 10}, {500, 10}}};
inline constexpr int kMaxSpeedIndex = static_cast<int>(kAnimationSpeeds.size()) - 1;

enum class UpDownDirection { None, Up, Down };

// The direction an up-down press reports: none when the position would
// leave 0..kMaxSpeedIndex.
UpDownDirection DirectionOfPress(int position, bool up);

// Milliseconds one tick adds: in real time (secondsPerTick 1) the ticks
// elapsed since refTick, in unsigned 32-bit arithmetic so that the
// counter's wrap gives the small true difference; otherwise the speed's
// fixed seconds.
std::int64_t TickAdvanceMs(int secondsPerTick, std::uint32_t refTick, std::uint32_t nowTick);

}  // namespace orbelia
