// The Cities layer: which places it labels, where, and the clocks it shows.
#include "render/cities_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "precise/eclipse_shadow.h"
#include "precise/swiss_engine.h"
#include "render/canvas.h"
#include "render/eclipse_layer.h"
#include "render/keep_clear.h"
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

// A plain base for the layers to draw on.
void plainBase(MapBitmaps& maps, int w = 1000, int h = 500) {
  maps.BaseBmp = pixeltest::Uniform(w, h, qRgb(12, 34, 56));
  maps.PhasesBmp = pixeltest::Uniform(147, 56, qRgb(70, 20, 90));
}

// The scene with the source's places.
MapScene citiesScene(const CitySource& source, std::int64_t utcMs = kUtcMs) {
  MapScene scene;
  scene.cities = true;
  scene.citySource = &source;
  scene.utcMs = utcMs;
  return scene;
}

Drawn draw(const CitySource& source, MapView view = {}, int w = 1000, int h = 500, std::int64_t utcMs = kUtcMs,
           MapBitmaps* reuse = nullptr) {
  MapBitmaps own;
  MapBitmaps& maps = reuse != nullptr ? *reuse : own;
  if (maps.BaseBmp.isNull()) plainBase(maps, w, h);
  MapScene scene = citiesScene(source, utcMs);
  scene.view = view;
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

// Labels used to grow with the picture's scale, so that a 3840 x 2160
// picture showed the places of a 1920 x 1080 one, only larger. They grow
// with the square root of the scale: the text twice as large at four times
// the scale, and the places as many as the scale.
TEST(CitiesLayer, LargerPicturesShowMorePlacesTheirLabelsGrowingAsTheSquareRootOfTheScale) {
  const StandInCities cities = denseCities();
  struct Case {
    const char* name;
    int w, h;
    double scale;  // min(w / 1000, h / 500)
  };
  const Case cases[] = {{"the window's map", 1000, 500, 1.0},
                        {"1920 x 1080", 1920, 1080, 1.92},
                        {"2560 x 1440", 2560, 1440, 2.56},
                        {"3840 x 2160", 3840, 2160, 3.84}};
  const Drawn window = draw(cities);
  ASSERT_FALSE(window.labels.empty());
  const double windowCount = static_cast<double>(window.labels.size());
  const double windowHeight = window.labels[0].box.height();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(cities, {}, c.w, c.h);
    ASSERT_FALSE(d.labels.empty());
    EXPECT_NEAR(d.labels[0].box.height() / windowHeight, std::sqrt(c.scale), 0.15);
    EXPECT_GT(static_cast<double>(d.labels.size()) / windowCount, 0.85 * c.scale);
  }
  EXPECT_GT(draw(cities, {}, 3840, 2160).labels.size(), 19 * draw(cities, {}, 1920, 1080).labels.size() / 10);
}

// The gazetteer offers its biggest places and the countries' capitals in
// turn: the capitals an atlas names come among the first places, each place
// once.
TEST(GazetteerCities, BiggestPlacesAndCapitalsInTurn) {
  const CitySource& cities = GazetteerCities();
  std::vector<std::string> first;
  for (std::size_t i = 0; i < 100; ++i) first.push_back(cities.name(i));
  const auto rank = [&](const std::string& name) {
    return static_cast<std::size_t>(std::find(first.begin(), first.end(), name) - first.begin());
  };
  for (const char* capital : {"Tokyo", "Seoul", "Paris", "Berlin", "Rome", "London"}) {
    EXPECT_LT(rank(capital), 100u) << capital;
  }
  // Delhi is among the biggest places (New Delhi is the capital).
  EXPECT_LT(rank("Delhi"), 20u);
  // Berlin (3.4 million) before Hamburg (1.8 million), Rome before Milan.
  EXPECT_EQ(rank("Hamburg"), 100u);
  EXPECT_EQ(rank("Milan"), 100u);
  std::set<std::string> seen;
  std::size_t repeats = 0;
  for (std::size_t i = 0; i < 1000; ++i) repeats += !seen.insert(cities.name(i) + "|" + std::to_string(cities.position(i).latDeg)).second;
  EXPECT_EQ(repeats, 0u);
}

// On a flat 1920 x 1080 and 3840 x 2160 map, the labels of the capitals
// and the biggest places beside their neighbours.
TEST(GazetteerCities, CapitalsAndBiggestPlacesAreLabelled) {
  for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    MapBitmaps maps;
    const Drawn d = draw(GazetteerCities(), {}, w, h, kUtcMs, &maps);
    std::set<std::string> shown;
    for (const CitiesLayer::Label& l : d.labels) shown.insert(l.nameText);
    for (const char* name : {"Tokyo", "Seoul", "Paris", "Berlin", "Rome", "Delhi", "London", "Moscow", "Beijing"}) {
      EXPECT_TRUE(shown.count(name)) << name;
    }
  }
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
  plainBase(maps);
  MapScene scene = citiesScene(cities);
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

