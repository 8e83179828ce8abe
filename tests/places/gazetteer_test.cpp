#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <tuple>

#include "places/gazetteer.h"
#include "text/input_error.h"

namespace orbelia {
namespace {

const Gazetteer& Shared() { return Gazetteer::Shared(); }

// A typed name and the place it takes, which `places` lists first.
struct Taken {
  const char* text;
  const char* name;
  const char* countryCode;
  const char* admin = nullptr;    // unchecked when null
  const char* matched = nullptr;  // the other name shown beside the English one
};

void ExpectTakes(const Taken& c) {
  SCOPED_TRACE(c.text);
  const ResolvedPlace r = ResolvePlace(c.text, PointFormat());
  ASSERT_TRUE(r.place);
  EXPECT_EQ(r.place->name, c.name);
  EXPECT_EQ(r.place->countryCode, c.countryCode);
  if (c.admin != nullptr) {
    EXPECT_EQ(r.place->admin, c.admin);
  }
  if (c.matched != nullptr) {
    EXPECT_EQ(r.place->matchedName, c.matched);
  }
  EXPECT_EQ(r.latDeg, r.place->latDeg);
  EXPECT_FLOAT_EQ(r.coord.Lon, static_cast<float>(r.place->lonDeg));
  const std::vector<PlaceMatch> listed = Shared().lookup(c.text, 1);
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(Shared().at(listed[0].index).name, c.name);
  EXPECT_EQ(listed[0].otherName, r.place->matchedName);
}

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
      {"ΑΘΉΝΑ", "αθηνα"},       {"Երևան", "երեւան"},       {"ＭＵＮＩＣＨ", "munich"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FoldName(c.text), c.folded);
  }
}

