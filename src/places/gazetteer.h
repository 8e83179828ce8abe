#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "astro/coord.h"
#include "text/number_format.h"

namespace orbelia {

// A populated place of the GeoNames cities table (CC BY 4.0), as Debian's
// libgeonames carries it.
struct Place {
  std::string name;         // UTF-8, as GeoNames names it in English ("Munich")
  std::string admin;        // the state, province or region, UTF-8; may be empty
  std::string countryCode;  // ISO 3166-1 alpha-2 ("NO")
  std::string country;      // the country's English name
  double latDeg = 0;        // degrees, north positive, [-90, 90]
  double lonDeg = 0;        // degrees, east positive, [-180, 180]
  std::int64_t population = 0;  // >= 0
  std::string zone;         // IANA zone ("Europe/Oslo")
  bool capital = false;     // a country's capital (or a territory's seat)
  // The other name that a typed text found it by ("München"), on the copies
  // that ResolvePlace and `places` hand out; empty in the list itself, and
  // when the place's own name matched.
  std::string matchedName;
};

// A place that a query found, and how.
struct PlaceMatch {
  enum class Kind { Whole, Prefix, Word };  // the whole name, its beginning, a later word's beginning
  std::size_t index = 0;                    // into the Gazetteer
  Kind kind = Kind::Whole;
  std::string_view otherName;  // the other name matched ("München"); empty when the place's own name did
};

// All the places, biggest population first, and their names in other
// languages. Loaded once, on the first Shared(); safe to read from any
// thread after that.
class Gazetteer {
 public:
  static const Gazetteer& Shared();

  std::size_t size() const { return places_.size(); }
  const Place& at(std::size_t i) const { return places_[i]; }

  // What `places` lists and the type-ahead offers: the places with a name
  // (their own or one in another language) that is the query's name part,
  // then those with one that begins with it, then those with a later word
  // that does; each kind biggest first, at most limit in all. Case, accents,
  // hyphens, apostrophes and full stops do not count ("tromso" finds
  // Tromsø, "wien" Vienna), and St, St. and Sankt stand for Saint. The
  // query's parts after commas narrow the choice, each a country's code
  // ("Paris, FR"), the postal code of a state, province or territory of the
  // United States, Canada or Australia ("Paris, TX"), or the beginning of a
  // country's or region's name in any language ("Springfield, Illinois");
  // where some places fit a part wholly, those that fit only its
  // beginning drop out ("Saxony" is not "Saxony-Anhalt"). A part in double
  // quotes keeps its commas ('"Burgdorf, Hanover"').
  std::vector<PlaceMatch> lookup(std::string_view query, std::size_t limit) const;
  // The same, the places alone.
  std::vector<std::size_t> search(std::string_view query, std::size_t limit) const;

  // The places with a whole name that is the query's name part, narrowed
  // by its other parts, biggest first.
  std::vector<std::size_t> named(std::string_view query) const;

  // What a typed name stands for: the places whose whole name it is, as
  // lookup() lists them first (biggest first but for the one taken), and
  // whether the first is taken. It is when it leads clearly: it is the only
  // one, or it has ten times the people of the next, or it is a national
  // capital bigger than the next. Failing that, the one place of the name
  // as it is written ("St. Charles", not "Saint Charles"), or else the one
  // place of that name of its own, not in another language, or else the
  // one that its region is named after ("Yamagata, JP"), is taken. A mere
  // beginning takes nothing: "10" is no "10th of Ramadan City".
  struct Choice {
    std::vector<PlaceMatch> candidates;
    bool clear = false;
  };
  Choice choose(std::string_view query) const;

  // The place nearest a point along the Earth's surface (on a sphere).
  std::size_t nearest(double latDeg, double lonDeg) const;

  // The places from a table of lines "name TAB admin TAB CC TAB country TAB
  // zone TAB lat TAB lon TAB population [TAB capital-or-empty [TAB other
  // names, '|' between them]]", and the countries' and regions' other
  // names from lines "CC TAB admin-or-empty TAB names" (tests build small
  // ones).
  explicit Gazetteer(std::string_view table, std::string_view areas = {});
  Gazetteer(const Gazetteer&) = delete;  // it points into itself
  Gazetteer& operator=(const Gazetteer&) = delete;

