#include "places/gazetteer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "places/places_data.h"
#include "text/angle_text.h"
#include "text/echo.h"
#include "text/input_error.h"
#include "text/place_text.h"

namespace orbelia {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadPerDeg = kPi / 180.0;

// One UTF-8 character at p (advanced past it); U+FFFD for a broken byte.
char32_t NextCodePoint(std::string_view s, std::size_t& p) {
  const auto b0 = static_cast<unsigned char>(s[p++]);
  if (b0 < 0x80) return b0;
  int extra = 0;
  char32_t c = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    c = b0 & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int i = 0; i < extra; ++i) {
    if (p >= s.size() || (static_cast<unsigned char>(s[p]) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (static_cast<unsigned char>(s[p++]) & 0x3F);
  }
  return c;
}

const places_data::Fold* FoldOf(char32_t c) {
  const places_data::Fold* begin = places_data::kFolds;
  const places_data::Fold* end = begin + places_data::kFoldCount;
  const places_data::Fold* found =
      std::lower_bound(begin, end, c, [](const places_data::Fold& f, char32_t x) { return f.codePoint < x; });
  return found != end && found->codePoint == c ? found : nullptr;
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

// The parts of a query: the name, then what the commas set apart.
struct Query {
  std::string name;
  std::vector<std::string> filters;
};

Query SplitQuery(std::string_view text) {
  Query query;
  std::size_t start = 0;
  bool first = true;
  while (true) {
    const std::size_t comma = text.find(',', start);
    std::string part = FoldName(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
    if (first) {
      query.name = std::move(part);
      first = false;
    } else if (!part.empty()) {
      query.filters.push_back(std::move(part));
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return query;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// True when a word of the name after its first begins with the prefix.
bool LaterWordStarts(std::string_view name, std::string_view prefix) {
  for (std::size_t i = 1; i < name.size(); ++i) {
    const char before = name[i - 1];
    if ((before == ' ' || before == '-' || before == '\'' || before == '(' || before == '.' || before == '/') &&
        StartsWith(name.substr(i), prefix)) {
      return true;
    }
  }
  return false;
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
  bool blank = false;
  for (std::size_t p = 0; p < text.size();) {
    const char32_t c = NextCodePoint(text, p);
    if (c == ' ' || c == '\t' || c == 0xA0) {
      blank = !out.empty();
      continue;
    }
    if (blank) out.push_back(' ');
    blank = false;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    } else if (const places_data::Fold* fold = FoldOf(c)) {
      out += fold->text;
    } else if (c == 0xFFFD) {
      out += "\xEF\xBF\xBD";
    } else {
      // Other scripts keep their letters, re-encoded.
      char buffer[4];
      int n = 0;
      if (c < 0x800) {
        buffer[n++] = static_cast<char>(0xC0 | (c >> 6));
      } else if (c < 0x10000) {
        buffer[n++] = static_cast<char>(0xE0 | (c >> 12));
        buffer[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      } else {
        buffer[n++] = static_cast<char>(0xF0 | (c >> 18));
        buffer[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        buffer[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      }
      buffer[n++] = static_cast<char>(0x80 | (c & 0x3F));
      out.append(buffer, static_cast<std::size_t>(n));
    }
  }
  return out;
}

Gazetteer::Gazetteer(std::string_view table) {
  places_.reserve(static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n')) + 1);
  std::size_t lineStart = 0;
  while (lineStart < table.size()) {
    std::size_t lineEnd = table.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = table.size();
    const std::string_view line = table.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    std::string_view fields[9];
    std::size_t count = 0, start = 0;
    while (count < 9) {
      const std::size_t tab = line.find('\t', start);
      fields[count++] = line.substr(start, tab == std::string_view::npos ? line.npos : tab - start);
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (count != 8 && !(count == 9 && fields[8] == "capital")) continue;
    Place place;
    place.name = fields[0];
    place.admin = fields[1];
    place.countryCode = fields[2];
    place.country = fields[3];
    place.zone = fields[4];
    place.capital = count == 9;
    const auto number = [](std::string_view text, auto& value) {
      return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
    };
    if (!number(fields[5], place.latDeg) || !number(fields[6], place.lonDeg) || !number(fields[7], place.population)) {
      continue;
    }
    places_.push_back(std::move(place));
  }
  // The generated table comes sorted; a table of a test may not.
  const auto bigger = [](const Place& a, const Place& b) { return a.population > b.population; };
  if (!std::is_sorted(places_.begin(), places_.end(), bigger)) {
    std::stable_sort(places_.begin(), places_.end(), bigger);
  }
  // Regions and countries repeat: each is folded once.
  std::unordered_map<std::string_view, std::string> folded;
  const auto foldOnce = [&folded](const std::string& text) -> const std::string& {
    auto found = folded.find(text);
    if (found == folded.end()) found = folded.emplace(text, FoldName(text)).first;
    return found->second;
  };
  const int lonCells = 360 / kCellDeg;
  std::vector<std::uint32_t> cellOf(places_.size());
  cellStart_.assign(static_cast<std::size_t>((180 / kCellDeg) * lonCells) + 1, 0);
  foldedNames_.reserve(places_.size());
  foldedAdmins_.reserve(places_.size());
  foldedCountries_.reserve(places_.size());
  vectors_.reserve(places_.size());
  for (std::size_t i = 0; i < places_.size(); ++i) {
    const Place& place = places_[i];
    foldedNames_.push_back(FoldName(place.name));
    foldedAdmins_.push_back(foldOnce(place.admin));
    foldedCountries_.push_back(foldOnce(place.country));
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
  static const Gazetteer shared(std::string_view(places_data::kTable, places_data::kTableSize));
  return shared;
}

bool Gazetteer::passes(std::size_t i, const std::vector<std::string>& filters) const {
  for (const std::string& filter : filters) {
    const bool code = filter.size() == 2 && filter[0] == static_cast<char>(std::tolower(places_[i].countryCode[0])) &&
                      filter[1] == static_cast<char>(std::tolower(places_[i].countryCode[1]));
    if (!code && !StartsWith(foldedCountries_[i], filter) && !StartsWith(foldedAdmins_[i], filter)) return false;
  }
  return true;
}

std::vector<std::size_t> Gazetteer::find(std::string_view text, Match match, std::size_t limit) const {
  const Query query = SplitQuery(text);
  std::vector<std::size_t> first, later;
  if (limit == 0 || (query.name.empty() && match != Match::Prefix)) return first;
  for (std::size_t i = 0; i < places_.size() && first.size() < limit; ++i) {
    const std::string& name = foldedNames_[i];
    const bool whole = match == Match::Whole ? name == query.name : StartsWith(name, query.name);
    if (whole) {
      if (passes(i, query.filters)) first.push_back(i);
    } else if (match == Match::Word && later.size() < limit && LaterWordStarts(name, query.name) &&
               passes(i, query.filters)) {
      later.push_back(i);
    }
  }
  for (std::size_t i = 0; i < later.size() && first.size() < limit; ++i) first.push_back(later[i]);
  return first;
}

std::vector<std::size_t> Gazetteer::search(std::string_view query, std::size_t limit) const {
  return find(query, Match::Word, limit);
}

std::vector<std::size_t> Gazetteer::named(std::string_view query) const {
  return find(query, Match::Whole, places_.size());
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
  std::string label = place.name;
  if (!place.admin.empty() && place.admin != place.name) label += ", " + place.admin;
  return label + ", " + place.countryCode;
}

ResolvedPlace ResolvePlace(std::string_view text, const NumberFormat& nf, const Gazetteer* list) {
  std::string why;
  if (const std::optional<ExactPlace> typed = ParseExactPlace(text, nf, &why)) {
    return {typed->coord, typed->latDeg, typed->lonDeg, std::nullopt};
  }
  const std::string_view trimmed = TrimText(text);
  const Gazetteer& gazetteer = list != nullptr ? *list : Gazetteer::Shared();
  const std::vector<std::size_t> found = gazetteer.named(trimmed);
  if (found.empty()) {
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
  const bool clear = found.size() == 1 || gazetteer.at(found[0]).population >= 10 * gazetteer.at(found[1]).population;
  if (!clear) {
    std::string message = Echo(trimmed) + " names " + std::to_string(found.size()) + " places; the biggest:";
    for (std::size_t k = 0; k < found.size() && k < 3; ++k) {
      const Place& place = gazetteer.at(found[k]);
      message += k == 0 ? "\n  " : "; ";
      message += PlaceLabel(place) + " (" + PopulationText(place.population) + ")";
    }
    message += "\n  name one with its region or country code, as in 'Name, Region, CC'";
    throw InputError(message);
  }
  const Place& place = gazetteer.at(found[0]);
  ResolvedPlace resolved;
  resolved.coord = {static_cast<float>(place.latDeg), static_cast<float>(place.lonDeg)};
  resolved.latDeg = place.latDeg;
  resolved.lonDeg = place.lonDeg;
  resolved.place = place;
  return resolved;
}

}  // namespace orbelia
