// --engine of ephemeris and sky, run as a script runs them: the standard
// engine by default and unchanged, the Swiss Ephemeris on request, its
// missing files said in one warning, an unknown engine refused.
#include <gtest/gtest.h>

#include <QJsonObject>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cli/ephemeris_fixtures.h"
#include "support/json_lines.h"
#include "support/run_cli.h"

namespace orbelia {
namespace {

using testing_support::JsonLines;
using testing_support::Process;
using testing_support::Copy;
using testing_support::EphemerisFolder;
using testing_support::RunCli;

std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Every command that asks the precise engine, at an instant its data files cover.
const char* const kPreciseCommands[] = {
    "ephemeris --engine precise --at 2024-04-08T18:17:00Z",
    "sky --engine precise --user 32.7767,-96.7970 --date 2024-04-08",
    "path --engine precise --from 32.7767,-96.7970 --to 40.4168,-3.7038 --at 2024-04-08T18:17:00Z",
    "eclipses --from 2024-04-08 --to 2024-04-08 --user 32.7767,-96.7970",
};

// The two commands, each with what it prints of the Sun's and the Moon's
// places, as [value, tolerance] pairs: the standard engine's accuracy
// (the Sun to 0.01 degrees, the Moon to a few hundredths; an hour angle or
// an azimuth near the zenith moves faster, a rise time with the altitude).
struct Command {
  const char* name;
  std::string arguments;
  std::vector<std::pair<double, double>> (*values)(const QJsonObject&);
};

std::vector<std::pair<double, double>> EphemerisValues(const QJsonObject& o) {
  const QJsonObject sun = o["sun"].toObject();
  const QJsonObject moon = o["moon"].toObject();
  return {{sun["ra_hours"].toDouble() * 15, 0.012},  {sun["dec_deg"].toDouble(), 0.01},
          {sun["lon_deg"].toDouble(), 0.012},        {sun["eot_min"].toDouble(), 0.05},
          {moon["ra_hours"].toDouble() * 15, 0.035}, {moon["dec_deg"].toDouble(), 0.03},
          {moon["lon_deg"].toDouble(), 0.035},       {moon["distance_km"].toDouble(), 200},
          {o["gst_hours"].toDouble() * 3600, 1.5}};
}

// The sunrise's seconds of the day, from "2024-04-08T07:05:27-05:00".
double ClockSeconds(const QJsonValue& v) {
  const std::string t = v.toString().toStdString();
  return std::stoi(t.substr(11, 2)) * 3600 + std::stoi(t.substr(14, 2)) * 60 + std::stoi(t.substr(17, 2));
}

std::vector<std::pair<double, double>> SkyValues(const QJsonObject& o) {
  const QJsonObject now = o["now"].toObject();
  const QJsonObject sun = now["sun"].toObject();
  const QJsonObject moon = now["moon"].toObject();
  return {{sun["alt_deg"].toDouble(), 0.012},  {sun["az_deg"].toDouble(), 0.03},
          {moon["alt_deg"].toDouble(), 0.035}, {moon["az_deg"].toDouble(), 0.08},
          {moon["distance_km"].toDouble(), 200},
          {ClockSeconds(o["sun"].toObject()["rise"]), 60}, {ClockSeconds(o["sun"].toObject()["set"]), 60}};
}

const Command kCommands[] = {
    {"ephemeris", "ephemeris --at 2024-04-08T18:17:00Z", EphemerisValues},
    {"sky", "sky --user 32.7767,-96.7970 --date 2024-04-08 --zone -5 --at 2024-04-08T18:42:38Z", SkyValues},
};

// The values of the one record a run printed.
std::vector<std::pair<double, double>> ValuesOf(const Command& c, const Process& p) {
  const std::vector<QJsonObject> lines = JsonLines(p.out);
  EXPECT_EQ(1u, lines.size()) << p.out;
  return lines.empty() ? std::vector<std::pair<double, double>>{} : c.values(lines[0]);
}

TEST(EngineOption, StandardIsTheDefaultAndPreciseMovesThePlacesWithinItsAccuracy) {
  for (const Command& c : kCommands) {
    SCOPED_TRACE(c.name);
    const Process byDefault = RunCli(c.arguments, "TZ=UTC");
    const Process standard = RunCli(c.arguments + " --engine standard", "TZ=UTC");
    const Process precise = RunCli(c.arguments + " --engine precise", "TZ=UTC");
    ASSERT_EQ(0, precise.status) << precise.err;
    EXPECT_TRUE(precise.err.empty()) << precise.err;  // the files are installed
    EXPECT_EQ(byDefault.out, standard.out);
    EXPECT_NE(standard.out, precise.out);
    const auto a = ValuesOf(c, standard);
    const auto b = ValuesOf(c, precise);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_NEAR(std::remainder(a[i].first - b[i].first, 360.0 * 3600), 0, a[i].second) << "value " << i;
    }
  }
}

TEST(EngineOption, MissingFilesGiveOneWarningAndTheAnalyticalModel) {
  const std::string empty = ::testing::TempDir() + "/orbelia_no_ephemeris_" + std::to_string(getpid());
  ::mkdir(empty.c_str(), 0700);
  for (const Command& c : kCommands) {
    SCOPED_TRACE(c.name);
    const Process files = RunCli(c.arguments + " --engine precise", "TZ=UTC");
    const Process model = RunCli(c.arguments + " --engine precise", "TZ=UTC ORBELIA_EPHE_PATH='" + empty + "'");
    ASSERT_EQ(0, model.status) << model.err;
    EXPECT_EQ(1, std::count(model.err.begin(), model.err.end(), '\n')) << model.err;
    EXPECT_EQ(0u, model.err.rfind("orbelia-cli: warning: ", 0)) << model.err;
    EXPECT_NE(std::string::npos, model.err.find(empty)) << model.err;
    // The analytical model is good to a few seconds of arc.
    const auto a = ValuesOf(c, files);
    const auto b = ValuesOf(c, model);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_NEAR(std::remainder(a[i].first - b[i].first, 360.0 * 3600), 0, a[i].second / 10) << "value " << i;
    }
    // The standard engine needs no files and says nothing.
    const Process standard = RunCli(c.arguments, "TZ=UTC ORBELIA_EPHE_PATH='" + empty + "'");
    EXPECT_TRUE(standard.err.empty()) << standard.err;
  }
  ::rmdir(empty.c_str());
}

