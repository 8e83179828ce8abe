#include "sky/point_readout.h"

#include "platform/zone_clock.h"

namespace orbelia {

void PointReadout(const PointSkyFrame& frame, double latDeg, double lonDeg, const NumberFormat& nf,
                  bool degreesMinutes, const Gazetteer* places, PointSky& sky, std::string& out) {
  ComputePointSky(frame, latDeg, lonDeg, sky);
  out.clear();
  AppendPointSkyText(out, sky, nf, degreesMinutes);
  if (places == nullptr || places->size() == 0) return;
  const Place& place = places->at(places->nearest(latDeg, lonDeg));
  const ZoneClock* clock = ZoneClock::Named(place.zone);
  out += "   ";
  AppendPlaceClock(out, place.name, frame.utcMs, clock != nullptr ? clock->offsetAtUtc(frame.utcMs) : 0, nf);
}

}  // namespace orbelia
