// orbelia-cli eclipses, run as a script runs it: the JSON Lines schema,
// which days an eclipse belongs to, the text table, the missing ephemeris
// and bad arguments. The figures themselves are checked against published
// ones in tests/precise/eclipses_test.cpp.
#include <gtest/gtest.h>

#include <QJsonObject>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/ephemeris_fixtures.h"
#include "support/json_lines.h"
#include "support/run_cli.h"

namespace orbelia {
namespace {

using testing_support::ExpectBadArgument;
using testing_support::JsonLines;
using testing_support::Process;
using testing_support::RunCli;
using testing_support::SpawnCli;

std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The lines of text from the one that starts with `first` on, each cut at
// its first two blanks in a row after the indent: the table's labels.
std::vector<std::string> LabelsFrom(const std::string& text, const std::string& first) {
  std::vector<std::string> labels;
  std::size_t at = text.find(first);
  while (at != std::string::npos && at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) break;
    labels.push_back(line.substr(indent, line.find("  ", indent) - indent));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return labels;
}

std::string Str(const QJsonValue& v) { return v.toString().toStdString(); }

// Dallas saw totality on 2024-04-08 (NASA: C2 18:40:43 UT, 3 min 51 s).
TEST(EclipsesCommand, SolarRecordWithLocalCircumstances) {
  const Process p = RunCli("eclipses --from 2024-04-08 --to 2024-04-08 --user 32.7767,-96.797");
  ASSERT_EQ(0, p.status) << p.err;
  const std::vector<QJsonObject> lines = JsonLines(p.out);
  ASSERT_EQ(1u, lines.size());
  const QJsonObject& e = lines[0];
  EXPECT_EQ("solar", Str(e["kind"]));
  EXPECT_EQ("total", Str(e["type"]));
  EXPECT_EQ("2024-04-08T18:17:", Str(e["greatest"]).substr(0, 17));
  EXPECT_EQ('Z', Str(e["greatest"]).back());
  for (const char* key : {"delta_t_s", "lat_deg", "lon_deg", "magnitude", "gamma", "duration_s", "path_width_km"}) {
    EXPECT_TRUE(e[key].isDouble()) << key;
  }
  EXPECT_EQ(139, e["saros"].toInt());
  const QJsonObject local = e["local"].toObject();
  EXPECT_TRUE(local["visible"].toBool());
  EXPECT_EQ("2024-04-08T18:40:4", Str(local["c2"]).substr(0, 18));
  EXPECT_NEAR(231, local["duration_s"].toDouble(), 5);
  EXPECT_EQ(1.0, local["obscuration"].toDouble());
  EXPECT_GT(local["sun_alt_deg"].toObject()["c1"].toDouble(), 50);
  EXPECT_FALSE(local["begins_before_sunrise"].toBool());
  EXPECT_FALSE(local["ends_after_sunset"].toBool());
}

// A partial lunar eclipse has no total phase: u2 and u3 are null; seen
// from a place where the Moon is down, nothing is.
TEST(EclipsesCommand, LunarRecordWithMissingPhases) {
  const Process p = RunCli("eclipses --from 2024-09-18 --to 2024-09-18 --user -33.87,151.21");
  ASSERT_EQ(0, p.status) << p.err;
  const std::vector<QJsonObject> lines = JsonLines(p.out);
  ASSERT_EQ(1u, lines.size());
  const QJsonObject& e = lines[0];
  EXPECT_EQ("lunar", Str(e["kind"]));
  EXPECT_EQ("partial", Str(e["type"]));
  const QJsonObject contacts = e["contacts"].toObject();
  for (const char* key : {"p1", "u1", "u4", "p4"}) EXPECT_TRUE(contacts[key].isString()) << key;
  for (const char* key : {"u2", "u3"}) EXPECT_TRUE(contacts[key].isNull()) << key;
  EXPECT_TRUE(e["umbral_magnitude"].isDouble() && e["penumbral_magnitude"].isDouble());
  EXPECT_EQ(118, e["saros"].toInt());
  const QJsonObject local = e["local"].toObject();
  EXPECT_FALSE(local["visible"].toBool());  // daytime in Sydney
  for (const char* key : {"p1", "u1", "u2", "u3", "u4", "p4"}) {
    EXPECT_TRUE(local["contacts"].toObject()[key].isNull()) << key;
  }
}

// Both days are included, and an eclipse belongs to the UT day of its
// greatest eclipse: the penumbral eclipse of 2024-03-25 (07:13 UT) and the
// total solar one of 2024-04-08, then nothing until 2024-09-18.
TEST(EclipsesCommand, DaysInUtBothIncluded) {
  struct Case {
    const char* arguments;
    std::vector<std::string> greatestDays;
  } cases[] = {
      {"--from 2024-03-25 --to 2024-04-08", {"2024-03-25", "2024-04-08"}},
      {"--from 2024-03-26 --to 2024-09-17", {"2024-04-08"}},
      {"--from 2024-03-26 --to 2024-09-17 --kind lunar", {}},
      {"--from 2024-03-25 --to 2024-04-08 --kind solar --mode zone --zone -12", {"2024-04-08"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Process p = RunCli(std::string("eclipses ") + c.arguments);
    ASSERT_EQ(0, p.status) << p.err;
    std::vector<std::string> days;
    for (const QJsonObject& e : JsonLines(p.out)) days.push_back(Str(e["greatest"]).substr(0, 10));
    EXPECT_EQ(c.greatestDays, days);
  }
}

// Without dates: the next ten from now, in time order.
TEST(EclipsesCommand, NextTenByDefault) {
  const Process p = RunCli("eclipses --kind solar");
  ASSERT_EQ(0, p.status) << p.err;
  const std::vector<QJsonObject> lines = JsonLines(p.out);
  ASSERT_EQ(10u, lines.size());
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_LT(Str(lines[i - 1]["greatest"]), Str(lines[i]["greatest"]));
    EXPECT_EQ("solar", Str(lines[i]["kind"]));
  }
}

// Luxor on 2027-08-02, times on Egypt's clock (UTC+2).
TEST(EclipsesCommand, TextTableInTheModesZone) {
  const Process p =
      RunCli("eclipses --from 2027-08-02 --to 2027-08-02 --user 25.6872,32.6396 --format text --mode zone --zone 2");
  ASSERT_EQ(0, p.status) << p.err;
  for (const char* text : {"total solar eclipse", "saros 136", "greatest eclipse  2027-08-02 12:0", "+02:00",
                           "second contact (C2)", "totality", "6 min 2", "obscuration"}) {
    EXPECT_NE(std::string::npos, p.out.find(text)) << text << "\n" << p.out;
  }
  EXPECT_EQ(std::string::npos, p.out.find("before sunrise"));
}

// Without the data files: one warning line, then the analytical model's
// answer, still the right eclipse.
TEST(EclipsesCommand, MissingEphemerisWarnsOnceAndAnswers) {
  const Process p =
      RunCli("eclipses --from 2024-04-08 --to 2024-04-08", "ORBELIA_EPHE_PATH=/nonexistent/orbelia-ephe");
  ASSERT_EQ(0, p.status) << p.err;
  EXPECT_EQ(0u, p.err.rfind("orbelia-cli: ", 0)) << p.err;
  EXPECT_EQ(1, std::count(p.err.begin(), p.err.end(), '\n')) << p.err;
  const std::vector<QJsonObject> lines = JsonLines(p.out);
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("total", Str(lines[0]["type"]));
  EXPECT_NEAR(0.3431, lines[0]["gamma"].toDouble(), 0.002);
}

TEST(EclipsesCommand, BadArgumentsGiveOneLineAndStatusTwo) {
  struct Case {
    const char* name;
    const char* arguments;
    const char* mentions;
  };
  const Case cases[] = {
      {"from after to", "eclipses --from 2025-01-02 --to 2025-01-01", "--from"},
      {"to before today, where the days start", "eclipses --to 2020-01-01", "--to"},
      {"unknown kind", "eclipses --kind comet", "--kind"},
      {"place that does not read", "eclipses --user north,0", "--user"},
      {"latitude past the pole", "eclipses --user 91,0", "latitude"},
      {"day that does not exist", "eclipses --from 2024-02-30", "--from"},
      {"beyond the ephemeris", "eclipses --from 2024-01-01 --to 3100-01-01", "--to"},
      {"the day after the years", "eclipses --from 2999-12-31 --to 3000-01-01", "--to"},
      {"the place's zone without a place", "eclipses --mode place", "--mode place"},
      {"bad format", "eclipses --format xml", "--format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Process p = RunCli(c.arguments);
    ExpectBadArgument(p, c.mentions);
  }
}

// Madrid on 2026-08-12 lies just outside the path of totality (NASA's map
// of the path): magnitude 0.9992, no second or third contact, yet its text
// read "obscuration 100.0 %" like a total eclipse.
TEST(EclipsesCommand, APartialEclipseNeverReadsAsTotal) {
  const std::string arguments = "eclipses --from 2026-08-12 --to 2026-08-12 --kind solar --user 40.4168,-3.7038";
  const Process text = RunCli(arguments + " --format text", "TZ=UTC");
  ASSERT_EQ(0, text.status) << text.err;
  EXPECT_NE(std::string::npos, text.out.find("partial eclipse (outside the path of totality)")) << text.out;
  EXPECT_NE(std::string::npos, text.out.find("obscuration          99.9")) << text.out;
  EXPECT_EQ(std::string::npos, text.out.find("100.0 %")) << text.out;
  EXPECT_EQ(std::string::npos, text.out.find("totality  ")) << text.out;
  const Process json = RunCli(arguments, "TZ=UTC");
  ASSERT_EQ(0, json.status) << json.err;
  const std::vector<QJsonObject> lines = JsonLines(json.out);
  ASSERT_EQ(1u, lines.size());
  const QJsonObject local = lines[0]["local"].toObject();
  EXPECT_EQ("partial", Str(local["type"]));
  EXPECT_TRUE(local["c2"].isNull() && local["c3"].isNull());
  EXPECT_GT(local["obscuration"].toDouble(), 0.999);
  EXPECT_LT(local["obscuration"].toDouble(), 1.0);
  EXPECT_LT(local["magnitude"].toDouble(), 1.0);
}

// The shadow on the map and the place's circumstances read the Sun as up
// by one rule, sunrise's (-0.833 deg): at 16:41:43 on 2024-04-08 the Sun
// stands at -0.3 deg south of Kiritimati, 94.5 % covered and shaded on
// the map, yet the text called it below the horizon.
TEST(EclipsesCommand, HorizonRuleOfSunriseInTheText) {
  const Process p = RunCli(
      "eclipses --from 2024-04-08 --to 2024-04-08 --kind solar --user -5.5658,-159.6085 --format text --mode gmt");
  ASSERT_EQ(0, p.status) << p.err;
  const std::size_t max = p.out.find("maximum");
  ASSERT_NE(std::string::npos, max) << p.out;
  const std::string line = p.out.substr(max, p.out.find('\n', max) - max);
  EXPECT_NE(std::string::npos, line.find("Sun at -0.3")) << line;
  EXPECT_EQ(std::string::npos, line.find("below the horizon")) << line;
  const std::size_t first = p.out.find("first contact");
  ASSERT_NE(std::string::npos, first) << p.out;
  EXPECT_NE(std::string::npos, p.out.find("below the horizon", first)) << p.out;  // -13.2 deg at C1
}

// Dhaka sees the whole total lunar eclipse of 2025-09-07: the place's part
// listed the contacts by name (P1 ... P4) and put the greatest eclipse
// last; it is in time order, in the global part's words.
TEST(EclipsesCommand, ALunarEclipseSeenFromAPlaceInTimeOrderInTheSameWords) {
  const Process p =
      RunCli("eclipses --from 2025-09-07 --to 2025-09-07 --kind lunar --user 23.8103,90.4125 --format text --mode gmt");
  ASSERT_EQ(0, p.status) << p.err;
  const std::vector<std::string> expected = {"penumbra enters (P1)", "partial begins (U1)", "total begins (U2)",
                                             "greatest eclipse",     "total ends (U3)",     "partial ends (U4)",
                                             "penumbra leaves (P4)"};
  const std::size_t seen = p.out.find("seen from");
  ASSERT_NE(std::string::npos, seen) << p.out;
  EXPECT_EQ(expected, LabelsFrom(p.out, std::string(4, ' ') + "penumbra enters")) << p.out;
  // The times are in order, and those of the contacts are the global part's.
  std::vector<std::string> times;
  for (std::size_t at = p.out.find("2025-09-07 ", seen); at != std::string::npos;
       at = p.out.find("2025-09-07 ", at + 1)) {
    times.push_back(p.out.substr(at, 19));
  }
  EXPECT_EQ(expected.size(), times.size()) << p.out;
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << p.out;
  EXPECT_NE(std::string::npos, p.out.find("partial ends (U4)     " + times[5])) << p.out;
}

// --mode place, as sky takes it: the text's times in the place's own zone
// (Madrid keeps summer time, +02:00, in August), a typed point in that of
// the nearest place, which is named.
TEST(EclipsesCommand, ModePlaceShowsTimesInThePlacesZone) {
  struct Case {
    const char* user;
    const char* mentions;
  } cases[] = {
      {"Madrid", "Times in Europe/Madrid\n"},
      {"40.4168,-3.7038", "Times in Europe/Madrid, the zone of the nearest place: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    const Process p = RunCli(std::string("eclipses --from 2026-08-12 --to 2026-08-12 --kind solar --format text "
                                         "--mode place --user ") + c.user,
                             "TZ=UTC");
    ASSERT_EQ(0, p.status) << p.err;
    EXPECT_EQ(0u, p.out.find(c.mentions)) << p.out;
    EXPECT_NE(std::string::npos, p.out.find("2026-08-12 19:45:5")) << p.out;  // 17:45:5x UT
    EXPECT_NE(std::string::npos, p.out.find("+02:00")) << p.out;
  }
}

// One end of the years: --from 2999-12-31 listed eclipses of 3000 to 3002
// while --to 3000-01-01 was refused. The list now stops at the end of 2999
// and says so.
TEST(EclipsesCommand, TheListStopsAtTheEndOf2999) {
  const Process last = RunCli("eclipses --from 2999-12-31");
  EXPECT_EQ(0, last.status) << last.err;
  EXPECT_TRUE(last.out.empty()) << last.out;
  EXPECT_NE(std::string::npos, last.err.find("orbelia-cli: warning: the list stops at the end of 2999")) << last.err;
  const Process year = RunCli("eclipses --from 2999-06-01");
  ASSERT_EQ(0, year.status) << year.err;
  const std::vector<QJsonObject> lines = JsonLines(year.out);
  EXPECT_FALSE(lines.empty());
  EXPECT_LT(lines.size(), 10u);
  for (const QJsonObject& e : lines) EXPECT_EQ("2999-", Str(e["greatest"]).substr(0, 5));
}

// The eclipses found before a damaged file are written out before the one
// line that names it: the records of 2399, from good copies of the files,
// then the damaged file of 2400 on.
TEST(EclipsesCommand, WhatWasFoundBeforeADamagedFileIsKept) {
  testing_support::EphemerisFolder folder("span");
  folder.add("sepl_18.se1", testing_support::Copy::Good);
  folder.add("semo_18.se1", testing_support::Copy::Good);
  folder.add("sepl_18.se1", testing_support::Copy::Random, "sepl_24.se1");
  const Process p = RunCli("eclipses --from 2399-06-01 --to 2400-12-31", folder.env());
  EXPECT_EQ(1, p.status);
  const std::vector<QJsonObject> lines = JsonLines(p.out);
  EXPECT_FALSE(lines.empty()) << p.out;
  for (const QJsonObject& e : lines) EXPECT_EQ("2399-", Str(e["greatest"]).substr(0, 5));
  EXPECT_EQ(1u, LineCount(p.err)) << p.err;
  EXPECT_EQ(0u, p.err.rfind("orbelia-cli: ", 0)) << p.err;
  EXPECT_NE(std::string::npos, p.err.find(folder.file("sepl_24.se1"))) << p.err;
}

// Over the years 1 to 2000 the command printed nothing for half a minute,
// then everything at once. Each eclipse now goes out as it is found: the
// run stopped as soon as its first record arrives has written a few of
// the century's 241 solar eclipses, not all of them (they fit in the
// output's buffer, which held them to the end).
TEST(EclipsesCommand, EachEclipseIsWrittenAsItIsFound) {
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  const pid_t pid =
      SpawnCli({"eclipses", "--kind", "solar", "--from", "1000-01-01", "--to", "1099-12-31"}, "", fds[1], "/dev/null");
  ASSERT_GT(pid, 0);
  close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n = 0;
  while (out.find('\n') == std::string::npos && (n = read(fds[0], buf, sizeof buf)) > 0) {
    out.append(buf, static_cast<std::size_t>(n));
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  const std::vector<QJsonObject> lines = JsonLines(out);
  ASSERT_FALSE(lines.empty()) << out;
  EXPECT_LT(lines.size(), 100u);
  EXPECT_EQ("1000-", Str(lines[0]["greatest"]).substr(0, 5));
}

// A long search shows a progress bar on stderr when that is a terminal,
// cleared before each record and at the end; never in a file, and never on
// stdout.
TEST(EclipsesCommand, AProgressBarOnlyOnATerminal) {
  const char* cli = std::getenv("ORBELIA_CLI");
  ASSERT_NE(nullptr, cli);
  const std::string outPath = ::testing::TempDir() + "/orbelia_progress_out_" + std::to_string(getpid());
  std::vector<std::string> args = {cli, "eclipses", "--from", "1600-01-01", "--to", "1799-12-31"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int master = -1;
  int slave = -1;
  ASSERT_EQ(0, openpty(&master, &slave, nullptr, nullptr, nullptr));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO);
  pid_t pid = -1;
  ASSERT_EQ(0, posix_spawn(&pid, cli, &actions, nullptr, argv.data(), environ));
  posix_spawn_file_actions_destroy(&actions);
  close(slave);
  std::string terminal;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(master, buf, sizeof buf);
    if (n > 0) {
      terminal.append(buf, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the program has closed its side
    }
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << terminal;
  EXPECT_NE(std::string::npos, terminal.find("%  searched to 1")) << terminal;
  EXPECT_NE(std::string::npos, terminal.find("\r[#")) << terminal;
  const std::size_t lastBar = terminal.rfind("searched to");
  EXPECT_NE(std::string::npos, terminal.find("\r\x1b[K", lastBar)) << "the bar is left standing";
  const std::string out = testing_support::Slurp(outPath);
  std::remove(outPath.c_str());
  EXPECT_EQ(std::string::npos, out.find('\r'));
  EXPECT_GT(JsonLines(out).size(), 400u);

  const Process file = RunCli("eclipses --from 1600-01-01 --to 1799-12-31");
  ASSERT_EQ(0, file.status) << file.err;
  EXPECT_EQ(std::string::npos, file.err.find('\r')) << file.err;
  EXPECT_EQ(std::string::npos, file.err.find("searched")) << file.err;
}

}  // namespace
}  // namespace orbelia
