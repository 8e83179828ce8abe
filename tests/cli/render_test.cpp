#include "cli/render.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <sstream>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cli/wall_clock_wait.h"
#include "files/atomic_file.h"
#include "observe/observation.h"
#include "platform/fake_clock.h"
#include "render/image_codecs.h"
#include "render/map.h"
#include "support/file_size_limit.h"
#include "support/run_cli.h"
#include "text/stored_texts.h"

namespace orbelia {
namespace {

using testing_support::Process;
using testing_support::RunCli;
using testing_support::SmallFileSizeLimit;
using testing_support::SpawnCli;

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

// --size and --jobs quoted their input as it was, so a newline in it broke
// the message into several lines.
TEST(RenderArguments, SizeAndJobsRefusalsStayOneLine) {
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"size", [] { (void)ParseMapSize("1000\nx500"); }},
      {"jobs", [] { (void)ParseJobs("2\n3"); }},
  };
  for (const auto& [name, parse] : cases) {
    SCOPED_TRACE(name);
    try {
      parse();
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      EXPECT_EQ(std::string::npos, std::string(e.what()).find('\n')) << e.what();
    }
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

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Antipodes were refused; they are drawn by every route about as short.
// The same place twice has no path to draw.
TEST(RenderArguments, PathTakesAntipodesAndRefusesTheSamePlace) {
  EXPECT_EQ(ParseMapPath("40,-3.5:-40,176.5", PointFormat()), (MapPath{40, -3.5, -40, 176.5}));
  EXPECT_EQ(ParseMapPath("90,0 : -90,0", PointFormat()), (MapPath{90, 0, -90, 0}));
  EXPECT_THROW(ParseMapPath("Tokyo:Tokyo", PointFormat()), InputError);
  EXPECT_THROW(ParseMapPath("0,180:0,-180", PointFormat()), InputError);
}

// Each colon of a long text was tried with both sides read in full: 90 KB
// of "a:" took seconds (bench_path shows the time). The refusal stays one
// line that quotes the start of the text.
TEST(RenderArguments, PathOfManyColonsIsRefusedInOneLine) {
  std::string text;
  while (text.size() < 90'000) text += "a:";
  text += "a";
  try {
    ParseMapPath(text, PointFormat());
    ADD_FAILURE() << "accepted";
  } catch (const InputError& e) {
    const std::string message = e.what();
    EXPECT_EQ(0u, message.find("no colon splits 'a:a:a:")) << message;
    EXPECT_LT(message.size(), 200u);
  }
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

  std::string message;
  {
    const SmallFileSizeLimit limit;
    try {
      WriteFileAtomically(path, QByteArray(100000, 'x'));
    } catch (const FileError& e) {
      message = e.what();
    }
  }

  EXPECT_NE(std::string::npos, message.find(path.toStdString())) << message;
  EXPECT_NE(std::string::npos, message.find(std::strerror(EFBIG))) << message;
  EXPECT_EQ(std::string::npos, message.find("Unknown error")) << message;
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QByteArray("old picture"), file.readAll());
  EXPECT_EQ(QStringList({"map.jpg"}), QDir(dir.path()).entryList(QDir::Files));
}

// Saving through a link writes the file it points at and keeps the link,
// as editors do; a FIFO or a device (or a link to one) is refused and left
// as it is, never replaced by a regular file.
TEST(AtomicFile, LinksFifosAndDevicesAreNotReplacedByAFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QDir folder(dir.path());
  const auto linkTarget = [&](const QString& name) { return QFileInfo(dir.filePath(name)).symLinkTarget(); };
  ASSERT_TRUE(folder.mkdir("real"));
  WriteFileAtomically(dir.filePath("real/map.png"), QByteArray("old"));
  ASSERT_EQ(0, symlink("real/map.png", dir.filePath("link.png").toLocal8Bit().constData()));
  ASSERT_EQ(0, symlink("link.png", dir.filePath("chain.png").toLocal8Bit().constData()));
  ASSERT_EQ(0, symlink("real/new.png", dir.filePath("dangling.png").toLocal8Bit().constData()));
  ASSERT_EQ(0, mkfifo(dir.filePath("fifo.png").toLocal8Bit().constData(), 0600));
  ASSERT_EQ(0, symlink("fifo.png", dir.filePath("to-fifo.png").toLocal8Bit().constData()));

  WriteFileAtomically(dir.filePath("chain.png"), QByteArray("new"));
  EXPECT_EQ(QByteArray("new"), Contents(dir.filePath("real/map.png")));
  EXPECT_TRUE(QFileInfo(dir.filePath("chain.png")).isSymLink());
  EXPECT_TRUE(QFileInfo(dir.filePath("link.png")).isSymLink());
  WriteFileAtomically(dir.filePath("dangling.png"), QByteArray("created"));
  EXPECT_EQ(QByteArray("created"), Contents(dir.filePath("real/new.png")));
  EXPECT_EQ(dir.filePath("real/new.png"), linkTarget("dangling.png"));

  for (const char* name : {"fifo.png", "to-fifo.png"}) {
    SCOPED_TRACE(name);
    try {
      WriteFileAtomically(dir.filePath(name), QByteArray("x"));
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_NE(std::string::npos, std::string(e.what()).find("not a regular file")) << e.what();
    }
  }
  struct stat st {};
  ASSERT_EQ(0, lstat(dir.filePath("fifo.png").toLocal8Bit().constData(), &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(QFileInfo(dir.filePath("to-fifo.png")).isSymLink());
  EXPECT_EQ(QStringList({"chain.png", "dangling.png", "fifo.png", "link.png", "real", "to-fifo.png"}),
            folder.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot));
  EXPECT_EQ(QStringList({"map.png", "new.png"}), QDir(dir.filePath("real")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// A save that was killed left its temporary (".map.png.XXXXXXXX") beside
// the target for good. The next save to the target removes those of its
// own that no live save holds: not locked, and untouched for a minute.
// Everything else stays: a live save's (locked, or fresh), other targets',
// names of another shape, links, folders, other folders.
TEST(AtomicFile, LeftoversOfKilledSavesAreRemovedByTheNextSave) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QDir folder(dir.path());
  ASSERT_TRUE(folder.mkdir("sub"));
  ASSERT_TRUE(folder.mkdir(".map.png.Folder12"));
  const std::string longName(150, 'x');
  const auto file = [&](const std::string& name, bool old) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path) << "half a picture";
    if (old) {
      const timespec twoMinutesAgo[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
      EXPECT_EQ(0, utimensat(AT_FDCWD, path.c_str(), twoMinutesAgo, 0)) << name;
    }
    return path;
  };
  for (const char* name : {".map.png.Ab3dEf9h", ".map.png.00000000"}) file(name, true);
  const std::string live = file(".map.png.Zz9Yy8Xx", true);
  const int liveSave = open(live.c_str(), O_RDONLY);
  ASSERT_EQ(0, flock(liveSave, LOCK_EX));
  const QStringList kept = {
      ".map.png.Qw3Er5Ty",   // fresh: a save that has not locked it yet
      ".map.png.abc",        // not eight characters
      ".map.png.abcdefghi",  // nor nine
      ".map.png.abcdef-!",
      "map.png.abcdefgh",    // not hidden
      ".other.png.abcdefgh",
      ".map.jpg.abcdefgh",
      QString::fromStdString("." + longName + "2.png.abcdefgh"),  // another long name, the same start
  };
  for (const QString& name : kept) file(name.toStdString(), name != ".map.png.Qw3Er5Ty");
  file("sub/.map.png.abcdefgh", true);
  file("." + longName + ".png.Ab3dEf9h", true);
  ASSERT_EQ(0, symlink("map.png", dir.filePath(".map.png.Symlink1").toLocal8Bit().constData()));

  WriteFileAtomically(dir.filePath("map.png"), QByteArray("picture"));
  WriteFileAtomically(dir.filePath(QString::fromStdString(longName + ".png")), QByteArray("picture"));

  QStringList expected = kept;
  expected << ".map.png.Folder12" << ".map.png.Symlink1" << ".map.png.Zz9Yy8Xx" << "map.png"
           << QString::fromStdString(longName + ".png") << "sub";
  expected.sort();
  EXPECT_EQ(expected, folder.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                       QDir::Name));
  EXPECT_EQ(QStringList({".map.png.abcdefgh"}), QDir(dir.filePath("sub")).entryList(QDir::Files | QDir::Hidden));
  EXPECT_EQ(QByteArray("picture"), Contents(dir.filePath("map.png")));
  close(liveSave);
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

// --eclipse draws what the window's "Eclipse Shadow" draws: the shadow
// during the eclipse of 2024-04-08, in the flat map and on a globe; at an
// ordinary instant not one pixel differs from the map without it.
TEST_F(RenderCommand, EclipseShadowAsTheWindowDrawsIt) {
  struct Case {
    const char* name;
    const char* args;
    DateTimeFields at;
    ProjectionKind kind;
    bool draws;
  };
  const Case cases[] = {
      {"flat, at the greatest eclipse", "--at 2024-04-08T18:18:00Z", {2024, 4, 8, 18, 18, 0, 0},
       ProjectionKind::Flat, true},
      {"globe, at the greatest eclipse", "--at 2024-04-08T18:18:00Z --projection globe --centre 30,-95",
       {2024, 4, 8, 18, 18, 0, 0}, ProjectionKind::Globe, true},
      {"flat, no eclipse", "--at 2024-12-21T18:00:00Z", {2024, 12, 21, 18, 0, 0, 0}, ProjectionKind::Flat, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Process p =
        RunCli(std::string("render ") + c.args + " --eclipse --out '" + path("eclipse.png") + "'", "LC_ALL=C");
    ASSERT_EQ(0, p.status) << p.err;
    QFile file(QString::fromStdString(path("eclipse.png")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QImage written = DecodePng(file.readAll()).convertToFormat(QImage::Format_RGB32);

    ObservationState state;
    state.curTime = EncodeDateTime(c.at, PointFormat());
    state.mode = TimeMode::Gmt;
    Observation obs;
    Observe(state, PointFormat(), obs);
    const auto draw = [&](bool eclipse) {
      MapBitmaps maps = BuildMapBitmaps(QString::fromStdString(ProductName()), QString::fromStdString(HomeCaption()));
      MapScene scene;
      scene.view.projection = c.kind;
      if (c.kind == ProjectionKind::Globe) {
        scene.view.centreLatDeg = 30;
        scene.view.centreLonDeg = -95;
      }
      scene.eclipse = eclipse;
      DrawObservation(maps, scene, obs, PointFormat());
      return maps.RendBmp;
    };
    EXPECT_TRUE(written == draw(true));
    EXPECT_EQ(!c.draws, written == draw(false));
  }
}

// The precise engine's errors escaped render --eclipse: beyond the Swiss
// Ephemeris's years the command died (status 134). Now the picture is the
// map without the shadow, one line says why, once however many frames,
// and the status is 0. Eclipses end with 2999 here as in the lists, though
// the positions reach into 3003; within the years no such line.
TEST_F(RenderCommand, EngineErrorsEscapeRenderEclipseBeyondTheYears) {
  struct Case {
    const char* name;
    const char* args;
    DateTimeFields at;
    bool beyond;
  };
  const Case cases[] = {
      {"year 1", "--at 0001-06-01T00:00:00Z", {1, 6, 1, 0, 0, 0, 0}, false},
      {"year 2999", "--at 2999-06-01T00:00:00Z", {2999, 6, 1, 0, 0, 0, 0}, false},
      {"year 3001, placed but past the eclipses' years", "--at 3001-06-01T00:00:00Z", {3001, 6, 1, 0, 0, 0, 0}, true},
      {"year 3003", "--at 3003-06-01T00:00:00Z", {3003, 6, 1, 0, 0, 0, 0}, true},
      {"year 5000", "--at 5000-06-01T00:00:00Z", {5000, 6, 1, 0, 0, 0, 0}, true},
      {"year 9999", "--at 9999-06-01T00:00:00Z", {9999, 6, 1, 0, 0, 0, 0}, true},
      {"a series in 3003", "--from 3003-06-01T00:00:00Z --to 3003-06-01T02:00:00Z --step 1h --jobs 2",
       {3003, 6, 1, 0, 0, 0, 0}, true},
  };
  constexpr const char* kLeftOut = "the eclipse shadow is left out: eclipses are found in the years 1 to 2999";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool series = std::string(c.args).find("--from") != std::string::npos;
    const std::string out = path(series ? "frame%d.png" : "eclipse.png");
    const Process p = RunCli(std::string("render ") + c.args + " --eclipse --out '" + out + "'", "LC_ALL=C");
    ASSERT_EQ(0, p.status) << p.err;
    std::size_t lines = 0;
    for (std::size_t at = p.err.find(kLeftOut); at != std::string::npos; at = p.err.find(kLeftOut, at + 1)) ++lines;
    EXPECT_EQ(c.beyond ? 1u : 0u, lines) << p.err;
    QFile file(QString::fromStdString(series ? FramePath(out, 0) : out));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QImage written = DecodePng(file.readAll()).convertToFormat(QImage::Format_RGB32);
    if (!c.beyond) continue;
    // The map as without --eclipse.
    ObservationState state;
    state.curTime = EncodeDateTime(c.at, PointFormat());
    state.mode = TimeMode::Gmt;
    Observation obs;
    Observe(state, PointFormat(), obs);
    MapBitmaps maps = BuildMapBitmaps(QString::fromStdString(ProductName()), QString::fromStdString(HomeCaption()));
    MapScene scene;
    DrawObservation(maps, scene, obs, PointFormat());
    EXPECT_TRUE(written == maps.RendBmp);
  }
}

// With the engine's files damaged (cut short, overwritten, emptied),
// render --eclipse aborted. Now the picture is written without the shadow,
// one line names the file, and the status is 1.
TEST_F(RenderCommand, EngineErrorsEscapeRenderEclipseDamagedFiles) {
  const QDir installed("/usr/share/libswe/ephe");
  if (!installed.exists("sepl_18.se1")) GTEST_SKIP() << "no ephemeris files installed";
  struct Case {
    const char* name;
    std::function<QByteArray(const QByteArray&)> damage;
  };
  const Case cases[] = {
      {"truncated", [](const QByteArray& b) { return b.left(b.size() / 3); }},
      {"random", [](const QByteArray& b) {
         QByteArray r(b.size(), '\0');
         std::uint32_t x = 12345;
         for (char& ch : r) ch = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
         return r;
       }},
      {"empty", [](const QByteArray&) { return QByteArray(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir ephe;
    ASSERT_TRUE(ephe.isValid());
    for (const QString& name : installed.entryList(QDir::Files)) {
      QFile from(installed.filePath(name));
      ASSERT_TRUE(from.open(QIODevice::ReadOnly));
      QByteArray bytes = from.readAll();
      if (name.endsWith(".se1")) bytes = c.damage(bytes);
      QFile to(QDir(ephe.path()).filePath(name));
      ASSERT_TRUE(to.open(QIODevice::WriteOnly));
      to.write(bytes);
    }
    const std::string out = path("damaged.png");
    QFile::remove(QString::fromStdString(out));
    const Process p = RunCli("render --at 2024-04-08T18:18:00Z --eclipse --out '" + out + "'",
                             "LC_ALL=C ORBELIA_EPHE_PATH='" + ephe.path().toStdString() + "'");
    EXPECT_EQ(1, p.status) << p.err;
    EXPECT_NE(std::string::npos, p.err.find(".se1")) << p.err;
    EXPECT_EQ(1, std::count(p.err.begin(), p.err.end(), '\n')) << p.err;
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(out)));
  }
}

TEST_F(RenderCommand, CitiesAndPathAsTheWindowDrawsThem) {
  const Process p = RunCli("render --at 2024-03-20T12:00:00Z --cities --path 'Tokyo:San Francisco' --out '" +
                               path("path.png") + "'",
                           "LC_ALL=C");
  ASSERT_EQ(0, p.status) << p.err;
  QFile file(QString::fromStdString(path("path.png")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QImage written = DecodePng(file.readAll()).convertToFormat(QImage::Format_RGB32);

  ObservationState state;
  state.curTime = EncodeDateTime({2024, 3, 20, 12, 0, 0, 0}, PointFormat());
  state.mode = TimeMode::Gmt;
  Observation obs;
  Observe(state, PointFormat(), obs);
  MapBitmaps maps = BuildMapBitmaps(QString::fromStdString(ProductName()), QString::fromStdString(HomeCaption()));
  MapScene scene;
  scene.cities = true;
  scene.path = ParseMapPath("Tokyo:San Francisco", PointFormat());
  DrawObservation(maps, scene, obs, PointFormat());
  EXPECT_TRUE(written == maps.RendBmp);
}

// For a wallpaper under a desktop's panel: --no-text-row leaves out the
// row of texts along the top and --no-credits the credit lines, the rest of
// the picture as it was; without the credit lines the meridians at the
// left start as high as the others.
TEST_F(RenderCommand, WallpaperLeavesOutTheTextRowAndTheCredits) {
  const auto render = [&](const std::string& options, const char* file) {
    const Process p = RunCli("render --at 2024-06-21T12:00:00Z " + options + " --out '" + path(file) + "'", "LC_ALL=C");
    EXPECT_EQ(0, p.status) << p.err;
    QFile f(QString::fromStdString(path(file)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return DecodePng(f.readAll()).convertToFormat(QImage::Format_RGB32);
  };
  const QImage all = render("", "all.png");
  const QImage noRow = render("--no-text-row", "no-row.png");
  const QImage noCredits = render("--no-credits", "no-credits.png");
  const QImage neither = render("--no-text-row --no-credits", "neither.png");
  ASSERT_EQ(QSize(1000, 500), all.size());
  // The texts' colours (the stems' pixels): the row's, and the credit
  // lines'.
  const QRgb row = qRgb(80, 80, 128);
  const QRgb credit = qRgb(64, 64, 112);
  const auto count = [](const QImage& image, QRgb color, const QRect& box) {
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) n += image.pixel(x, y) == (color | 0xff000000u);
    }
    return n;
  };
  const QRect band(0, 0, 1000, 17);
  const QRect rowRight(200, 0, 800, 17);  // right of the credit lines
  const QRect credits(0, 0, 160, 30);
  EXPECT_GT(count(all, row, rowRight), 10);
  EXPECT_GT(count(all, credit, credits), 10);
  EXPECT_EQ(0, count(noRow, row, rowRight));
  EXPECT_GT(count(noRow, credit, credits), 10);
  EXPECT_GT(count(noCredits, row, rowRight), 10);
  EXPECT_EQ(0, count(noCredits, credit, credits));
  EXPECT_EQ(0, count(neither, row, band) + count(neither, credit, band));
  // Below the top's band, only the credit lines and the meridians beside
  // them change.
  EXPECT_TRUE(noRow.copy(0, 17, 1000, 483) == all.copy(0, 17, 1000, 483));
  EXPECT_TRUE(noCredits.copy(0, 30, 1000, 470) == all.copy(0, 30, 1000, 470));
  EXPECT_TRUE(neither.copy(0, 30, 1000, 470) == all.copy(0, 30, 1000, 470));
  // The meridian at 165 W: from row 30 under the credit lines, else from 17.
  const QRgb grid = qRgb(100, 100, 100) | 0xff000000u;
  EXPECT_NE(grid, all.pixel(42, 20));
  EXPECT_EQ(grid, noCredits.pixel(42, 20));
  // The band keeps clear of lines as before: nothing at 165 W above row 17.
  EXPECT_EQ(noCredits.pixel(42, 10), neither.pixel(42, 10));
  EXPECT_NE(grid, neither.pixel(42, 10));
}

TEST_F(RenderCommand, ABadChoiceNamesWhatIsAccepted) {
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"--night dusk", "orbelia-cli: --night must be none, shade or lights, not 'dusk' (try --help)\n"},
      {"--projection cube",
       "orbelia-cli: --projection must be flat, globe, azimuthal or mollweide, not 'cube' (try --help)\n"},
      {"--centre north", "orbelia-cli: --centre must be LAT,LON, a place, user, sun or moon, not 'north'\n"},
      {"--centre 91,0", "orbelia-cli: --centre: '91' is not a latitude from -90 to 90 degrees\n"},
      {"--projection globe --centre user", "orbelia-cli: --centre user needs --user LAT,LON\n"},
      {"--path Tokyo",
       "orbelia-cli: --path: takes FROM:TO, two places or LAT,LON positions such as Tokyo:'San Francisco', not "
       "'Tokyo'\n"},
      {"--path Tokyo:",
       "orbelia-cli: --path: takes FROM:TO, two places or LAT,LON positions such as Tokyo:'San Francisco', not "
       "'Tokyo:'\n"},
      {"--path Tokyo:Qxzzyq",
       "orbelia-cli: --path: 'Qxzzyq' is neither LAT,LON nor a known place (try orbelia-cli places)\n"},
      {"--path Tokyo:Qx:zzyq", "orbelia-cli: --path: no colon splits 'Tokyo:Qx:zzyq' into two known places or "
                               "positions\n"},
      {"--path London:London", "orbelia-cli: --path: the two ends are the same place, so there is no path to draw\n"},
      {"--path 51.50853,-0.12574:London",
       "orbelia-cli: --path: the two ends are the same place, so there is no path to draw\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Process p = RunCli(std::string("render ") + c.args + " --out '" + path("x.png") + "'");
    EXPECT_EQ(2, p.status);
    EXPECT_EQ(c.message, p.err);
  }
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

TEST_F(RenderCommand, AFifoTargetIsRefusedNotReplaced) {
  ASSERT_EQ(0, mkfifo(path("f.png").c_str(), 0600));
  const Process p = RunCli("render --at 2012-11-03T00:00:00Z --size 200x100 --out '" + path("f.png") + "'");
  EXPECT_EQ(1, p.status);
  EXPECT_EQ(1, std::count(p.err.begin(), p.err.end(), '\n')) << p.err;
  EXPECT_NE(std::string::npos, p.err.find(path("f.png"))) << p.err;
  struct stat st {};
  ASSERT_EQ(0, lstat(path("f.png").c_str(), &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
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
      "render --fit zoom" + out,
      "render --fit CROP" + out,
      "render --projection GLOBE" + out,
      "render --projection ''" + out,
      "render --centre 'sun moon'" + out,
      "render --centre -90.5,0" + out,
      "render --centre 0,181" + out,
      "render --centre 1,2,3" + out,
      "render --centre user --from 2024-01-01Z --to 2024-01-02Z --step 1h --out '" + path("%d.png") + "'",
  };
  for (const std::string& args : cases) {
    SCOPED_TRACE(args);
    const Process p = RunCli(args);
    EXPECT_EQ(2, p.status);
    EXPECT_EQ(1, std::count(p.err.begin(), p.err.end(), '\n')) << p.err;
  }
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

// Every input that a message quotes goes through the one echo: a newline,
// a terminal's escape or 100,000 characters still give one short line.
TEST_F(RenderCommand, HostileInputsGiveOneShortEscapedLine) {
  const std::string out = " --out '" + path("x.png") + "'";
  // The last one: a right-to-left override and an isolate.
  const std::string hostile[] = {"1\n2", std::string(100000, '7'), "\x1b]0;title\x07\x1b[2J", "\xff\xfe\x80",
                                 "gpj\xe2\x80\xae.exe\xe2\x81\xa6"};
  struct Case {
    const char* name;
    std::string before;  // the command and option, up to the value
    std::string after;
    int status;
  };
  const Case cases[] = {
      {"--size", "render --size '", "'" + out, 2},
      {"--jobs", "render --from 2024-01-01Z --to 2024-01-01Z --step 1h --jobs '", "' --out '" + path("%d.png") + "'", 2},
      {"--every", "render --every '", "'" + out, 2},
      {"--step", "render --from 2024-01-01Z --to 2024-01-01Z --step '", "' --out '" + path("%d.png") + "'", 2},
      {"--at", "render --at '", "'" + out, 2},
      {"--from", "render --to 2024-01-01Z --step 1h --from '", "' --out '" + path("%d.png") + "'", 2},
      {"--out", "render --out '", ".gif'", 2},
      {"--out, a series", "render --from 2024-01-01Z --to 2024-01-01Z --step 1h --out '", "%d%d.png'", 2},
      {"--out, no folder", "render --size 200x100 --out '" + path("missing/"), ".png'", 1},
      {"--night", "render --night '", "'" + out, 2},
      {"--projection", "render --projection '", "'" + out, 2},
      {"--centre", "render --centre '", "'" + out, 2},
      {"--centre, a place", "render --centre '1,x", "'" + out, 2},
      {"--user", "render --user '", "'" + out, 2},
      {"--mode", "render --mode '", "'" + out, 2},
      {"--zone", "render --zone '", "'" + out, 2},
      {"an unknown option", "render '--", "'" + out, 2},
      {"an argument", "render '", "'" + out, 2},
      {"a command", "'", "'", 2},
      {"ephemeris --at", "ephemeris --at '", "'", 2},
      {"ephemeris --format", "ephemeris --format '", "'", 2},
  };
  for (const Case& c : cases) {
    for (const std::string& input : hostile) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(&input - hostile));
      const Process p = RunCli(c.before + input + c.after);
      EXPECT_EQ(c.status, p.status) << p.err.substr(0, 300);
      EXPECT_EQ(1, std::count(p.err.begin(), p.err.end(), '\n')) << p.err.substr(0, 300);
      EXPECT_LT(p.err.size(), 400u) << p.err.substr(0, 300);
      EXPECT_EQ(std::string::npos, p.err.find_first_of("\x1b\x07\r")) << p.err.substr(0, 300);
      EXPECT_EQ(std::string::npos, p.err.find("\xe2\x80\xae")) << p.err.substr(0, 300);
      EXPECT_EQ(std::string::npos, p.err.find("\xe2\x81\xa6")) << p.err.substr(0, 300);
    }
  }
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

// An option that would change nothing is refused rather than ignored:
// --jobs without a series, and any option given twice (in any command),
// one of whose values would be dropped.
TEST_F(RenderCommand, OptionsThatWouldDoNothingAreRefused) {
  const std::string out = " --out '" + path("x.png") + "'";
  struct Case {
    std::string args;
    const char* option;  // named in the message
  };
  const Case cases[] = {
      {"render --jobs 2" + out, "--jobs"},
      {"render --at 2024-01-01Z --jobs 2" + out, "--jobs"},
      {"render --size 400x200 --size 500x250" + out, "--size"},
      {"render --night shade --night lights" + out, "--night"},
      {"render --out '" + path("y.png") + "'" + out, "--out"},
      {"render --dm --dm" + out, "--dm"},
      {"render --projection globe --projection flat" + out, "--projection"},
      {"render --centre sun --centre 10,20" + out, "--centre"},
      {"render --projection globe --size 1920x1080 --fit crop" + out, "--fit"},
      {"ephemeris --format json --format text", "--format"},
      {"ephemeris --zone 2 --zone 3", "--zone"},
      {"sky --user 1,2 --user 3,4", "--user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Process p = RunCli(c.args);
    EXPECT_EQ(2, p.status);
    EXPECT_EQ(1, std::count(p.err.begin(), p.err.end(), '\n')) << p.err;
    EXPECT_NE(std::string::npos, p.err.find(c.option)) << p.err;
  }
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
  // What may come more than once still does.
  EXPECT_EQ(0, RunCli("ephemeris --at 2024-01-01Z --at 2024-01-02Z").status);
}

// At the calendar's ends the message still names the option.
TEST_F(RenderCommand, InstantsOutsideTheCalendarNameTheirOption) {
  struct Case {
    std::string args;
    const char* prefix;
  };
  const Case cases[] = {
      {"render --at 0001-01-01T00:00:00+05:00 --out '" + path("x.png") + "'", "orbelia-cli: --at: "},
      {"render --from 0001-01-01T00:00:00+05:00 --to 0001-01-02T00:00:00Z --step 1h --out '" + path("%d.png") + "'",
       "orbelia-cli: --from: "},
      {"render --from 9999-12-31T00:00:00Z --to 9999-12-31T23:00:00-05:00 --step 1h --out '" + path("%d.png") + "'",
       "orbelia-cli: --to: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Process p = RunCli(c.args);
    EXPECT_EQ(2, p.status);
    EXPECT_EQ(0u, p.err.find(c.prefix)) << p.err;
    EXPECT_EQ(1, std::count(p.err.begin(), p.err.end(), '\n')) << p.err;
  }
}

TEST_F(RenderCommand, SizeSetsThePicturesSize) {
  const Process p = RunCli("render --at 2012-11-03T00:00:00Z --size 640x480 --out '" + path("map.png") + "'");
  ASSERT_EQ(0, p.status) << p.err;
  QFile file(dir_.filePath("map.png"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QSize(640, 480), DecodePng(file.readAll()).size());
}

// With the city lights, whose picture, index and night cache the threads
// share.
TEST_F(RenderCommand, TwoJobsWriteTheSameBytesAsOne) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("one"));
  ASSERT_TRUE(QDir(dir_.path()).mkdir("two"));
  const std::string series =
      "render --size 640x320 --user 45.5,-73.6 --night lights --from 2024-06-21T00:00:00Z --to 2024-06-21T07:00:00Z "
      "--step 1h";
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

// ASan reserves terabytes of address space, so it cannot run under a cap
// on it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Out of memory at any point of a large picture: decoding, resampling the
// map or the lights, composing, the night's cache, encoding. Each cap stops
// it at another place; it used to end in SIGSEGV (a null picture written
// into), an uncaught std::bad_alloc, or "cannot encode an empty image".
TEST_F(RenderCommand, RunningOutOfMemoryIsOneLineAndStatus1NeverASignal) {
  if (kAddressSanitizer) GTEST_SKIP() << "address space caps do not work under ASan";
  struct Case {
    const char* name;
    int capKb;  // ulimit -v
    const char* options;
    const char* out;
    const char* line;
  };
  const char* const big = "orbelia-cli: not enough memory for a 16384x8192 picture\n";
  const Case cases[] = {
      {"the world map's resampling", 200'000, "--size 16384x8192 --at 2024-06-21T12:00:00Z", "a.jpg", big},
      {"the picture after the world map", 650'000, "--size 16384x8192 --at 2024-06-21T12:00:00Z", "a.jpg", big},
      {"the city lights", 900'000, "--size 16384x8192 --night lights --at 2024-06-21T12:00:00Z", "a.jpg", big},
      {"the picture after the lights", 1'400'000, "--size 16384x8192 --night lights --at 2024-06-21T12:00:00Z",
       "a.png", big},
      {"a series in two threads", 1'000'000,
       "--size 12000x6000 --night lights --jobs 2 --from 2024-06-21T00:00:00Z --to 2024-06-21T01:00:00Z --step 1h",
       "f%d.jpg", "orbelia-cli: not enough memory for a 12000x6000 picture\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Process p = RunCli(std::string("render ") + c.options + " --out '" + path(c.out) + "'",
                             "ulimit -v " + std::to_string(c.capKb) + ";");
    EXPECT_EQ(1, p.status) << p.err;
    EXPECT_EQ(c.line, p.err);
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

// Local clocks that change their offset: a multiple in the skipped hour
// gives the instant of the change (never one in the past, which would
// render back to back), and the repeated hour is rendered too.
TEST(RenderEvery, NextInstantAcrossAChangeOfOffsetIsNeverInThePast) {
  constexpr std::int64_t kHour = 3'600'000;
  struct Case {
    const char* name;
    std::int32_t offsetBefore;  // minutes east
    std::int64_t changeUtc;
    std::int32_t offsetAfter;
    std::int64_t everyMs;
    std::int64_t nowUtc;
    std::int64_t nextUtc;
  };
  const std::int64_t berlinSpring = Utc(2024, 3, 31, 1, 0);
  const std::int64_t berlinAutumn = Utc(2024, 10, 27, 1, 0);
  const std::int64_t cairoSpring = Utc(2024, 4, 25, 22, 0);  // midnight becomes 01:00
  const std::int64_t lordHoweSpring = Utc(2024, 10, 5, 15, 30);  // 02:00 becomes 02:30
  const Case cases[] = {
      {"Berlin, hourly, 02:00 skipped", 60, berlinSpring, 120, kHour, Utc(2024, 3, 31, 0, 5), berlinSpring},
      {"Berlin, hourly, from the change", 60, berlinSpring, 120, kHour, berlinSpring, Utc(2024, 3, 31, 2, 0)},
      {"Berlin, 10 minutes, 02:00 to 02:50 skipped", 60, berlinSpring, 120, 10 * 60'000, Utc(2024, 3, 31, 0, 55),
       berlinSpring},
      {"Cairo, daily, midnight skipped", 120, cairoSpring, 180, 24 * kHour, Utc(2024, 4, 25, 10, 0), cairoSpring},
      {"Cairo, daily, the day after", 120, cairoSpring, 180, 24 * kHour, cairoSpring, Utc(2024, 4, 26, 21, 0)},
      {"Lord Howe, hourly, half an hour skipped", 630, lordHoweSpring, 660, kHour, Utc(2024, 10, 5, 15, 10),
       lordHoweSpring},
      {"Berlin, hourly, into the repeated hour", 120, berlinAutumn, 60, kHour, Utc(2024, 10, 27, 0, 5), berlinAutumn},
      {"Berlin, hourly, out of the repeated hour", 120, berlinAutumn, 60, kHour, berlinAutumn, Utc(2024, 10, 27, 2, 0)},
      {"Berlin, 10 minutes, into the repeated hour", 120, berlinAutumn, 60, 10 * 60'000, Utc(2024, 10, 27, 0, 55),
       berlinAutumn},
      {"Berlin, daily, across the repeated hour", 120, berlinAutumn, 60, 24 * kHour, Utc(2024, 10, 26, 23, 30),
       Utc(2024, 10, 27, 23, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock(c.offsetBefore);
    clock.addTransition(c.changeUtc, c.offsetAfter);
    EXPECT_EQ(c.nextUtc, NextAlignedUtc(c.nowUtc, c.everyMs, ReadingMode{TimeMode::Local, 0}, clock));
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

// Wakes `count` times, each time at the deadline asked for, then stops.
class CountingWait final : public WallClockWait {
 public:
  CountingWait(FakeClock& clock, int count) : clock_(clock), left_(count) {}
  Wake until(std::int64_t utcMs) override {
    if (left_-- <= 0) return Wake::Stop;
    clock_.setUtc(FromMsTimeLine(utcMs));
    return Wake::Reached;
  }

 private:
  FakeClock& clock_;
  int left_;
};

// A small picture of GMT rendered each minute into dir/wall.png.
RenderOptions WallpaperOptions(const QTemporaryDir& dir) {
  RenderOptions options;
  options.reading = ReadingMode{TimeMode::Gmt, 0};
  options.size = {200, 100};
  options.everyMs = 60'000;
  options.out = dir.filePath("wall.png").toStdString();
  return options;
}

// A wallpaper outlives a full disk (here the file-size limit): each failed
// write is one line and the next period tries again. A folder that is gone
// ends the run with status 1.
TEST(RenderEvery, AFailedWriteIsReportedAndTriedAgainNextPeriod) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RenderOptions options = WallpaperOptions(dir);
  FakeClock clock;
  clock.setUtc(FromMsTimeLine(Utc(2024, 5, 1, 12, 0, 30)));

  std::ostringstream full;
  CountingWait threeWaits(clock, 3);
  {
    const SmallFileSizeLimit limit;
    EXPECT_EQ(0, RunRender(options, clock, PointFormat(), full, false, &threeWaits));
  }
  const std::string lines = full.str();
  EXPECT_EQ(4, std::count(lines.begin(), lines.end(), '\n')) << lines;
  EXPECT_NE(std::string::npos, lines.find(std::strerror(EFBIG))) << lines;
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

  // Room again: the next period writes.
  std::ostringstream roomy;
  CountingWait oneWait(clock, 1);
  EXPECT_EQ(0, RunRender(options, clock, PointFormat(), roomy, false, &oneWait));
  EXPECT_TRUE(roomy.str().empty()) << roomy.str();
  EXPECT_EQ(QSize(200, 100), DecodePng(Contents(dir.filePath("wall.png"))).size());

  options.out = dir.filePath("gone/wall.png").toStdString();
  std::ostringstream gone;
  CountingWait manyWaits(clock, 100);
  EXPECT_EQ(1, RunRender(options, clock, PointFormat(), gone, false, &manyWaits));
  const std::string goneLines = gone.str();
  EXPECT_EQ(1, std::count(goneLines.begin(), goneLines.end(), '\n')) << goneLines;
}

// A wallpaper beyond the engine's years says why its shadow is missing
// once, not at every picture.
TEST(RenderEvery, EngineErrorsEscapeRenderEclipseSaidOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RenderOptions options = WallpaperOptions(dir);
  options.eclipse = true;
  FakeClock clock;
  clock.setUtc(FromMsTimeLine(Utc(3003, 6, 1, 12, 0, 30)));
  std::ostringstream err;
  CountingWait threeWaits(clock, 3);
  EXPECT_EQ(0, RunRender(options, clock, PointFormat(), err, false, &threeWaits));
  const std::string lines = err.str();
  EXPECT_EQ(1, std::count(lines.begin(), lines.end(), '\n')) << lines;
  EXPECT_NE(std::string::npos, lines.find("the eclipse shadow is left out: eclipses are found")) << lines;
}

bool WaitFor(const std::function<bool()>& condition) {
  QElapsedTimer waited;
  waited.start();
  while (!condition()) {
    if (waited.elapsed() > 60'000) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The exit status, or -1 when a signal ended it.
int ExitStatus(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Whether the process has its own handler for SIGTERM yet (the mask of
// caught signals in /proc).
bool CatchesSigterm(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
  }
  return false;
}

// The real command: SIGTERM while it waits ends it with status 0,
// and the folder holds the one whole picture.
TEST_F(RenderCommand, EveryEndsCleanlyOnASignal) {
  const std::string out = path("wallpaper.jpg");
  const pid_t pid = SpawnCli({"render", "--every", "1h", "--size", "400x200", "--out", out});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(QString::fromStdString(out)); })) << "no first picture";
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(0, kill(pid, SIGTERM));
  EXPECT_EQ(0, ExitStatus(pid));
  EXPECT_EQ(QStringList({"wallpaper.jpg"}), QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden));
  EXPECT_EQ(QSize(400, 200), DecodeJpeg(Contents(QString::fromStdString(out))).size());
}

// SIGTERM in the middle of a 16K picture: the drawing gives up, the old
// file stays as it was, and the status is 0.
TEST_F(RenderCommand, EveryStopsARenderUnderWayAndKeepsTheOldFile) {
  const std::string out = path("wallpaper.jpg");
  {
    QFile old(QString::fromStdString(out));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old picture");
  }
  const pid_t pid = SpawnCli({"render", "--every", "1h", "--size", "16384x8192", "--out", out});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitFor([&] { return CatchesSigterm(pid); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // into the drawing
  ASSERT_EQ(0, kill(pid, SIGTERM));
  EXPECT_EQ(0, ExitStatus(pid));
  EXPECT_EQ(QByteArray("old picture"), Contents(QString::fromStdString(out)));
  EXPECT_EQ(QStringList({"wallpaper.jpg"}), QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden));
}

// Started with SIGINT ignored (nohup, a shell's background job), --every
// keeps it ignored: it goes on rendering after a SIGINT; SIGTERM ends it.
TEST_F(RenderCommand, EveryKeepsAnInheritedIgnoreOfSigint) {
  const std::string out = path("wallpaper.jpg");
  const pid_t pid = SpawnCli({"render", "--every", "1s", "--size", "200x100", "--out", out}, "INT");
  ASSERT_GT(pid, 0);
  const auto running = [&] { return waitpid(pid, nullptr, WNOHANG) == 0; };
  ASSERT_TRUE(WaitFor([&] { return InodeOf(out) != 0; })) << "no first picture";
  ASSERT_EQ(0, kill(pid, SIGINT));
  // Each picture is a new file renamed into place: two more after the
  // signal show that the loop went on.
  for (int i = 0; i < 2; ++i) {
    const ino_t before = InodeOf(out);
    ASSERT_TRUE(WaitFor([&] { return InodeOf(out) != before || !running(); }));
    ASSERT_TRUE(running()) << "SIGINT ended it";
  }
  ASSERT_EQ(0, kill(pid, SIGTERM));
  EXPECT_EQ(0, ExitStatus(pid));
}

// Once --every has taken SIGINT and SIGTERM, it keeps them until the
// process ends: a second signal while it shuts down cannot kill it (143).
TEST(RenderEvery, StopSignalsStayHandledAfterTheWaitEnds) {
  { SystemWallClockWait wait; }
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    struct sigaction action {};
    ASSERT_EQ(0, sigaction(signal, nullptr, &action));
    EXPECT_NE(SIG_DFL, action.sa_handler);
  }
}

}  // namespace
}  // namespace orbelia
