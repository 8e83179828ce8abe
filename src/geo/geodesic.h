#pragma once

#include <utility>
#include <vector>

namespace orbelia {

// The shortest path between two points on the WGS84 ellipsoid
// (GeographicLib, C. F. F. Karney, "Algorithms for geodesics", 2013), and
// the long path: the same geodesic left the other way, at the bearing
// + 180 degrees, round the Earth to where it passes point 2 again. Only a
// meridian and the equator close exactly; other geodesics pass beside
// point 2 (by up to some 130 km: the flattening turns each circuit), and the
// long path ends at the nearest approach.
struct GeodesicSolution {
  double distanceKm = 0;          // km along the short path, [0, 20004]
  double bearingDeg = 0;          // initial azimuth at point 1, clockwise from true north, [0, 360)
  double finalBearingDeg = 0;     // azimuth of travel on arrival at point 2, [0, 360)
  double longPathDistanceKm = 0;  // km along the long path, [20003, 40008]
  double longPathBearingDeg = 0;  // bearingDeg + 180, [0, 360)
};

// Latitudes in degrees [-90, 90], longitudes in degrees (any).
GeodesicSolution SolveGeodesic(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg);

// An azimuth in degrees (any) as a bearing in [0, 360); never -0.
double Bearing360(double azimuthDeg);

// One geodesic from point 1 to point 2.
struct GeodesicRoute {
  double distanceKm = 0;       // along it, km
  double bearingDeg = 0;       // setting off, clockwise from true north, [0, 360)
  double finalBearingDeg = 0;  // arriving, [0, 360)
};

// Ends closer than this are one place: no path and no bearing.
inline constexpr double kSamePlaceKm = 0.001;
// A route no more than this longer than the shortest is about as short:
// 0.05 % of the way, less than the breadth of a city, so which of them is
// the shortest turns on where in the city an end is taken.
inline constexpr double kAsShortKm = 10.0;

// How two points stand to each other: the one rule that the path command,
// the map's path and the point card follow.
enum class PairKind {
  Apart,            // one shortest path, with its bearing
  SamePlace,        // closer than kSamePlaceKm
  NearlyAntipodal,  // at or near each other's antipodes: more than one route about as short
};
struct PlacePair {
  PairKind kind = PairKind::Apart;
  GeodesicSolution path;  // the shortest geodesic and the long path, as SolveGeodesic gives them
  // NearlyAntipodal: every geodesic from point 1 to point 2 no more than
  // kAsShortKm longer than the shortest, shortest first (at least two);
  // empty when the ends are the two poles, between which every meridian is
  // as short. Empty otherwise.
  std::vector<GeodesicRoute> routes;
  bool everyMeridian() const { return kind == PairKind::NearlyAntipodal && routes.empty(); }
};
PlacePair PairOf(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg);
// Its first test alone: whether the ends are one place.
bool SamePlace(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg);

// Points (latitude, longitude in (-180, 180], degrees) along the geodesic
// from point 1 to point 2, the short path or the long path, evenly spaced
// at most stepKm apart (a step below 1 m is taken as 1 m), both ends
// included; the last is point 2 itself, which the long path may reach by a
// last step from its nearest approach.
std::vector<std::pair<double, double>> GeodesicPoints(double lat1Deg, double lon1Deg, double lat2Deg,
                                                      double lon2Deg, double stepKm, bool longPath = false);

// The same along one route of PairOf from point 1 to point 2.
std::vector<std::pair<double, double>> RoutePoints(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg,
                                                   const GeodesicRoute& route, double stepKm);

}  // namespace orbelia
