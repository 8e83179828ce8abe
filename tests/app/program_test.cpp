// The window program started as a script starts it: its own options, the
// screenshots, the products panel's keyword and a missing display.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "support/run_cli.h"

namespace orbelia {
namespace {

using testing_support::Process;
using testing_support::RunProgram;

// Offscreen, like the tests themselves; the clock is the real one. A window
// that never quits fails the case instead of the whole run.
Process RunWindow(const std::string& arguments) {
  return RunProgram("orbelia", arguments, "timeout 60 env QT_QPA_PLATFORM=offscreen");
}

std::size_t Lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

class ProgramTest : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
  std::string path(const char* name) const { return dir_.filePath(name).toStdString(); }
  QByteArray head(const char* name, int bytes) const {
    QFile file(dir_.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
  }
};

TEST_F(ProgramTest, HelpAndVersionPrintAndOpenNoWindow) {
  // Without a display: they must not need one.
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
  const Process help = RunProgram("orbelia", "--help", noDisplay);
  EXPECT_EQ(0, help.status) << help.err;
  EXPECT_EQ(0u, help.out.find("Usage: orbelia"));
  for (const char* option : {"--screenshot", "--screenshot-about", "--quit-after-first-picture", "--version",
                             "--projection", "--centre", "--user", "--night"}) {
    EXPECT_NE(std::string::npos, help.out.find(option)) << option;
  }
  const Process version = RunProgram("orbelia", "--version", noDisplay);
  EXPECT_EQ(0, version.status);
  EXPECT_EQ(0u, version.out.find("orbelia "));
  EXPECT_EQ(1u, Lines(version.out));
}

// The longer options pushed their descriptions out of the column.
TEST_F(ProgramTest, HelpDescriptionsLineUpPastTheLongestOption) {
  const Process help = RunProgram("orbelia", "--help");
  const std::size_t options = help.out.find("Options:\n");
  ASSERT_NE(std::string::npos, options);
  std::size_t column = 0;
  for (std::size_t start = options + 9, end; (end = help.out.find('\n', start)) != std::string::npos && end != start;
       start = end + 1) {
    const std::string line = help.out.substr(start, end - start);
    SCOPED_TRACE(line);
    EXPECT_LE(line.size(), 79u);
    const std::size_t text = line.find_first_not_of(' ', line[2] == '-' ? line.find("  ", 2) : 0);
    ASSERT_NE(std::string::npos, text);
    if (column == 0) column = text;
    EXPECT_EQ(column, text);
  }
}

TEST_F(ProgramTest, BadArgumentsGiveOneLineAndStatusTwo) {
  const std::string cases[] = {"--bogus", "--screenshot", "--screenshot '" + path("x.gif") + "'",
                               "--screenshot-about '" + path("x.bmp") + "'",
                               "--screenshot-sky '" + path("x.png") + "' '10;20'",
                               "--screenshot-eclipses '" + path("x.tif") + "'",
                               "--projection cube --screenshot '" + path("x.png") + "'",
                               "--centre user --screenshot '" + path("x.png") + "'",
                               "--night dusk --screenshot '" + path("x.png") + "'",
                               // Twice, or a stray word: refused before any window opens.
                               "--screenshot '" + path("x.png") + "' --screenshot '" + path("y.png") + "'",
                               "--cities --cities --screenshot '" + path("x.png") + "'",
                               "--screenshot '" + path("x.png") + "' berlin",
                               "--screenshot=" + path("x.png") + " --centre=Xyzzy"};
  for (const std::string& args : cases) {
    SCOPED_TRACE(args);
    const Process p = RunWindow(args);
    EXPECT_EQ(2, p.status);
    EXPECT_EQ(1u, Lines(p.err)) << p.err;
    EXPECT_EQ(0u, p.err.find("orbelia: ")) << p.err;
  }
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

// An empty FILE opened the window, which then never quit.
TEST_F(ProgramTest, EmptyPictureNameIsRefusedInsteadOfAWindowThatNeverQuits) {
  for (const char* args : {"--screenshot ''", "--screenshot-about ''", "--screenshot-map-menu ''",
                           "--screenshot-sky '' 10,20", "--screenshot-eclipses ''"}) {
    SCOPED_TRACE(args);
    const Process p = RunWindow(args);
    EXPECT_EQ(2, p.status);
    EXPECT_EQ(1u, Lines(p.err)) << p.err;
    EXPECT_EQ(0u, p.err.find("orbelia: ")) << p.err;
  }
}

// Qt aborted with a page of advice ("Reinstalling the application may fix
// this problem") when there was no display to open.
TEST_F(ProgramTest, NoDisplayIsOneLineAndStatusOne) {
  struct Case {
    const char* name;
    const char* env;
  };
  const Case cases[] = {
      {"no display named", "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"},
      {"a display that does not answer", "env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:97"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Process p = RunProgram("orbelia", "", c.env);
    EXPECT_EQ(1, p.status);
    EXPECT_EQ(1u, Lines(p.err)) << p.err;
    EXPECT_EQ(std::string::npos, p.err.find("Reinstalling")) << p.err;
    EXPECT_NE(std::string::npos, p.err.find("display")) << p.err;
  }
}

// --screenshot FILE.jpg wrote PNG data into the .jpg file.
TEST_F(ProgramTest, ScreenshotJpgIsAJpeg) {
  struct Case {
    const char* file;
    QByteArray signature;
  };
  const Case cases[] = {
      {"window.jpg", QByteArray("\xFF\xD8\xFF", 3)},
      {"window.JPEG", QByteArray("\xFF\xD8\xFF", 3)},
      {"window.png", QByteArray("\x89PNG\r\n\x1A\n", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Process p = RunWindow("--screenshot '" + path(c.file) + "'");
    ASSERT_EQ(0, p.status) << p.err;
    EXPECT_EQ(c.signature, head(c.file, static_cast<int>(c.signature.size())));
    EXPECT_EQ(QSize(1000, 620), QImage(dir_.filePath(c.file)).size());
  }
}

// The script options were taken out before the window looked at its first
// argument, so "--screenshot x.png nopanel" hid the panel; the word is now
// a stray one there, refused.
TEST_F(ProgramTest, NopanelAfterTheScriptOptionsIsNotTheFirstArgument) {
  ASSERT_EQ(0, RunWindow("--screenshot '" + path("plain.png") + "'").status);
  const Process after = RunWindow("--screenshot '" + path("after.png") + "' nopanel");
  EXPECT_EQ(2, after.status);
  EXPECT_EQ("orbelia: unexpected argument 'nopanel' (try --help)\n", after.err);
  EXPECT_FALSE(QFile::exists(dir_.filePath("after.png")));
  ASSERT_EQ(0, RunWindow("nopanel --screenshot '" + path("first.png") + "'").status);
  // The panel's place over the map: the panel's pixels do not move with time.
  const QRect panel(300, 270, 400, 200);
  const QImage plain = QImage(dir_.filePath("plain.png")).copy(panel);
  EXPECT_NE(plain, QImage(dir_.filePath("first.png")).copy(panel));
}

// The way a desktop entry starts the window with a view of its own.
TEST_F(ProgramTest, TheViewOptionsOpenTheWindow) {
  const Process p = RunWindow("nopanel --projection azimuthal --centre user --user 52.52,13.40 --night lights "
                              "--screenshot '" + path("view.png") + "'");
  ASSERT_EQ(0, p.status) << p.err;
  EXPECT_EQ(QSize(1000, 620), QImage(dir_.filePath("view.png")).size());
}

// The pictures of the card (the window with the card beside it) and of the
// status line under the pointer (the window alone, the line over the map's
// bottom edge), with places by name.
TEST_F(ProgramTest, CardAndPointerPictures) {
  Process p = RunWindow("nopanel --cities --user Berlin --screenshot-card '" + path("card.png") + "' Tokyo");
  ASSERT_EQ(0, p.status) << p.err;
  const QImage card(dir_.filePath("card.png"));
  EXPECT_GT(card.width(), 1000);
  EXPECT_GE(card.height(), 620);
  p = RunWindow("nopanel --screenshot '" + path("plain.png") + "'");
  ASSERT_EQ(0, p.status) << p.err;
  p = RunWindow("nopanel --screenshot-pointer '" + path("pointer.png") + "' 537,104");
  ASSERT_EQ(0, p.status) << p.err;
  const QImage pointer(dir_.filePath("pointer.png"));
  ASSERT_EQ(QSize(1000, 620), pointer.size());
  // The line's dark band over the map's last rows, where the plain window shows the map.
  const QRgb band = pointer.pixel(990, 610);
  EXPECT_LT(qGray(band), 80);
  EXPECT_NE(band, QImage(dir_.filePath("plain.png")).pixel(990, 610));
}

// With damaged copies of the engine's data files, --eclipse hung on a modal
// box from the window's first show, and the picture then had no
// terminator, markers, grid or panel. It draws the map as without
// --eclipse (the note over its top edge aside) and quits.
TEST_F(ProgramTest, DamagedEngineFilesNeitherHangNorLoseTheMap) {
  struct Case {
    const char* name;
    std::function<QByteArray(const QByteArray&)> damage;
  };
  const Case cases[] = {
      {"cut short", [](const QByteArray& file) { return file.left(5000); }},
      {"random bytes",
       [](const QByteArray& file) {
         QByteArray noise(file.size(), '\0');
         std::uint32_t state = 12345;
         for (char& c : noise) c = static_cast<char>((state = state * 1664525u + 1013904223u) >> 24);
         return noise;
       }},
      {"empty", [](const QByteArray&) { return QByteArray(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/libswe/ephe")) {
      if (entry.path().extension() != ".se1") continue;
      QFile in(QString::fromStdString(entry.path().string()));
      ASSERT_TRUE(in.open(QIODevice::ReadOnly));
      QFile out(folder.filePath(QString::fromStdString(entry.path().filename().string())));
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(c.damage(in.readAll()));
    }
    const std::string env = "timeout 60 env QT_QPA_PLATFORM=offscreen ORBELIA_EPHE_PATH='" + folder.path().toStdString() + "'";
    Process p = RunProgram("orbelia", "nopanel --screenshot '" + path("plain.png") + "'", env);
    ASSERT_EQ(0, p.status) << p.err;
    p = RunProgram("orbelia", "nopanel --eclipse --screenshot '" + path("eclipse.png") + "'", env);
    ASSERT_EQ(0, p.status) << p.err;
    const QImage plain(dir_.filePath("plain.png"));
    const QImage eclipse(dir_.filePath("eclipse.png"));
    ASSERT_EQ(QSize(1000, 620), eclipse.size());
    // The map below its top rows, where the note stands; the seconds between
    // the two runs move the terminator by a pixel at most.
    int differences = 0;
    for (int y = 120 + 60; y < 620; ++y) {
      for (int x = 0; x < 1000; ++x) differences += plain.pixel(x, y) != eclipse.pixel(x, y) ? 1 : 0;
    }
    EXPECT_LT(differences, 1000);
  }
}

}  // namespace
}  // namespace orbelia
