#include "places/gazetteer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <deque>
#include <span>
#include <unordered_map>

#include "places/name_fold.h"
#include "places/places_data.h"
#include "text/angle_text.h"
#include "text/echo.h"
#include "text/input_error.h"
#include "sky/sky_text.h"
#include "text/place_text.h"

namespace orbelia {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadPerDeg = kPi / 180.0;

const char* SearchFold(char32_t c) {
  const places_data::Fold* begin = places_data::kFolds;
  const places_data::Fold* end = begin + places_data::kFoldCount;
  const places_data::Fold* found =
      std::lower_bound(begin, end, c, [](const places_data::Fold& f, char32_t x) { return f.codePoint < x; });
  return found != end && found->codePoint == c ? found->text : nullptr;
}

// The table's folds, straight from the code point below U+0600 (the Latin,
// Greek, Cyrillic and Armenian letters of most names).
const char* TableFold(char32_t c) {
  static constexpr char32_t kDirect = 0x600;
  static const std::array<const char*, kDirect> direct = [] {
    std::array<const char*, kDirect> table{};
    for (char32_t d = 0; d < kDirect; ++d) table[d] = SearchFold(d);
    return table;
  }();
  return c < kDirect ? direct[c] : SearchFold(c);
}

std::array<double, 3> UnitVector(double latDeg, double lonDeg) {
  const double lat = latDeg * kRadPerDeg, lon = lonDeg * kRadPerDeg;
  return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

int LatCell(double latDeg, int cellDeg) {
  return std::clamp(static_cast<int>(std::floor((latDeg + 90.0) / cellDeg)), 0, 180 / cellDeg - 1);
}

int LonCell(double lonDeg, int cellDeg) {
  const int cells = 360 / cellDeg;
  int c = static_cast<int>(std::floor((lonDeg + 180.0) / cellDeg)) % cells;
  return c < 0 ? c + cells : c;
}

// The postal codes of the states, provinces and territories where people
// write them after a town's name, with the names GeoNames gives them.
struct RegionCode {
  const char* countryCode;
  const char* code;
  const char* admin;
};
constexpr RegionCode kRegionCodes[] = {
    {"US", "AL", "Alabama"}, {"US", "AK", "Alaska"}, {"US", "AZ", "Arizona"}, {"US", "AR", "Arkansas"},
    {"US", "CA", "California"}, {"US", "CO", "Colorado"}, {"US", "CT", "Connecticut"}, {"US", "DE", "Delaware"},
    {"US", "DC", "District of Columbia"}, {"US", "FL", "Florida"}, {"US", "GA", "Georgia"}, {"US", "HI", "Hawaii"},
    {"US", "ID", "Idaho"}, {"US", "IL", "Illinois"}, {"US", "IN", "Indiana"}, {"US", "IA", "Iowa"},
    {"US", "KS", "Kansas"}, {"US", "KY", "Kentucky"}, {"US", "LA", "Louisiana"}, {"US", "ME", "State of Maine"},
    {"US", "MD", "Maryland"}, {"US", "MA", "Massachusetts"}, {"US", "MI", "Michigan"}, {"US", "MN", "Minnesota"},
    {"US", "MS", "Mississippi"}, {"US", "MO", "Missouri"}, {"US", "MT", "Montana"}, {"US", "NE", "Nebraska"},
    {"US", "NV", "Nevada"}, {"US", "NH", "New Hampshire"}, {"US", "NJ", "New Jersey"}, {"US", "NM", "New Mexico"},
    {"US", "NY", "New York"}, {"US", "NC", "North Carolina"}, {"US", "ND", "North Dakota"}, {"US", "OH", "Ohio"},
    {"US", "OK", "Oklahoma"}, {"US", "OR", "Oregon"}, {"US", "PA", "Pennsylvania"}, {"US", "RI", "Rhode Island"},
    {"US", "SC", "South Carolina"}, {"US", "SD", "South Dakota"}, {"US", "TN", "Tennessee"}, {"US", "TX", "Texas"},
    {"US", "UT", "Utah"}, {"US", "VT", "Vermont"}, {"US", "VA", "Virginia"}, {"US", "WA", "Washington"},
    {"US", "WV", "West Virginia"}, {"US", "WI", "Wisconsin"}, {"US", "WY", "State of Wyoming"},
    {"CA", "AB", "Alberta"}, {"CA", "BC", "British Columbia"}, {"CA", "MB", "Manitoba"},
    {"CA", "NB", "New Brunswick"}, {"CA", "NL", "Newfoundland and Labrador"}, {"CA", "NS", "Nova Scotia"},
    {"CA", "NT", "Northwest Territories"}, {"CA", "NU", "Nunavut"}, {"CA", "ON", "Ontario"},
    {"CA", "PE", "Prince Edward Island"}, {"CA", "QC", "Quebec"}, {"CA", "SK", "Saskatchewan"},
    {"CA", "YT", "Yukon Territory"},
    {"AU", "ACT", "Australian Capital Territory"}, {"AU", "NSW", "New South Wales"}, {"AU", "NT", "Northern Territory"},
    {"AU", "QLD", "Queensland"}, {"AU", "SA", "South Australia"}, {"AU", "TAS", "Tasmania"}, {"AU", "VIC", "Victoria"},
    {"AU", "WA", "Western Australia"},
};

// Words that stand for one another in names: each name is also known by
// its other spellings ("St. Louis", "Saint Louis"; "Sankt Gallen", "St. Gallen").
constexpr std::string_view kSaint[] = {"saint", "st", "sankt"};
constexpr std::string_view kSainte[] = {"sainte", "ste"};

// True when a word of key is one of words, which all begin with 's'.
bool HasWord(std::string_view key, std::span<const std::string_view> words) {
  for (std::size_t start = 0; start < key.size(); ++start) {
    if (key[start] != 's' || (start > 0 && key[start - 1] != ' ')) continue;
    std::size_t end = key.find(' ', start);
    if (end == std::string_view::npos) end = key.size();
    if (std::find(words.begin(), words.end(), key.substr(start, end - start)) != words.end()) return true;
  }
  return false;
}

// Appends key with each word of it that is one of words written as instead.
void Respell(std::string& out, std::string_view key, std::span<const std::string_view> words, std::string_view instead) {
  for (std::size_t start = 0; start <= key.size();) {
    std::size_t end = key.find(' ', start);
    if (end == std::string_view::npos) end = key.size();
    const std::string_view word = key.substr(start, end - start);
    if (start > 0) out.push_back(' ');
    out += std::find(words.begin(), words.end(), word) != words.end() ? instead : word;
    start = end + 1;
  }
}

// The size of a key and its first three bytes, in one word.
std::uint32_t Head(std::string_view key) {
  std::uint32_t head = static_cast<std::uint32_t>(std::min<std::size_t>(key.size(), 255)) << 24;
  for (std::size_t b = 0; b < 3 && b < key.size(); ++b) {
    head |= static_cast<std::uint32_t>(static_cast<unsigned char>(key[b])) << (16 - 8 * b);
  }
  return head;
}

// The parts of a query: the name, then what the commas set apart, folded.
struct Query {
  std::string name;
  std::string typedName;  // the name part as typed, without its quotes and outer blanks
  std::vector<std::string> filters;
};

bool IsQuote(char32_t c) { return c == '"' || c == 0x201C || c == 0x201D || c == 0x201E || c == 0xAB || c == 0xBB; }

// Commas inside double quotes stay in their part; the quotes go.
Query SplitQuery(std::string_view text) {
  Query query;
  std::string part;
  bool quoted = false, first = true;
  const auto finish = [&] {
    std::string folded = FoldName(part);
    if (first) {
      query.name = std::move(folded);
      query.typedName = TrimText(part);
      first = false;
    } else if (!folded.empty() && std::find(query.filters.begin(), query.filters.end(), folded) == query.filters.end()) {
      query.filters.push_back(std::move(folded));
    }
    part.clear();
  };
  for (std::size_t p = 0; p < text.size();) {
    const std::size_t start = p;
    const char32_t c = NextCodePoint(text, p);
    if (IsQuote(c)) {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      finish();
    } else {
      part.append(text.substr(start, p - start));
    }
  }
  finish();
  return query;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// True when a word of the name after its first begins with the prefix.
bool LaterWordStarts(std::string_view name, std::string_view prefix) {
  for (std::size_t blank = name.find(' '); blank != std::string_view::npos; blank = name.find(' ', blank + 1)) {
    if (StartsWith(name.substr(blank + 1), prefix)) return true;
  }
  return false;
}

// Each name between the bars of a list.
template <typename F>
void EachName(std::string_view names, F&& f) {
  while (!names.empty()) {
    const std::size_t bar = names.find('|');
    const std::string_view name = names.substr(0, bar);
    if (!name.empty()) f(name);
    if (bar == std::string_view::npos) break;
    names.remove_prefix(bar + 1);
  }
}

// "Name, Region" as it can be typed back: a part with a comma quoted.
void AppendTyped(std::string& out, const std::string& part) {
  if (part.find(',') == std::string::npos) {
    out += part;
  } else {
    out += '"';
    out += part;
    out += '"';
  }
}

}  // namespace

std::string PopulationText(std::int64_t population) {
  std::string digits = std::to_string(population);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), " ");
  return digits;
}

