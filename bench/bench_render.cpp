// The command-line renderer: one frame encoded, a series of frames, and one
// whole `orbelia-cli render` process.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/wait.h>

#include <sstream>
#include <string>

#include "cli/render.h"
#include "platform/fake_clock.h"

extern char** environ;

namespace {

using namespace orbelia;

// A series of frames through the whole path: observe, compose, encode, write.
void BM_SeriesFrames(benchmark::State& state) {
  QTemporaryDir dir;
  RenderOptions options;
  options.reading.mode = TimeMode::Gmt;
  options.from = "2024-06-21T00:00:00";
  options.to = "2024-06-21T09:59:00";
  options.stepMs = 10 * 60'000;  // 60 frames
  // 0: JPEG, 1: PNG, 2: JPEG with night shading and city lights.
  options.out = dir.filePath(state.range(0) == 1 ? "%05d.png" : "%05d.jpg").toStdString();
  if (state.range(0) == 2) options.night = NightStyle::Lights;
  const FakeClock clock;
  std::ostringstream err;
  for (auto _ : state) {
    if (RunRender(options, clock, PointFormat(), err, false) != 0) state.SkipWithError(err.str().c_str());
  }
  state.SetItemsProcessed(state.iterations() * 60);
  const char* labels[] = {"jpeg", "png", "jpeg, city lights"};
  state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_SeriesFrames)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);

// One `orbelia-cli render` to JPEG, start to exit.
void BM_RenderProcess(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string out = dir.filePath("map.jpg").toStdString();
  std::string cli = ORBELIA_CLI_PATH;
  std::string a0 = cli, a1 = "render", a2 = "--at", a3 = "2024-06-21T12:00:00Z", a4 = "--out";
  std::string a5 = out;
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, cli.c_str(), nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start orbelia-cli");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("orbelia-cli failed");
  }
}
BENCHMARK(BM_RenderProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
