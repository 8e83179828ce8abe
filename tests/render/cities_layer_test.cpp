// The Cities layer: which places it labels, where, and the clocks it shows.
#include "render/cities_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/map.h"
#include "render/map_draw_cache.h"
#include "render/pixel_art.h"
#include "time/tdatetime.h"

namespace orbelia {
namespace {

// A few places with fixed clocks, biggest first.
class StandInCities : public CitySource {
 public:
  struct City {
    std::string name;
    double latDeg;
    double lonDeg;
    int offsetMinutes;
  };
  explicit StandInCities(std::vector<City> cities) : cities_(std::move(cities)) {}
  std::size_t size() const override { return cities_.size(); }
  LatLon position(std::size_t i) const override { return {cities_[i].latDeg, cities_[i].lonDeg}; }
  const std::string& name(std::size_t i) const override { return cities_[i].name; }
  int offsetMinutes(std::size_t i, std::int64_t) const override { return cities_[i].offsetMinutes; }

 private:
  std::vector<City> cities_;
};

// Twenty thousand places strewn between 60 S and 70 N: far more than fit.
StandInCities denseCities() {
  std::vector<StandInCities::City> out;
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1u << 24);
  };
  for (int i = 0; i < 20000; ++i) {
    const double lat = -60 + 130 * next();
    out.push_back({"P" + std::to_string(i), lat, -180 + 360 * next(), 0});
  }
  return StandInCities(std::move(out));
}

std::int64_t utcMs(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
  return MsTimeLineOf({year, month, day, hour, minute, second, ms});
}

const std::int64_t kUtcMs = utcMs(2024, 3, 10, 8, 5, 30);

struct Drawn {
  QImage picture;
  std::vector<CitiesLayer::Label> labels;
  std::vector<QRect> avoid;
};

Drawn draw(const CitySource& source, MapView view = {}, int w = 1000, int h = 500, std::int64_t utcMs = kUtcMs,
           MapBitmaps* reuse = nullptr) {
  MapBitmaps own;
  MapBitmaps& maps = reuse != nullptr ? *reuse : own;
  if (maps.BaseBmp.isNull()) {
    maps.BaseBmp = pixeltest::Uniform(w, h, qRgb(12, 34, 56));
    maps.PhasesBmp = pixeltest::Uniform(147, 56, qRgb(70, 20, 90));
  }
  MapScene scene;
  scene.view = view;
  scene.cities = true;
  scene.citySource = &source;
  scene.utcMs = utcMs;
  maps.view = BaseView::of(ProjectionAt(view, {}, w, h));
  DrawMap(maps, scene, 0, 0, 0, 0, 0.5, PointFormat());
  const MapDrawCache& cache = *maps.drawCache.cache;
  return {maps.RendBmp, cache.cities.labels(), cache.citiesFrame.keep.areas};
}