std::string FoldName(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendFolded(out, text, TableFold);
  return out;
}

// How well each part after the commas fits each place: 0 not at all, 1 a
// name of its country or region begins with it, 2 it is its country's name
// or code, 3 its region's. Worked out as candidates need it.
struct Gazetteer::Filters {
  const Gazetteer* gazetteer = nullptr;
  std::vector<std::string> parts;
  std::vector<std::int8_t> countries;  // parts x countries, -1 until known
  std::vector<std::int8_t> regions;    // parts x regions

  static int Fit(std::string_view part, const std::string& code, const std::vector<std::string_view>& keys) {
    if (part == code) return 2;
    int fit = 0;
    for (const std::string_view key : keys) {
      if (key == part) return 2;
      if (StartsWith(key, part)) fit = 1;
    }
    return fit;
  }

  int fit(std::size_t part, std::size_t place) {
    const Gazetteer& g = *gazetteer;
    const std::uint32_t country = g.countryOf_[place];
    std::int8_t& byCountry = countries[part * g.countryKeys_.size() + country];
    if (byCountry < 0) byCountry = static_cast<std::int8_t>(Fit(parts[part], g.countryCodes_[country], g.countryKeys_[country]));
    const std::uint32_t region = g.regionOf_[place];
    if (region == kNoRegion) return byCountry;
    std::int8_t& byRegion = regions[part * g.regionKeys_.size() + region];
    if (byRegion < 0) byRegion = static_cast<std::int8_t>(Fit(parts[part], g.regionCodes_[region], g.regionKeys_[region]));
    return byRegion == 2 ? 3 : std::max(byCountry, byRegion);
  }
};

