// orbelia-cli path at the edges of the rule for a pair of ends (the same
// place, the antipodes), its bearings' texts, and --dm wherever it is
// taken: run as a script runs them. Lengths and azimuths from GeographicLib's
// GeodSolve and the WGS84 meridian.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <string>
#include <vector>

#include "support/json_lines.h"
#include "support/run_cli.h"

namespace orbelia {
namespace {

using testing_support::JsonLines;
using testing_support::Process;
using testing_support::RunCli;

// Half the WGS84 meridian, 2 x 10 001.965729 km: from a point to its
// antipode over either pole.
constexpr double kHalfMeridianKm = 20003.931458625;

QJsonObject OneObject(const Process& p) {
  EXPECT_EQ(0, p.status) << p.err;
  const std::vector<QJsonObject> lines = JsonLines(p.out);
  EXPECT_EQ(1u, lines.size()) << p.out;
  return lines.empty() ? QJsonObject() : lines[0];
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// London to London gave a bearing of 180° and a long path of 40,008 km.
TEST(PathCommand, TheSamePlaceHasNoBearingAndNoLongPath) {
  for (const char* to : {"London", "51.50853,-0.12574"}) {
    SCOPED_TRACE(to);
    const std::string args = std::string("path --from London --to ") + to;
    const QJsonObject json = OneObject(RunCli(args));
    EXPECT_TRUE(json["same_place"].toBool());
    EXPECT_FALSE(json["nearly_antipodal"].toBool());
    EXPECT_EQ(0, json["distance_km"].toDouble());
    for (const char* key : {"bearing_deg", "final_bearing_deg", "long_path_bearing_deg", "long_path_distance_km"}) {
      EXPECT_FALSE(json.contains(key)) << key;
    }
    const Process text = RunCli(args + " --format text");
    ASSERT_EQ(0, text.status) << text.err;
    EXPECT_TRUE(Has(text.out, "\nPath  none: the two ends are the same place, so there is no bearing\n")) << text.out;
    EXPECT_FALSE(Has(text.out, "Bearing")) << text.out;
    EXPECT_FALSE(Has(text.out, "Long path")) << text.out;
  }
}

// 0,0 to 0,180 gave a bearing of 0° and no word of the other way: the
// antipodes are joined by the meridians over both poles, each half the
// meridian long, and the text and the JSON give both.
TEST(PathCommand, AntipodesGiveEveryRouteAsShort) {
  for (const char* args : {"path --from 0,0 --to 0,180", "path --from 10,20 --to -10,-160"}) {
    SCOPED_TRACE(args);
    const QJsonObject json = OneObject(RunCli(args));
    EXPECT_TRUE(json["nearly_antipodal"].toBool());
    EXPECT_FALSE(json["every_meridian"].toBool());
    EXPECT_FALSE(json.contains("bearing_deg"));
    const QJsonArray routes = json["routes"].toArray();
    ASSERT_EQ(2, routes.size());
    for (int i = 0; i < 2; ++i) {
      const QJsonObject r = routes[i].toObject();
      EXPECT_NEAR(kHalfMeridianKm, r["distance_km"].toDouble(), 1e-6);
      EXPECT_EQ(i == 0 ? 0.0 : 180.0, r["bearing_deg"].toDouble());
      EXPECT_EQ(i == 0 ? 180.0 : 0.0, r["final_bearing_deg"].toDouble());
      EXPECT_FALSE(std::signbit(r["bearing_deg"].toDouble()));
    }
    const Process text = RunCli(std::string(args) + " --format text");
    EXPECT_TRUE(Has(text.out, "Routes    nearly antipodal: 2 routes within 10 km of the shortest, so there is no "
                              "one bearing\n"
                              "Route     20003.931 km, bearing 0.00° (final 180.00°)\n"
                              "Route     20003.931 km, bearing 180.00° (final 0.00°)\n"))
        << text.out;
  }
  const QJsonObject poles = OneObject(RunCli("path --from 90,0 --to -90,0"));
  EXPECT_TRUE(poles["every_meridian"].toBool());
  EXPECT_TRUE(poles["routes"].toArray().isEmpty());
}

// A bearing of -0 (GeographicLib's azimuth due north from some points) was
// written "bearing_deg":-0, and one of 359.99994° as "360.00°".
TEST(PathCommand, BearingsReadNeitherMinusZeroNor360) {
  // echo -30 176.5 40 -3.5 | GeodSolve -i: due north over the pole, -0.
  const Process overThePole = RunCli("path --from -30,176.5 --to 40,-3.5");
  ASSERT_EQ(0, overThePole.status) << overThePole.err;
  EXPECT_TRUE(Has(overThePole.out, "\"bearing_deg\":0,")) << overThePole.out;
  EXPECT_FALSE(Has(overThePole.out, "-0,")) << overThePole.out;
  // echo 0 0 10 -0.00001 | GeodSolve -i: -0.000057093, 0.00006 west of north.
  const Process text = RunCli("path --from 0,0 --to 10,-0.00001 --format text");
  EXPECT_TRUE(Has(text.out, "Bearing    0.00° (final 0.00°)\n")) << text.out;
  EXPECT_TRUE(Has(text.out, " at 180.00°\n")) << text.out;
}

// --dm was taken by path and eclipses and ignored. It writes the positions
// of the text in degrees and minutes, and is refused with JSON, whose
// numbers stay decimal degrees.
TEST(DegreesMinutes, WrittenOrRefusedNeverIgnored) {
  const std::string madrid = "40\xC2\xB0 30.0000' N, 3\xC2\xB0 45.0000' W";
  struct Case {
    const char* args;
    const char* shows;
  };
  const Case written[] = {
      {"path --from 40.5,-3.75 --to 10.25,20.5 --format text --dm", "From  "},
      {"eclipses --from 2026-08-12 --to 2026-08-12 --user 40.5,-3.75 --format text --dm", "seen from "},
      {"sky --user 40.5,-3.75 --date 2024-06-21 --format text --dm", ""},
  };
  for (const Case& c : written) {
    SCOPED_TRACE(c.args);
    const Process p = RunCli(c.args);
    ASSERT_EQ(0, p.status) << p.err;
    EXPECT_TRUE(Has(p.out, c.shows + madrid)) << p.out;
  }
  // The eclipse's own place too: greatest eclipse at 65° N, 25° W (NASA's
  // table gives 65° 10' N, 25° 14' W).
  const Process eclipse = RunCli(written[1].args);
  EXPECT_TRUE(Has(eclipse.out, "\n  at                65\xC2\xB0 ")) << eclipse.out;
  EXPECT_TRUE(Has(eclipse.out, "' N, 25\xC2\xB0 ")) << eclipse.out;
  for (const char* args : {"path --from 40.5,-3.75 --to 10.25,20.5 --dm",
                           "eclipses --from 2026-08-12 --to 2026-08-12 --dm",
                           "sky --user 40.5,-3.75 --date 2024-06-21 --format json --dm"}) {
    SCOPED_TRACE(args);
    const Process p = RunCli(args);
    EXPECT_EQ(2, p.status);
    EXPECT_EQ("orbelia-cli: --dm writes positions in degrees and minutes in --format text; JSON gives them as "
              "decimal degrees\n",
              p.err);
    EXPECT_TRUE(p.out.empty());
  }
  // The readouts of ephemeris are texts, in JSON too.
  const QJsonObject ephemeris = OneObject(RunCli("ephemeris --at 2024-06-21T12:00:00Z --dm"));
  EXPECT_TRUE(Has(ephemeris["readouts"].toObject()["SunLatLabel"].toString().toStdString(), "' N"))
      << ephemeris["readouts"].toObject()["SunLatLabel"].toString().toStdString();
}

}  // namespace
}  // namespace orbelia
