#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "places/gazetteer.h"
#include "text/input_error.h"

namespace orbelia {
namespace {

const Gazetteer& Shared() { return Gazetteer::Shared(); }

TEST(Gazetteer, HoldsTheGeoNamesCitiesBiggestFirst) {
  const Gazetteer& g = Shared();
  ASSERT_GE(g.size(), 20000u);
  for (std::size_t i = 1; i < g.size(); ++i) ASSERT_GE(g.at(i - 1).population, g.at(i).population) << i;
  for (std::size_t i = 0; i < g.size(); ++i) {
    const Place& p = g.at(i);
    ASSERT_TRUE(!p.name.empty() && p.countryCode.size() == 2 && !p.zone.empty()) << i;
    ASSERT_TRUE(std::fabs(p.latDeg) <= 90 && std::fabs(p.lonDeg) <= 180) << p.name;
  }
}

// Every country's capital is marked once, and only the capital of its name.
TEST(Gazetteer, MarksTheCapitals) {
  const Gazetteer& g = Shared();
  std::map<std::string, std::vector<std::string>> capitals;
  for (std::size_t i = 0; i < g.size(); ++i) {
    if (g.at(i).capital) capitals[g.at(i).countryCode].push_back(g.at(i).name);
  }
  EXPECT_GE(capitals.size(), 200u);
  for (const auto& [code, names] : capitals) EXPECT_EQ(names.size(), 1u) << code;
  const std::pair<const char*, const char*> known[] = {
      {"JP", "Tokyo"}, {"US", "Washington D.C."}, {"NZ", "Wellington"}, {"DE", "Berlin"},
      {"IN", "New Delhi"}, {"AU", "Canberra"}, {"CH", "Bern"}, {"KR", "Seoul"}};
  for (const auto& [code, name] : known) {
    ASSERT_EQ(capitals[code].size(), 1u) << code;
    EXPECT_EQ(capitals[code][0], name);
  }
}

TEST(Gazetteer, FoldsCaseAndAccents) {
  struct Case {
    const char* text;
    const char* folded;
  };
  const Case cases[] = {
      {"Tromsø", "tromso"},     {"São Paulo", "sao paulo"}, {"  Straße   am\tSee ", "strasse am see"},
      {"ŁÓDŹ", "lodz"},         {"Hồ Chí Minh", "ho chi minh"}, {"Ærøskøbing", "aeroskobing"},
      {"Reykjavík", "reykjavik"}, {"İstanbul", "istanbul"},   {"Москва", "москва"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FoldName(c.text), c.folded);
  }
}

TEST(Gazetteer, ResolvesNames) {
  struct Case {
    const char* text;
    const char* name;
    const char* countryCode;
    const char* admin;
  };
  const Case cases[] = {
      {"tromso", "Tromsø", "NO", nullptr},
      {"TROMSØ", "Tromsø", "NO", nullptr},
      {"Dallas", "Dallas", "US", "Texas"},  // 1.3 million against Dallas, Oregon's 15 thousand
      {"Paris", "Paris", "FR", nullptr},
      {"Paris, FR", "Paris", "FR", nullptr},
      {"paris, texas", "Paris", "US", "Texas"},
      {"Springfield, Illinois", "Springfield", "US", "Illinois"},
      {"springfield, US, missouri", "Springfield", "US", "Missouri"},
      {" sao paulo ", "São Paulo", "BR", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ResolvedPlace r = ResolvePlace(c.text, PointFormat());
    ASSERT_TRUE(r.place);
    EXPECT_EQ(r.place->name, c.name);
    EXPECT_EQ(r.place->countryCode, c.countryCode);
    if (c.admin != nullptr) {
      EXPECT_EQ(r.place->admin, c.admin);
    }
    EXPECT_EQ(r.latDeg, r.place->latDeg);
    EXPECT_FLOAT_EQ(r.coord.Lon, static_cast<float>(r.place->lonDeg));
  }
}

TEST(Gazetteer, CoordinatesStayCoordinates) {
  const ResolvedPlace r = ResolvePlace("40.64,-73.78", PointFormat());
  EXPECT_FALSE(r.place);
  EXPECT_EQ(r.latDeg, 40.64);
  EXPECT_EQ(r.lonDeg, -73.78);
  EXPECT_FLOAT_EQ(r.coord.Lat, 40.64f);
  const ResolvedPlace comma = ResolvePlace("40,64;-73,78", CommaFormat());
  EXPECT_EQ(comma.lonDeg, -73.78);
}

TEST(Gazetteer, RefusesUnknownAndAmbiguousNames) {
  struct Case {
    const char* name;
    const char* text;
    const char* says;
    int lines;
  };
  const Case cases[] = {
      {"ambiguous", "Springfield", "Springfield, Missouri, US", 3},
      {"unknown", "Xqzzyville", "'Xqzzyville' is neither LAT,LON nor a known place", 1},
      {"not in that country", "Paris, JP", "'Paris, JP' is neither", 1},
      {"past the pole", "91,0", "'91' is not a latitude from -90 to 90 degrees", 1},
      {"a word and a number: coordinates", "north,0", "'north' is not a latitude", 1},
      {"empty", "", "is not LAT,LON", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ResolvePlace(c.text, PointFormat());
      ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
      EXPECT_EQ(std::count(message.begin(), message.end(), '\n') + 1, c.lines) << message;
    }
  }
}

TEST(Gazetteer, TypeAheadFindsPrefixesThenLaterWords) {
  const Gazetteer& g = Shared();
  const std::vector<std::size_t> tromso = g.search("trom", 5);
  ASSERT_FALSE(tromso.empty());
  EXPECT_EQ(g.at(tromso[0]).name, "Tromsø");
  const std::vector<std::size_t> york = g.search("york", 50);
  const auto named = [&](const char* name) {
    return std::any_of(york.begin(), york.end(), [&](std::size_t i) { return g.at(i).name == name; });
  };
  EXPECT_TRUE(named("York"));
  EXPECT_TRUE(named("New York"));
  // Places whose name begins with it come first.
  EXPECT_EQ(g.at(york[0]).name.rfind("York", 0), 0u);
  const std::vector<std::size_t> paris = g.search("paris", 1000);
  const auto inUs = std::count_if(paris.begin(), paris.end(), [&](std::size_t i) { return g.at(i).countryCode == "US"; });
  EXPECT_GT(inUs, 0);
  EXPECT_EQ(static_cast<std::ptrdiff_t>(g.search("paris, us", 1000).size()), inUs);
  EXPECT_EQ(g.search("new", 3).size(), 3u);
  EXPECT_TRUE(g.search("", 0).empty());
}

TEST(Gazetteer, NearestAgreesWithAFullSearch) {
  const Gazetteer& g = Shared();
  std::mt19937 random(19);
  std::uniform_real_distribution<double> unit(-1, 1);
  const auto fullSearch = [&](double lat, double lon) {
    const double la = lat * M_PI / 180, lo = lon * M_PI / 180;
    double best = -2;
    std::size_t at = 0;
    for (std::size_t i = 0; i < g.size(); ++i) {
      const double pla = g.at(i).latDeg * M_PI / 180, plo = g.at(i).lonDeg * M_PI / 180;
      const double dot = std::sin(la) * std::sin(pla) + std::cos(la) * std::cos(pla) * std::cos(lo - plo);
      if (dot > best) {
        best = dot;
        at = i;
      }
    }
    return at;
  };
  std::vector<std::pair<double, double>> points = {{90, 0}, {-90, 0}, {0, 180}, {0, -180}, {-48.9, -123.4},
                                                   {69.6, 18.9}, {51.5, -0.12}, {-60, 179.9}};
  for (int k = 0; k < 300; ++k) points.emplace_back(std::asin(unit(random)) * 180 / M_PI, 180 * unit(random));
  for (const auto& [lat, lon] : points) {
    SCOPED_TRACE(std::to_string(lat) + "," + std::to_string(lon));
    const std::size_t found = g.nearest(lat, lon), full = fullSearch(lat, lon);
    if (found != full) {  // a tie at the last bit is no fault
      EXPECT_NEAR(g.at(found).latDeg, g.at(full).latDeg, 1e-9);
      EXPECT_NEAR(g.at(found).lonDeg, g.at(full).lonDeg, 1e-9);
    }
  }
  EXPECT_EQ(g.at(g.nearest(69.65, 18.96)).name, "Tromsø");
}

TEST(Gazetteer, ReadsItsTableFormat) {
  // A small table: out of order, with a broken line skipped.
  const Gazetteer g(
      "Small\t\tXX\tNowhere\tUTC\t1\t2\t10\n"
      "Broken\tline\n"
      "Big\tRegion\tXX\tNowhere\tEurope/Oslo\t-3.5\t170.25\t1000\tcapital\n"
      "Odd\t\tXX\tNowhere\tUTC\t1\t2\t10\tcapitol\n");
  ASSERT_EQ(g.size(), 2u);
  EXPECT_TRUE(g.at(0).capital);
  EXPECT_FALSE(g.at(1).capital);
  EXPECT_EQ(g.at(0).name, "Big");
  EXPECT_EQ(g.at(0).lonDeg, 170.25);
  EXPECT_EQ(g.at(1).name, "Small");
  EXPECT_EQ(g.nearest(0, -179), 0u);  // across the 180th meridian
  EXPECT_EQ(PlaceLabel(g.at(0)), "Big, Region, XX");
  EXPECT_EQ(PlaceLabel(g.at(1)), "Small, XX");
}

TEST(Gazetteer, TakesTheBiggestOnlyAtTenTimesTheNext) {
  const Gazetteer g(
      "Ten\tA\tXX\tNowhere\tUTC\t1\t1\t1000\n"
      "Ten\tB\tXX\tNowhere\tUTC\t2\t2\t100\n"
      "Nine\tA\tXX\tNowhere\tUTC\t3\t3\t999\n"
      "Nine\tB\tXX\tNowhere\tUTC\t4\t4\t100\n");
  const ResolvedPlace ten = ResolvePlace("ten", PointFormat(), &g);
  ASSERT_TRUE(ten.place);
  EXPECT_EQ(ten.place->admin, "A");
  EXPECT_THROW(ResolvePlace("nine", PointFormat(), &g), InputError);
  EXPECT_EQ(ResolvePlace("Nine, B", PointFormat(), &g).place->population, 100);
}

}  // namespace
}  // namespace orbelia
