#include "cli/wall_clock_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

#include "render/cancel.h"
#include "time/tdatetime.h"

namespace orbelia {
namespace {

// 1970-01-01 on the millisecond time line.
constexpr std::int64_t kUnixEpochMs = 719162 * kMsPerDay;

// The signal handler's only work: ask the drawing to stop, and put one
// byte into a pipe that the wait polls (both async-signal-safe), whatever
// thread takes the signal. The pipe and the handlers stay for the rest of
// the process, so that a second signal while it ends is taken the same way.
int stopPipe[2] = {-1, -1};

void onStopSignal(int) {
  const int saved = errno;
  RequestRenderCancel();
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(stopPipe[1], &byte, 1);
  errno = saved;
}

void installStopHandlers() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction inherited {};
    // An ignored signal stays ignored, as under nohup.
    if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace

SystemWallClockWait::SystemWallClockWait() {
  if (stopPipe[0] < 0 && pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error("cannot create a pipe for the signals");
  }
  timer_ = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC);
  if (timer_ < 0) throw std::runtime_error("cannot create a timer");
  installStopHandlers();
}

SystemWallClockWait::~SystemWallClockWait() { close(timer_); }

WallClockWait::Wake SystemWallClockWait::until(std::int64_t utcMs) {
  const std::int64_t unixMs = utcMs - kUnixEpochMs;
  itimerspec at{};
  at.it_value.tv_sec = static_cast<time_t>(unixMs / 1000);
  at.it_value.tv_nsec = static_cast<long>(unixMs % 1000) * 1'000'000;
  // Cancelled, and so woken, when anyone sets the clock.
  if (timerfd_settime(timer_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &at, nullptr) != 0) {
    return Wake::ClockChanged;
  }
  pollfd fds[2] = {{stopPipe[0], POLLIN, 0}, {timer_, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return Wake::Stop;
    }
    if (fds[0].revents != 0) return Wake::Stop;
    std::uint64_t expirations = 0;
    if (read(timer_, &expirations, sizeof expirations) < 0) {
      if (errno == ECANCELED) return Wake::ClockChanged;
      if (errno == EAGAIN || errno == EINTR) continue;
    }
    return Wake::Reached;
  }
}

}  // namespace orbelia
