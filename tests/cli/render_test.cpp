#include "cli/render.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "files/atomic_file.h"
#include "observe/observation.h"
#include "platform/fake_clock.h"
#include "render/image_codecs.h"
#include "render/map.h"
#include "support/run_cli.h"
#include "text/stored_texts.h"

namespace orbelia {
namespace {

using testing_support::Process;
using testing_support::RunCli;

TEST(RenderArguments, Durations) {
  struct Case {
    const char* text;
    std::int64_t ms;
  };
  const Case good[] = {{"90s", 90'000}, {"10m", 600'000}, {"1h", 3'600'000}, {"1d", 86'400'000}, {"36500d", 36500 * kMsPerDay}};
  for (const Case& c : good) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.ms, ParseDuration(c.text));
  }
  for (const char* bad : {"", "s", "10", "10x", "-5m", "0s", "1.5h", "h1", "99999999999999d", " 5m"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseDuration(bad), InputError);
  }
}

TEST(RenderArguments, FramePatternsTakeOneNumberAndNothingElse) {
  struct Case {
    const char* pattern;
    std::int64_t index;
    const char* path;
  };
  const Case good[] = {
      {"frames/%05d.png", 7, "frames/00007.png"},
      {"%d.jpg", 123456, "123456.jpg"},
      {"a%%b%3d.png", 7, "a%b  7.png"},
      {"f%02d.png", 1234, "f1234.png"},
  };
  for (const Case& c : good) {
    SCOPED_TRACE(c.pattern);
    EXPECT_NO_THROW(CheckFramePattern(c.pattern));
    EXPECT_EQ(c.path, FramePath(c.pattern, c.index));
  }
  // Anything a printf would read as another conversion is refused, never
  // passed on.
  for (const char* bad : {"x.png", "%d%d.png", "%s.png", "%n.png", "%5.png", "%123d.png", "%x.png", "%.png", "%"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(CheckFramePattern(bad), InputError);
  }
}

TEST(RenderArguments, MapSizesFrom200x100To16384x8192) {
  struct Case {
    const char* text;
    int width;
    int height;
  };
  const Case good[] = {{"200x100", 200, 100}, {"16384x8192", 16384, 8192}, {"3840X2160", 3840, 2160}, {"1000x8192", 1000, 8192}};
  for (const Case& c : good) {
    SCOPED_TRACE(c.text);
    const MapSizeArg size = ParseMapSize(c.text);
    EXPECT_EQ(c.width, size.width);
    EXPECT_EQ(c.height, size.height);
  }
  for (const char* bad : {"199x100", "200x99", "16385x8192", "16384x8193", "0x0", "1000", "1000x", "x500", "1000*500",
                          "+1000x500", "1000x-500", "1000x500 ", " 1000x500", "1e3x500", "99999999999x500", "1000x500x2",
                          ""}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseMapSize(bad), InputError);
  }
}

TEST(RenderArguments, JobsFrom1To256) {
  EXPECT_EQ(1, ParseJobs("1"));
  EXPECT_EQ(256, ParseJobs("256"));
  for (const char* bad : {"0", "257", "-1", "+2", "2x", "", "two"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseJobs(bad), InputError);
  }
}

TEST(RenderArguments, ImageFormatComesFromTheExtension) {
  EXPECT_EQ(ImageFormat::Jpeg, ImageFormatOf("a/b.JPG"));
  EXPECT_EQ(ImageFormat::Jpeg, ImageFormatOf("x.jpeg"));
  EXPECT_EQ(ImageFormat::Png, ImageFormatOf("x.Png"));
  EXPECT_FALSE(ImageFormatOf("x.gif"));
  EXPECT_FALSE(ImageFormatOf("png"));
  EXPECT_FALSE(ImageFormatOf(""));
}

TEST(AtomicFile, ReplacesWholeFilesAndLeavesThemOnFailure) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("map.png");
  WriteFileAtomically(path, QByteArray(10000, 'a'));
  WriteFileAtomically(path, QByteArray("short"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QByteArray("short"), file.readAll());
  file.close();

  // A target that is a folder, and a folder that is a file: clear errors
  // that name the path; nothing else in the folder changes.
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  try {
    WriteFileAtomically(dir.filePath("sub"), QByteArray("x"));
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find(dir.filePath("sub").toStdString()));
  }
  EXPECT_THROW(WriteFileAtomically(dir.filePath("map.png/inner.png"), QByteArray("x")), FileError);
  EXPECT_EQ(QStringList({"map.png", "sub"}), QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
}

