// Writes the gazetteer's generated source: the GeoNames cities that
// Debian's libgeonames carries, biggest first, with the names that its
// translation catalogues give them in other languages; the other names of
// their regions and countries; and the table that folds case and accents,
// from GLib's Unicode data.
//   orbelia-make-places-data OUT.cpp CAPITALS.txt LOCALEDIR
// The catalogues are LOCALEDIR/*/LC_MESSAGES/geonames.mo, read as files:
// the output never depends on the locale the tool runs in.
#include <geonames.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "places/name_fold.h"

namespace {

using orbelia::AppendUtf8;

// A spelling and the number of languages that write it.
using Spellings = std::map<std::string, int>;

struct Row {
  std::string id, name, adminCode, admin, countryCode, country, zone;
  double lat = 0, lon = 0;
  long long population = 0;
  bool capital = false;
  Spellings others;
};

// Tabs, line ends and the bar that separates other names would break the
// table's lines; marks that turn the direction of text would turn the
// lines that show a name.
std::string Clean(std::string_view text) {
  std::string out;
  for (std::size_t p = 0; p < text.size();) {
    const char32_t c = orbelia::NextCodePoint(text, p);
    if (c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) {
      continue;
    }
    AppendUtf8(out, c == '\t' || c == '\n' || c == '\r' || c == '|' ? U' ' : c);
  }
  const std::size_t first = out.find_first_not_of(' ');
  const std::size_t last = out.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

// A C++ string literal of bytes: UTF-8 passes as it is.
std::string Literal(const std::string& bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", u);
      out += octal;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Letters that carry no accent to strip but are written with other
// letters in plain text, and marks that stand for ASCII punctuation.
const std::map<gunichar, const char*> kSpelled = {
    {0x00DF, "ss"}, {0x00E6, "ae"}, {0x00C6, "ae"}, {0x0153, "oe"}, {0x0152, "oe"}, {0x00F8, "o"},
    {0x00D8, "o"},  {0x0111, "d"},  {0x0110, "d"},  {0x0142, "l"},  {0x0141, "l"},  {0x00FE, "th"},
    {0x00DE, "th"}, {0x00F0, "d"},  {0x00D0, "d"},  {0x0131, "i"},  {0x0127, "h"},  {0x0126, "h"},
    {0x0167, "t"},  {0x0166, "t"},  {0x0140, "l"},  {0x013F, "l"},  {0x0138, "k"},  {0x014B, "n"},
    {0x014A, "n"},  {0x0180, "b"},  {0x0243, "b"},  {0x01B6, "z"},  {0x01B5, "z"},  {0x0268, "i"},
    {0x0197, "i"},  {0x2019, "'"},  {0x02BC, "'"},  {0x02BB, "'"},  {0x2018, "'"},  {0x201B, "'"},
    {0x02B9, "'"},  {0x02BE, "'"},  {0x02BF, "'"},  {0x00B4, "'"},  {0x2032, "'"},  {0x2010, "-"},
    {0x2011, "-"},  {0x2012, "-"},  {0x2013, "-"},  {0x2014, "-"},  {0x2015, "-"},
    // Joiners and invisible marks: how a name is typed may lack them.
    {0x200B, ""},   {0x200C, ""},   {0x200D, ""},   {0x200E, ""},   {0x200F, ""},   {0x2060, ""},
    {0xFEFF, ""},
};

// What c folds to: its canonical and compatibility decomposition without
// combining marks, in lower case.
std::string Fold(gunichar c) {
  const auto spelled = kSpelled.find(c);
  if (spelled != kSpelled.end()) return spelled->second;
  gunichar parts[G_UNICHAR_MAX_DECOMPOSITION_LENGTH];
  const gsize n = g_unichar_fully_decompose(c, TRUE, parts, G_UNICHAR_MAX_DECOMPOSITION_LENGTH);
  std::string out;
  for (gsize i = 0; i < n; ++i) {
    const GUnicodeType type = g_unichar_type(parts[i]);
    if (type == G_UNICODE_NON_SPACING_MARK || type == G_UNICODE_SPACING_MARK || type == G_UNICODE_ENCLOSING_MARK) {
      continue;
    }
    const gunichar lower = g_unichar_tolower(parts[i]);
    const auto inner = kSpelled.find(lower);
    if (inner != kSpelled.end()) {
      out += inner->second;
    } else {
      AppendUtf8(out, lower);
    }
  }
  return out;
}

// The table the gazetteer folds with: every character of these blocks
// that folds to something else of at most four bytes.
std::map<char32_t, std::string> MakeFolds() {
  std::map<char32_t, std::string> folds;
  const std::pair<gunichar, gunichar> ranges[] = {
      {0x0080, 0x024F}, {0x02B0, 0x02FF}, {0x0300, 0x036F}, {0x0370, 0x058F},
      {0x1E00, 0x1FFF}, {0x2000, 0x201B}, {0x202F, 0x202F}, {0x2032, 0x2032}, {0x205F, 0x2060},
      {0x3000, 0x3000}, {0xFEFF, 0xFF5E}};
  for (const auto& [first, last] : ranges) {
    for (gunichar c = first; c <= last; ++c) {
      if (!g_unichar_validate(c) || g_unichar_type(c) == G_UNICODE_UNASSIGNED) continue;
      std::string folded = Fold(c);
      std::string self;
      AppendUtf8(self, c);
      if (folded == self || folded.size() > 4) continue;
      folds[c] = std::move(folded);
    }
  }
  return folds;
}

const std::map<char32_t, std::string>* gFolds = nullptr;

const char* FoldOf(char32_t c) {
  const auto found = gFolds->find(c);
  return found != gFolds->end() ? found->second.c_str() : nullptr;
}

std::string FoldName(std::string_view text) {
  std::string out;
  orbelia::AppendFolded(out, text, FoldOf);
  return out;
}

// A catalogue's messages: the GeoNames id (or "CC", or "CC.admin code") and
// its name in the catalogue's language. The format is GNU gettext's:
// a header of 32-bit numbers in the file's byte order, then tables of
// lengths and offsets of the original and the translated strings.
std::vector<std::pair<std::string, std::string>> ReadCatalogue(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::pair<std::string, std::string>> messages;
  if (data.size() < 20) return messages;
  bool swap = false;
  const auto word = [&](std::size_t at) -> std::uint32_t {
    if (at + 4 > data.size()) return 0xFFFFFFFF;
    std::uint32_t w;
    std::memcpy(&w, data.data() + at, 4);
    return swap ? __builtin_bswap32(w) : w;
  };
  if (word(0) == 0xDE120495) swap = true;
  if (word(0) != 0x950412DE) return messages;
  const std::uint32_t count = word(8), originals = word(12), translations = word(16);
  const auto text = [&](std::uint32_t table, std::uint32_t i, std::string& out) {
    const std::size_t at = std::size_t{table} + std::size_t{i} * 8;
    const std::uint32_t length = word(at), offset = word(at + 4);
    if (length == 0xFFFFFFFF || offset == 0xFFFFFFFF || std::size_t{offset} + length > data.size()) return false;
    out.assign(data, offset, length);
    return true;
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string key, name;
    if (!text(originals, i, key) || !text(translations, i, name)) break;
    // Neither the header (an empty key) nor a context or plural forms.
    if (key.empty() || key.find('\0') != std::string::npos || key.find('\x04') != std::string::npos) continue;
    name = Clean(name.substr(0, name.find('\0')));
    if (!name.empty() && name.size() <= 200) messages.emplace_back(std::move(key), std::move(name));
  }
  return messages;
}

// The other names: one spelling of each that folds differently from the
// English name and from each other, the most used spelling of each, the
// names that most languages use first. Names in taken (folded) are left
// out.
std::vector<std::string> OtherNames(const std::string& english, const Spellings& spellings,
                                    const std::set<std::string>& taken = {}) {
  struct Group {
    std::string spelling;
    int best = 0;
    int languages = 0;
  };
  std::map<std::string, Group> groups;
  const std::string own = FoldName(english);
  for (const auto& [spelling, count] : spellings) {
    const std::string key = FoldName(spelling);
    if (key.empty() || key == own || taken.count(key) != 0) continue;
    Group& group = groups[key];
    group.languages += count;
    if (count > group.best) {  // ties keep the first in byte order
      group.best = count;
      group.spelling = spelling;
    }
  }
  std::vector<std::pair<std::string, const Group*>> order;
  for (const auto& [key, group] : groups) order.emplace_back(key, &group);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.second->languages > b.second->languages; });
  std::vector<std::string> names;
  for (const auto& [key, group] : order) names.push_back(group->spelling);
  return names;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += '|';
    out += name;
  }
  return out;
}

