// Geodesics against GeographicLib's own GeodSolve and the WGS84 ellipse's
// circumferences; Maidenhead locators against published examples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <GeographicLib/Geodesic.hpp>

#include <vector>

#include "geo/geodesic.h"
#include "geo/maidenhead.h"

namespace orbelia {
namespace {

// WGS84: the equator 2 pi a, the meridian 4 x 10 001 965.7293 m.
constexpr double kEquatorKm = 40075.016686;
constexpr double kMeridianKm = 40007.862917;

TEST(Geodesic, AgreesWithGeodSolve) {
  // `echo LAT1 LON1 LAT2 LON2 | GeodSolve -i -p 9` (GeographicLib 2.1.2).
  struct Case {
    const char* name;
    double lat1, lon1, lat2, lon2;
    double distanceM, azi1Deg, azi2Deg;
  };
  const Case cases[] = {
      {"JFK to Singapore", 40.64, -73.78, 1.36, 103.99, 15347512.940512940, 3.30577347801761, 177.48784020815515},
      {"Tokyo to San Francisco, across the 180th meridian", 35.68, 139.69, 37.77, -122.42, 8290531.658062547,
       54.37391843414628, 123.36686831522351},
      {"Sydney to London", -33.87, 151.21, 51.51, -0.13, 16989428.599432394, 360 - 40.70197798622048,
       360 - 119.64500066615162},
      {"nearly antipodal", 0, 0, 0.5, 179.7, 19944127.420750458, 15.55688279349054, 164.44251389085494},
      {"along the equator", 0, 0, 0, 10, 1113194.907932736, 90, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GeodesicSolution s = SolveGeodesic(c.lat1, c.lon1, c.lat2, c.lon2);
    EXPECT_NEAR(s.distanceKm * 1000, c.distanceM, 1e-3);
    EXPECT_NEAR(s.bearingDeg, c.azi1Deg, 1e-9);
    EXPECT_NEAR(s.finalBearingDeg, c.azi2Deg, 1e-9);
    EXPECT_NEAR(s.longPathBearingDeg, std::fmod(c.azi1Deg + 180, 360), 1e-9);
  }
}

TEST(Geodesic, LongPathCompletesTheCircuit) {
  struct Case {
    const char* name;
    double lat1, lon1, lat2, lon2, circuitKm;
  };
  // A meridian and the equator close on themselves: short + long = the whole.
  const Case cases[] = {
      {"meridian", 0, 0, 10, 0, kMeridianKm},
      {"equator", 0, 0, 0, 10, kEquatorKm},
      {"one point: the long way is a whole meridian", 10, 20, 10, 20, kMeridianKm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GeodesicSolution s = SolveGeodesic(c.lat1, c.lon1, c.lat2, c.lon2);
    EXPECT_NEAR(s.distanceKm + s.longPathDistanceKm, c.circuitKm, 1e-6);
  }
  const GeodesicSolution same = SolveGeodesic(10, 20, 10, 20);
  EXPECT_EQ(same.distanceKm, 0);
}

TEST(Geodesic, PointsFollowThePathAndEndAtBothPoints) {
  for (const bool longPath : {false, true}) {
    SCOPED_TRACE(longPath ? "long path" : "short path");
    const auto points = GeodesicPoints(35.68, 139.69, 37.77, -122.42, 100, longPath);
    const GeodesicSolution s = SolveGeodesic(35.68, 139.69, 37.77, -122.42);
    const double lengthKm = longPath ? s.longPathDistanceKm : s.distanceKm;
    ASSERT_GE(points.size(), static_cast<std::size_t>(std::ceil(lengthKm / 100)) + 1);
    EXPECT_EQ(points.front(), std::make_pair(35.68, 139.69));
    EXPECT_EQ(points.back(), std::make_pair(37.77, -122.42));
    double sumKm = 0, joinKm = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
      const double stepKm =
          SolveGeodesic(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second).distanceKm;
      // The long path's geodesic passes beside point 2 (it does not close
      // on an ellipsoid): a last step joins it.
      const bool join = longPath && i + 1 == points.size();
      if (join) joinKm = stepKm;
      EXPECT_LE(stepKm, join ? 130 : 100.001);
      EXPECT_GT(points[i].second, -180);
      EXPECT_LE(points[i].second, 180);
      sumKm += stepKm;
    }
    EXPECT_NEAR(sumKm, lengthKm + joinKm, 1e-3);
  }
}

// GeographicLib gives -0 for the azimuth due north from some points (as
// its GeodSolve prints "10 20 -10 -160" and "0 0 10 -0.00001"), and JSON
// wrote "bearing_deg":-0.
TEST(Geodesic, BearingIsNeverMinusZero) {
  EXPECT_FALSE(std::signbit(Bearing360(-0.0)));
  EXPECT_EQ(Bearing360(-1e-20), 0.0);  // rounds to 360, which is 0
  EXPECT_FALSE(std::signbit(SolveGeodesic(10, 20, -10, -160).bearingDeg));
  EXPECT_FALSE(std::signbit(SolveGeodesic(45, 10, -45, -170).bearingDeg));
}

// The one rule for a pair of ends: the same place (within a metre), apart
// with one shortest path, or nearly antipodal with every route within
// kAsShortKm of the shortest. Lengths and azimuths from `GeodSolve -i -p 9`
// and the ellipse's own arcs; the second route of a pair on the equator is
// the first mirrored in it.
TEST(Geodesic, OneRuleForTheSamePlaceAndTheAntipodes) {
  const double halfMeridianKm = kMeridianKm / 2;
  // `echo -90 0 -89.99 0 | GeodSolve -i -p 9`: the meridian's last 0.01 degrees.
  const double poleArcKm = 1.116939795477;
  // 6378.137 km x 179.5 degrees: along the equator.
  const double equatorKm = kEquatorKm * 179.5 / 360;
  struct Route {
    double distanceKm, bearingDeg, finalBearingDeg;
  };
  struct Case {
    const char* name;
    double lat1, lon1, lat2, lon2;
    PairKind kind;
    std::vector<Route> routes;
  };
  const Case cases[] = {
      {"London twice", 51.50853, -0.12574, 51.50853, -0.12574, PairKind::SamePlace, {}},
      {"the seam from both sides", 10, 180, 10, -180, PairKind::SamePlace, {}},
      {"a pole at two longitudes", 90, 0, 90, 123, PairKind::SamePlace, {}},
      {"half a metre apart", 0, 0, 0, 0.0000045, PairKind::SamePlace, {}},
      {"two metres apart", 0, 0, 0, 0.000018, PairKind::Apart, {}},
      {"antipodes on the equator: over either pole", 0, 0, 0, 180, PairKind::NearlyAntipodal,
       {{halfMeridianKm, 0, 180}, {halfMeridianKm, 180, 0}}},
      {"antipodes off it: over either pole", 10, 20, -10, -160, PairKind::NearlyAntipodal,
       {{halfMeridianKm, 0, 180}, {halfMeridianKm, 180, 0}}},
      {"half a degree short on the equator: north, south, and along it 1 km longer", 0, 0, 0, 179.5,
       PairKind::NearlyAntipodal,
       {{19980.861908890963, 55.96649514015864, 124.03350485984137},
        {19980.861908890963, 124.03350485984137, 55.96649514015864},
        {equatorKm, 90, 90}}},
      {"a pole and near the other: down either side", 90, 0, -89.99, 0, PairKind::NearlyAntipodal,
       {{halfMeridianKm - poleArcKm, 180, 180}, {halfMeridianKm + poleArcKm, 0, 0}}},
      {"the two poles: every meridian", 90, 0, -90, 0, PairKind::NearlyAntipodal, {}},
      {"78 km off the antipode: the other way is 169 km longer", 0, 0, 0.5, 179.5, PairKind::Apart, {}},
      {"Madrid to Wellington", 40.4168, -3.7038, -41.2866, 174.7756, PairKind::Apart, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlacePair pair = PairOf(c.lat1, c.lon1, c.lat2, c.lon2);
    EXPECT_EQ(pair.kind, c.kind);
    ASSERT_EQ(pair.routes.size(), c.routes.size());
    for (std::size_t i = 0; i < c.routes.size(); ++i) {
      EXPECT_NEAR(pair.routes[i].distanceKm, c.routes[i].distanceKm, 1e-6);
      EXPECT_NEAR(pair.routes[i].bearingDeg, c.routes[i].bearingDeg, 1e-7);
      EXPECT_NEAR(pair.routes[i].finalBearingDeg, c.routes[i].finalBearingDeg, 1e-7);
    }
    EXPECT_EQ(pair.everyMeridian(), c.kind == PairKind::NearlyAntipodal && c.routes.empty());
  }
}

// Every route the rule gives reaches the far end (GeographicLib's direct
// problem), is no shorter than the shortest and no more than kAsShortKm
// longer, for pairs all round the antipodes of points at every latitude.
TEST(Geodesic, EveryRouteNearTheAntipodeReachesTheFarEnd) {
  const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
  for (const double lat1 : {0.0, 0.3, 23.0, 45.0, 67.0, 89.9}) {
    for (const double offM : {0.0, 300.0, 3000.0, 30000.0}) {
      for (const double towardsDeg : {0.0, 37.0, 90.0, 150.0, 270.0}) {
        SCOPED_TRACE(::testing::Message() << lat1 << " " << offM << " " << towardsDeg);
        double lat2 = 0, lon2 = 0;
        wgs84.Direct(-lat1, 180.0 + 20.0, towardsDeg, offM, lat2, lon2);
        const PlacePair pair = PairOf(lat1, 20.0, lat2, lon2);
        // A metre or so off, the second way round is a few hundred metres
        // longer; 30 km off the parallel of the antipode, some 60 km.
        if (offM <= 300) {
          EXPECT_EQ(pair.kind, PairKind::NearlyAntipodal);
        } else if (offM == 30000 && towardsDeg == 0) {
          EXPECT_EQ(pair.kind, PairKind::Apart);
        }
        if (pair.kind != PairKind::NearlyAntipodal) continue;
        EXPECT_GE(pair.routes.size(), 2u);
        EXPECT_EQ(pair.routes.front().distanceKm, pair.path.distanceKm);
        for (const GeodesicRoute& r : pair.routes) {
          double lat = 0, lon = 0, missM = 0;
          wgs84.Direct(lat1, 20.0, r.bearingDeg, r.distanceKm * 1000, lat, lon);
          wgs84.Inverse(lat, lon, lat2, lon2, missM);
          EXPECT_LT(missM, 1e-3);
          EXPECT_GE(r.distanceKm, pair.path.distanceKm - 1e-9);
          EXPECT_LE(r.distanceKm, pair.path.distanceKm + kAsShortKm);
          EXPECT_GE(r.bearingDeg, 0);
          EXPECT_LT(r.bearingDeg, 360);
        }
      }
    }
  }
}

TEST(Maidenhead, PublishedExamplesAndEdges) {
  struct Case {
    const char* name;
    double latDeg, lonDeg;
    int pairs;
    const char* locator;
  };
  const Case cases[] = {
      {"New York", 40.7128, -74.0060, 3, "FN20xr"},
      {"New York, 4 pairs (hand-derived)", 40.7128, -74.0060, 4, "FN20xr91"},
      {"Munich", 48.14666, 11.60833, 3, "JN58td"},
      {"Montevideo: south and west", -34.91, -56.21166, 3, "GF15vc"},
      {"Washington, DC", 38.92, -77.065, 3, "FM18lw"},
      {"Wellington: south and east", -41.28333, 174.745, 3, "RE78ir"},
      {"Sydney (hand-derived)", -33.8688, 151.2093, 3, "QF56od"},
      {"one field", 40.7128, -74.0060, 1, "FN"},
      {"the origin", 0, 0, 3, "JJ00aa"},
      {"just south-west of the origin", -1e-9, -1e-9, 3, "II99xx"},
      {"south pole, -180", -90, -180, 3, "AA00aa"},
      {"north pole: the last row; 180 is -180", 90, 180, 3, "AR09ax"},
      {"just west of 180", 89.99999, 179.99999, 3, "RR99xx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Maidenhead(c.latDeg, c.lonDeg, c.pairs), c.locator);
  }
}

// The locator of latitude latHalf / 2 and longitude lonHalf / 2 degrees in
// integers alone: the exact answer to compare with.
std::string ExactLocator(int latHalf, int lonHalf, int pairs) {
  static constexpr int kRadix[5] = {18, 10, 24, 10, 24};
  static constexpr char kBase[5] = {'A', '0', 'a', '0', 'a'};
  std::int64_t units = 1;
  for (int i = 0; i < pairs; ++i) units *= kRadix[i];
  // Half-degrees east of -180 (folded) and north of -90, scaled to units.
  const std::int64_t lonIndex = ((lonHalf + 360) % 720 + 720) % 720 * units / 720;
  const std::int64_t latIndex = std::min<std::int64_t>((latHalf + 180) * units / 360, units - 1);
  std::string out;
  std::int64_t rest = units;
  for (int i = 0; i < pairs; ++i) {
    rest /= kRadix[i];
    out += static_cast<char>(kBase[i] + lonIndex / rest % kRadix[i]);
    out += static_cast<char>(kBase[i] + latIndex / rest % kRadix[i]);
  }
  return out;
}

TEST(Maidenhead, ExactOnEveryWholeAndHalfDegreeBoundary) {
  // Scaling by a double landed just below whole numbers: 10, -154 gave BK20xa.
  EXPECT_EQ(Maidenhead(10, -154), "BK30aa");
  EXPECT_EQ(Maidenhead(45, -128), "CN65aa");
  EXPECT_EQ(Maidenhead(-41, -158, 2), "BE19");
  for (int pairs = 1; pairs <= 5; ++pairs) {
    int wrong = 0;
    for (int latHalf = -180; latHalf <= 180; ++latHalf) {
      for (int lonHalf = -360; lonHalf <= 360; ++lonHalf) {
        const std::string expected = ExactLocator(latHalf, lonHalf, pairs);
        const std::string got = Maidenhead(latHalf / 2.0, lonHalf / 2.0, pairs);
        if (got != expected && ++wrong <= 5) {
          ADD_FAILURE() << pairs << " pairs at " << latHalf / 2.0 << ", " << lonHalf / 2.0
                        << ": " << got << ", expected " << expected;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << pairs << " pairs";
  }
}

}  // namespace
}  // namespace orbelia
