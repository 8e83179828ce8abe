#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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
  std::string name;         // UTF-8, as the place calls itself ("Tromsø")
  std::string admin;        // the state, province or region, UTF-8; may be empty
  std::string countryCode;  // ISO 3166-1 alpha-2 ("NO")
  std::string country;      // the country's English name
  double latDeg = 0;        // degrees, north positive, [-90, 90]
  double lonDeg = 0;        // degrees, east positive, [-180, 180]
  std::int64_t population = 0;  // >= 0
  std::string zone;         // IANA zone ("Europe/Oslo")
  bool capital = false;     // a country's capital (or a territory's seat)
};

// All the places, biggest population first. Loaded once, on the first
// Shared(); safe to read from any thread after that.
class Gazetteer {
 public:
  static const Gazetteer& Shared();

  std::size_t size() const { return places_.size(); }
  const Place& at(std::size_t i) const { return places_[i]; }

  // Type-ahead: the places whose name begins with the query, then those
  // with a later word that does, each biggest first, at most limit. Case
  // and accents do not count ("tromso" finds Tromsø). After a comma, parts
  // that narrow the choice: a country code ("Paris, FR"), or the beginning
  // of a country's or region's name ("Springfield, Illinois").
  std::vector<std::size_t> search(std::string_view query, std::size_t limit) const;

  // The places whose whole name is the query's name part (case and accents
  // aside), narrowed by its parts after commas, biggest first.
  std::vector<std::size_t> named(std::string_view query) const;

  // The place nearest a point along the Earth's surface (on a sphere).
  std::size_t nearest(double latDeg, double lonDeg) const;

  // The places from a table of lines "name TAB admin TAB CC TAB country TAB
  // zone TAB lat TAB lon TAB population [TAB capital]" (tests build small
  // ones).
  explicit Gazetteer(std::string_view table);

 private:
  enum class Match { Prefix, Word, Whole };
  std::vector<std::size_t> find(std::string_view query, Match match, std::size_t limit) const;
  bool passes(std::size_t i, const std::vector<std::string>& filters) const;

  std::vector<Place> places_;
  std::vector<std::string> foldedNames_;
  std::vector<std::string> foldedAdmins_;
  std::vector<std::string> foldedCountries_;
  // The index of nearest(): places by cells of kCellDeg of latitude and
  // longitude (cell c holds cellPlaces_[cellStart_[c] .. cellStart_[c+1])),
  // and each place's unit vector.
  static constexpr int kCellDeg = 2;
  std::vector<std::uint32_t> cellStart_;
  std::vector<std::uint32_t> cellPlaces_;
  std::vector<std::array<double, 3>> vectors_;
};

// Lower case without accents, for comparing names: "Tromsø" -> "tromso",
// "São Paulo" -> "sao paulo", "Straße" -> "strasse". Runs of blanks become
// one space, and blanks at the ends go.
std::string FoldName(std::string_view text);

// A place as a person types it: "LAT,LON" (as ParsePlace reads it) or a
// name of the gazetteer, optionally narrowed ("Paris, FR"). Where several
// places bear the name, the biggest is taken when it has ten times the
// people of the next. Throws InputError: a name that no place bears (one
// line), or one that stays ambiguous (the biggest candidates named, at most
// three lines).
struct ResolvedPlace {
  TCoord coord;                // single precision, as the program keeps positions
  double latDeg = 0;           // the same in full precision, degrees, [-90, 90]
  double lonDeg = 0;           // degrees, east positive, [-180, 180]
  std::optional<Place> place;  // the place taken, when a name was given
};
// The list is Gazetteer::Shared() unless another is given; typed
// coordinates never load it.
ResolvedPlace ResolvePlace(std::string_view text, const NumberFormat& nf, const Gazetteer* gazetteer = nullptr);

// "Tromsø, Troms og Finnmark, NO": how messages and headers name a place.
std::string PlaceLabel(const Place& place);

// "2 138 551": a population with its thousands apart.
std::string PopulationText(std::int64_t population);

}  // namespace orbelia
