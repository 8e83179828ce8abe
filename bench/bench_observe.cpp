// The refresh chain's computing half, and the command-line tool's throughput.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "cli/ephemeris.h"
#include "observe/observation.h"
#include "platform/fake_clock.h"

namespace {

using namespace orbelia;

// One full observation, as every animation tick does it: Sun, Moon,
// sub-points, phase, terminator and the fourteen texts.
void BM_Observe(benchmark::State& state) {
  ObservationState s;
  s.curTime = EncodeDateTime({2012, 11, 3, 12, 0, 0, 0}, PointFormat());
  s.mode = TimeMode::Local;
  s.localOffset = 60;
  s.degreeMinutes = state.range(0) != 0;
  Observation out;
  const NumberFormat nf = PointFormat();
  for (auto _ : state) {
    s.curTime = ShiftMs(s.curTime, 60'000);  // a different instant each time
    Observe(s, nf, out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_Observe)->Arg(0)->Arg(1)->ArgName("degreeMinutes")->Repetitions(5)->ReportAggregatesOnly(true);

// `orbelia-cli ephemeris --stdin` in-process: parse, observe, JSON Lines.
void BM_EphemerisStdin(benchmark::State& state) {
  constexpr int kLines = 2000;
  std::string input;
  for (int i = 0; i < kLines; ++i) {
    input += "2012-11-";
    input += std::to_string(1 + i % 28);
    if (input[input.size() - 2] == '-') input.insert(input.size() - 1, "0");
    input += "T" + std::to_string(10 + i % 14) + ":30:00Z\n";
  }
  EphemerisOptions options;
  options.readStdin = true;
  options.terminator = state.range(0) != 0;
  const FakeClock clock;
  for (auto _ : state) {
    std::istringstream in(input);
    std::ostringstream out;
    if (RunEphemeris(options, in, out, clock, PointFormat()) != 0) state.SkipWithError("a line failed");
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_EphemerisStdin)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("terminator")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
