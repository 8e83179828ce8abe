// orbelia-cli places and path, and place names where positions are typed:
// run as a script runs them. Geodesics come from GeographicLib's GeodSolve
// and the WGS84 equator; zone offsets from the zones' published rules.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <string>
#include <vector>

#include "support/json_lines.h"
#include "support/run_cli.h"

namespace orbelia {
namespace {

using testing_support::ExpectBadArgument;
using testing_support::JsonLines;
using testing_support::Process;
using testing_support::RunCli;

// A JSON value that is not a string gives an empty string here.
std::string Str(const QJsonValue& v) { return v.toString().toStdString(); }

// The exit status must be 0 and there must be exactly one JSON line. With no lines it returns an
// empty object, so the later field checks fail instead of indexing past the end.
QJsonObject OneObject(const Process& p) {
  EXPECT_EQ(0, p.status) << p.err;
  const std::vector<QJsonObject> lines = JsonLines(p.out);
  EXPECT_EQ(1u, lines.size()) << p.out;
  return lines.empty() ? QJsonObject() : lines[0];
}

TEST(PlacesCommand, ListsMatchesBiggestFirst) {
  // The query is written without ø and still finds Tromsø first.
  const Process p = RunCli("places tromso");
  ASSERT_EQ(0, p.status) << p.err;
  const std::vector<QJsonObject> lines = JsonLines(p.out);
  ASSERT_FALSE(lines.empty());
  const QJsonObject& first = lines[0];
  EXPECT_EQ("Tromsø", Str(first["name"]));
  EXPECT_EQ("NO", Str(first["country"]));
  EXPECT_EQ("Norway", Str(first["country_name"]));
  EXPECT_EQ("Europe/Oslo", Str(first["zone"]));
  EXPECT_NEAR(69.649, first["lat_deg"].toDouble(), 0.01);
  EXPECT_NEAR(18.955, first["lon_deg"].toDouble(), 0.01);
  EXPECT_GT(first["population"].toDouble(), 50000);

  const std::vector<QJsonObject> many = JsonLines(RunCli("places san --limit 30").out);
  ASSERT_EQ(30u, many.size());
  // Only pairs whose later name starts with "San" (the rfind at 0 is a prefix test) must not rise
  // in population over the entry before them.
  for (std::size_t i = 1; i < many.size(); ++i) {
    const bool prefix = Str(many[i]["name"]).rfind("San", 0) == 0;
    if (prefix) {
      EXPECT_LE(many[i]["population"].toDouble(), many[i - 1]["population"].toDouble()) << i;
    }
  }

  // After the comma, FR narrows the match to one country. The text line starts with name, region,
  // code, coordinates to four decimals and zone.
  const Process text = RunCli("places 'paris, fr' --format text");
  ASSERT_EQ(0, text.status) << text.err;
  EXPECT_EQ(0u, text.out.find("Paris, Île-de-France Region, FR  48.8534° N, 2.3488° E  Europe/Paris")) << text.out;

  const Process count = RunCli("places --count");
  ASSERT_EQ(0, count.status);
  // std::stoi reads the leading integer of the count's output.
  EXPECT_GE(std::stoi(count.out), 20000);
}

// A place found by its name in another language is shown with it, in the
// list and wherever a resolved name is echoed.
TEST(PlacesCommand, ShowsTheOtherNameThatFoundAPlace) {
  // A name in another language finds the place and comes back as matched_name. Querying by the
  // main name leaves that key out.
  const QJsonObject munich = OneObject(RunCli("places München --limit 1"));
  EXPECT_EQ("Munich", Str(munich["name"]));
  EXPECT_EQ("München", Str(munich["matched_name"]));
  EXPECT_FALSE(OneObject(RunCli("places Munich --limit 1")).contains("matched_name"));

  const Process text = RunCli("places Wien --limit 1 --format text");
  ASSERT_EQ(0, text.status) << text.err;
  // The text form writes the typed name, an arrow, and the main name.
  EXPECT_EQ(0u, text.out.find("Wien \u2192 Vienna, AT  48.2085° N, 16.3721° E  Europe/Vienna")) << text.out;

  const Process sky = RunCli("sky --user München --date 2024-06-21 --format text");
  ASSERT_EQ(0, sky.status) << sky.err;
  EXPECT_EQ(0u, sky.out.find("München \u2192 Munich, Bavaria, DE  48.1374° N, 11.5755° E")) << sky.out;

  const QJsonObject path = OneObject(RunCli("path --from Wien --to Praha"));
  EXPECT_EQ("Wien", Str(path["from"].toObject()["place"].toObject()["matched_name"]));
  EXPECT_EQ("Prague", Str(path["to"].toObject()["place"].toObject()["name"]));
}

TEST(PlacesCommand, NoMatchAndBadArguments) {
  // When nothing matches, the status is 1, stdout stays empty and the message goes to stderr.
  const Process none = RunCli("places xqzzyville");
  EXPECT_EQ(1, none.status);
  EXPECT_TRUE(none.out.empty());
  EXPECT_EQ("orbelia-cli: no place matches 'xqzzyville'\n", none.err);
  struct Case {
    const char* arguments;
    const char* mentions;
  };
  const Case cases[] = {
      {"places", "QUERY"},
      {"places paris london", "one QUERY"},
      {"places --count paris", "--count"},
      {"places paris --limit 0", "--limit"},
      {"places paris --limit x", "--limit"},
      {"places paris --format xml", "--format"},
      {"places ' '", "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    ExpectBadArgument(RunCli(c.arguments), c.mentions);
  }
}

// The tolerances are 1e-6 km, a millimetre, and 1e-9 degrees.
TEST(PathCommand, AgreesWithGeodSolve) {
  // echo 40.64 -73.78 1.36 103.99 | GeodSolve -i -p 9
  const QJsonObject jfkSin = OneObject(RunCli("path --from 40.64,-73.78 --to 1.36,103.99"));
  EXPECT_NEAR(15347.512940512940, jfkSin["distance_km"].toDouble(), 1e-6);
  EXPECT_NEAR(3.30577347801761, jfkSin["bearing_deg"].toDouble(), 1e-9);
  EXPECT_NEAR(177.48784020815515, jfkSin["final_bearing_deg"].toDouble(), 1e-9);
  // The long path starts opposite the short one: 3.3058 + 180 = 183.3058.
  EXPECT_NEAR(183.30577347801761, jfkSin["long_path_bearing_deg"].toDouble(), 1e-9);
  EXPECT_EQ("FN30cp", Str(jfkSin["from"].toObject()["maidenhead"]));
  // Typed coordinates give a locator but no place object.
  EXPECT_FALSE(jfkSin["from"].toObject().contains("place"));
  // Along the equator the long path is the rest of it: 2 pi 6378.137 km.
  const QJsonObject equator = OneObject(RunCli("path --from 0,0 --to 0,10"));
  // The two ways round the equator add up to 2π × 6378.137 = 40075.0167 km. From 0,0 toward 0,10
  // the long way starts due west, at 270.
  EXPECT_NEAR(40075.016686, equator["distance_km"].toDouble() + equator["long_path_distance_km"].toDouble(), 1e-5);
  EXPECT_NEAR(270, equator["long_path_bearing_deg"].toDouble(), 1e-9);
  // Across the 180th meridian: echo 35.68 139.69 37.77 -122.42 | GeodSolve -i -p 9
  const QJsonObject pacific = OneObject(RunCli("path --from 35.68,139.69 --to 37.77,-122.42"));
  EXPECT_NEAR(8290.531658062547, pacific["distance_km"].toDouble(), 1e-6);
  EXPECT_NEAR(54.37391843414628, pacific["bearing_deg"].toDouble(), 1e-9);
}

TEST(PathCommand, NamesThePlacesAndTheGrayLine) {
  const QJsonObject named = OneObject(RunCli("path --from 'New York' --to 'tokyo'"));
  const QJsonObject from = named["from"].toObject()["place"].toObject();
  EXPECT_EQ("New York", Str(from["name"]));
  EXPECT_EQ("US", Str(from["country"]));
  EXPECT_EQ("Tokyo", Str(named["to"].toObject()["place"].toObject()["name"]));
  // A named end reports the place's own latitude as the end's latitude.
  EXPECT_EQ(named["from"].toObject()["lat_deg"].toDouble(), from["lat_deg"].toDouble());

  // Near the March equinox's sunrise at 0,0 and sunset at 0,-174: both ends
  // in civil twilight; ten minutes later 0,0 has day.
  struct Case {
    const char* at;
    const char* fromLight;
    const char* toLight;
    bool grayLine;
  };
  const Case cases[] = {{"2024-03-20T06:00:00Z", "civil", "civil", true},
                        {"2024-03-20T06:10:00Z", "day", "nautical", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    const QJsonObject at = OneObject(RunCli(std::string("path --from 0,0 --to 0,-174 --at ") + c.at));
    EXPECT_EQ(c.fromLight, Str(at["from"].toObject()["light"]));
    EXPECT_EQ(c.toLight, Str(at["to"].toObject()["light"]));
    EXPECT_EQ(c.grayLine, at["gray_line"].toBool());
    // The Sun's altitude is the one sky --at gives.
    const QJsonObject sky =
        JsonLines(RunCli(std::string("sky --user 0,-174 --mode gmt --at ") + c.at).out).at(0)["now"].toObject();
    // The Sun's altitude at the far end must match what sky reports for the same point and time,
    // to 1e-9 degrees.
    EXPECT_NEAR(sky["sun"].toObject()["alt_deg"].toDouble(), at["to"].toObject()["sun_alt_deg"].toDouble(), 1e-9);
    EXPECT_EQ(Str(sky["light"]), c.toLight);
  }

  const Process text = RunCli("path --from 40.64,-73.78 --to 1.36,103.99 --format text");
  ASSERT_EQ(0, text.status) << text.err;
  // 15347.513 km / 1.609344 = 9536.5 mi, and 15347.513 / 1.852 = 8287.0 nmi.
  EXPECT_NE(std::string::npos, text.out.find("Distance   15347.513 km (9536.5 mi, 8287.0 nmi)")) << text.out;
  EXPECT_NE(std::string::npos, text.out.find("Bearing    3.31° (final 177.49°)")) << text.out;
}

TEST(PlaceNames, SkyNamesThePlaceAndReadsItsZone) {
  // Oslo's clocks go forward on 2024-03-31, whatever the system's zone.
  const Process p = RunCli("sky --user Tromso --mode place --date 2024-03-30 --days 2", "TZ=America/Chicago");
  ASSERT_EQ(0, p.status) << p.err;
  const std::vector<QJsonObject> days = JsonLines(p.out);
  ASSERT_EQ(2u, days.size());
  EXPECT_EQ(60, days[0]["zone_offset_min"].toInt());
  EXPECT_EQ(120, days[1]["zone_offset_min"].toInt());
  EXPECT_EQ("Europe/Oslo", Str(days[1]["zone"]));
  const QJsonObject place = days[0]["place"].toObject();
  EXPECT_EQ("Tromsø", Str(place["name"]));
  EXPECT_EQ("NO", Str(place["country"]));
  EXPECT_NEAR(69.649, place["lat_deg"].toDouble(), 0.01);

  // A typed point takes the zone of the nearest place, and names no place.
  const QJsonObject typed = OneObject(RunCli("sky --user 40.7,-74.1 --mode place --date 2024-07-01", "TZ=UTC"));
  EXPECT_EQ("America/New_York", Str(typed["zone"]));
  EXPECT_EQ(-240, typed["zone_offset_min"].toInt());
  EXPECT_FALSE(typed.contains("place"));
  const Process typedText = RunCli("sky --user 40.7,-74.1 --mode place --date 2024-07-01 --format text");
  EXPECT_NE(std::string::npos, typedText.out.find("Times in America/New_York, the zone of the nearest place: "))
      << typedText.out;

  const Process text = RunCli("sky --user 'Paris, FR' --date 2024-06-21 --mode gmt --format text");
  ASSERT_EQ(0, text.status) << text.err;
  EXPECT_EQ(0u, text.out.find("Paris, Île-de-France Region, FR  48.8534° N, 2.3488° E\n")) << text.out;
}

TEST(PlaceNames, SkyAtGivesLocatorLightAndMeanSolarTime) {
  // 16:56:00 UT at 74.006 W: 4 h 56 min 1.44 s behind, 11:59:58.
  const QJsonObject day = OneObject(RunCli("sky --user 40.7128,-74.0060 --at 2024-06-21T16:56:00Z --mode gmt"));
  EXPECT_EQ("FN20xr", Str(day["maidenhead"]));
  const QJsonObject now = day["now"].toObject();
  EXPECT_EQ("day", Str(now["light"]));
  // The text form drops the fraction and does not round it up to :59.
  EXPECT_EQ("11:59:58", Str(now["mean_solar_time"]));
  EXPECT_NEAR(11 + 59.0 / 60 + 58.56 / 3600, now["mean_solar_time_hours"].toDouble(), 1e-6);
  const QJsonObject night = OneObject(RunCli("sky --user 40.7128,-74.0060 --at 2024-06-21T04:00:00Z --mode gmt"));
  EXPECT_EQ("night", Str(night["now"].toObject()["light"]));
  // Without --at, nothing new.
  EXPECT_FALSE(OneObject(RunCli("sky --user 40.7128,-74.0060 --date 2024-06-21 --mode gmt")).contains("maidenhead"));
  const Process text = RunCli("sky --user 40.7128,-74.0060 --at 2024-06-21T16:56:00Z --mode gmt --format text");
  EXPECT_NE(std::string::npos, text.out.find("  Mean solar time  11:59:58\n  Locator          FN20xr\n")) << text.out;
}

TEST(PlaceNames, EveryTypedPositionTakesThem) {
  const QJsonObject eclipse = OneObject(RunCli("eclipses --from 2026-08-12 --to 2026-08-12 --user Madrid"));
  EXPECT_EQ("Madrid", Str(eclipse["place"].toObject()["name"]));
  EXPECT_TRUE(eclipse["local"].toObject()["visible"].toBool());
  // Only the exit status of render is checked. Its image is written under the test temp directory.
  const std::string out = " --out " + ::testing::TempDir() + "/orbelia_place_names.png";
  EXPECT_EQ(0, RunCli("render --user Dallas --projection globe --centre 'Paris, FR' --size 200x100" + out).status);
}

TEST(PlaceNames, UnknownOrAmbiguousNamesAreRefused) {
  struct Case {
    const char* arguments;
    const char* mentions;
  };
  // Each refusal must name the option and say what it takes. ephemeris offers no place mode.
  const Case unknown[] = {
      {"sky --user Xqzzyville", "--user: 'Xqzzyville' is neither LAT,LON nor a known place"},
      {"path --from Xqzzyville --to Paris", "--from: 'Xqzzyville'"},
      {"path --from Paris --to 'Paris, JP'", "--to: 'Paris, JP'"},
      {"path --from Paris", "--from and --to"},
      {"render --centre Xqzzyville --out never.png", "--centre must be LAT,LON, a place, user, sun or moon"},
      {"eclipses --user Xqzzyville", "--user"},
      {"sky --user Paris --mode nowhere", "--mode must be local, gmt, zone or place"},
      {"ephemeris --mode place", "--mode must be local, gmt or zone"},
  };
  for (const Case& c : unknown) {
    SCOPED_TRACE(c.arguments);
    ExpectBadArgument(RunCli(c.arguments), c.mentions);
  }
  // An ambiguous name exits with status 2 and nothing on stdout. It lists the candidates on stderr
  // in at most three lines, among them Springfield in both Missouri and Illinois.
  for (const char* arguments : {"sky --user Springfield", "path --from Springfield --to Paris",
                                "render --centre Springfield --out never.png"}) {
    SCOPED_TRACE(arguments);
    const Process p = RunCli(arguments);
    EXPECT_EQ(2, p.status);
    EXPECT_TRUE(p.out.empty());
    EXPECT_LE(std::count(p.err.begin(), p.err.end(), '\n'), 3) << p.err;
    EXPECT_NE(std::string::npos, p.err.find("Springfield, Missouri, US")) << p.err;
    EXPECT_NE(std::string::npos, p.err.find("Springfield, Illinois, US")) << p.err;
  }
}

}  // namespace
}  // namespace orbelia
