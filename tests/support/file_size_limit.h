#pragma once

// A disk that fills up, for tests: while a SmallFileSizeLimit lives, files
// stop at 4 KiB and writes past that fail with EFBIG (SIGXFSZ ignored).

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

namespace orbelia::testing_support {

class SmallFileSizeLimit {
 public:
  SmallFileSizeLimit() : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    struct rlimit small = saved_;
    small.rlim_cur = 4096;
    EXPECT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  }
  ~SmallFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  SmallFileSizeLimit(const SmallFileSizeLimit&) = delete;
  SmallFileSizeLimit& operator=(const SmallFileSizeLimit&) = delete;

 private:
  void (*oldHandler_)(int);
  struct rlimit saved_ {};
};

}  // namespace orbelia::testing_support
