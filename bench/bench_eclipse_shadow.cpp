// The eclipse layer over the 1000 x 500 map in each view: the shadow's
// per-pixel pass and the path's lines, the Moon's shadow moving a minute a
// frame through the total eclipse of 2024-04-08; and the frame's own
// vectors and eclipse from the library.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "precise/eclipse_shadow.h"
#include "precise/swiss_engine.h"
#include "render/canvas.h"
#include "render/eclipse_layer.h"
#include "render/map.h"
#include "render/map_view.h"
#include "render/view_base.h"

namespace {

using namespace orbelia;

const std::vector<precise::EclipseFrame>& Frames() {
  static const std::vector<precise::EclipseFrame> frames = [] {
    std::vector<precise::EclipseFrame> out;
    for (int minute = 0; minute < 120; ++minute) {
      out.push_back(precise::EclipseFrameAt(precise::JulianDayUt(2024, 4, 8, 17.5 + minute / 60.0)));
    }
    return out;
  }();
  return frames;
}

void BM_EclipseLayer(benchmark::State& state) {
  static const char* const names[] = {"flat", "globe", "azimuthal", "mollweide"};
  const auto kind = static_cast<ProjectionKind>(state.range(0));
  MapView view;
  view.projection = kind;
  view.centreLatDeg = kind == ProjectionKind::Flat ? 0.0 : 30.0;
  view.centreLonDeg = kind == ProjectionKind::Flat ? 0.0 : -90.0;
  MapGeometry g = MapGeometryOf(1000, 500);
  g.projection = ProjectionAt(view, ViewAnchors{}, g.mapWidth, g.mapHeight);
  const std::shared_ptr<const ViewRows> rows =
      kind == ProjectionKind::Flat ? nullptr : ViewRows::of(kind, g.mapWidth, g.mapHeight);
  QImage picture(1000, 500, QImage::Format_RGB32);
  picture.fill(qRgb(60, 90, 140));
  Canvas canvas(picture);
  // Without the path: the shadow's pass alone.
  std::vector<precise::EclipseFrame> frames = Frames();
  if (state.range(1) == 0) {
    for (precise::EclipseFrame& f : frames) f.solar.reset();
  }
  std::size_t i = 0;
  for (auto _ : state) {
    DrawEclipse(picture, canvas, frames[i++ % frames.size()], g, rows.get(), 17.0);
    benchmark::DoNotOptimize(picture.constBits());
  }
  state.SetLabel(std::string(names[state.range(0)]) + (state.range(1) != 0 ? ", with the path" : ", the shadow alone"));
}
BENCHMARK(BM_EclipseLayer)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->ArgNames({"view", "path"})->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One frame's Sun, Moon and eclipse (the eclipse and its path found once),
// a minute a frame through the eclipse of 2024-04-08; and (argument 1)
// backward, an hour a frame, through the weeks after it that hold none.
void BM_EclipseFrame(benchmark::State& state) {
  const bool back = state.range(0) != 0;
  const double from = back ? precise::JulianDayUt(2024, 5, 20, 0.0) : precise::JulianDayUt(2024, 4, 8, 18.0);
  const double to = back ? precise::JulianDayUt(2024, 4, 9, 0.0) : precise::JulianDayUt(2024, 4, 8, 20.0);
  const double step = back ? -1.0 / 24.0 : 1.0 / 1440.0;
  double jd = from;
  precise::EclipseFrameAt(jd);
  for (auto _ : state) {
    jd += step;
    if (back ? jd < to : jd > to) jd = from;
    benchmark::DoNotOptimize(precise::EclipseFrameAt(jd));
  }
  state.SetLabel(back ? "backward between eclipses" : "forward through one");
}
BENCHMARK(BM_EclipseFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

// The canvas needs a QGuiApplication; the offscreen platform needs no display.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
