#include "ui/animation.h"

#include <gtest/gtest.h>

namespace orbelia {
namespace {

TEST(TickAdvance, RealTimeAddsTheTicksElapsed) {
  struct Case {
    const char* name;
    std::uint32_t ref;
    std::uint32_t now;
    std::int64_t ms;
  };
  const Case cases[] = {
      {"two seconds", 1000, 3000, 2000},
      {"nothing elapsed", 77, 77, 0},
      {"the counter wraps", 4294967290u, 6, 12},
      {"wraps to zero", 4294967295u, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.ms, TickAdvanceMs(1, c.ref, c.now));
  }
}

TEST(TickAdvance, FastSpeedsAddTheirFixedSeconds) {
  // The tick counter plays no part at the fast speeds.
  const std::int64_t expected[] = {10'000, 30'000, 90'000, 240'000, 500'000};
  for (int index = 1; index <= kMaxSpeedIndex; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(expected[index - 1], TickAdvanceMs(kAnimationSpeeds[index].secondsPerTick, 5, 4'000'000'000u));
    EXPECT_EQ(10, kAnimationSpeeds[index].intervalMs);
  }
  EXPECT_EQ(500, kAnimationSpeeds[0].intervalMs);
}

TEST(UpDownPress, NoDirectionAtTheEnds) {
  EXPECT_EQ(UpDownDirection::Up, DirectionOfPress(0, true));
  EXPECT_EQ(UpDownDirection::Up, DirectionOfPress(4, true));
  EXPECT_EQ(UpDownDirection::None, DirectionOfPress(5, true));
  EXPECT_EQ(UpDownDirection::Down, DirectionOfPress(5, false));
  EXPECT_EQ(UpDownDirection::Down, DirectionOfPress(1, false));
  EXPECT_EQ(UpDownDirection::None, DirectionOfPress(0, false));
}

}  // namespace
}  // namespace orbelia
