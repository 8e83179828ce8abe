#include "geo/geodesic.h"

#include "astro/golden_section.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace orbelia {
namespace {

using GeographicLib::Geocentric;
using GeographicLib::Geodesic;
using GeographicLib::GeodesicLine;

double Longitude180(double lonDeg) {
  double l = std::fmod(lonDeg, 360.0);
  if (l <= -180.0) l += 360.0;
  if (l > 180.0) l -= 360.0;
  return l;
}

// The long path: along the geodesic that leaves point 1 the other way
// (at azi1 + 180), how far to the place where it passes point 2 again, in
// m, and that arc. A geodesic of the ellipsoid closes only along a meridian
// or the equator; otherwise it passes point 2 near the arc 360 - a12
// rather than through it, and the nearest approach within 15 degrees of
// arc of that is where the long path ends.
struct LongPath {
  double arcDeg = 0;
  double lengthM = 0;
};

LongPath FindLongPath(const Geodesic& wgs84, const GeodesicLine& back, double a12Deg, double lat2Deg,
                      double lon2Deg) {
  const auto missM = [&](double arcDeg) {
    double lat = 0, lon = 0;
    back.ArcPosition(arcDeg, lat, lon);
    double s = 0;
    wgs84.Inverse(lat, lon, lat2Deg, lon2Deg, s);
    return s;
  };
  // The nearest approach.
  LongPath path;
  path.arcDeg = GoldenMinimum(missM, 360.0 - a12Deg - 15.0, 360.0 - a12Deg + 15.0, 1e-10);
  double lat = 0, lon = 0, azi = 0;
  back.ArcPosition(path.arcDeg, lat, lon, azi, path.lengthM);
  return path;
}

constexpr unsigned kLineCaps =
    Geodesic::LATITUDE | Geodesic::LONGITUDE | Geodesic::DISTANCE | Geodesic::DISTANCE_IN;

constexpr double kRad = 3.14159265358979323846 / 180.0;

// The short path, its arc on the auxiliary sphere (degrees), and the long path.
GeodesicSolution Solve(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg, double& a12Deg) {
  const Geodesic& wgs84 = Geodesic::WGS84();
  double s12 = 0, azi1 = 0, azi2 = 0;
  a12Deg = wgs84.Inverse(lat1Deg, lon1Deg, lat2Deg, lon2Deg, s12, azi1, azi2);
  GeodesicSolution out;
  out.distanceKm = s12 / 1000.0;
  out.bearingDeg = Bearing360(azi1);
  out.finalBearingDeg = Bearing360(azi2);
  out.longPathBearingDeg = Bearing360(azi1 + 180.0);
  const GeodesicLine back = wgs84.Line(lat1Deg, lon1Deg, azi1 + 180.0, kLineCaps);
  out.longPathDistanceKm = FindLongPath(wgs84, back, a12Deg, lat2Deg, lon2Deg).lengthM / 1000.0;
  return out;
}

// Point 2 this near point 1's antipode (in arc of the auxiliary sphere) or
// nearer may have more than one route about as short. Farther off, the
// second route is longer by some 200 km or more: a sphere's pair 1 degree
// off the antipode differs by twice that degree, and the flattening shifts
// where the routes meet by at most f pi a (67 km) on the equator.
constexpr double kNearAntipodeArcDeg = 179.0;

// The geodesic that leaves point 1 at an azimuth, where it passes nearest
// point 2 about half round the Earth: how far it passes to the side (m,
// positive with point 2 to its right), how long it is to there (m) and its
// azimuth there.
struct Pass {
  bool found = false;
  double sideM = 0;
  double lengthM = 0;
  double azimuthDeg = 0;
};

using Vector = std::array<double, 3>;

double Dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Pass PassNearAntipode(const Geodesic& wgs84, double lat1Deg, double lon1Deg, double azimuthDeg, const Vector& to) {
  const GeodesicLine line = wgs84.Line(lat1Deg, lon1Deg, azimuthDeg, kLineCaps | Geodesic::AZIMUTH);
  const Geocentric& earth = Geocentric::WGS84();
  double lat = 0, lon = 0, azi = 0, s = 0;
  line.ArcPosition(180.0, lat, lon, azi, s);
  // Along the line by the part of the offset to point 2 that lies along it
  // (in the Earth-centred frame, and the plane of the line's direction and
  // its right there): a few steps to where the offset is square to the
  // line. Where the line passes through point 2 the offset is nothing, as
  // a geodesic inverse would make it; elsewhere the sign is what counts.
  for (int step = 0; step < 30; ++step) {
    Vector at{};
    earth.Forward(lat, lon, 0.0, at[0], at[1], at[2]);
    const double sinLat = std::sin(lat * kRad), cosLat = std::cos(lat * kRad);
    const double sinLon = std::sin(lon * kRad), cosLon = std::cos(lon * kRad);
    const Vector north{-sinLat * cosLon, -sinLat * sinLon, cosLat};
    const Vector east{-sinLon, cosLon, 0.0};
    const double c = std::cos(azi * kRad), n = std::sin(azi * kRad);
    const Vector ahead{c * north[0] + n * east[0], c * north[1] + n * east[1], c * north[2]};
    const Vector right{-n * north[0] + c * east[0], -n * north[1] + c * east[1], -n * north[2]};
    const Vector offset{to[0] - at[0], to[1] - at[1], to[2] - at[2]};
    const double along = Dot(offset, ahead);
    if (std::fabs(along) < 1e-6) return {true, Dot(offset, right), s, azi};
    s += along;
    line.Position(s, lat, lon, azi);
  }
  return {};
}

bool SameBearing(double aDeg, double bDeg) {
  const double d = std::fabs(aDeg - bDeg);
  return std::min(d, 360.0 - d) < 1e-6;
}

// Every geodesic from point 1 through point 2 no more than kAsShortKm
// longer than the shortest, shortest first: the azimuths at which the
// geodesics pass point 2 on neither side, found among samples a degree
// apart and refined by false position.
std::vector<GeodesicRoute> RoutesNearAntipode(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg,
                                              const GeodesicRoute& shortest) {
  const Geodesic& wgs84 = Geodesic::WGS84();
  Vector to{};
  Geocentric::WGS84().Forward(lat2Deg, lon2Deg, 0.0, to[0], to[1], to[2]);
  const auto pass = [&](double azimuthDeg) { return PassNearAntipode(wgs84, lat1Deg, lon1Deg, azimuthDeg, to); };
  std::vector<GeodesicRoute> routes{shortest};
  const auto take = [&](double azimuthDeg, const Pass& p) {
    // A passing point that jumps between two samples changes the side
    // without a route between them: its miss stays.
    if (!p.found || std::fabs(p.sideM) > 1e-3 || p.lengthM / 1000.0 > shortest.distanceKm + kAsShortKm) return;
    const GeodesicRoute route{p.lengthM / 1000.0, Bearing360(azimuthDeg), Bearing360(p.azimuthDeg)};
    for (const GeodesicRoute& r : routes) {
      if (SameBearing(r.bearingDeg, route.bearingDeg)) return;
    }
    routes.push_back(route);
  };
  constexpr int kSamples = 360;
  std::array<Pass, kSamples> samples;
  for (int i = 0; i < kSamples; ++i) samples[static_cast<std::size_t>(i)] = pass(i);
  // A sample on a route (a meridian, the equator) is taken as it is.
  const auto through = [](const Pass& p) { return std::fabs(p.sideM) < 1e-6; };
  for (int i = 0; i < kSamples; ++i) {
    const Pass& a = samples[static_cast<std::size_t>(i)];
    const Pass& b = samples[static_cast<std::size_t>((i + 1) % kSamples)];
    if (a.found && through(a)) take(i, a);
    if (!a.found || !b.found || through(a) || through(b) || (a.sideM < 0) == (b.sideM < 0)) continue;
    // False position, the Illinois way (Dowell and Jarratt, BIT 11, 1971):
    // an end that stays twice has its value halved.
    double lo = i, hi = i + 1.0, loSide = a.sideM, hiSide = b.sideM;
    double at = lo;
    Pass p;
    int kept = 0;  // -1: lo moved last, 1: hi did
    for (int k = 0; k < 100; ++k) {
      at = (lo * hiSide - hi * loSide) / (hiSide - loSide);
      p = pass(at);
      if (!p.found || std::fabs(p.sideM) < 1e-9 || hi - lo < 1e-13) break;
      if ((p.sideM < 0) == (loSide < 0)) {
        lo = at;
        loSide = p.sideM;
        if (kept == -1) hiSide /= 2;
        kept = -1;
      } else {
        hi = at;
        hiSide = p.sideM;
        if (kept == 1) loSide /= 2;
        kept = 1;
      }
    }
    take(at, p);
  }
  // The shortest as the inverse problem solves it first; the rest by
  // length, those as long to the millimetre by bearing.
  std::sort(routes.begin() + 1, routes.end(), [](const GeodesicRoute& x, const GeodesicRoute& y) {
    return std::fabs(x.distanceKm - y.distanceKm) > 1e-6 ? x.distanceKm < y.distanceKm : x.bearingDeg < y.bearingDeg;
  });
  return routes;
}

}  // namespace