Gazetteer::Filters Gazetteer::readFilters(const std::vector<std::string>& parts) const {
  Filters filters;
  filters.gazetteer = this;
  filters.parts = parts;
  filters.countries.assign(parts.size() * countryKeys_.size(), -1);
  filters.regions.assign(parts.size() * regionKeys_.size(), -1);
  return filters;
}

void Gazetteer::addKey(std::string_view key, std::uint32_t spelling, bool distinct) {
  if (key.empty()) return;
  for (std::size_t k = keyStart_.back(); k < keys_.size() && !distinct; ++k) {
    if (keys_[k].text == key) return;
  }
  keys_.push_back({key, spelling});
  heads_.push_back(Head(key));
}

std::string_view Gazetteer::foldedHere(std::string_view text) {
  std::string& folded = foldedHere_.emplace_back();
  AppendFolded(folded, text, TableFold);
  return folded;
}

Gazetteer::Gazetteer(std::string_view table, std::string_view areas)
    : ownedTable_(table), ownedAreas_(areas) {
  load(ownedTable_, ownedAreas_);
}

Gazetteer::Gazetteer(std::string_view table, std::string_view areas, Borrowed) { load(table, areas); }

void Gazetteer::load(std::string_view text, std::string_view areas) {
  struct Line {
    Place place;
    std::string_view otherNames;
    std::string_view keys;
    bool folded = false;  // the table gives the keys
  };
  std::vector<Line> lines;
  std::size_t lineCount = 1;
  for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) ++lineCount;
  lines.reserve(lineCount);
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    std::string_view fields[11];
    std::size_t count = 0, start = 0;
    while (count < 11) {
      const std::size_t tab = line.find('\t', start);
      fields[count++] = line.substr(start, tab == std::string_view::npos ? line.npos : tab - start);
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (count < 8 || (count > 8 && fields[8] != "capital" && fields[8] != "")) continue;
    Line& parsed = lines.emplace_back();
    Place& place = parsed.place;
    place.name = fields[0];
    place.admin = fields[1];
    place.countryCode = fields[2];
    place.country = fields[3];
    place.zone = fields[4];
    place.capital = count > 8 && fields[8] == "capital";
    if (count > 9) parsed.otherNames = fields[9];
    if (count > 10) {
      parsed.keys = fields[10];
      parsed.folded = true;
    }
    const auto number = [](std::string_view field, auto& value) {
      return std::from_chars(field.data(), field.data() + field.size(), value).ec == std::errc();
    };
    if (!number(fields[5], place.latDeg) || !number(fields[6], place.lonDeg) || !number(fields[7], place.population)) {
      lines.pop_back();
    }
  }
  // The generated table comes sorted; a table of a test may not.
  const auto bigger = [](const Line& a, const Line& b) { return a.place.population > b.place.population; };
  if (!std::is_sorted(lines.begin(), lines.end(), bigger)) std::stable_sort(lines.begin(), lines.end(), bigger);

  // The countries and regions, each once (by views into places_, which
  // stays where it is), with their names folded.
  std::unordered_map<std::string_view, std::uint32_t> countries;
  std::vector<std::unordered_map<std::string_view, std::uint32_t>> regions;  // by country, by admin
  const auto countryId = [&](const Place& place) {
    const auto [found, added] = countries.emplace(place.countryCode, static_cast<std::uint32_t>(countryKeys_.size()));
    if (added) {
      std::string lower = place.countryCode;
      for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      countryCodes_.push_back(lower);
      countryKeys_.push_back({foldedHere(place.country)});
      regions.emplace_back();
    }
    return found->second;
  };
  const auto regionId = [&](const Place& place, std::uint32_t country) {
    if (place.admin.empty()) return kNoRegion;
    const auto [found, added] = regions[country].emplace(place.admin, static_cast<std::uint32_t>(regionKeys_.size()));
    if (added) {
      std::string postal;
      for (const RegionCode& r : kRegionCodes) {
        if (place.countryCode == r.countryCode && place.admin == r.admin) {
          for (const char* c = r.code; *c != '\0'; ++c) postal.push_back(static_cast<char>(*c - 'A' + 'a'));
        }
      }
      regionCodes_.push_back(postal);
      regionKeys_.push_back({foldedHere(place.admin)});
    }
    return found->second;
  };

  places_.reserve(lines.size());
  keyStart_.reserve(lines.size() + 1);
  keyStart_.push_back(0);
  countryOf_.reserve(lines.size());
  regionOf_.reserve(lines.size());
  std::string respelled;
  for (Line& line : lines) {
    const Place& place = places_.emplace_back(std::move(line.place));
    const std::uint32_t country = countryId(place);
    countryOf_.push_back(country);
    regionOf_.push_back(regionId(place, country));
    // The names with their keys: the table's (empty where a name is its own
    // folding), or folded here.
    std::string_view keys = line.keys;
    const auto add = [&](std::string_view name, std::uint32_t spelling) {
      if (!line.folded) return addKey(foldedHere(name), spelling);
      const std::size_t bar = keys.find('|');
      const std::string_view key = keys.substr(0, bar);
      keys.remove_prefix(bar == std::string_view::npos ? keys.size() : bar + 1);
      addKey(key.empty() ? name : key, spelling, true);  // the table's keys differ
    };
    add(place.name, kOwnName);
    EachName(line.otherNames, [&](std::string_view name) {
      otherNames_.push_back(name);
      add(name, static_cast<std::uint32_t>(otherNames_.size() - 1));
    });
    // Each name also under its other spellings of Saint and Sainte.
    const std::size_t named = keys_.size();
    for (std::size_t k = keyStart_.back(); k < named; ++k) {
      const Key key = keys_[k];
      for (const auto words : {std::span<const std::string_view>(kSaint), std::span<const std::string_view>(kSainte)}) {
        if (!HasWord(key.text, words)) continue;
        for (const std::string_view instead : words) {
          respelled.clear();
          Respell(respelled, key.text, words, instead);
          if (respelled != key.text) addKey(foldedHere_.emplace_back(respelled), key.spelling);
        }
      }
    }
    keyStart_.push_back(static_cast<std::uint32_t>(keys_.size()));
  }
  for (std::size_t lineEnd = 0, start = 0; start < areas.size(); start = lineEnd + 1) {
    lineEnd = areas.find('\n', start);
    if (lineEnd == std::string_view::npos) lineEnd = areas.size();
    const std::string_view line = areas.substr(start, lineEnd - start);
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) continue;
    const auto country = countries.find(line.substr(0, tab1));
    if (country == countries.end()) continue;
    const std::string_view admin = line.substr(tab1 + 1, tab2 - tab1 - 1);
    std::vector<std::string_view>* keys = nullptr;
    if (admin.empty()) {
      keys = &countryKeys_[country->second];
    } else if (const auto region = regions[country->second].find(admin); region != regions[country->second].end()) {
      keys = &regionKeys_[region->second];
    }
    if (keys != nullptr) EachName(line.substr(tab2 + 1), [&](std::string_view key) { keys->push_back(key); });
  }

  const int lonCells = 360 / kCellDeg;
  std::vector<std::uint32_t> cellOf(places_.size());
  cellStart_.assign(static_cast<std::size_t>((180 / kCellDeg) * lonCells) + 1, 0);
  vectors_.reserve(places_.size());
  for (std::size_t i = 0; i < places_.size(); ++i) {
    const Place& place = places_[i];
    vectors_.push_back(UnitVector(place.latDeg, place.lonDeg));
    cellOf[i] = static_cast<std::uint32_t>(LatCell(place.latDeg, kCellDeg) * lonCells + LonCell(place.lonDeg, kCellDeg));
    ++cellStart_[cellOf[i] + 1];
  }
  for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  cellPlaces_.resize(places_.size());
  std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (std::size_t i = 0; i < places_.size(); ++i) cellPlaces_[fill[cellOf[i]]++] = static_cast<std::uint32_t>(i);
}