// A small scene over Mexico at the total eclipse of 2024-04-08, strewn
// with places every two degrees: no label covers the Sun's or the Moon's
// marker, the user's cross, the umbra, the eclipse's labels or the path's
// label. Before, the labels kept clear only of the path and the fixed
// texts, and the place below the Sun had its label across the Sun's star.
TEST(CitiesLayer, LabelsKeepClearOfTheMarkersTheCrossTheUmbraAndOtherLabels) {
  const precise::EclipseFrame frame = precise::EclipseFrameAt(precise::JulianDayUt(2024, 4, 8, 18 + 18 / 60.0));
  ASSERT_EQ(precise::EclipseFrame::Kind::Solar, frame.kind);
  const double kDeg = 180.0 / std::acos(-1.0);
  const double sunLat = std::atan2(frame.sunKm[2], std::hypot(frame.sunKm[0], frame.sunKm[1])) * kDeg;
  const double sunLon = std::atan2(frame.sunKm[1], frame.sunKm[0]) * kDeg;
  const std::optional<precise::GeoPoint> umbra = precise::ShadowCentre(frame);
  ASSERT_TRUE(umbra);
  const TCoord user{30.0f, -90.0f};
  std::vector<StandInCities::City> list{{"Below the Sun", sunLat, sunLon, 0},
                                        {"Under the cross", user.Lat, user.Lon, 0},
                                        {"In the umbra", umbra->latDeg, umbra->lonDeg, 0}};
  for (int i = 0; i < 21 * 21; ++i) list.push_back({"P" + std::to_string(i), 40.0 - (i / 21) * 2.0, -120.0 + (i % 21) * 2.0, 0});
  const StandInCities cities(std::move(list));

  MapBitmaps maps;
  plainBase(maps);
  MapScene scene = citiesScene(cities);
  scene.eclipse = true;
  scene.eclipseFrame = frame;
  scene.userPosition = true;
  scene.userPos = user;
  scene.path = MapPath{15.0, -110.0, 35.0, -85.0};
  DrawMap(maps, scene, sunLat, sunLon, frame.subMoon.latDeg, frame.subMoon.lonDeg, -1, PointFormat());
  const MapDrawCache& cache = *maps.drawCache.cache;
  const std::vector<CitiesLayer::Label>& labels = cache.cities.labels();

  // What must stay clear, from the points themselves: the markers reach 8
  // pixels from theirs (arms of 7 and the outline), the cross 7, the
  // umbra's spot 5.
  const auto around = [](double latDeg, double lonDeg, int reach) {
    const PixelPoint p = GeoToPixel(lonDeg, latDeg, 1000, 500);
    return QRect(p.x - reach, p.y - reach, 2 * reach + 1, 2 * reach + 1);
  };
  std::vector<std::pair<std::string, QRect>> clear = {
      {"the Sun", around(sunLat, sunLon, 8)},
      {"the Moon", around(frame.subMoon.latDeg, frame.subMoon.lonDeg, 8)},
      {"the cross", around(user.Lat, user.Lon, 7)},
      {"the umbra", around(umbra->latDeg, umbra->lonDeg, 5)},
      {"the path's label", cache.path.labelBox()}};
  ASSERT_FALSE(cache.path.labelBox().isEmpty());
  // The eclipse's labels, as the layer reports them (its own test checks
  // that they hold every label it draws).
  QImage blank = pixeltest::Uniform(1000, 500, qRgb(12, 34, 56));
  KeepClear eclipse;
  {
    Canvas canvas(blank);
    MapGeometry g = MapGeometryOf(1000, 500);
    g.projection = ProjectionAt(MapView{}, ViewAnchors{}, g.mapWidth, g.mapHeight);
    DrawEclipse(blank, canvas, frame, g, nullptr, 17.0, &eclipse);
  }
  ASSERT_GE(eclipse.areas.size(), 3u);  // the umbra and some contours' labels
  for (const QRect& r : eclipse.areas) clear.emplace_back("an eclipse's box", r);

  int near = 0;
  for (const CitiesLayer::Label& l : labels) {
    SCOPED_TRACE(l.nameText);
    for (const auto& [what, box] : clear) EXPECT_FALSE(l.box.intersects(box)) << what;
    near += QRect(100, 100, 300, 160).contains(l.box);
  }
  EXPECT_GE(near, 8);  // the scene has labels to keep clear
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