// Hyphens, slashes, brackets and commas are blanks; apostrophes, full
// stops and invisible marks go: names are typed either way.
TEST(Gazetteer, FoldsPunctuationAsNamesAreTyped) {
  struct Case {
    const char* text;
    const char* folded;
  };
  const Case cases[] = {
      {"Saint-Étienne", "saint etienne"},
      {"Tol'yatti", "tolyatti"},
      {"K\u2019ol\u012Bto", "kolito"},
      {"Yirga \u2018Alem", "yirga alem"},
      {"Ust\u2019-Ilimsk", "ust ilimsk"},
      {"Washington D.C.", "washington dc"},
      {"St. Gallen", "st gallen"},
      {"Frankfurt (Oder)", "frankfurt oder"},
      {"Biel/Bienne", "biel bienne"},
      {"Donostia / San Sebastian", "donostia san sebastian"},
      {"Burgdorf, Hanover", "burgdorf hanover"},
      {"Mexiko\u2013Stadt", "mexiko stadt"},
      {"Riha\u200E", "riha"},
      {"Bo\x01\x7F", "bo"},  // as --user trims them: the fuzz target's first finding
      {"New\x01York", "new york"},
      {"Hong\u3000Kong\u2009", "hong kong"},
      {"\u2014 - ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FoldName(c.text), c.folded);
  }
}

// The build writes every name's key with the gazetteer's own folding, so
// that loading folds nothing: keys and names must never disagree.
TEST(Gazetteer, BuiltInKeysAreTheFoldedNames) {
  const Gazetteer& g = Shared();
  for (std::size_t i = 0; i < g.size(); ++i) {
    const std::string& name = g.at(i).name;
    const std::vector<std::size_t> found = g.named(name.find(',') == std::string::npos ? name : '"' + name + '"');
    ASSERT_NE(std::find(found.begin(), found.end(), i), found.end()) << name;
  }
}

TEST(Gazetteer, ResolvesNames) {
  const Taken cases[] = {
      {"tromso", "Tromsø", "NO"},
      {"TROMSØ", "Tromsø", "NO"},
      {"Dallas", "Dallas", "US", "Texas"},  // 1.3 million against Dallas, Oregon's 15 thousand
      {"Paris", "Paris", "FR"},
      {"Paris, FR", "Paris", "FR"},
      {"paris, texas", "Paris", "US", "Texas"},
      {"Springfield, Illinois", "Springfield", "US", "Illinois"},
      {"springfield, US, missouri", "Springfield", "US", "Missouri"},
      {" sao paulo ", "São Paulo", "BR"},
  };
  for (const Taken& c : cases) ExpectTakes(c);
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

// GeoNames' names of the places in other languages, as libgeonames'
// translation catalogues carry them.
TEST(Gazetteer, FindsPlacesByTheirNamesInOtherLanguages) {
  const Taken cases[] = {
      {"München", "Munich", "DE", nullptr, "München"},
      {"MUNCHEN", "Munich", "DE", nullptr, "München"},
      {"Köln", "Cologne", "DE", nullptr, "Köln"},
      {"Praha", "Prague", "CZ", nullptr, "Praha"},
      {"Москва", "Moscow", "RU", nullptr, "Москва"},
      {"東京都", "Tokyo", "JP", nullptr, "東京都"},
      {"القاهرة", "Cairo", "EG", nullptr, "القاهرة"},
      {"Hà Nội", "Hanoi", "VN", nullptr, "Hà Nội"},
      {"ha noi", "Hanoi", "VN", nullptr, "Hà Nội"},
      {"Ciudad de México", "Mexico City", "MX", nullptr, "Ciudad de México"},
      {"Munich", "Munich", "DE", nullptr, ""},
      {"Köln, Deutschland", "Cologne", "DE", nullptr, "Köln"},  // the country in German too
      {"München, Bayern", "Munich", "DE", nullptr, "München"},
  };
  for (const Taken& c : cases) ExpectTakes(c);
}

// "Wien" offered Wiener Neustadt and "Hannover" Hannoversch Münden: a
// place's whole name in another language outranks names that only begin
// with it.
TEST(Gazetteer, WholeOtherNameOutranksLongerOwnNames) {
  const Taken cases[] = {{"Wien", "Vienna", "AT", nullptr, "Wien"}, {"Hannover", "Hanover", "DE", nullptr, "Hannover"}};
  for (const Taken& c : cases) ExpectTakes(c);
}

TEST(Gazetteer, SaintStAndSanktAreOne) {
  const Taken cases[] = {
      {"St. Petersburg", "Saint Petersburg", "RU"},  // 5 million against Florida's 260 thousand
      {"st petersburg", "Saint Petersburg", "RU"},
      {"Sankt Petersburg", "Saint Petersburg", "RU"},
      {"Saint Gallen", "St. Gallen", "CH"},
      {"Sankt Gallen", "St. Gallen", "CH"},
      {"saint denis, FR", "Saint-Denis", "FR"},
      {"Sainte Therese", "Sainte-Thérèse", "CA"},
      {"Ste-Thérèse", "Sainte-Thérèse", "CA"},
  };
  for (const Taken& c : cases) ExpectTakes(c);
  // Both Saint-Denis (Réunion's capital and the one by Paris) answer to it.
  const std::vector<std::size_t> denis = Shared().search("saint denis", 5);
  ASSERT_GE(denis.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) EXPECT_EQ(Shared().at(denis[k]).name, "Saint-Denis");
}

// The postal codes of the United States (USPS), Canada (Canada Post) and
// Australia (Australia Post), after a comma, name the state, province or
// territory; a country's ISO code still names the country.
TEST(Gazetteer, RegionCodesAfterAComma) {
  const Taken cases[] = {
      {"Paris, TX", "Paris", "US", "Texas"},
      {"paris, tx", "Paris", "US", "Texas"},
      {"Portland, ME", "Portland", "US", "State of Maine"},  // ME is also Montenegro's code
      {"Portland, OR", "Portland", "US", "Oregon"},
      {"London, ON", "London", "CA", "Ontario"},
      {"Perth, WA", "Perth", "AU", "Western Australia"},
      {"Vancouver, WA", "Vancouver", "US", "Washington"},
      {"Vancouver, BC", "Vancouver", "CA", "British Columbia"},
      {"Darwin, NT", "Darwin", "AU", "Northern Territory"},
      {"Paris, FR", "Paris", "FR", "Île-de-France Region"},
  };
  for (const Taken& c : cases) ExpectTakes(c);
  // Every code: a place in a region of that name.
  struct Code {
    const char* countryCode;
    const char* code;
    const char* region;
  };
  const Code codes[] = {
      {"US", "AL", "Alabama"}, {"US", "AK", "Alaska"}, {"US", "AZ", "Arizona"}, {"US", "AR", "Arkansas"},
      {"US", "CA", "California"}, {"US", "CO", "Colorado"}, {"US", "CT", "Connecticut"}, {"US", "DE", "Delaware"},
      {"US", "DC", "District of Columbia"}, {"US", "FL", "Florida"}, {"US", "GA", "Georgia"}, {"US", "HI", "Hawaii"},
      {"US", "ID", "Idaho"}, {"US", "IL", "Illinois"}, {"US", "IN", "Indiana"}, {"US", "IA", "Iowa"},
      {"US", "KS", "Kansas"}, {"US", "KY", "Kentucky"}, {"US", "LA", "Louisiana"}, {"US", "ME", "Maine"},
      {"US", "MD", "Maryland"}, {"US", "MA", "Massachusetts"}, {"US", "MI", "Michigan"}, {"US", "MN", "Minnesota"},
      {"US", "MS", "Mississippi"}, {"US", "MO", "Missouri"}, {"US", "MT", "Montana"}, {"US", "NE", "Nebraska"},
      {"US", "NV", "Nevada"}, {"US", "NH", "New Hampshire"}, {"US", "NJ", "New Jersey"}, {"US", "NM", "New Mexico"},
      {"US", "NY", "New York"}, {"US", "NC", "North Carolina"}, {"US", "ND", "North Dakota"}, {"US", "OH", "Ohio"},
      {"US", "OK", "Oklahoma"}, {"US", "OR", "Oregon"}, {"US", "PA", "Pennsylvania"}, {"US", "RI", "Rhode Island"},
      {"US", "SC", "South Carolina"}, {"US", "SD", "South Dakota"}, {"US", "TN", "Tennessee"}, {"US", "TX", "Texas"},
      {"US", "UT", "Utah"}, {"US", "VT", "Vermont"}, {"US", "VA", "Virginia"}, {"US", "WA", "Washington"},
      {"US", "WV", "West Virginia"}, {"US", "WI", "Wisconsin"}, {"US", "WY", "Wyoming"},
      {"CA", "AB", "Alberta"}, {"CA", "BC", "British Columbia"}, {"CA", "MB", "Manitoba"},
      {"CA", "NB", "New Brunswick"}, {"CA", "NL", "Newfoundland and Labrador"}, {"CA", "NS", "Nova Scotia"},
      {"CA", "NT", "Northwest Territories"}, {"CA", "ON", "Ontario"}, {"CA", "PE", "Prince Edward Island"},
      {"CA", "QC", "Quebec"}, {"CA", "SK", "Saskatchewan"}, {"CA", "YT", "Yukon"},
      {"AU", "ACT", "Australian Capital Territory"}, {"AU", "NSW", "New South Wales"},
      {"AU", "NT", "Northern Territory"}, {"AU", "QLD", "Queensland"}, {"AU", "SA", "South Australia"},
      {"AU", "TAS", "Tasmania"}, {"AU", "VIC", "Victoria"}, {"AU", "WA", "Western Australia"},
  };
  for (const Code& c : codes) {
    SCOPED_TRACE(c.code);
    const std::vector<std::size_t> found = Shared().search(std::string(", ") + c.code + ", " + c.countryCode, 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(Shared().at(found[0]).countryCode, c.countryCode);
    EXPECT_NE(Shared().at(found[0]).admin.find(c.region), std::string::npos) << Shared().at(found[0]).admin;
  }
}

// A national capital is taken when it is the biggest place of its name,
// however close the next.
TEST(Gazetteer, CapitalsAreTakenWhenBiggestOfTheirName) {
  const Taken cases[] = {
      {"Wellington", "Wellington", "NZ"},  // 380 thousand against Wellington, Florida's 63 thousand
      {"Washington", "Washington D.C.", "US", nullptr, "Washington"},
      {"Washington, DC", "Washington D.C.", "US", nullptr, "Washington"},
      {"\"Washington, D.C.\"", "Washington D.C.", "US", nullptr, ""},
      {"washington dc", "Washington D.C.", "US", nullptr, ""},
  };
  for (const Taken& c : cases) ExpectTakes(c);
  const Gazetteer g(
      "Big\tA\tXX\tNowhere\tUTC\t1\t1\t2000\tcapital\n"
      "Big\tB\tYY\tNowhere\tUTC\t1\t1\t1000\n"
      "Small\tA\tXX\tNowhere\tUTC\t1\t1\t1000\tcapital\n"
      "Small\tB\tYY\tNowhere\tUTC\t1\t1\t2000\n"
      "Big Town\tA\tZZ\tNowhere\tUTC\t1\t1\t500\n");
  EXPECT_EQ(ResolvePlace("big", PointFormat(), &g).place->countryCode, "XX");
  EXPECT_THROW(ResolvePlace("small", PointFormat(), &g), InputError);  // the capital is not the biggest
  EXPECT_THROW(ResolvePlace("bi", PointFormat(), &g), InputError);     // nor is a beginning its name
}

// What --user takes is what `places` lists first, and it takes a name
// whose first place leads clearly: "Frankfurt" is Frankfurt am Main, with
// ten times the people of Frankfurt (Oder).
TEST(Gazetteer, PlacesAndUserAgree) {
  const Gazetteer& g = Shared();
  const ResolvedPlace frankfurt = ResolvePlace("Frankfurt", PointFormat());
  ASSERT_TRUE(frankfurt.place);
  EXPECT_EQ(frankfurt.place->name, "Frankfurt am Main");
  EXPECT_EQ(g.at(g.lookup("Frankfurt", 1).at(0).index).name, "Frankfurt am Main");
  // The names of the biggest places, and their first four letters.
  std::vector<std::string> queries;
  for (std::size_t i = 0; i < 400; ++i) {
    const std::string& name = g.at(i).name;
    queries.push_back(name);
    std::size_t end = 0;
    for (int letters = 0; letters < 4 && end < name.size(); ++letters) {
      do ++end;
      while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80);
    }
    queries.push_back(name.substr(0, end));
  }
  for (const std::string& query : queries) {
    SCOPED_TRACE(query);
    const std::vector<PlaceMatch> listed = g.lookup(query, 1);
    ASSERT_FALSE(listed.empty());
    try {
      const ResolvedPlace r = ResolvePlace(query, PointFormat());
      ASSERT_TRUE(r.place);
      EXPECT_EQ(r.place->name, g.at(listed[0].index).name);
      EXPECT_EQ(r.place->matchedName, listed[0].otherName);
      EXPECT_EQ(r.latDeg, g.at(listed[0].index).latDeg);
      EXPECT_EQ(r.lonDeg, g.at(listed[0].index).lonDeg);
    } catch (const InputError& e) {
      // Refused: then the first listed does not lead its kind of match.
      EXPECT_FALSE(g.choose(query).clear) << e.what();
    }
  }
}

// Of places alike in name, region and country, the one written as typed,
// else the one of that name of its own, else the one its region is named
// after.
TEST(Gazetteer, TellsApartPlacesOfOneNameWithoutALead) {
  const Gazetteer g(
      "Malk\xC4\x81pur\tM\tIN\tIndia\tUTC\t1\t1\t64812\n"
      "Malkapur\tM\tIN\tIndia\tUTC\t2\t2\t32000\n"
      "Brookhaven\tGeorgia\tUS\tUSA\tUTC\t3\t3\t51910\t\tNorth Atlanta\n"
      "North Atlanta\tGeorgia\tUS\tUSA\tUTC\t4\t4\t40456\n"
      "Yamagata\tYamagata\tJP\tJapan\tUTC\t5\t5\t254538\n"
      "Yamagata\tGifu\tJP\tJapan\tUTC\t6\t6\t27356\n"
      "Ashford\tEngland\tGB\tUK\tUTC\t7\t7\t62787\n"
      "Ashford\tEngland\tGB\tUK\tUTC\t8\t8\t27382\n");
  struct Case {
    const char* text;
    double latDeg;  // 0: refused
  };
  const Case cases[] = {
      {"Malkāpur, M, IN", 1}, {"Malkapur, M, IN", 2}, {"North Atlanta, Georgia", 4}, {"Brookhaven", 3},
      {"Yamagata, JP", 5},    {"Ashford, England, GB", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.latDeg == 0) {
      try {
        ResolvePlace(c.text, PointFormat(), &g);
        ADD_FAILURE() << "taken";
      } catch (const InputError& e) {
        // Told apart by where they are.
        EXPECT_NE(std::string(e.what()).find("(62 787, 7.0000° N, 7.0000° E)"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("LAT,LON"), std::string::npos) << e.what();
      }
      continue;
    }
    EXPECT_EQ(ResolvePlace(c.text, PointFormat(), &g).latDeg, c.latDeg);
    EXPECT_EQ(g.lookup(c.text, 1).at(0).index, g.lookup(c.text, 10).at(0).index);
    EXPECT_EQ(g.at(g.lookup(c.text, 1).at(0).index).latDeg, c.latDeg);
  }
}

// Every place answers to what its label says, but for the few that share
// name, region and country with another (the two Ashfords of England):
// then it is the biggest of them when it leads, or the refusal tells them
// apart by their positions. Entries alike in population as well are one
// place entered twice, and merged.
TEST(Gazetteer, EveryPlaceCanBeChosen) {
  const Gazetteer& g = Shared();
  std::map<std::tuple<std::string, std::string, std::string>, int> labels;
  for (std::size_t i = 0; i < g.size(); ++i) {
    const Place& p = g.at(i);
    ++labels[{FoldName(p.name), p.admin, p.countryCode}];
  }
  std::map<std::tuple<std::string, std::string, std::string, std::int64_t>, int> twins;
  for (std::size_t i = 0; i < g.size(); ++i) {
    const Place& p = g.at(i);
    const int seen = ++twins[{p.name, p.admin, p.countryCode, p.population}];
    EXPECT_EQ(seen, 1) << PlaceLabel(p);
    const std::string label = PlaceLabel(p);
    const bool shared = labels[{FoldName(p.name), p.admin, p.countryCode}] > 1;
    try {
      const ResolvedPlace r = ResolvePlace(label, PointFormat());
      ASSERT_TRUE(r.place) << label;
      EXPECT_EQ(r.place->matchedName, "") << label;
      if (shared) {
        EXPECT_EQ(FoldName(PlaceLabel(*r.place)), FoldName(label));
      } else {
        EXPECT_TRUE(r.latDeg == p.latDeg && r.lonDeg == p.lonDeg && r.place->name == p.name) << label;
      }
    } catch (const InputError& e) {
      EXPECT_TRUE(shared && std::string(e.what()).find("LAT,LON") != std::string::npos) << e.what();
    }
  }
}

TEST(Gazetteer, NamesWithCommasInQuotes) {
  struct Case {
    const char* text;
    const char* name;
    const char* admin;
  };
  const Case cases[] = {
      {"\"Burgdorf, Hanover\"", "Burgdorf, Hanover", "Lower Saxony"},
      {"Arba Minch, \"Southern Nations, Nationalities, and People's Region\"", "Arba Minch",
       "Southern Nations, Nationalities, and People's Region"},
      {"Arba Minch, \u201CSouthern Nations, Nationalities\u201D", "Arba Minch",
       "Southern Nations, Nationalities, and People's Region"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ResolvedPlace r = ResolvePlace(c.text, PointFormat());
    ASSERT_TRUE(r.place);
    EXPECT_EQ(r.place->name, c.name);
    EXPECT_EQ(r.place->admin, c.admin);
  }
  // Unbalanced or empty quotes read as far as they go.
  for (const char* text : {"\"Burgdorf, Hanover", "\"\"", ",\",\"", "\"\u201C\""}) {
    SCOPED_TRACE(text);
    try {
      ResolvePlace(text, PointFormat());
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
    }
  }
}

TEST(Gazetteer, LabelsShowTheNameMatchedAndQuoteCommas) {
  Place munich;
  munich.name = "Munich";
  munich.admin = "Bavaria";
  munich.countryCode = "DE";
  munich.matchedName = "München";
  EXPECT_EQ(PlaceLabel(munich), "München \u2192 Munich, Bavaria, DE");
  Place bonga;
  bonga.name = "Bonga";
  bonga.admin = "Southern Nations, Nationalities, and People's Region";
  bonga.countryCode = "ET";
  EXPECT_EQ(PlaceLabel(bonga), "Bonga, \"Southern Nations, Nationalities, and People's Region\", ET");
}

TEST(Gazetteer, ReadsOtherNamesAndTheirKeys) {
  // Keys given by the table are taken as they are (empty where a name is
  // its own folding); without them the names are folded on loading. The
  // countries' and regions' other names come folded.
  const Gazetteer g(
      "Munich\tBavaria\tDE\tGermany\tEurope/Berlin\t48\t11\t1000\t\tMünchen|mnichov\tmunich|munchen|\n"
      "Cologne\tNRW\tDE\tGermany\tEurope/Berlin\t50\t7\t900\t\tKöln\n",
      "DE\t\tdeutschland|allemagne\nDE\tBavaria\tbayern\n");
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g.at(g.lookup("munchen", 1).at(0).index).name, "Munich");
  EXPECT_EQ(g.lookup("MÜNCHEN", 1).at(0).otherName, "München");
  EXPECT_EQ(g.lookup("Mnichov", 1).at(0).otherName, "mnichov");
  EXPECT_EQ(g.lookup("munich", 1).at(0).otherName, "");
  EXPECT_EQ(g.lookup("koln", 1).at(0).otherName, "Köln");
  EXPECT_EQ(g.lookup("koln, deutschland", 5).size(), 1u);
  EXPECT_EQ(g.lookup("m, bayern", 5).size(), 1u);
  EXPECT_TRUE(g.lookup("koln, bayern", 5).empty());
}

}  // namespace
}  // namespace orbelia