TEST(EngineOption, AnUnknownEngineIsRefusedAndTheHelpListsBoth) {
  for (const Command& c : kCommands) {
    SCOPED_TRACE(c.name);
    const Process p = RunCli(c.arguments + " --engine jpl");
    EXPECT_EQ(2, p.status);
    EXPECT_TRUE(p.out.empty());
    EXPECT_EQ("orbelia-cli: --engine must be standard or precise, not 'jpl'\n", p.err);
    const Process help = RunCli(std::string(c.name) + " --help");
    EXPECT_NE(std::string::npos, help.out.find("--engine <standard|precise>")) << help.out;
  }
}

// The library's analytical model ends near 3000 BC and in AD 3003; past it
// the precise engine printed zeros as if they were places.
TEST(EngineOption, InstantsBeyondThePreciseEnginesYearsAreRefusedNotZeros) {
  struct Case {
    const char* name;
    const char* arguments;
    const char* input;
    int status;
  };
  const Case cases[] = {
      {"ephemeris --at", "ephemeris --engine precise --at 2024-01-01T00:00:00Z --at 9999-01-01T00:00:00Z", "", 2},
      {"sky --date", "sky --engine precise --user 1,2 --date 3004-01-01", "", 2},
      {"sky --days", "sky --engine precise --user 1,2 --date 3003-04-01 --days 60", "", 2},
      {"sky --at", "sky --engine precise --user 1,2 --date 2024-01-01 --at 9999-01-01T00:00:00Z", "", 2},
      {"ephemeris --stdin", "ephemeris --engine precise --stdin", "2024-01-01T00:00:00Z\n9999-01-01T00:00:00Z\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Process p = RunCli(c.arguments, "", c.input);
    EXPECT_EQ(c.status, p.status) << p.out;
    const std::string text = c.status == 2 ? p.err : p.out;
    EXPECT_NE(std::string::npos, text.find("3000")) << text;
    if (c.status == 2) {
      EXPECT_TRUE(p.out.empty());
      EXPECT_EQ(1, std::count(p.err.begin(), p.err.end(), '\n')) << p.err;
    } else {
      // The instant within reach is answered, the other is an error record.
      const std::vector<QJsonObject> lines = JsonLines(p.out);
      ASSERT_EQ(2u, lines.size());
      EXPECT_TRUE(lines[0].contains("sun"));
      EXPECT_TRUE(lines[1].contains("error"));
    }
  }
}

// Damaged data files read as instants beyond the engine's years (status 2)
// while the library said a file was damaged. Copies cut short, of random
// bytes or empty are named, status 1, and nothing is printed as if it were
// an answer; an instant beyond the years stays status 2.
TEST(EngineOption, DamagedDataFilesAreNamedWithStatusOne) {
  struct Case {
    const char* name;
    const char* damaged;  // the file spoilt; the other is a good copy
    Copy copy;
  };
  const Case cases[] = {
      {"planets cut short", "sepl_18.se1", Copy::Truncated},
      {"Moon of random bytes", "semo_18.se1", Copy::Random},
      {"planets empty", "sepl_18.se1", Copy::Empty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EphemerisFolder folder("damaged");
    for (const char* file : {"sepl_18.se1", "semo_18.se1"}) {
      folder.add(file, std::string(file) == c.damaged ? c.copy : Copy::Good);
    }
    for (const char* command : kPreciseCommands) {
      SCOPED_TRACE(command);
      const Process p = RunCli(command, "TZ=UTC " + folder.env());
      EXPECT_EQ(1, p.status);
      EXPECT_TRUE(p.out.empty()) << p.out;
      EXPECT_EQ(1u, LineCount(p.err)) << p.err;
      EXPECT_EQ(0u, p.err.rfind("orbelia-cli: ", 0)) << p.err;
      EXPECT_NE(std::string::npos, p.err.find(folder.file(c.damaged))) << p.err;
    }
    const Process stdinLines =
        RunCli("ephemeris --engine precise --stdin", folder.env(), "2024-01-01T00:00:00Z\n2024-01-02T00:00:00Z\n");
    EXPECT_EQ(1, stdinLines.status);
    EXPECT_TRUE(stdinLines.out.empty()) << stdinLines.out;
    EXPECT_NE(std::string::npos, stdinLines.err.find(folder.file(c.damaged))) << stdinLines.err;
    const Process beyond = RunCli("ephemeris --engine precise --at 3003-06-01T00:00:00Z", folder.env());
    EXPECT_EQ(2, beyond.status) << beyond.err;
  }
}

// The library reads its own SE_EPHE_PATH before the folder it is given:
// pointed at an empty folder, the analytical model answered in silence.
TEST(EngineOption, TheLibrarysOwnPathIsHeededAndItsFallbackSaid) {
  EphemerisFolder empty("library_path");
  for (const char* command : kPreciseCommands) {
    SCOPED_TRACE(command);
    const Process p = RunCli(command, "TZ=UTC SE_EPHE_PATH='" + empty.path() + "'");
    ASSERT_EQ(0, p.status) << p.err;
    EXPECT_FALSE(p.out.empty());
    EXPECT_EQ(1u, LineCount(p.err)) << p.err;
    EXPECT_EQ(0u, p.err.rfind("orbelia-cli: warning: ", 0)) << p.err;
    EXPECT_NE(std::string::npos, p.err.find(empty.path())) << p.err;
    EXPECT_NE(std::string::npos, p.err.find("sepl_18.se1")) << p.err;
  }
}

// Years at the ends of the engine's reach on every command into it: an
// answer (with the analytical model's one warning where no file covers the
// year), or one line and status 2 beyond it; never an abort. From the North
// Pole the local search for 2999's eclipses ran past the years and aborted
// the run, losing what it had found.
TEST(EngineOption, EveryCommandAnswersOrRefusesAtTheEndsOfTheYears) {
  struct Case {
    const char* arguments;
    int status;
    bool records;
  };
  const Case cases[] = {
      {"ephemeris --engine precise --at 0001-01-01T12:00:00Z", 0, true},
      {"ephemeris --engine precise --at 2999-12-31T12:00:00Z", 0, true},
      {"ephemeris --engine precise --at 3003-06-01T00:00:00Z", 2, false},
      {"ephemeris --engine precise --at 9999-06-01T00:00:00Z", 2, false},
      {"sky --engine precise --user 0,0 --date 0001-01-02", 0, true},
      {"sky --engine precise --user 0,0 --date 2999-12-30", 0, true},
      {"sky --engine precise --user 0,0 --date 3003-06-01", 2, false},
      {"sky --engine precise --user 0,0 --date 9999-06-01", 2, false},
      {"path --engine precise --from 0,0 --to 10,10 --at 0001-01-01T12:00:00Z", 0, true},
      {"path --engine precise --from 0,0 --to 10,10 --at 2999-12-31T12:00:00Z", 0, true},
      {"path --engine precise --from 0,0 --to 10,10 --at 3003-06-01T00:00:00Z", 2, false},
      {"path --engine precise --from 0,0 --to 10,10 --at 9999-06-01T00:00:00Z", 2, false},
      {"eclipses --from 0001-01-01 --to 0001-12-31 --user 0,0", 0, true},
      {"eclipses --from 2999-01-01 --to 2999-12-31 --user 90,0", 0, true},
      {"eclipses --from 2999-06-01 --user -90,0", 0, true},
      {"eclipses --from 3003-01-01", 2, false},
      {"eclipses --from 9999-01-01 --to 9999-12-31", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Process p = RunCli(c.arguments, "TZ=UTC");
    EXPECT_EQ(c.status, p.status) << p.err;
    EXPECT_EQ(c.records, !JsonLines(p.out).empty()) << p.out;
    // Each line on stderr is the tool's own: a warning or the one error.
    std::size_t start = 0;
    while (start < p.err.size()) {
      EXPECT_EQ(start, p.err.find("orbelia-cli: ", start)) << p.err;
      start = p.err.find('\n', start) + 1;
      if (start == 0) break;
    }
    if (c.status == 2) {
      EXPECT_EQ(1u, LineCount(p.err)) << p.err;
    }
  }
}

// Outside the years of the installed files (1800 to 2399) the library's
// analytical model answers; that is said once, naming the file missing.
TEST(EngineOption, YearsWithoutDataFilesAreSaidOnce) {
  const Process p = RunCli("ephemeris --engine precise --at 1000-01-01T00:00:00Z --at 1000-06-01T00:00:00Z");
  ASSERT_EQ(0, p.status) << p.err;
  EXPECT_EQ(2u, JsonLines(p.out).size());
  EXPECT_EQ(1u, LineCount(p.err)) << p.err;
  EXPECT_EQ(0u, p.err.rfind("orbelia-cli: warning: ", 0)) << p.err;
  EXPECT_NE(std::string::npos, p.err.find("sepl_06.se1")) << p.err;
}

}  // namespace
}  // namespace orbelia