// The cities of libgeonames, read from its records as they are: the
// library's getters translate through gettext into the language of the
// environment.
bool ReadCities(std::vector<Row>& rows) {
  const int n = geonames_get_n_cities();
  for (int i = 0; i < n; ++i) {
    GeonamesCity* city = geonames_get_city(i);
    if (city == nullptr) continue;
    if (!g_variant_is_of_type(city, G_VARIANT_TYPE("(sssssssudd)"))) {
      std::cerr << "orbelia-make-places-data: libgeonames's records are " << g_variant_get_type_string(city)
                << ", not (sssssssudd)\n";
      geonames_city_free(city);
      return false;
    }
    const gchar* fields[7];
    guint32 population = 0;
    Row row;
    g_variant_get(city, "(&s&s&s&s&s&s&sudd)", &fields[0], &fields[1], &fields[2], &fields[3], &fields[4],
                  &fields[5], &fields[6], &population, &row.lat, &row.lon);
    row.id = fields[0];
    row.name = Clean(fields[1]);
    row.adminCode = Clean(fields[2]);
    row.admin = Clean(fields[3]);
    row.countryCode = Clean(fields[4]);
    row.country = Clean(fields[5]);
    row.zone = Clean(fields[6]);
    row.population = population;
    geonames_city_free(city);
    if (row.name.empty() || row.zone.empty() || row.countryCode.size() != 2) continue;
    rows.push_back(std::move(row));
  }
  return true;
}

