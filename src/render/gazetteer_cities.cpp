#include <cmath>
#include <cstdint>
#include <vector>

#include "places/gazetteer.h"
#include "platform/zone_clock.h"
#include "render/cities_layer.h"

namespace orbelia {
namespace {

class GazetteerSource final : public CitySource {
 public:
  // The biggest places and the countries' capitals in turn, each biggest
  // first: the first places offered are both the largest cities and the
  // capitals an atlas names (Paris and Berlin beside Shanghai and Delhi).
  GazetteerSource() {
    const Gazetteer& places = Gazetteer::Shared();  // biggest first
    const std::size_t n = places.size();
    std::vector<bool> taken(n, false);
    order_.reserve(n);
    std::size_t big = 0;
    std::size_t capital = 0;
    const auto nextCapital = [&] {
      while (capital < n && (!places.at(capital).capital || taken[capital])) ++capital;
      return capital < n;
    };
    const auto nextBig = [&] {
      while (big < n && taken[big]) ++big;
      return big < n;
    };
    const auto take = [&](std::size_t i) {
      taken[i] = true;
      order_.push_back(i);
    };
    while (nextBig()) {
      take(big);
      if (nextCapital()) take(capital);
    }
  }

  std::size_t size() const override { return order_.size(); }
  LatLon position(std::size_t i) const override {
    const Place& p = place(i);
    return {p.latDeg, p.lonDeg};
  }
  const std::string& name(std::size_t i) const override { return place(i).name; }
  int offsetMinutes(std::size_t i, std::int64_t utcMs) const override {
    const Place& p = place(i);
    if (const ZoneClock* zone = ZoneClock::Named(p.zone)) return zone->offsetAtUtc(utcMs);
    // A zone the system's database lacks: the hour of the longitude.
    return static_cast<int>(std::nearbyint(p.lonDeg / 15.0)) * 60;
  }

 private:
  const Place& place(std::size_t i) const { return Gazetteer::Shared().at(order_.at(i)); }

  std::vector<std::size_t> order_;  // into the gazetteer, the first to be labelled first
};

}  // namespace

const CitySource& GazetteerCities() {
  static const GazetteerSource source;
  return source;
}

}  // namespace orbelia
