#pragma once

#include "cli/render.h"

namespace orbelia {

// The system's clock for --every. Once one has been made, SIGINT and
// SIGTERM (unless inherited as ignored) ask for a stop instead of ending the
// process, for the rest of its life: a drawing under way gives up early
// (RequestRenderCancel), a file being written is finished first, and a
// second signal while the process ends changes nothing. Waiting takes no processor time: one poll on a timer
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