 private:
  struct Borrowed {};
  // Over the built-in tables, which stay where they are.
  Gazetteer(std::string_view table, std::string_view areas, Borrowed);
  void load(std::string_view table, std::string_view areas);
  struct Filters;
  Filters readFilters(const std::vector<std::string>& parts) const;
  // A place found, and whether by its own name, by it written as typed,
  // and whether its region bears its name.
  struct Found {
    PlaceMatch match;
    bool own = false;
    bool spelledAsTyped = false;
    bool namesake = false;
  };
  // The places a query finds, by kind up to the loosest, each kind biggest
  // first but for the place taken, which goes first.
  std::array<std::vector<Found>, 3> find(std::string_view query, PlaceMatch::Kind loosest) const;
  // Which of the places of a kind a name takes, if one.
  std::optional<std::size_t> Taken(const std::vector<Found>& found) const;
  // Adds a name of the last place, unless it has it already (or it is
  // known to be distinct).
  void addKey(std::string_view key, std::uint32_t spelling, bool distinct = false);
  std::string_view foldedHere(std::string_view text);

  std::string ownedTable_;  // a test's tables, which the views below point into
  std::string ownedAreas_;
  std::deque<std::string> foldedHere_;  // the names folded on loading
  std::vector<Place> places_;
  // The names of place i: keys_[keyStart_[i] .. keyStart_[i+1]), folded,
  // its own first; each with its spelling (kOwnName, or an index into
  // otherNames_).
  static constexpr std::uint32_t kOwnName = 0xFFFFFFFF;
  struct Key {
    std::string_view text;
    std::uint32_t spelling;
  };
  std::vector<Key> keys_;
  std::vector<std::uint32_t> heads_;  // each key's size and first three bytes: a quick first look
  std::vector<std::uint32_t> keyStart_;
  std::vector<std::string_view> otherNames_;
  // Each place's country and region, and their folded names.
  std::vector<std::uint32_t> countryOf_;
  std::vector<std::uint32_t> regionOf_;  // kNoRegion where the place has none
  static constexpr std::uint32_t kNoRegion = 0xFFFFFFFF;
  std::vector<std::vector<std::string_view>> countryKeys_;
  std::vector<std::vector<std::string_view>> regionKeys_;
  std::vector<std::string> countryCodes_;  // lower case, as folded
  std::vector<std::string> regionCodes_;   // lower-case postal codes; may be empty
  // The index of nearest(): places by cells of kCellDeg of latitude and
  // longitude (cell c holds cellPlaces_[cellStart_[c] .. cellStart_[c+1])),
  // and each place's unit vector.
  static constexpr int kCellDeg = 2;
  std::vector<std::uint32_t> cellStart_;
  std::vector<std::uint32_t> cellPlaces_;
  std::vector<std::array<double, 3>> vectors_;
};

// Lower case without accents, for comparing names: "Tromsø" -> "tromso",
// "São Paulo" -> "sao paulo", "Straße" -> "strasse", "Saint-Étienne" ->
// "saint etienne", "Tol'yatti" -> "tolyatti". Runs of blanks become one
// space, and blanks at the ends go.
std::string FoldName(std::string_view text);

// A place as a person types it: "LAT,LON" (as ParsePlace reads it) or a
// name of the gazetteer, optionally narrowed ("Paris, FR"): the first place
// that `places` lists for it, when it leads clearly (Gazetteer::choose).
// Throws InputError: a name that no place bears (one line), or one that
// stays ambiguous (the biggest candidates named, at most three lines).
struct ResolvedPlace {
  TCoord coord;                // single precision, as the program keeps positions
  double latDeg = 0;           // the same in full precision, degrees, [-90, 90]
  double lonDeg = 0;           // degrees, east positive, [-180, 180]
  std::optional<Place> place;  // the place taken, when a name was given
};
// The list is Gazetteer::Shared() unless another is given; typed
// coordinates never load it.
ResolvedPlace ResolvePlace(std::string_view text, const NumberFormat& nf, const Gazetteer* gazetteer = nullptr);

// "Tromsø, Troms og Finnmark, NO": how messages and headers name a place,
// as it can be typed back (a part with a comma in double quotes); with the
// other name that found it before it: "München → Munich, Bavaria, DE".
std::string PlaceLabel(const Place& place);

// "2 138 551": a population with its thousands apart.
std::string PopulationText(std::int64_t population);

}  // namespace orbelia
