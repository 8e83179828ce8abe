/*
 * Tests the ephemeris command in two ways. In-process tests call RunEphemeris with string streams
 * for stdin and stdout, a FakeClock and a number format, and check the JSON keys and numbers,
 * stdin error records, locale readouts and the text layout. Command tests start the tool through
 * RunCli and check its exit status, stdout and stderr. Status 0 is an answer, 1 is a failure
 * during the run (a bad stdin line or a failed write), and 2 is a bad argument with exactly one
 * line on stderr. JsonLines splits printed output into one QJsonObject per line.
 */
#include "cli/ephemeris.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <sstream>
#include <string>
#include <vector>

#include "platform/fake_clock.h"
#include "support/json_lines.h"
#include "support/run_cli.h"

namespace orbelia {
namespace {

using testing_support::JsonLines;
using testing_support::Process;
using testing_support::RunCli;

// What an in-process run gives: the status RunEphemeris returns and all it wrote to out. Nothing
// catches stderr here, so error text is only checked through RunCli.
struct RunResult {
  int status;
  std::string out;
};

// Each call builds a fresh FakeClock and streams, so runs share no state. `input` is what stdin
// reads, and the default PointFormat prints readouts with a '.'; the locale test passes
// CommaFormat instead.
RunResult Ephemeris(const EphemerisOptions& options, const std::string& input = "",
              const NumberFormat& nf = PointFormat()) {
  FakeClock clock(60);
  std::istringstream in(input);
  std::ostringstream out;
  const int status = RunEphemeris(options, in, out, clock, nf);
  return {status, out.str()};
}

TEST(Ephemeris, JsonHasExactlyTheDocumentedKeys) {
  EphemerisOptions options;
  options.instants = {"2012-11-03T00:00:00Z"};
  const RunResult run = Ephemeris(options);
  ASSERT_EQ(0, run.status);
  const auto lines = JsonLines(run.out);
  ASSERT_EQ(1u, lines.size());
  const QJsonObject o = lines[0];
  // QJsonObject::keys() returns its keys sorted, so each expected list is alphabetical, and any
  // extra or missing key fails the equality.
  EXPECT_EQ((QStringList{"gst_hours", "julian_date", "moon", "phase", "phase_name", "readouts", "sun", "utc"}),
            o.keys());
  EXPECT_EQ((QStringList{"dec_deg", "eot_min", "lat_deg", "lon_deg", "ra_hours"}), o["sun"].toObject().keys());
  EXPECT_EQ((QStringList{"dec_deg", "distance_km", "geocentric_distance_km", "lat_deg", "lon_deg",
                         "parallax_arcmin", "ra_hours"}),
            o["moon"].toObject().keys());
  const QJsonObject readouts = o["readouts"].toObject();
  EXPECT_EQ(kReadoutCount, readouts.size());
  for (const char* name : kReadoutNames) EXPECT_TRUE(readouts.contains(name)) << name;

  EXPECT_EQ("2012-11-03T00:00:00.000Z", o["utc"].toString());
  // Julian days begin at noon, so 2012-11-03 at 0h UT lands on a half day: 2456234.5.
  EXPECT_EQ(2456234.5, o["julian_date"].toDouble());
  EXPECT_NEAR(14.570049, o["sun"]["ra_hours"].toDouble(), 2e-6);
  EXPECT_NEAR(-15.116815, o["sun"]["dec_deg"].toDouble(), 2e-6);
  EXPECT_EQ(16.427, o["sun"]["eot_min"].toDouble());
  // Compared exactly, not NEAR: the Sun's lat_deg must be the very value of its declination, the
  // latitude where the Sun stands overhead.
  EXPECT_EQ(o["sun"]["dec_deg"].toDouble(), o["sun"]["lat_deg"].toDouble());
  // An exact instant in the default mode: the system zone's wall time (UTC+1).
  EXPECT_EQ("2012-11-03 01:00:00 (GMT+1.0 Hs)", readouts["LocalLabel"].toString());
  EXPECT_EQ("2012-11-03 00:00:00", readouts["GmtLabel"].toString());
  // The readout is eot_min with four decimals and a unit: 16.427 prints as "16.4270 min".
  EXPECT_EQ("16.4270 min", readouts["SunEotLabel"].toString());
  EXPECT_FALSE(o.contains("terminator"));
}

TEST(Ephemeris, TerminatorOnRequest) {
  EphemerisOptions options;
  options.instants = {"2012-06-20T23:09:00Z"};
  options.terminator = true;
  const auto lines = JsonLines(Ephemeris(options).out);
  ASSERT_EQ(1u, lines.size());
  const QJsonArray points = lines[0]["terminator"].toArray();
  // Each terminator point is a two-number array; the first number of point 90 is the one checked
  // as a latitude below.
  ASSERT_EQ(360, points.size());
  EXPECT_EQ(2, points[90].toArray().size());
  // Near the June solstice the northernmost point is 90 - 23.435 degrees.
  EXPECT_NEAR(66.565, points[90].toArray()[0].toDouble(), 1e-3);
}

TEST(Ephemeris, NumbersRoundTripTheirDoubles) {
  std::string out;
  Observation obs;
  obs.julianDate = 2456234.1234567891;
  obs.sunRaHours = 0.1L + 0.2L;
  AppendEphemerisJson(out, obs, false);
  const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
  // EXPECT_EQ and not NEAR: the printed number must read back as exactly the same double, so no
  // digits may be dropped.
  EXPECT_EQ(2456234.1234567891, o["julian_date"].toDouble());
  EXPECT_EQ(static_cast<double>(0.1L + 0.2L), o["sun"]["ra_hours"].toDouble());
}

TEST(Ephemeris, BadStdinLinesGiveErrorRecordsAndProcessingGoesOn) {
  EphemerisOptions options;
  options.readStdin = true;
  // Six lines, one of each kind. The first is good; the second is not a date; the third is 29
  // February of a common year with a CRLF ending; the fourth is empty; the fifth is padded with
  // spaces; the last holds a quote, a control byte and a byte that is not UTF-8.
  const RunResult run = Ephemeris(options,
                            "2012-11-03T00:00:00Z\n"
                            "not a date\n"
                            "2023-02-29T00:00:00\r\n"
                            "\n"
                            "  2012-11-28T14:46:00Z  \n"
                            "bad \"quote\" \x01\xff\n");
  // Status 1, yet every line has its record: a bad line does not stop the ones after it.
  EXPECT_EQ(1, run.status);
  const auto lines = JsonLines(run.out);
  ASSERT_EQ(6u, lines.size());
  EXPECT_TRUE(lines[0].contains("utc"));
  EXPECT_EQ("not a date", lines[1]["input"].toString());
  EXPECT_FALSE(lines[1]["error"].toString().isEmpty());
  // The '\r' of the CRLF ending is not part of the echoed input.
  EXPECT_EQ("2023-02-29T00:00:00", lines[2]["input"].toString());
  EXPECT_EQ("", lines[3]["input"].toString());
  EXPECT_EQ("2012-11-28T14:46:00.000Z", lines[4]["utc"].toString());
  // The lone 0xFF byte comes back as U+FFFD (EF BF BD), while \x01 and the quote survive, escaped
  // so the JSON still parses.
  EXPECT_EQ(QString::fromUtf8("bad \"quote\" \x01\xEF\xBF\xBD"), lines[5]["input"].toString());
}

TEST(Ephemeris, ReadoutsFollowTheLocaleButNumbersKeepThePoint) {
  EphemerisOptions options;
  options.instants = {"2012-11-03T00:00:00Z"};
  const RunResult run = Ephemeris(options, "", CommaFormat());
  // Readouts take the comma, while the number key keeps the point; the trailing ',' in the search
  // shows julian_date ends there as a plain JSON number.
  EXPECT_NE(std::string::npos, run.out.find("\"JdLabel\":\"2456234,500000\""));
  EXPECT_NE(std::string::npos, run.out.find("\"julian_date\":2456234.5,"));
}

TEST(Ephemeris, TextIsLabelledAndAligned) {
  EphemerisOptions options;
  options.instants = {"2012-11-28T14:46:00Z", "2012-11-03T00:00:00Z"};
  options.json = false;
  const RunResult run = Ephemeris(options);
  EXPECT_EQ(0, run.status);
  // 2012-11-28 at 0h is JD 2456259.5; 14:46 adds 886/1440 = 0.615278 of a day, giving
  // 2456260.115278.
  EXPECT_NE(std::string::npos, run.out.find("Julian Date:  2456260.115278\n"));
  EXPECT_NE(std::string::npos, run.out.find("Moon Dist:    400135 Km\n"));
  EXPECT_NE(std::string::npos, run.out.find("Moon Phase:   Full Moon"));
  // The leading "\n\n" shows records in text form are parted by a blank line, and the second --at
  // comes out second.
  EXPECT_NE(std::string::npos, run.out.find("\n\nLocal Time:   2012-11-03 01:00:00 (GMT+1.0 Hs)\n"));
}

// Meeus, Astronomical Algorithms, example 47.a: on 1992-04-12 at 0h the
// Moon's centre is 368409.7 km from the Earth's (parallax 0.991990 deg).
// distance_km, the window's readout, is measured from the surface point
// below the Moon, about one Earth radius less.
TEST(Ephemeris, GeocentricDistanceIsFromTheEarthsCentre) {
  EphemerisOptions options;
  options.instants = {"1992-04-12T00:00:00Z"};
  const auto lines = JsonLines(Ephemeris(options).out);
  ASSERT_EQ(1u, lines.size());
  const QJsonObject moon = lines[0]["moon"].toObject();
  // The tolerance of 100 km allows for the difference between this code's lunar theory and the
  // book's worked figure.
  EXPECT_NEAR(368409.7, moon["geocentric_distance_km"].toDouble(), 100);
  // At least one Earth radius more than the distance from the surface point.
  EXPECT_GT(moon["geocentric_distance_km"].toDouble() - moon["distance_km"].toDouble(), 6378.14);
}

// "ephemeris ... > /dev/full" ended with status 0, and with --stdin into a
// full disk 106 of 1000 records came out, the last one cut.
TEST(EphemerisCommand, AFailedWriteGivesOneLineAndStatusOne) {
  std::string thousand;
  // A thousand records make output long enough that the write can fail partway through the run,
  // not only at the end.
  for (int i = 0; i < 1000; ++i) thousand += "2012-11-03T00:00:00Z\n";
  struct Case {
    const char* name;
    std::string args;
    std::string input;
  };
  const Case cases[] = {
      {"one record", "ephemeris --at 2012-11-03T00:00:00Z", ""},
      {"a thousand from stdin", "ephemeris --stdin", thousand},
      {"text", "ephemeris --format text", ""},
      {"the help", "ephemeris --help", ""},
      {"the usage", "--help", ""},
      {"the version", "--version", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // /dev/full fails every write with "No space left on device". Each case, the help and version
    // included, must report it as one line with status 1.
    const Process p = RunCli(c.args + " >/dev/full", "", c.input);
    EXPECT_EQ(1, p.status);
    EXPECT_EQ("orbelia-cli: cannot write the output: No space left on device\n", p.err);
  }
}

// A reader that has gone (`| head`) ends the run as --help says: through
// SIGPIPE, silently, like other tools (the shell shows 141); with SIGPIPE
// inherited as ignored, with status 1 and the reason.
TEST(EphemerisCommand, AClosedPipeEndsTheRunAsTheHelpSays) {
  const Process help = RunCli("ephemeris --help");
  EXPECT_NE(std::string::npos, help.out.find("SIGPIPE")) << help.out;
  // stderr goes to a file, because stdout is the pipe under test; the pid keeps concurrent runs
  // apart.
  const std::string errPath = ::testing::TempDir() + "/orbelia_closed_pipe_" + std::to_string(getpid()) + ".txt";
  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE as it comes");
    int fds[2];
    ASSERT_EQ(0, pipe2(fds, O_CLOEXEC));
    // The read end is closed before the child starts, so its first write to stdout meets a pipe
    // with no reader.
    close(fds[0]);  // nobody reads
    // "PIPE" names SIGPIPE as inherited ignored; "" leaves SIGPIPE at its default action.
    const pid_t pid = testing_support::SpawnCli({"ephemeris", "--at", "2012-11-03T00:00:00Z"}, ignored ? "PIPE" : "",
                                                fds[1], errPath);
    close(fds[1]);
    ASSERT_GT(pid, 0);
    int status = 0;
    // In the ignored case the tool must exit with 1 and name the broken pipe; otherwise the signal
    // kills it and stderr stays empty.
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    const std::string err = testing_support::Slurp(errPath);
    if (ignored) {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(1, WEXITSTATUS(status));
      EXPECT_EQ("orbelia-cli: cannot write the output: Broken pipe\n", err);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(SIGPIPE, WTERMSIG(status));
      EXPECT_EQ("", err);
    }
  }
  std::remove(errPath.c_str());
}

// One style for every error: "orbelia-cli: ", lower case, options with their
// dashes, "(try --help)" where it helps, inputs cut and escaped.
TEST(EphemerisCommand, ErrorsHaveOneStyle) {
  struct Case {
    const char* args;
    const char* err;
  };
  const Case cases[] = {
      {"", "orbelia-cli: no command given (try --help)\n"},
      {"ephemeris --bogus", "orbelia-cli: unknown option '--bogus' (try --help)\n"},
      {"ephemeris -x", "orbelia-cli: unknown option '-x' (try --help)\n"},
      {"ephemeris --at", "orbelia-cli: missing value after '--at' (try --help)\n"},
      {"ephemeris extra", "orbelia-cli: unexpected argument 'extra' (try --help)\n"},
      {"frobnicate", "orbelia-cli: unknown command 'frobnicate' (try --help)\n"},
      {"ephemeris --at \"$(printf '1\\n2')\"", "orbelia-cli: --at: '1\\n2' is not an instant of the form "
                                  "YYYY-MM-DD[Thh:mm[:ss[.fff]]][Z|+hh:mm] (or now)\n"},
      {"ephemeris --at 0000-06-01", "orbelia-cli: --at: '0000-06-01' lies outside the years 1 to 9999\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Process p = RunCli(c.args);
    EXPECT_EQ(2, p.status);
    EXPECT_EQ(c.err, p.err);
  }
  // A long input is cut to 80 characters.
  const Process p = RunCli("ephemeris --format " + std::string(300, 'x'));
  EXPECT_EQ("orbelia-cli: --format must be json or text, not '" + std::string(80, 'x') + "...'\n", p.err);
}

// Every --at is checked before anything is printed; an instant that reads
// but leaves the years 1 to 9999 is a bad argument as well.
TEST(EphemerisCommand, EveryAtIsCheckedBeforeAnythingIsPrinted) {
  // After a good --at, each of these is refused. 9999-12-31T23:00-05:00 is 10000-01-01T04:00Z, and
  // 0001-01-01T00:30+01:00 is 0000-12-31T23:30Z, both outside the years; 2024-02-30 is no date.
  // Empty stdout proves the good instant was not printed first.
  for (const char* bad : {"9999-12-31T23:00:00-05:00", "0001-01-01T00:30:00+01:00", "2024-02-30"}) {
    SCOPED_TRACE(bad);
    const Process p = RunCli(std::string("ephemeris --at 2012-11-03T00:00:00Z --at ") + bad);
    EXPECT_EQ(2, p.status);
    EXPECT_TRUE(p.out.empty()) << p.out;
    EXPECT_EQ(1, std::count(p.err.begin(), p.err.end(), '\n')) << p.err;
  }
  // "now" is accepted, surrounding spaces are trimmed, and a space may stand for the 'T'. Under
  // TZ=UTC the local reading equals UTC; record 0 (now) is only counted.
  const Process now = RunCli("ephemeris --at now --at ' 2024-06-01 ' --at '2024-06-01 12:00'", "TZ=UTC");
  ASSERT_EQ(0, now.status) << now.err;
  const auto lines = JsonLines(now.out);
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ("2024-06-01T00:00:00.000Z", lines[1]["utc"].toString());
  EXPECT_EQ("2024-06-01T12:00:00.000Z", lines[2]["utc"].toString());
}

// Local Time showed UTC under its label for --at ...Z.
TEST(EphemerisCommand, LocalTimeOfAnExactInstantIsTheSystemZones) {
  // Berlin in July is UTC+2, so 10:00Z reads 12:00 local.
  const Process z = RunCli("ephemeris --at 2024-07-15T10:00:00Z", "TZ=Europe/Berlin");
  ASSERT_EQ(0, z.status) << z.err;
  const auto zLines = JsonLines(z.out);
  ASSERT_EQ(1u, zLines.size());
  EXPECT_EQ("2024-07-15 12:00:00 (GMT+2.0 Hs)", zLines[0]["readouts"]["LocalLabel"].toString());
  // An instant with its own offset shows that offset, +05:30 as GMT+5.5, rather than Berlin's; its
  // UTC is 10:00 − 5:30 = 04:30.
  const Process offset = RunCli("ephemeris --at 2024-07-15T10:00:00+05:30", "TZ=Europe/Berlin");
  ASSERT_EQ(0, offset.status) << offset.err;
  const auto lines = JsonLines(offset.out);
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("2024-07-15 10:00:00 (GMT+5.5 Hs)", lines[0]["readouts"]["LocalLabel"].toString());
  EXPECT_EQ("2024-07-15T04:30:00.000Z", lines[0]["utc"].toString());
}

// Reference instants with their published values: right ascension (h),
// declination (deg) for the Sun and the Moon.
TEST(EphemerisCommand, PrintsTheReferenceValues) {
  struct Case {
    const char* at;
    const char* body;
    double raHours;
    double decDeg;
  };
  const Case cases[] = {
      {"2000-01-01T12:00:00Z", "sun", 18.752147, -23.030947},
      {"2012-03-20T05:14:00Z", "sun", 0.000270, 0.001758},
      {"2012-06-20T23:09:00Z", "sun", 6.000133, 23.435252},
      {"2012-11-03T00:00:00Z", "sun", 14.570049, -15.116815},
      {"2000-01-01T12:00:00Z", "moon", 14.829750, -10.899423},
      {"2012-11-13T22:08:00Z", "moon", 15.293575, -18.617508},
      {"2012-11-28T14:46:00Z", "moon", 4.340277, 20.470803},
      {"2023-03-21T16:48:00Z", "moon", 0.105080, -2.472833},
  };
  std::string args = "ephemeris";
  // All instants go in one run. Records come out in --at order, so record i pairs with cases[i]
  // once the count matches.
  for (const Case& c : cases) args += std::string(" --at ") + c.at;
  const Process p = RunCli(args);
  ASSERT_EQ(0, p.status) << p.err;
  const auto lines = JsonLines(p.out);
  ASSERT_EQ(std::size(cases), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.at) + " " + c.body);
    EXPECT_NEAR(c.raHours, lines[i][c.body]["ra_hours"].toDouble(), 2e-6);
    EXPECT_NEAR(c.decDeg, lines[i][c.body]["dec_deg"].toDouble(), 2e-6);
  }
}

TEST(EphemerisCommand, LocalReadingUsesTheOffsetOfItsOwnDate) {
  // Without an offset, each reading uses Berlin's offset on its own date: +1 in January gives
  // 11:00Z and +2 in July gives 10:00Z.
  const Process p = RunCli("ephemeris --at 2024-01-15T12:00:00 --at 2024-07-15T12:00:00", "TZ=Europe/Berlin");
  ASSERT_EQ(0, p.status) << p.err;
  const auto lines = JsonLines(p.out);
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("2024-01-15T11:00:00.000Z", lines[0]["utc"].toString());
  EXPECT_EQ("2024-01-15 12:00:00 (GMT+1.0 Hs)", lines[0]["readouts"]["LocalLabel"].toString());
  EXPECT_EQ("2024-07-15T10:00:00.000Z", lines[1]["utc"].toString());
  EXPECT_EQ("2024-07-15 12:00:00 (GMT+2.0 Hs)", lines[1]["readouts"]["LocalLabel"].toString());
}

TEST(EphemerisCommand, ModesAndLocale) {
  // --zone 5,75 is 5.75 hours, so 05:45 local is 00:00Z. Under de_DE the label prints the zone
  // with one decimal and a comma, as GMT+5,8, while julian_date stays 2456234.5.
  const Process zone = RunCli("ephemeris --at 2012-11-03T05:45:00 --zone 5,75", "LC_ALL=de_DE.UTF-8");
  ASSERT_EQ(0, zone.status) << zone.err;
  const auto lines = JsonLines(zone.out);
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("2012-11-03T00:00:00.000Z", lines[0]["utc"].toString());
  EXPECT_EQ("2012-11-03 05:45:00 (GMT+5,8 Hs)", lines[0]["readouts"]["LocalLabel"].toString());
  EXPECT_EQ("2456234,500000", lines[0]["readouts"]["JdLabel"].toString());
  EXPECT_EQ(2456234.5, lines[0]["julian_date"].toDouble());

  // In gmt mode an instant with no offset is taken as UTC, and the text label carries no zone
  // suffix.
  const Process gmt = RunCli("ephemeris --mode gmt --at 2012-11-03T00:00:00 --format text", "LC_ALL=C");
  ASSERT_EQ(0, gmt.status) << gmt.err;
  EXPECT_NE(std::string::npos, gmt.out.find("Local Time:   2012-11-03 00:00:00\n"));

  // gmt mode with no --at still gives exactly one record.
  const Process now = RunCli("ephemeris --mode gmt");
  ASSERT_EQ(0, now.status) << now.err;
  EXPECT_EQ(1u, JsonLines(now.out).size());
}

TEST(EphemerisCommand, StdinFailuresSetTheStatus) {
  // One good and one bogus line give two records and status 1.
  const Process p = RunCli("ephemeris --stdin", "", "2012-11-03T00:00:00Z\nbogus\n");
  EXPECT_EQ(1, p.status);
  EXPECT_EQ(2u, JsonLines(p.out).size());
}

TEST(EphemerisCommand, BadArgumentsGiveOneLineAndStatusTwo) {
  const char* const cases[] = {
      "",
      "frobnicate",
      "ephemeris --at 2012-13-01T00:00:00",
      "ephemeris --at",
      "ephemeris --mode moon",
      "ephemeris --mode zone",
      "ephemeris --zone abc",
      "ephemeris --zone 30",
      "ephemeris --mode gmt --zone 2",
      "ephemeris --format xml",
      "ephemeris --bogus",
      "ephemeris extra",
  };
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    const Process p = RunCli(args);
    EXPECT_EQ(2, p.status);
    EXPECT_TRUE(p.out.empty());
    // With no command the tool prints its usage, which may run to many lines, so only the status
    // and empty stdout are checked.
    if (std::string(args).empty()) continue;  // no command: the usage
    EXPECT_EQ(1, std::count(p.err.begin(), p.err.end(), '\n')) << p.err;
  }
}

TEST(EphemerisCommand, HelpDocumentsEveryOption) {
  const Process p = RunCli("ephemeris --help");
  EXPECT_EQ(0, p.status);
  // The help must name every option and include an Examples section.
  for (const char* option : {"--at", "--stdin", "--mode", "--zone", "--dm", "--terminator", "--format",
                             "Examples:"}) {
    EXPECT_NE(std::string::npos, p.out.find(option)) << option;
  }
}

}  // namespace
}  // namespace orbelia
