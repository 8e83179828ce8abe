#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/clock.h"

namespace orbelia {

// A clock for tests: a settable UTC instant, a zone given as a base offset
// and a list of transitions, and a settable tick counter.
class FakeClock final : public Clock {
 public:
  struct Transition {
    std::int64_t utcMs;   // first instant of the new offset, on the ms time line
    std::int32_t offset;  // minutes east
  };

  explicit FakeClock(std::int32_t baseOffset = 0) : baseOffset_(baseOffset) {}

  void setUtc(TDateTime utc) { utcMs_ = ToMsTimeLine(utc); }
  void setUtcFields(const DateTimeFields& f) { utcMs_ = MsTimeLineOf(f); }
  void advanceMs(std::int64_t ms) { utcMs_ += ms; }
  void setTick(std::uint32_t tick) { tick_ = tick; }
  void advanceTick(std::uint32_t ms) { tick_ += ms; }
  void setBaseOffset(std::int32_t offset) { baseOffset_ = offset; }
  void addTransition(std::int64_t utcMs, std::int32_t offset) {
    transitions_.push_back({utcMs, offset});
    std::sort(transitions_.begin(), transitions_.end(),
              [](const Transition& a, const Transition& b) { return a.utcMs < b.utcMs; });
  }

  TDateTime localNow() const override { return FromMsTimeLine(utcMs_ + offsetAtUtc(utcMs_) * std::int64_t{60'000}); }
  TDateTime utcNow() const override { return FromMsTimeLine(utcMs_); }
  std::int32_t offsetAtUtc(std::int64_t utcMs) const override {
    std::int32_t offset = baseOffset_;
    for (const Transition& t : transitions_) {
      if (t.utcMs > utcMs) break;
      offset = t.offset;
    }
    return offset;
  }
  std::uint32_t tickCount() const override { return tick_; }

 private:
  std::int64_t utcMs_ = 0;
  std::int32_t baseOffset_;
  std::vector<Transition> transitions_;
  std::uint32_t tick_ = 0;
};

}  // namespace orbelia
