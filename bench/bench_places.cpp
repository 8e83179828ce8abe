// The places: loading the list, a type-ahead search per keystroke, a name
// taken, the nearest place to a point, a zone's offset, and a path's
// geodesics.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "geo/geodesic.h"
#include "places/gazetteer.h"
#include "places/places_data.h"
#include "text/input_error.h"
#include "platform/zone_clock.h"

namespace orbelia {
namespace {

// What the first Gazetteer::Shared() costs: reading the built-in tables
// (the places with their names in other languages, the other names of the
// countries and regions) and building the search and nearest-place indexes.
void BM_GazetteerLoad(benchmark::State& state) {
  for (auto _ : state) {
    Gazetteer g(std::string_view(places_data::kTable, places_data::kTableSize),
                std::string_view(places_data::kAreas, places_data::kAreasSize));
    benchmark::DoNotOptimize(g.size());
  }
}
BENCHMARK(BM_GazetteerLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One keystroke of "Go to Place...": ten suggestions for each prefix of a
// name typed letter by letter; the last, which matches nothing, reads the
// whole list.
void BM_TypeAhead(benchmark::State& state) {
  static const char* const kTyped[] = {"t", "tr", "tro", "trom", "troms", "tromso", "s", "sa", "san", "san j",
                                       "new y", "paris, fr", "xqzzy"};
  const Gazetteer& g = Gazetteer::Shared();
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(g.search(kTyped[k % std::size(kTyped)], 10));
    ++k;
  }
}
BENCHMARK(BM_TypeAhead)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TypeAheadNoMatch(benchmark::State& state) {
  const Gazetteer& g = Gazetteer::Shared();
  for (auto _ : state) benchmark::DoNotOptimize(g.search("xqzzy", 10));
}
BENCHMARK(BM_TypeAheadNoMatch)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One name as --user takes it: whole names in several languages and
// scripts, narrowed by a region's code or a country's name, and one that
// several places bear (refused with its candidates).
void BM_ResolvePlace(benchmark::State& state) {
  static const char* const kNames[] = {"München", "Paris, TX", "Москва", "東京都", "St. Petersburg",
                                       "Köln, Deutschland", "Frankfurt", "Springfield"};
  const Gazetteer& g = Gazetteer::Shared();
  const NumberFormat nf = PointFormat();
  std::size_t k = 0;
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(ResolvePlace(kNames[k % std::size(kNames)], nf, &g));
    } catch (const InputError&) {
    }
    ++k;
  }
}
BENCHMARK(BM_ResolvePlace)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The nearest place to points spread evenly over the sphere (the open
// ocean included, where the search widens most).
void BM_NearestPlace(benchmark::State& state) {
  const Gazetteer& g = Gazetteer::Shared();
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::vector<std::pair<double, double>> points(1024);
  for (auto& [lat, lon] : points) {
    lat = std::asin(unit(random)) * 57.29577951308232;
    lon = 180 * unit(random);
  }
  std::size_t k = 0;
  for (auto _ : state) {
    const auto& [lat, lon] = points[k++ % points.size()];
    benchmark::DoNotOptimize(g.nearest(lat, lon));
  }
}
BENCHMARK(BM_NearestPlace)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A place's clock: the offset of a loaded zone at an instant.
void BM_ZoneOffset(benchmark::State& state) {
  const ZoneClock* zone = ZoneClock::Named("Europe/Oslo");
  std::int64_t t = 63'850'000'000'000;  // 2024
  for (auto _ : state) {
    benchmark::DoNotOptimize(zone->offsetAtUtc(t));
    t += 3'600'000;
  }
}
BENCHMARK(BM_ZoneOffset)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A path: distance and bearings with the long path, and the points that
// draw the short path every 50 km.
void BM_SolveGeodesic(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SolveGeodesic(40.64, -73.78, 1.36, 103.99));
}
BENCHMARK(BM_SolveGeodesic)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GeodesicPoints(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GeodesicPoints(40.64, -73.78, 1.36, 103.99, 50));
}
BENCHMARK(BM_GeodesicPoints)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace orbelia

BENCHMARK_MAIN();
