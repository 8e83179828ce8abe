// The command-line renderer: one frame encoded, a series of frames, and one
// whole `orbelia-cli render` process.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <sstream>
#include <string>
#include <vector>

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
  options.out = dir.filePath(state.range(0) == 0 ? "%05d.jpg" : "%05d.png").toStdString();
  options.jobs = 1;
  const FakeClock clock;
  std::ostringstream err;
  for (auto _ : state) {
    if (RunRender(options, clock, PointFormat(), err, false) != 0) state.SkipWithError(err.str().c_str());
  }
  state.SetItemsProcessed(state.iterations() * 60);
  state.SetLabel(state.range(0) == 0 ? "jpeg" : "png");
}
BENCHMARK(BM_SeriesFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);

// A 1920 x 1080 JPEG series of 40 frames in `jobs` threads; the map is
// prepared once per run, as the command does.
void BM_SeriesFrames1080(benchmark::State& state) {
  QTemporaryDir dir;
  RenderOptions options;
  options.reading.mode = TimeMode::Gmt;
  options.from = "2024-06-21T00:00:00";
  options.to = "2024-06-21T06:30:00";
  options.stepMs = 10 * 60'000;  // 40 frames
  options.size = {1920, 1080};
  options.jobs = static_cast<int>(state.range(0));
  options.out = dir.filePath("%05d.jpg").toStdString();
  const FakeClock clock;
  std::ostringstream err;
  for (auto _ : state) {
    if (RunRender(options, clock, PointFormat(), err, false) != 0) state.SkipWithError(err.str().c_str());
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 40, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SeriesFrames1080)->ArgName("jobs")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);

// One `orbelia-cli render` to JPEG, start to exit, at the default size and
// at 3840 x 2160; with the largest resident size the process reached.
void BM_RenderProcess(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string out = dir.filePath("map.jpg").toStdString();
  std::string cli = ORBELIA_CLI_PATH;
  std::vector<std::string> args = {cli, "render", "--at", "2024-06-21T12:00:00Z", "--out", out};
  if (state.range(0) != 0) {
    args.push_back("--size");
    args.push_back("3840x2160");
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  long peakKb = 0;
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, cli.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start orbelia-cli");
      break;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    peakKb = std::max(peakKb, usage.ru_maxrss);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("orbelia-cli failed");
  }
  state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
  state.SetLabel(state.range(0) != 0 ? "3840x2160" : "1000x500");
}
BENCHMARK(BM_RenderProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
