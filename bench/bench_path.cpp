// The map's --path FROM:TO: splitting a long argument full of colons, and
// the rule for the ends near each other's antipodes.
#include <benchmark/benchmark.h>

#include <string>

#include "cli/render.h"
#include "geo/geodesic.h"
#include "places/gazetteer.h"
#include "text/input_error.h"

namespace orbelia {
namespace {

// "a:a:...:a" of the given length: no colon splits it into two places. At
// 256 bytes every colon leaves two sides short enough to be tried; at 90 KB
// none does.
std::string Colons(std::size_t bytes) {
  std::string text;
  while (text.size() + 2 < bytes) text += "a:";
  return text + "a";
}

void BM_ParseMapPathColons(benchmark::State& state) {
  const std::string text = Colons(static_cast<std::size_t>(state.range(0)));
  Gazetteer::Shared();  // loaded once, outside the timing
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(ParseMapPath(text, PointFormat()));
    } catch (const InputError& e) {
      benchmark::DoNotOptimize(e.what());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ParseMapPathColons)->Arg(256)->Arg(90'000)->Unit(benchmark::kMicrosecond);

// The rule for the ends of a path (what the point card computes when its
// point or your position moves): ends two degrees from each other's
// antipodes, one degree (where the routes about as short are looked for,
// a geodesic a degree of azimuth apart all round, and none is found) and
// the antipodes (two are).
void BM_PairOf(benchmark::State& state) {
  const double offDeg = static_cast<double>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(PairOf(40, -3.5, -40 + offDeg, 176.5));
}
BENCHMARK(BM_PairOf)->Arg(2)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orbelia

BENCHMARK_MAIN();
