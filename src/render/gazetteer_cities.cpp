#include <cmath>

#include "places/gazetteer.h"
#include "platform/zone_clock.h"
#include "render/cities_layer.h"

namespace orbelia {
namespace {

class GazetteerSource final : public CitySource {
 public:
  std::size_t size() const override { return places().size(); }
  LatLon position(std::size_t i) const override {
    const Place& p = places().at(i);
    return {p.latDeg, p.lonDeg};
  }
  const std::string& name(std::size_t i) const override { return places().at(i).name; }
  int offsetMinutes(std::size_t i, std::int64_t utcMs) const override {
    const Place& p = places().at(i);
    if (const ZoneClock* zone = ZoneClock::Named(p.zone)) return zone->offsetAtUtc(utcMs);
    // A zone the system's database lacks: the hour of the longitude.
    return static_cast<int>(std::nearbyint(p.lonDeg / 15.0)) * 60;
  }

 private:
  static const Gazetteer& places() { return Gazetteer::Shared(); }
};

}  // namespace

const CitySource& GazetteerCities() {
  static const GazetteerSource source;
  return source;
}

}  // namespace orbelia