const Gazetteer& Gazetteer::Shared() {
  static const Gazetteer shared(std::string_view(places_data::kTable, places_data::kTableSize),
                                std::string_view(places_data::kAreas, places_data::kAreasSize), Borrowed{});
  return shared;
}

std::array<std::vector<Gazetteer::Found>, 3> Gazetteer::find(std::string_view text, PlaceMatch::Kind loosest) const {
  const Query query = SplitQuery(text);
  std::array<std::vector<Found>, 3> kinds;
  const std::string_view name = query.name;
  if (name.empty() && loosest == PlaceMatch::Kind::Whole) return kinds;
  Filters filters = readFilters(query.filters);
  // How well each place fits the parts after the commas, all told.
  std::array<std::vector<int>, 3> fits;
  std::array<int, 3> best = {0, 0, 0};
  const int last = static_cast<int>(loosest);
  // Found by a key of a kind: kept if it fits the parts after the commas.
  const auto consider = [&](std::size_t i, int kind, std::uint32_t spelling) {
    int fit = 0;
    for (std::size_t f = 0; f < query.filters.size(); ++f) {
      const int level = filters.fit(f, i);
      if (level == 0) return;
      fit += level;
    }
    Found found;
    found.match.index = i;
    found.match.kind = static_cast<PlaceMatch::Kind>(kind);
    found.own = spelling == kOwnName;
    found.spelledAsTyped = found.own && places_[i].name == query.typedName;
    found.namesake = places_[i].admin == places_[i].name;
    if (!found.own) found.match.otherName = otherNames_[spelling];
    kinds[kind].push_back(found);
    fits[kind].push_back(fit);
    best[kind] = std::max(best[kind], fit);
  };
  const std::uint32_t head = Head(name);
  if (last == 0) {
    // Whole names alone: the keys' heads say where to look.
    std::size_t previous = places_.size();
    for (std::size_t k = 0; k < heads_.size(); ++k) {
      if (heads_[k] != head || keys_[k].text != name) continue;
      const auto i = static_cast<std::size_t>(std::upper_bound(keyStart_.begin(), keyStart_.end(), k) - keyStart_.begin() - 1);
      if (i == previous) continue;  // its first key that matches is its best: its own name comes first
      previous = i;
      consider(i, 0, keys_[k].spelling);
    }
  } else {
    // A key begins with the name when its head does, as far as the head goes.
    const std::uint32_t mask = name.size() >= 3 ? 0x00FFFFFF : name.size() == 2 ? 0x00FFFF00 : name.size() == 1 ? 0x00FF0000 : 0;
    for (std::size_t i = 0; i < places_.size(); ++i) {
      int best = 3;
      std::uint32_t spelling = kOwnName;
      for (std::uint32_t k = keyStart_[i]; k < keyStart_[i + 1] && best > 0; ++k) {
        const std::string_view key = keys_[k].text;
        int kind = 3;
        if (((heads_[k] ^ head) & mask) == 0 && key.size() >= name.size() && key.compare(0, name.size(), name) == 0) {
          kind = key.size() == name.size() ? 0 : 1;
        } else if (last == 2 && best > 2 && LaterWordStarts(key, name)) {
          kind = 2;
        }
        if (kind < best) {
          best = kind;
          spelling = keys_[k].spelling;
        }
      }
      if (best <= last) consider(i, best, spelling);
    }
  }
  // Of each kind, the places that fit the parts best: a region's whole
  // name or code counts more than a country's, and that more than the
  // beginning of a name ("San Buenaventura, México" is the one in the
  // state of México; "Paris, FR" the one in France, before any in a
  // region whose name begins with "fr").
  for (std::size_t kind = 0; kind < 3; ++kind) {
    std::size_t kept = 0;
    for (std::size_t j = 0; j < kinds[kind].size(); ++j) {
      if (fits[kind][j] == best[kind]) kinds[kind][kept++] = kinds[kind][j];
    }
    kinds[kind].resize(kept);
    // The place taken goes first.
    const std::optional<std::size_t> taken = Taken(kinds[kind]);
    if (taken && *taken > 0) {
      const auto at = kinds[kind].begin() + static_cast<std::ptrdiff_t>(*taken);
      std::rotate(kinds[kind].begin(), at, at + 1);
    }
  }
  return kinds;
}

