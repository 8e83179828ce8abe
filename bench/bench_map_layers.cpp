// What the Cities layer and the great-circle path add to one DrawMap of the
// window's 1000 x 500 map: each benchmark against the same frames without
// the layer. The clocks run in two ways: frames a second apart (the labels'
// texts the same for a minute, as the window's clock runs) and frames a
// minute apart (every frame sets every label's time anew).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <vector>

#include "observe/observation.h"
#include "render/cities_layer.h"
#include "render/map.h"

namespace {

using namespace orbelia;

const std::vector<Observation>& Frames(std::int64_t stepMs) {
  static std::vector<Observation> bySecond;
  static std::vector<Observation> byMinute;
  std::vector<Observation>& out = stepMs == 1000 ? bySecond : byMinute;
  if (out.empty()) {
    out.resize(120);
    ObservationState s;
    s.curTime = EncodeDateTime({2024, 3, 10, 0, 0, 0, 0}, PointFormat());
    s.mode = TimeMode::Gmt;
    for (Observation& o : out) {
      Observe(s, PointFormat(), o);
      s.curTime = ShiftMs(s.curTime, stepMs);
    }
  }
  return out;
}

// range(0): 0 nothing more, 1 the cities, 2 the path, 3 both; range(1): the
// frames' step in seconds; range(2): the view, or 4 for the globe centred
// on the Sun (the labels placed anew each frame as it turns).
void BM_DrawMapLayers(benchmark::State& state) {
  const auto layers = state.range(0);
  const std::int64_t stepMs = state.range(1) * 1000;
  MapBitmaps maps = BuildMapBitmaps(QStringLiteral("Orbelia - Sun & Moon Map"), QStringLiteral("www.example.org/orbelia/"));
  MapScene scene;
  const bool onSun = state.range(2) == 4;
  scene.view.projection = onSun ? ProjectionKind::Globe : static_cast<ProjectionKind>(state.range(2));
  if (onSun) scene.view.centre = ViewCentre::Sun;
  scene.view.centreLatDeg = 30;
  scene.view.centreLonDeg = 150;
  scene.cities = (layers & 1) != 0;
  if ((layers & 2) != 0) scene.path = MapPath{35.68, 139.69, 37.77, -122.42};  // Tokyo to San Francisco
  GazetteerCities().size();  // the gazetteer loaded before timing
  const NumberFormat nf = PointFormat();
  const std::vector<Observation>& frames = Frames(stepMs);
  std::size_t i = 0;
  for (auto _ : state) {
    DrawObservation(maps, scene, frames[i++ % frames.size()], nf);
    benchmark::DoNotOptimize(maps.RendBmp.constBits());
  }
  static const char* const kLayers[] = {"no more layers", "cities", "path", "cities and path"};
  state.SetLabel(std::string(kLayers[layers]) + ", frames " + std::to_string(state.range(1)) + " s apart, " +
                 ProjectionName(scene.view.projection) + (onSun ? " on the Sun" : ""));
}
BENCHMARK(BM_DrawMapLayers)
    ->ArgNames({"layers", "stepS", "view"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 60}, {0}})
    ->ArgsProduct({{0, 1, 2}, {1}, {1}})
    ->ArgsProduct({{0, 1}, {60}, {4}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
