#include "ui/handler_guard.h"

#include <gtest/gtest.h>

#include "files/atomic_file.h"
#include "time/convert_error.h"
#include "ui/scripted_side_effects.h"

namespace orbelia {
namespace {

using testing_support::ScriptedSideEffects;

struct State {
  double time = 1;
  bool valid = true;
};

TEST(RunGuarded, AFailedHandlerLeavesTheStateAsItWas) {
  struct Case {
    const char* name;
    void (*fail)();
    const char* message;
  };
  const Case cases[] = {
      {"conversion error", [] { throw ConvertError("Invalid argument to date encode"); },
       "Invalid argument to date encode"},
      {"file error", [] { throw FileError("cannot write 'x': Permission denied"); },
       "cannot write 'x': Permission denied"},
      {"anything else", [] { throw 42; }, "Unexpected error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSideEffects fx;
    State state;
    const bool finished = RunGuarded(fx, state, [&] {
      state.time = 99;
      state.valid = false;
      c.fail();
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(1, state.time);
    EXPECT_TRUE(state.valid);
    ASSERT_EQ(1u, fx.errors.size());
    EXPECT_EQ(c.message, fx.errors[0]);
  }
}

TEST(RunGuarded, AHandlerThatEndsKeepsItsChanges) {
  ScriptedSideEffects fx;
  State state;
  EXPECT_TRUE(RunGuarded(fx, state, [&] { state.time = 2; }));
  EXPECT_EQ(2, state.time);
  EXPECT_TRUE(fx.errors.empty());
}

}  // namespace
}  // namespace orbelia