// A disk that fills up half way through: the file-size limit cuts the
// write short the same way (the rest then fails with EFBIG instead of
// ENOSPC). The message must give the system's reason, not "Unknown error".
TEST(AtomicFile, FullDiskIsReportedWithTheSystemsReason) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("map.jpg");
  WriteFileAtomically(path, QByteArray("old picture"));

  struct rlimit saved {};
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  std::string message;
  try {
    WriteFileAtomically(path, QByteArray(100000, 'x'));
  } catch (const FileError& e) {
    message = e.what();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_NE(std::string::npos, message.find(path.toStdString())) << message;
  EXPECT_NE(std::string::npos, message.find(std::strerror(EFBIG))) << message;
  EXPECT_EQ(std::string::npos, message.find("Unknown error")) << message;
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QByteArray("old picture"), file.readAll());
  EXPECT_EQ(QStringList({"map.jpg"}), QDir(dir.path()).entryList(QDir::Files));
}

class RenderCommand : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
  std::string path(const char* name) const { return dir_.filePath(name).toStdString(); }
};

TEST_F(RenderCommand, PngReproducesTheComposedPictureExactly) {
  const Process p = RunCli("render --at 2012-11-03T00:00:00Z --timezone-lines --user '45.5,-73.6' --out '" +
                           path("map.png") + "'", "LC_ALL=C");
  ASSERT_EQ(0, p.status) << p.err;
  QFile file(dir_.filePath("map.png"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QImage written = DecodePng(file.readAll());

  // The same composition in this process.
  ObservationState state;
  state.curTime = EncodeDateTime({2012, 11, 3, 0, 0, 0, 0}, PointFormat());
  state.mode = TimeMode::Gmt;
  Observation obs;
  Observe(state, PointFormat(), obs);
  MapBitmaps maps = BuildMapBitmaps(QString::fromStdString(ProductName()), QString::fromStdString(HomeCaption()));
  MapScene scene;
  scene.timeZoneLines = true;
  scene.userPosition = true;
  scene.userPos = {45.5f, -73.6f};
  DrawObservation(maps, scene, obs, PointFormat());
  ASSERT_EQ(QSize(1000, 500), written.size());
  EXPECT_TRUE(written.convertToFormat(QImage::Format_RGB32) == maps.RendBmp.convertToFormat(QImage::Format_RGB32));
}

// The night's style and the twilight lines reach single frames and every
// frame of a series.
TEST_F(RenderCommand, NightStylesDrawAsTheWindowDoes) {
  struct Case {
    const char* name;
    const char* args;
    const char* file;
    NightStyle style;
    bool twilightLines;
  };
  const Case cases[] = {
      {"shade", "--at 2024-12-21T18:00:00Z --night shade", "shade.png", NightStyle::Shade, false},
      {"lights", "--at 2024-12-21T18:00:00Z --night lights", "lights.png", NightStyle::Lights, false},
      {"series, its first frame",
       "--from 2024-12-21T18:00:00Z --to 2024-12-21T19:00:00Z --step 1h --night lights", "f%d.png",
       NightStyle::Lights, false},
      {"none", "--at 2024-12-21T18:00:00Z --night none", "none.png", NightStyle::None, false},
      {"lines over the shade", "--at 2024-12-21T18:00:00Z --night shade --twilight-lines", "lines.png",
       NightStyle::Shade, true},
      {"lines alone", "--at 2024-12-21T18:00:00Z --twilight-lines", "day-lines.png", NightStyle::None, true},
  };
  ObservationState state;
  state.curTime = EncodeDateTime({2024, 12, 21, 18, 0, 0, 0}, PointFormat());
  state.mode = TimeMode::Gmt;
  Observation obs;
  Observe(state, PointFormat(), obs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Process p = RunCli(std::string("render ") + c.args + " --out '" + path(c.file) + "'", "LC_ALL=C");
    ASSERT_EQ(0, p.status) << p.err;
    QFile file(QString::fromStdString(FramePath(path(c.file), 0)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QImage written = DecodePng(file.readAll()).convertToFormat(QImage::Format_RGB32);

    MapBitmaps maps = BuildMapBitmaps(QString::fromStdString(ProductName()), QString::fromStdString(HomeCaption()));
    MapScene scene;
    scene.night = c.style;
    scene.twilightLines = c.twilightLines;
    DrawObservation(maps, scene, obs, PointFormat());
    EXPECT_TRUE(written == maps.RendBmp);
  }
}

TEST_F(RenderCommand, ABadNightStyleNamesTheChoices) {
  const Process p = RunCli("render --night dusk --out '" + path("x.png") + "'");
  EXPECT_EQ(2, p.status);
  EXPECT_EQ("orbelia-cli: --night must be none, shade or lights, not 'dusk' (try --help)\n", p.err);
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(RenderCommand, JpegOfTheCurrentInstant) {
  const Process p = RunCli("render --out '" + path("now.JPG") + "'");
  ASSERT_EQ(0, p.status) << p.err;
  QFile file(dir_.filePath("now.JPG"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QSize(1000, 500), DecodeJpeg(file.readAll()).size());
}

TEST_F(RenderCommand, SeriesIsNumberedFromZero) {
  const Process p = RunCli("render --from 2024-06-21T00:00:00Z --to 2024-06-21T03:30:00Z --step 1h --no-phase --out '" +
                           path("f%03d.png") + "'");
  ASSERT_EQ(0, p.status) << p.err;
  EXPECT_TRUE(p.err.empty()) << "no progress bar unless stderr is a terminal";
  EXPECT_EQ(QStringList({"f000.png", "f001.png", "f002.png", "f003.png"}),
            QDir(dir_.path()).entryList(QDir::Files, QDir::Name));
}

TEST_F(RenderCommand, UnwritableFileNamesThePathAndTheReason) {
  const std::string target = path("missing/map.png");
  const Process p = RunCli("render --at 2012-11-03T00:00:00Z --out '" + target + "'");
  EXPECT_EQ(1, p.status);
  EXPECT_NE(std::string::npos, p.err.find(target)) << p.err;
  EXPECT_NE(std::string::npos, p.err.find("No such file or directory")) << p.err;
}

TEST_F(RenderCommand, BadArgumentsGiveOneLineAndStatusTwo) {
  const std::string out = " --out '" + path("x.png") + "'";
  const std::string cases[] = {
      "render",
      "render --out x.gif",
      "render --at 2012-02-30T00:00:00" + out,
      "render --step 1h" + out,
      "render --from 2024-01-02T00:00:00Z --to 2024-01-01T00:00:00Z --step 1h --out '" + path("%d.png") + "'",
      "render --from 2024-01-01T00:00:00Z --to 2024-01-02T00:00:00Z --step 1h" + out,
      "render --from 2024-01-01T00:00:00Z --to 2024-01-02T00:00:00Z --step 0s --out '" + path("%d.png") + "'",
      "render --from 0001-01-01T00:00:00Z --to 9999-01-01T00:00:00Z --step 1m --out '" + path("%d.png") + "'",
      "render --user nowhere" + out,
      "render --user '95 N,200 E,3'" + out,
      "render --mode zone" + out,
      "render --size 199x100" + out,
      "render --size 16384x8193" + out,
      "render --size big" + out,
      "render --jobs 0" + out,
      "render --every 0s" + out,
      "render --every 10m --at 2024-01-01T00:00:00Z" + out,
      "render --every 10m --from 2024-01-01T00:00:00Z --to 2024-01-02T00:00:00Z --step 1h --out '" + path("%d.png") + "'",
      "render --at 2024-01-01 --at 2024-01-02" + out,  // one picture, one instant
      "render --at 9999-12-31T23:30:00Z --zone 2" + out,  // past 9999 in that zone
      "render --night dusk" + out,
      "render --night LIGHTS" + out,
      "render --night ''" + out,
  };
  for (const std::string& args : cases) {
    SCOPED_TRACE(args);
    const Process p = RunCli(args);
    EXPECT_EQ(2, p.status);
    EXPECT_EQ(1, std::count(p.err.begin(), p.err.end(), '\n')) << p.err;
  }
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(RenderCommand, SizeSetsThePicturesSize) {
  const Process p = RunCli("render --at 2012-11-03T00:00:00Z --size 640x480 --out '" + path("map.png") + "'");
  ASSERT_EQ(0, p.status) << p.err;
  QFile file(dir_.filePath("map.png"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QSize(640, 480), DecodePng(file.readAll()).size());
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(RenderCommand, TwoJobsWriteTheSameBytesAsOne) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("one"));
  ASSERT_TRUE(QDir(dir_.path()).mkdir("two"));
  const std::string series = "render --size 640x320 --user 45.5,-73.6 --from 2024-06-21T00:00:00Z --to 2024-06-21T07:00:00Z --step 1h";
  for (const char* jobs : {"one", "two"}) {
    const Process p = RunCli(series + " --jobs " + (std::string(jobs) == "one" ? "1" : "2") + " --out '" +
                             dir_.filePath(QString(jobs) + "/%02d.jpg").toStdString() + "'");
    ASSERT_EQ(0, p.status) << p.err;
  }
  const QStringList names = QDir(dir_.filePath("one")).entryList(QDir::Files, QDir::Name);
  ASSERT_EQ(8, names.size());
  EXPECT_EQ(names, QDir(dir_.filePath("two")).entryList(QDir::Files, QDir::Name));
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(Contents(dir_.filePath("one/" + name)), Contents(dir_.filePath("two/" + name)));
  }
}

// Frame 3's target is a folder: the series stops, names the frame and the
// path, and leaves only whole files behind (no temporary ones).
TEST_F(RenderCommand, FirstFailureStopsEveryJobAndNamesFrameAndPath) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("f3.png"));
  const Process p = RunCli("render --jobs 2 --from 2024-06-21T00:00:00Z --to 2024-06-22T00:00:00Z --step 1h --out '" +
                           path("f%d.png") + "'");
  EXPECT_EQ(1, p.status);
  EXPECT_NE(std::string::npos, p.err.find("frame 3: cannot write '" + path("f3.png") + "'")) << p.err;
  EXPECT_EQ(1, std::count(p.err.begin(), p.err.end(), '\n')) << p.err;
  const QStringList written = QDir(dir_.path()).entryList(QDir::Files);
  EXPECT_LT(written.size(), 24) << "the workers went on after the failure";
  for (const QString& name : written) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(QSize(1000, 500), DecodePng(Contents(dir_.filePath(name))).size());
  }
}

// A scripted system clock for --every: each wait moves the fake clock as
// the script says and wakes as it says.
class ScriptedWait final : public WallClockWait {
 public:
  struct Step {
    std::int64_t expectDeadlineUtcMs;
    std::int64_t clockAfterUtcMs;  // where the clock reads when the wait returns
    Wake wake;
  };
  ScriptedWait(FakeClock& clock, std::vector<Step> steps) : clock_(clock), steps_(std::move(steps)) {}

  Wake until(std::int64_t utcMs) override {
    if (next_ >= steps_.size()) return Wake::Stop;
    const Step& s = steps_[next_++];
    EXPECT_EQ(s.expectDeadlineUtcMs, utcMs) << "wait " << next_;
    clock_.setUtc(FromMsTimeLine(s.clockAfterUtcMs));
    return s.wake;
  }

 private:
  FakeClock& clock_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

std::int64_t Utc(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0) {
  return MsTimeLineOf({year, month, day, hour, minute, second, ms});
}

// Aligned instants counted on the clock of the reading mode.
TEST(RenderEvery, NextInstantIsAMultipleOnTheWallClock) {
  constexpr std::int64_t kMinute = 60'000;
  struct Case {
    const char* name;
    ReadingMode reading;
    std::int32_t zoneOffset;  // of the fake system zone, minutes east
    bool summerTime;          // an hour more from 2024-03-31 01:00 UTC
    std::int64_t everyMs;
    std::int64_t nowUtc;
    std::int64_t nextUtc;
  };
  const Case cases[] = {
      {"GMT, 10 minutes", {TimeMode::Gmt, 0}, 60, true, 10 * kMinute, Utc(2024, 5, 1, 12, 3, 27, 500), Utc(2024, 5, 1, 12, 10)},
      {"on a multiple, the next one", {TimeMode::Gmt, 0}, 0, false, 10 * kMinute, Utc(2024, 5, 1, 12, 10), Utc(2024, 5, 1, 12, 20)},
      {"zone +5:45, hourly at :00 there", {TimeMode::User, 345}, 0, false, 60 * kMinute, Utc(2024, 5, 1, 12, 3), Utc(2024, 5, 1, 12, 15)},
      {"local +5:30, 10 minutes", {TimeMode::Local, 0}, 330, false, 10 * kMinute, Utc(2024, 5, 1, 6, 33, 27, 500), Utc(2024, 5, 1, 6, 40)},
      {"local, daily, across the change to summer time", {TimeMode::Local, 0}, 60, true, 1440 * kMinute,
       Utc(2024, 3, 30, 23, 30), Utc(2024, 3, 31, 22, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock(c.zoneOffset);
    if (c.summerTime) clock.addTransition(Utc(2024, 3, 31, 1, 0), c.zoneOffset + 60);
    EXPECT_EQ(c.nextUtc, NextAlignedUtc(c.nowUtc, c.everyMs, c.reading, clock));
  }
}

// At once, then on the clock's multiples; a jump of the clock either way
// renders at once and aligns from there; a stop ends with status 0.
TEST(RenderEvery, AlignsAndRealignsAfterJumpsOfTheClock) {
  FakeClock clock;
  clock.setUtc(FromMsTimeLine(Utc(2024, 5, 1, 12, 3, 27, 500)));
  using Wake = WallClockWait::Wake;
  ScriptedWait wait(clock, {
                               {Utc(2024, 5, 1, 12, 10), Utc(2024, 5, 1, 12, 10), Wake::Reached},
                               {Utc(2024, 5, 1, 12, 20), Utc(2024, 5, 1, 14, 7), Wake::ClockChanged},  // forward
                               {Utc(2024, 5, 1, 14, 10), Utc(2024, 5, 1, 11, 55, 30), Wake::ClockChanged},  // back
                               {Utc(2024, 5, 1, 12, 0), Utc(2024, 5, 1, 12, 0), Wake::Stop},
                           });
  std::vector<std::int64_t> rendered;
  const int status = RunEvery(10 * 60'000, ReadingMode{TimeMode::Gmt, 0}, clock, wait,
                              [&](std::int64_t utcMs) { rendered.push_back(utcMs); });
  EXPECT_EQ(0, status);
  EXPECT_EQ((std::vector<std::int64_t>{Utc(2024, 5, 1, 12, 3, 27, 500), Utc(2024, 5, 1, 12, 10), Utc(2024, 5, 1, 14, 7),
                                       Utc(2024, 5, 1, 11, 55, 30)}),
            rendered);
}

// The real command: SIGTERM while it waits ends it at once with status 0,
// and the folder holds the one whole picture.
TEST_F(RenderCommand, EveryEndsCleanlyOnASignal) {
  const char* cli = std::getenv("ORBELIA_CLI");
  ASSERT_NE(nullptr, cli);
  const std::string out = path("wallpaper.jpg");
  std::vector<std::string> args = {cli, "render", "--every", "1h", "--size", "400x200", "--out", out};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(0, posix_spawn(&pid, cli, nullptr, nullptr, argv.data(), environ));
  QElapsedTimer waited;
  waited.start();
  while (!QFile::exists(QString::fromStdString(out)) && waited.elapsed() < 20'000) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(QFile::exists(QString::fromStdString(out))) << "no first picture";
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  QElapsedTimer stopping;
  stopping.start();
  ASSERT_EQ(0, kill(pid, SIGTERM));
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  EXPECT_LT(stopping.elapsed(), 1000);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_EQ(QStringList({"wallpaper.jpg"}), QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden));
  EXPECT_EQ(QSize(400, 200), DecodeJpeg(Contents(QString::fromStdString(out))).size());
}

}  // namespace
}  // namespace orbelia
