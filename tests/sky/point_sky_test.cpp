// The sky of a point under the pointer: the same values as SkyAt from a
// frame's sub-points, and the texts of the status line and the card.
#include <gtest/gtest.h>

#include "observe/observation.h"
#include "sky/point_sky.h"

namespace orbelia {
namespace {

std::int64_t Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return MsTimeLineOf({y, mo, d, h, mi, s, 0});
}

PointSkyFrame FrameAt(std::int64_t utcMs) {
  ObservationState state;
  state.curTime = FromMsTimeLine(utcMs);
  state.mode = TimeMode::Gmt;
  Observation obs;
  Observe(state, PointFormat(), obs);
  return {utcMs,
          static_cast<double>(obs.sunDecDeg),
          static_cast<double>(obs.sunLonDeg),
          static_cast<double>(obs.moonDecDeg),
          static_cast<double>(obs.moonLonDeg),
          static_cast<double>(obs.moonParallaxArcmin)};
}

// The frame's two hour angles and one topocentric conversion give what
// `sky --at` prints (SkyAt with the standard engine), seam and poles included.
TEST(PointSky, AgreesWithSkyAt) {
  struct Case {
    const char* name;
    std::int64_t utcMs;
    double latDeg;
    double lonDeg;
  };
  const Case cases[] = {
      {"Berlin at noon", Utc(2024, 6, 21, 12), 52.52, 13.405},
      {"Wellington at night", Utc(2024, 6, 21, 12), -41.29, 174.78},
      {"on the seam, west side", Utc(2025, 1, 3, 7, 30), 10, -180},
      {"on the seam, east side", Utc(2025, 1, 3, 7, 30), -10, 179.999},
      {"north pole", Utc(2023, 3, 20, 0), 90, 0},
      {"south pole", Utc(2023, 9, 23, 18), -90, 45},
  };
  PointSky sky;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComputePointSky(FrameAt(c.utcMs), c.latDeg, c.lonDeg, sky);
    const SkyNow expected = SkyAt({c.latDeg, c.lonDeg}, FromMsTimeLine(c.utcMs));
    EXPECT_NEAR(expected.sun.altDeg, sky.sun.altDeg, 1e-9);
    EXPECT_NEAR(expected.moon.altDeg, sky.moon.altDeg, 1e-9);
    if (std::abs(c.latDeg) < 90) {  // at a pole every azimuth is south or north
      EXPECT_NEAR(expected.sun.azDeg, sky.sun.azDeg, 1e-9);
      EXPECT_NEAR(expected.moon.azDeg, sky.moon.azDeg, 1e-9);
    }
    EXPECT_EQ(LightOfSunAltitude(expected.sun.altDeg), sky.light);
    EXPECT_EQ(6u, sky.locator.size());
  }
}

TEST(PointSky, StatusLineReadsAsTheWindowWritesPositions) {
  PointSky sky;
  sky.latDeg = 40.7128;
  sky.lonDeg = -74.006;
  sky.locator = "FN20xr";
  sky.light = Light::Civil;
  sky.sun = {-3.04, 299.96};
  sky.moon = {20.0, 359.96};  // a tenth short of north reads north, not 360
  std::string out;
  AppendPointSkyText(out, sky, PointFormat(), false);
  EXPECT_EQ("40.7128\xC2\xB0 N, 74.0060\xC2\xB0 W   FN20xr   civil twilight   Sun alt -3.0\xC2\xB0 az 300.0\xC2\xB0"
            "   Moon alt 20.0\xC2\xB0 az 0.0\xC2\xB0",
            out);
  out.clear();
  AppendPointSkyText(out, sky, CommaFormat(), true);
  EXPECT_NE(std::string::npos, out.find("40\xC2\xB0 42,7680' N")) << out;
  EXPECT_NE(std::string::npos, out.find("alt -3,0")) << out;
}

// The place's wall clock: the date may differ from UTC's either way.
TEST(PointSky, PlaceClockShowsTheZonesWallTime) {
  struct Case {
    const char* name;
    std::int32_t offsetMin;
    const char* expected;
  };
  const Case cases[] = {
      {"east, past midnight", 13 * 60, "Auckland 10:15:59 (UTC+13:00)"},
      {"west, the day before", -(9 * 60 + 30), "Taiohae 11:45:59 (UTC-09:30)"},
      {"UTC", 0, "London 21:15:59 (UTC+00:00)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    const std::string name(c.expected, std::string_view(c.expected).find(' '));
    AppendPlaceClock(out, name, Utc(2024, 12, 31, 21, 15, 59) + 999, c.offsetMin, PointFormat());
    EXPECT_EQ(c.expected, out);
  }
}

TEST(PointSky, PathRowsGiveBothWaysRound) {
  std::vector<SkyRow> rows;
  PlacePair pair;
  pair.path = {1000, 359.97, 12.36, 39007.0, 179.97};
  PathRows(pair, PointFormat(), rows);
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ("1000.0 km (621.4 mi), bearing 0.0\xC2\xB0, arriving 12.4\xC2\xB0", rows[0].value);
  EXPECT_EQ("39007.0 km (24237.8 mi), bearing 180.0\xC2\xB0", rows[1].value);
}

// The card said "more than one way as short" at the antipode and gave no
// way; it gives each route about as short, and no bearing for its own
// position.
TEST(PointSky, PathRowsGiveTheRoutesNearTheAntipodeAndNoneForTheSamePlace) {
  std::vector<SkyRow> rows;
  PlacePair pair;
  pair.kind = PairKind::NearlyAntipodal;
  pair.path = {19980.86, 55.97, 124.03, 20094.2, 235.97};
  pair.routes = {{19980.86, 55.97, 124.03}, {19980.86, 124.03, 55.97}, {19981.848597, 90, 90}};
  PathRows(pair, PointFormat(), rows);
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ("19980.9 km (12415.5 mi), at or near the antipode: bearing 56.0\xC2\xB0, 124.0\xC2\xB0 or "
            "90.0\xC2\xB0 (19981.8 km)",
            rows[0].value);
  EXPECT_EQ("none: more than one route is about as short", rows[1].value);

  pair.routes.clear();  // the two poles
  PathRows(pair, PointFormat(), rows);
  EXPECT_EQ("19980.9 km (12415.5 mi), the opposite pole: every meridian is as short", rows[0].value);

  pair = {};
  pair.kind = PairKind::SamePlace;
  PathRows(pair, PointFormat(), rows);
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ("none: the point is your position", rows[0].value);
  EXPECT_EQ("none", rows[1].value);
}

}  // namespace
}  // namespace orbelia