TEST(CityClockText, WholeAndHalfHourZonesAcrossMidnight) {
  struct Case {
    const char* name;
    std::int64_t utcMs;
    int offsetMinutes;
    NumberFormat nf;
    const char* expected;
  };
  const Case cases[] = {
      {"India, the half hour", kUtcMs, 330, PointFormat(), "13:35"},
      {"west of Greenwich, the day before", utcMs(2024, 3, 9, 0, 0, 0), -300, PointFormat(), "19:00"},
      {"Kiribati, the day after", kUtcMs, 840, PointFormat(), "22:05"},
      {"seconds cut, not rounded", utcMs(2024, 12, 31, 23, 59, 59, 999), 0, PointFormat(), "23:59"},
      {"the first day of the time line", utcMs(1, 1, 1, 0, 30, 0), -60, PointFormat(), "23:30"},
      {"the locale's separator", kUtcMs, 60, NumberFormat{",", ".", "."}, "09.05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CityClockText(c.utcMs, c.offsetMinutes, c.nf), c.expected);
  }
}

TEST(CitiesLayer, LabelsNeitherOverlapNorCoverOtherTextsInEveryView) {
  const StandInCities cities = denseCities();
  struct Case {
    const char* name;
    ProjectionKind kind;
    int w;
    int h;
  };
  const Case cases[] = {{"flat", ProjectionKind::Flat, 1000, 500},
                        {"globe", ProjectionKind::Globe, 1000, 500},
                        {"azimuthal", ProjectionKind::Azimuthal, 1000, 500},
                        {"mollweide", ProjectionKind::Mollweide, 1000, 500},
                        {"flat 4K", ProjectionKind::Flat, 3840, 2160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapView view;
    view.projection = c.kind;
    view.centreLatDeg = c.kind == ProjectionKind::Flat ? 0 : 30;
    const Drawn d = draw(cities, view, c.w, c.h);
    ASSERT_GT(d.labels.size(), 10u);
    ASSERT_FALSE(d.avoid.empty());
    for (std::size_t i = 0; i < d.labels.size(); ++i) {
      const QRect& a = d.labels[i].box;
      EXPECT_TRUE(QRect(0, 0, c.w, c.h).contains(a)) << i;
      EXPECT_GT(a.top(), 15 * c.h / 500) << "in the text row: " << i;
      for (const QRect& r : d.avoid) EXPECT_FALSE(a.intersects(r)) << i;
      for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(a.intersects(d.labels[j].box)) << i << " " << j;
    }
  }
}

TEST(CitiesLayer, BiggerPlaceWinsAndHiddenPlacesAreSkipped) {
  // Paris and a smaller place beside it; Sydney on the far side of a globe
  // centred on Europe.
  const StandInCities cities({{"Paris", 48.86, 2.35, 60}, {"Versailles", 48.80, 2.13, 60}, {"Sydney", -33.87, 151.21, 660}});
  MapView globe;
  globe.projection = ProjectionKind::Globe;
  globe.centreLatDeg = 40;
  globe.centreLonDeg = 20;
  const Drawn d = draw(cities, globe);
  ASSERT_EQ(d.labels.size(), 1u);
  EXPECT_EQ(d.labels[0].nameText, "Paris");
  EXPECT_EQ(d.labels[0].minuteOfDay, 9 * 60 + 5);
  const QRect& box = d.labels[0].box;
  EXPECT_GT(pixeltest::CountDifferences(d.picture, pixeltest::Uniform(1000, 500, qRgb(12, 34, 56)), box.left(),
                                        box.top(), box.right() + 1, box.bottom() + 1),
            50);
}

TEST(CitiesLayer, MorePlacesOnALargerPicture) {
  const StandInCities cities = denseCities();
  const std::size_t small = draw(cities).labels.size();
  const std::size_t large = draw(cities, {}, 3840, 2160).labels.size();
  EXPECT_GT(large, 2 * small);
}

TEST(CitiesLayer, ClocksRunWithTheInstantWhileTheLabelsStay) {
  const StandInCities cities = denseCities();
  MapBitmaps maps;
  const Drawn before = draw(cities, {}, 1000, 500, kUtcMs, &maps);
  const Drawn after = draw(cities, {}, 1000, 500, kUtcMs + 60'000, &maps);
  ASSERT_EQ(before.labels.size(), after.labels.size());
  for (std::size_t i = 0; i < before.labels.size(); ++i) EXPECT_EQ(before.labels[i].box, after.labels[i].box);
  EXPECT_EQ(before.labels[0].minuteOfDay, 8 * 60 + 5);
  EXPECT_EQ(after.labels[0].minuteOfDay, 8 * 60 + 6);
}

TEST(CitiesLayer, KeepClearOfThePathsMarksAndLabel) {
  // Madrid, at the path's start, under its mark: labelled beyond the mark.
  std::vector<StandInCities::City> list{{"Madrid", 40.42, -3.70, 60}, {"Getafe", 40.31, -3.73, 60}};
  for (int i = 0; i < 400; ++i) list.push_back({"P" + std::to_string(i), 30.0 + i % 20, -20 + (i / 20) * 2.0, 0});
  const StandInCities cities(std::move(list));
  MapBitmaps maps;
  maps.BaseBmp = pixeltest::Uniform(1000, 500, qRgb(12, 34, 56));
  maps.PhasesBmp = pixeltest::Uniform(147, 56, qRgb(70, 20, 90));
  MapScene scene;
  scene.cities = true;
  scene.citySource = &cities;
  scene.utcMs = kUtcMs;
  scene.path = MapPath{40.42, -3.70, -41.29, 174.78};
  DrawMap(maps, scene, 0, 0, 0, 0, -1, PointFormat());
  const MapDrawCache& cache = *maps.drawCache.cache;
  const std::vector<CitiesLayer::Label>& labels = cache.cities.labels();
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels[0].nameText, "Madrid");
  ASSERT_EQ(cache.path.marks().size(), 2u);
  ASSERT_FALSE(cache.path.labelBox().isEmpty());
  for (const CitiesLayer::Label& l : labels) {
    SCOPED_TRACE(l.nameText);
    EXPECT_FALSE(l.box.intersects(cache.path.labelBox()));
    for (const QRect& m : cache.path.marks()) EXPECT_FALSE(l.box.intersects(m));
  }
}

TEST(GazetteerCities, BiggestFirstWithEachPlacesOwnSummerTime) {
  const CitySource& cities = GazetteerCities();
  ASSERT_GT(cities.size(), 20000u);
  std::size_t newYork = cities.size();
  std::size_t sydney = cities.size();
  for (std::size_t i = 0; i < cities.size(); ++i) {
    if (cities.name(i) == "New York City" || cities.name(i) == "New York") newYork = std::min(newYork, i);
    if (cities.name(i) == "Sydney") sydney = std::min(sydney, i);
  }
  ASSERT_LT(newYork, 100u);
  ASSERT_LT(sydney, 200u);
  // 2024-01-15 and 2024-07-15, 12:00 UTC: summer in the south, then in the north.
  const std::int64_t kJanuary = utcMs(2024, 1, 15, 12, 0, 0);
  const std::int64_t kJuly = utcMs(2024, 7, 15, 12, 0, 0);
  EXPECT_EQ(cities.offsetMinutes(newYork, kJanuary), -300);
  EXPECT_EQ(cities.offsetMinutes(newYork, kJuly), -240);
  EXPECT_EQ(cities.offsetMinutes(sydney, kJanuary), 660);
  EXPECT_EQ(cities.offsetMinutes(sydney, kJuly), 600);
}

}  // namespace
}  // namespace orbelia
