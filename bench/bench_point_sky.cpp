// The status bar's readout under the pointer: the point's sky from the
// frame, its locator and light, and the nearest place's clock, as one
// mouse move costs it.
#include <benchmark/benchmark.h>

#include <string>

#include "observe/observation.h"
#include "places/gazetteer.h"
#include "sky/point_readout.h"

namespace orbelia {
namespace {

void BM_PointReadout(benchmark::State& state) {
  ObservationState s;
  s.curTime = FromMsTimeLine(MsTimeLineOf({2024, 6, 21, 12, 0, 0, 0}));
  s.mode = TimeMode::Gmt;
  Observation obs;
  Observe(s, PointFormat(), obs);
  const PointSkyFrame frame{ToMsTimeLine(obs.utc),
                            static_cast<double>(obs.sunDecDeg),
                            static_cast<double>(obs.sunLonDeg),
                            static_cast<double>(obs.moonDecDeg),
                            static_cast<double>(obs.moonLonDeg),
                            static_cast<double>(obs.moonParallaxArcmin)};
  benchmark::DoNotOptimize(Gazetteer::Shared().size());  // loaded before the first move
  PointSky sky;
  std::string text;
  // The pointer sweeps the flat map's pixels: land, sea and poles.
  int i = 0;
  for (auto _ : state) {
    const int x = (i * 37) % 1000;
    const int y = (i * 53) % 500;
    PointReadout(frame, 90 - (y + 0.5) * 0.36, (x + 0.5) * 0.36 - 180, PointFormat(), false, &Gazetteer::Shared(), sky, text);
    benchmark::DoNotOptimize(text.data());
    ++i;
  }
}
BENCHMARK(BM_PointReadout)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace orbelia

BENCHMARK_MAIN();
