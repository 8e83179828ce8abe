#pragma once

#include "cli/render.h"

namespace orbelia {

// The system's clock for --every. While it exists, SIGINT and SIGTERM ask
// for a stop instead of ending the process, so that a file being written
// is finished first. Waiting takes no processor time: one poll on a timer
// of the real-time clock (which also fires at once when the clock is set
// or the machine wakes after the instant) and on the signals' pipe.
class SystemWallClockWait final : public WallClockWait {
 public:
  SystemWallClockWait();
  ~SystemWallClockWait() override;
  SystemWallClockWait(const SystemWallClockWait&) = delete;
  SystemWallClockWait& operator=(const SystemWallClockWait&) = delete;

  Wake until(std::int64_t utcMs) override;

 private:
  int timer_ = -1;
};

}  // namespace orbelia