double Bearing360(double azimuthDeg) {
  double a = std::fmod(azimuthDeg, 360.0);
  if (a < 0) a += 360.0;
  // fmod keeps the sign of -0, which would print as "-0"; adding 0 drops it.
  return a >= 360.0 ? 0.0 : a + 0.0;
}

GeodesicSolution SolveGeodesic(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg) {
  double a12 = 0;
  return Solve(lat1Deg, lon1Deg, lat2Deg, lon2Deg, a12);
}

bool SamePlace(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg) {
  double s12 = 0;
  Geodesic::WGS84().Inverse(lat1Deg, lon1Deg, lat2Deg, lon2Deg, s12);
  return s12 / 1000.0 < kSamePlaceKm;
}

PlacePair PairOf(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg) {
  PlacePair pair;
  double a12 = 0;
  pair.path = Solve(lat1Deg, lon1Deg, lat2Deg, lon2Deg, a12);
  if (pair.path.distanceKm < kSamePlaceKm) {
    pair.kind = PairKind::SamePlace;
  } else if (std::fabs(lat1Deg) == 90 && lat2Deg == -lat1Deg) {
    pair.kind = PairKind::NearlyAntipodal;  // every meridian
  } else if (a12 >= kNearAntipodeArcDeg) {
    const GeodesicRoute shortest{pair.path.distanceKm, pair.path.bearingDeg, pair.path.finalBearingDeg};
    std::vector<GeodesicRoute> routes = RoutesNearAntipode(lat1Deg, lon1Deg, lat2Deg, lon2Deg, shortest);
    if (routes.size() > 1) {
      pair.kind = PairKind::NearlyAntipodal;
      pair.routes = std::move(routes);
    }
  }
  return pair;
}

