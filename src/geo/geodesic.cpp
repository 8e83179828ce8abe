#include "geo/geodesic.h"

#include "astro/golden_section.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>

#include <algorithm>
#include <cmath>

namespace orbelia {
namespace {

using GeographicLib::Geodesic;
using GeographicLib::GeodesicLine;

double Bearing360(double azimuthDeg) {
  double a = std::fmod(azimuthDeg, 360.0);
  if (a < 0) a += 360.0;
  return a >= 360.0 ? 0.0 : a;
}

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

}  // namespace

GeodesicSolution SolveGeodesic(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg) {
  const Geodesic& wgs84 = Geodesic::WGS84();
  double s12 = 0, azi1 = 0, azi2 = 0;
  const double a12 = wgs84.Inverse(lat1Deg, lon1Deg, lat2Deg, lon2Deg, s12, azi1, azi2);
  GeodesicSolution out;
  out.distanceKm = s12 / 1000.0;
  out.bearingDeg = Bearing360(azi1);
  out.finalBearingDeg = Bearing360(azi2);
  out.longPathBearingDeg = Bearing360(azi1 + 180.0);
  const GeodesicLine back = wgs84.Line(lat1Deg, lon1Deg, azi1 + 180.0, kLineCaps);
  out.longPathDistanceKm = FindLongPath(wgs84, back, a12, lat2Deg, lon2Deg).lengthM / 1000.0;
  return out;
}

std::vector<std::pair<double, double>> GeodesicPoints(double lat1Deg, double lon1Deg, double lat2Deg,
                                                      double lon2Deg, double stepKm, bool longPath) {
  const Geodesic& wgs84 = Geodesic::WGS84();
  double s12 = 0, azi1 = 0, azi2 = 0;
  const double a12 = wgs84.Inverse(lat1Deg, lon1Deg, lat2Deg, lon2Deg, s12, azi1, azi2);
  const GeodesicLine line = wgs84.Line(lat1Deg, lon1Deg, longPath ? azi1 + 180.0 : azi1, kLineCaps);
  const double lengthM = longPath ? FindLongPath(wgs84, line, a12, lat2Deg, lon2Deg).lengthM : s12;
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
  // The short path ends at point 2; the long one passes beside it, and a
  // last step joins them.
  const std::pair<double, double> end(lat2Deg, Longitude180(lon2Deg));
  double missM = 0;
  wgs84.Inverse(points.back().first, points.back().second, end.first, end.second, missM);
  if (!longPath || missM < 1.0) points.pop_back();
  points.push_back(end);
  return points;
}

}  // namespace orbelia