std::optional<std::size_t> Gazetteer::Taken(const std::vector<Found>& found) const {
  if (found.empty()) return std::nullopt;
  if (found.size() == 1) return 0;
  const Place& first = places_[found[0].match.index];
  const Place& next = places_[found[1].match.index];
  if (first.population > next.population &&
      (first.population >= 10 * next.population || (first.capital && found[0].match.kind == PlaceMatch::Kind::Whole))) {
    return 0;
  }
  // Else one place of the name as it is written, or the one place of that
  // name of its own (not in another language), or the one its region is
  // named after.
  for (const bool Found::*which : {&Found::spelledAsTyped, &Found::own, &Found::namesake}) {
    const auto count = std::count_if(found.begin(), found.end(), [&](const Found& f) { return f.*which; });
    if (count == 1) {
      return static_cast<std::size_t>(
          std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.*which; }) - found.begin());
    }
  }
  return std::nullopt;
}

std::vector<PlaceMatch> Gazetteer::lookup(std::string_view query, std::size_t limit) const {
  std::vector<PlaceMatch> out;
  if (limit == 0) return out;
  for (const std::vector<Found>& kind : find(query, PlaceMatch::Kind::Word)) {
    for (const Found& found : kind) {
      if (out.size() == limit) return out;
      out.push_back(found.match);
    }
  }
  return out;
}