namespace {

// Points along a line from point 1, lengthM long, ending at point 2: the
// last point where the line ends there, else a last step to it.
std::vector<std::pair<double, double>> PointsAlong(const GeodesicLine& line, double lengthM, double lat1Deg,
                                                   double lon1Deg, double lat2Deg, double lon2Deg, double stepKm) {
  double lat = 0, lon = 0;
  const double stepM = std::max(stepKm * 1000.0, 1.0);
  const auto steps = static_cast<std::size_t>(std::max(1.0, std::ceil(lengthM / stepM)));
  std::vector<std::pair<double, double>> points;
  points.reserve(steps + 2);
  points.emplace_back(lat1Deg, Longitude180(lon1Deg));
  for (std::size_t i = 1; i <= steps; ++i) {
    line.Position(lengthM * static_cast<double>(i) / static_cast<double>(steps), lat, lon);
    points.emplace_back(lat, Longitude180(lon));
  }
  const std::pair<double, double> end(lat2Deg, Longitude180(lon2Deg));
  double missM = 0;
  Geodesic::WGS84().Inverse(points.back().first, points.back().second, end.first, end.second, missM);
  if (missM < 1.0) points.pop_back();
  points.push_back(end);
  return points;
}

}  // namespace

std::vector<std::pair<double, double>> GeodesicPoints(double lat1Deg, double lon1Deg, double lat2Deg,
                                                      double lon2Deg, double stepKm, bool longPath) {
  const Geodesic& wgs84 = Geodesic::WGS84();
  double s12 = 0, azi1 = 0, azi2 = 0;
  const double a12 = wgs84.Inverse(lat1Deg, lon1Deg, lat2Deg, lon2Deg, s12, azi1, azi2);
  const GeodesicLine line = wgs84.Line(lat1Deg, lon1Deg, longPath ? azi1 + 180.0 : azi1, kLineCaps);
  // The short path ends at point 2; the long one passes beside it, and a
  // last step joins them.
  const double lengthM = longPath ? FindLongPath(wgs84, line, a12, lat2Deg, lon2Deg).lengthM : s12;
  return PointsAlong(line, lengthM, lat1Deg, lon1Deg, lat2Deg, lon2Deg, stepKm);
}

std::vector<std::pair<double, double>> RoutePoints(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg,
                                                   const GeodesicRoute& route, double stepKm) {
  const GeodesicLine line = Geodesic::WGS84().Line(lat1Deg, lon1Deg, route.bearingDeg, kLineCaps);
  return PointsAlong(line, route.distanceKm * 1000.0, lat1Deg, lon1Deg, lat2Deg, lon2Deg, stepKm);
}

}  // namespace orbelia
