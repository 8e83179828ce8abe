#include "geo/geodesic.h"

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
  const GeodesicLine back = wgs84.Line(lat1Deg, lon1Deg, azi1 + 180.0, Geodesic::DISTANCE);
  double lat = 0, lon = 0, azi = 0, sLong = 0;
  back.ArcPosition(360.0 - a12, lat, lon, azi, sLong);
  out.longPathDistanceKm = sLong / 1000.0;
  return out;
}

std::vector<std::pair<double, double>> GeodesicPoints(double lat1Deg, double lon1Deg, double lat2Deg,
                                                      double lon2Deg, double stepKm, bool longPath) {
  const Geodesic& wgs84 = Geodesic::WGS84();
  double s12 = 0, azi1 = 0, azi2 = 0;
  const double a12 = wgs84.Inverse(lat1Deg, lon1Deg, lat2Deg, lon2Deg, s12, azi1, azi2);
  const double arcDeg = longPath ? 360.0 - a12 : a12;
  const GeodesicLine line = wgs84.Line(lat1Deg, lon1Deg, longPath ? azi1 + 180.0 : azi1,
                                       Geodesic::LATITUDE | Geodesic::LONGITUDE | Geodesic::DISTANCE);
  double lat = 0, lon = 0, azi = 0, lengthM = 0;
  line.ArcPosition(arcDeg, lat, lon, azi, lengthM);
  const double stepM = std::max(stepKm * 1000.0, 1.0);
  const auto steps = static_cast<std::size_t>(std::max(1.0, std::ceil(lengthM / stepM)));
  std::vector<std::pair<double, double>> points;
  points.reserve(steps + 1);
  points.emplace_back(lat1Deg, Longitude180(lon1Deg));
  for (std::size_t i = 1; i < steps; ++i) {
    line.Position(lengthM * static_cast<double>(i) / static_cast<double>(steps), lat, lon);
    points.emplace_back(lat, Longitude180(lon));
  }
  points.emplace_back(lat2Deg, Longitude180(lon2Deg));
  return points;
}

}  // namespace orbelia