std::vector<std::size_t> Gazetteer::search(std::string_view query, std::size_t limit) const {
  std::vector<std::size_t> out;
  for (const PlaceMatch& match : lookup(query, limit)) out.push_back(match.index);
  return out;
}

std::vector<std::size_t> Gazetteer::named(std::string_view query) const {
  std::vector<std::size_t> out;
  const std::array<std::vector<Found>, 3> found = find(query, PlaceMatch::Kind::Whole);
  for (const Found& f : found[0]) out.push_back(f.match.index);
  return out;
}

Gazetteer::Choice Gazetteer::choose(std::string_view query) const {
  Choice choice;
  const std::array<std::vector<Found>, 3> kinds = find(query, PlaceMatch::Kind::Whole);
  for (const Found& found : kinds[0]) choice.candidates.push_back(found.match);
  choice.clear = Taken(kinds[0]) == std::optional<std::size_t>(0);
  return choice;
}

std::size_t Gazetteer::nearest(double latDeg, double lonDeg) const {
  if (places_.empty()) return 0;
  const std::array<double, 3> q = UnitVector(latDeg, lonDeg);
  double bestDot = -2;
  std::size_t best = 0;
  const int lonCells = 360 / kCellDeg;
  const int latCells = 180 / kCellDeg;
  // Widen a box of cells until the best place found lies within its
  // radius: no place outside the box can be nearer.
  for (double radiusDeg = kCellDeg;; radiusDeg *= 2) {
    const double south = latDeg - radiusDeg, north = latDeg + radiusDeg;
    bool allLongitudes = south <= -90 || north >= 90 || radiusDeg >= 90;
    double halfWidthDeg = 180;
    if (!allLongitudes) {
      const double ratio = std::sin(radiusDeg * kRadPerDeg) /
                           std::cos(std::max(std::fabs(south), std::fabs(north)) * kRadPerDeg);
      if (ratio >= 1) {
        allLongitudes = true;
      } else {
        halfWidthDeg = std::asin(ratio) / kRadPerDeg;
      }
    }
    const int row0 = LatCell(std::max(south, -90.0), kCellDeg), row1 = LatCell(std::min(north, 90.0), kCellDeg);
    int col0 = 0, count = lonCells;
    if (!allLongitudes) {
      col0 = LonCell(lonDeg - halfWidthDeg, kCellDeg);
      count = std::min(lonCells, (LonCell(lonDeg + halfWidthDeg, kCellDeg) - col0 + lonCells) % lonCells + 1);
    }
    for (int row = row0; row <= row1; ++row) {
      for (int k = 0; k < count; ++k) {
        const auto cell = static_cast<std::size_t>(row * lonCells + (col0 + k) % lonCells);
        for (std::uint32_t j = cellStart_[cell]; j < cellStart_[cell + 1]; ++j) {
          const std::uint32_t i = cellPlaces_[j];
          const std::array<double, 3>& v = vectors_[i];
          const double dot = v[0] * q[0] + v[1] * q[1] + v[2] * q[2];
          if (dot > bestDot || (dot == bestDot && i < best)) {
            bestDot = dot;
            best = i;
          }
        }
      }
    }
    if (allLongitudes && row0 == 0 && row1 == latCells - 1) break;
    if (bestDot >= std::cos(radiusDeg * kRadPerDeg)) break;
  }
  return best;
}