// Entries alike in name, region, country and population are one place
// entered twice: the one of the lower GeoNames id stays, with the other
// names of both.
void MergeTwins(std::vector<Row>& rows) {
  std::map<std::tuple<std::string, std::string, std::string, long long>, std::size_t> seen;
  std::vector<Row> kept;
  for (Row& row : rows) {
    const auto key = std::make_tuple(row.name, row.admin, row.countryCode, row.population);
    const auto found = seen.find(key);
    if (found == seen.end()) {
      seen.emplace(key, kept.size());
      kept.push_back(std::move(row));
      continue;
    }
    Row& first = kept[found->second];
    for (const auto& [spelling, count] : row.others) first.others[spelling] += count;
    if (std::stoll(row.id) < std::stoll(first.id)) {
      row.others = std::move(first.others);
      first = std::move(row);
    }
  }
  rows = std::move(kept);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: orbelia-make-places-data OUT.cpp CAPITALS.txt LOCALEDIR\n";
    return 2;
  }
  const std::map<char32_t, std::string> folds = MakeFolds();
  gFolds = &folds;

  std::vector<Row> rows;
  if (!ReadCities(rows)) return 1;
  if (rows.size() < 20000) {
    std::cerr << "orbelia-make-places-data: libgeonames holds only " << rows.size() << " places\n";
    return 1;
  }

  // The catalogues, in the order of their folders' names.
  std::vector<std::filesystem::path> catalogues;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(argv[3], error)) {
    const std::filesystem::path path = entry.path() / "LC_MESSAGES" / "geonames.mo";
    if (std::filesystem::is_regular_file(path, error)) catalogues.push_back(path);
  }
  std::sort(catalogues.begin(), catalogues.end());
  if (catalogues.size() < 50) {
    std::cerr << "orbelia-make-places-data: only " << catalogues.size() << " geonames.mo catalogues in " << argv[3]
              << " (Debian's libgeonames-common installs them)\n";
    return 1;
  }
  std::map<std::string, Spellings> cityNames, areaNames;  // areas: "CC" and "CC.admin code"
  for (const std::filesystem::path& path : catalogues) {
    for (auto& [key, name] : ReadCatalogue(path)) {
      const bool id = std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
      ++(id ? cityNames : areaNames)[key][name];
    }
  }
  for (Row& row : rows) {
    const auto found = cityNames.find(row.id);
    if (found != cityNames.end()) row.others = found->second;
  }

  MergeTwins(rows);
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return std::tie(b.population, a.name, a.countryCode, a.admin, a.lat, a.lon) <
           std::tie(a.population, b.name, b.countryCode, b.admin, b.lat, b.lon);
  });

  // Lines "CC Name"; '#' starts a comment.
  std::map<std::string, std::string> capitals;
  std::ifstream capitalsFile(argv[2]);
  for (std::string line; std::getline(capitalsFile, line);) {
    if (line.empty() || line[0] == '#' || line.size() < 4 || line[2] != ' ') continue;
    capitals[line.substr(0, 2)] = line.substr(3);
  }
  if (capitals.size() < 150) {
    std::cerr << "orbelia-make-places-data: cannot read the capitals from " << argv[2] << "\n";
    return 1;
  }
  for (Row& row : rows) {  // biggest first: the first of the name is the capital
    const auto capital = capitals.find(row.countryCode);
    if (capital != capitals.end() && capital->second == row.name) {
      row.capital = true;
      capitals.erase(capital);
    }
  }
  for (const auto& [code, name] : capitals) {
    std::cerr << "orbelia-make-places-data: no place " << name << " in " << code << "\n";
  }

  std::ofstream out(argv[1], std::ios::binary);
  out << "// Generated by orbelia-make-places-data from libgeonames (GeoNames, CC BY 4.0). Do not edit.\n"
         "#include \"places/places_data.h\"\n\n"
         "namespace orbelia::places_data {\n\n"
         "extern const char kTable[] =\n";
  // A place's name in another language that is another place's own name in
  // the same region would hide that place behind a bigger one ("New Delhi",
  // Delhi in one language): it is left out.
  std::map<std::pair<std::string, std::string>, std::set<std::string>> ownNames;  // by (CC, admin)
  for (const Row& row : rows) ownNames[{row.countryCode, row.admin}].insert(FoldName(row.name));
  for (const Row& row : rows) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "\t%.5f\t%.5f\t%lld", row.lat, row.lon, row.population);
    const std::vector<std::string> others = OtherNames(row.name, row.others, ownNames[{row.countryCode, row.admin}]);
    // The names folded, so that loading folds nothing: empty where the
    // name is its own folding.
    std::string keys;
    const auto addKey = [&](const std::string& name) {
      const std::string key = FoldName(name);
      if (key != name) keys += key;
    };
    addKey(row.name);
    for (const std::string& name : others) {
      keys += '|';
      addKey(name);
    }
    const std::string line = row.name + "\t" + row.admin + "\t" + row.countryCode + "\t" + row.country + "\t" +
                             row.zone + numbers + (row.capital ? "\tcapital\t" : "\t\t") + Joined(others) + "\t" + keys;
    out << "    " << Literal(line + "\n") << "\n";
  }
  out << "    ;\nextern const std::size_t kTableSize = sizeof(kTable) - 1;\n\n"
         "extern const char kAreas[] =\n";
  // The countries and the regions of the places, each once, with their
  // names in other languages folded.
  std::map<std::pair<std::string, std::string>, std::string> areas;  // (CC, admin) -> "CC" or "CC.code"
  std::map<std::string, std::string> countryNames;
  for (const Row& row : rows) {
    areas.emplace(std::make_pair(row.countryCode, std::string()), row.countryCode);
    if (!row.admin.empty()) areas.emplace(std::make_pair(row.countryCode, row.admin), row.countryCode + "." + row.adminCode);
    countryNames.emplace(row.countryCode, row.country);
  }
  for (const auto& [area, key] : areas) {
    const auto found = areaNames.find(key);
    if (found == areaNames.end()) continue;
    const std::string& english = area.second.empty() ? countryNames[area.first] : area.second;
    std::vector<std::string> names;
    for (const std::string& name : OtherNames(english, found->second)) names.push_back(FoldName(name));
    if (!names.empty()) out << "    " << Literal(area.first + "\t" + area.second + "\t" + Joined(names) + "\n") << "\n";
  }
  out << "    ;\nextern const std::size_t kAreasSize = sizeof(kAreas) - 1;\n\n"
         "extern const Fold kFolds[] = {\n";
  for (const auto& [c, folded] : folds) {
    out << "    {0x" << std::hex << static_cast<std::uint32_t>(c) << std::dec << ", " << Literal(folded) << "},\n";
  }
  out << "};\nextern const std::size_t kFoldCount = " << folds.size() << ";\n\n}  // namespace orbelia::places_data\n";
  out.close();
  if (!out) {
    std::cerr << "orbelia-make-places-data: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