std::string PlaceLabel(const Place& place) {
  std::string label;
  if (!place.matchedName.empty()) label = place.matchedName + " \xE2\x86\x92 ";
  AppendTyped(label, place.name);
  if (!place.admin.empty() && place.admin != place.name) {
    label += ", ";
    AppendTyped(label, place.admin);
  }
  return label + ", " + place.countryCode;
}

ResolvedPlace ResolvePlace(std::string_view text, const NumberFormat& nf, const Gazetteer* list) {
  std::string why;
  if (const std::optional<ExactPlace> typed = ParseExactPlace(text, nf, &why)) {
    return {typed->coord, typed->latDeg, typed->lonDeg, std::nullopt};
  }
  const std::string_view trimmed = TrimText(text);
  const Gazetteer& gazetteer = list != nullptr ? *list : Gazetteer::Shared();
  const Gazetteer::Choice choice = gazetteer.choose(trimmed);
  const auto placeOf = [&](const PlaceMatch& match) {
    Place place = gazetteer.at(match.index);
    place.matchedName = match.otherName;
    return place;
  };
  if (choice.candidates.empty()) {
    // A text that starts like a number, or ends in one after its comma,
    // was meant as coordinates: "91,0", "north,0".
    const auto numeric = [](std::string_view part) {
      part = TrimText(part);
      const char c = part.empty() ? '\0' : part.front();
      return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
    };
    const std::size_t split = trimmed.find_last_of(",;");
    if (trimmed.empty() || numeric(trimmed) || (split != std::string_view::npos && numeric(trimmed.substr(split + 1)))) {
      throw InputError(why);
    }
    throw InputError(Echo(trimmed) + " is neither LAT,LON nor a known place (try orbelia-cli places)");
  }
  if (!choice.clear) {
    const std::vector<PlaceMatch>& found = choice.candidates;
    const std::size_t shown = std::min<std::size_t>(found.size(), 3);
    std::vector<std::string> labels;
    for (std::size_t k = 0; k < shown; ++k) labels.push_back(PlaceLabel(placeOf(found[k])));
    // Places that share a name, region and country differ only where they are.
    bool twins = false;
    for (std::size_t k = 1; k < shown; ++k) twins = twins || std::count(labels.begin(), labels.end(), labels[k]) > 1;
    std::string message = Echo(trimmed) + " names " + std::to_string(found.size()) + " places; the biggest:";
    for (std::size_t k = 0; k < shown; ++k) {
      const Place& place = gazetteer.at(found[k].index);
      message += k == 0 ? "\n  " : "; ";
      message += labels[k] + " (" + PopulationText(place.population);
      if (twins) {
        message += ", ";
        AppendPlaceText(message, SkyPlace{place.latDeg, place.lonDeg}, nf);
      }
      message += ")";
    }
    message += twins ? "\n  name one with its region or country code; one that shares them with another, by its LAT,LON"
                     : "\n  name one with its region or country code, as in 'Name, Region, CC'";
    throw InputError(message);
  }
  ResolvedPlace resolved;
  resolved.place = placeOf(choice.candidates.front());
  resolved.latDeg = resolved.place->latDeg;
  resolved.lonDeg = resolved.place->lonDeg;
  resolved.coord = {static_cast<float>(resolved.latDeg), static_cast<float>(resolved.lonDeg)};
  return resolved;
}

}  // namespace orbelia
