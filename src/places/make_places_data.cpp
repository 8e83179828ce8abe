// Writes the gazetteer's generated source: the GeoNames cities that
// Debian's libgeonames carries, biggest first, and the table that folds
// case and accents, from GLib's Unicode data.
//   orbelia-make-places-data OUT.cpp CAPITALS.txt
#include <geonames.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Row {
  std::string name, admin, countryCode, country, zone;
  double lat = 0, lon = 0;
  long long population = 0;
  bool capital = false;
};

// Tabs and line ends would break the table's lines.
std::string Clean(const char* text) {
  std::string out = text != nullptr ? text : "";
  for (char& c : out) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return out;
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

void AppendUtf8(std::string& out, gunichar c) {
  char buffer[8];
  const int n = g_unichar_to_utf8(c, buffer);
  out.append(buffer, static_cast<std::size_t>(n));
}

// Letters that carry no accent to strip but are written with other
// letters in plain text.
const std::map<gunichar, const char*> kSpelled = {
    {0x00DF, "ss"}, {0x00E6, "ae"}, {0x00C6, "ae"}, {0x0153, "oe"}, {0x0152, "oe"}, {0x00F8, "o"},
    {0x00D8, "o"},  {0x0111, "d"},  {0x0110, "d"},  {0x0142, "l"},  {0x0141, "l"},  {0x00FE, "th"},
    {0x00DE, "th"}, {0x00F0, "d"},  {0x00D0, "d"},  {0x0131, "i"},  {0x0127, "h"},  {0x0126, "h"},
    {0x0167, "t"},  {0x0166, "t"},  {0x0140, "l"},  {0x013F, "l"},  {0x0138, "k"},  {0x014B, "n"},
    {0x014A, "n"},  {0x0180, "b"},  {0x0243, "b"},  {0x01B6, "z"},  {0x01B5, "z"},  {0x0268, "i"},
    {0x0197, "i"},  {0x2019, "'"},  {0x02BC, "'"},  {0x02BB, "'"},  {0x2018, "'"},  {0x0060, "'"},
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: orbelia-make-places-data OUT.cpp CAPITALS.txt\n";
    return 2;
  }
  std::vector<Row> rows;
  const int n = geonames_get_n_cities();
  for (int i = 0; i < n; ++i) {
    GeonamesCity* city = geonames_get_city(i);
    if (city == nullptr) continue;
    Row row;
    row.name = Clean(geonames_city_get_name(city));
    row.admin = Clean(geonames_city_get_state(city));
    row.countryCode = Clean(geonames_city_get_country_code(city));
    row.country = Clean(geonames_city_get_country(city));
    row.zone = Clean(geonames_city_get_timezone(city));
    row.lat = geonames_city_get_latitude(city);
    row.lon = geonames_city_get_longitude(city);
    row.population = geonames_city_get_population(city);
    geonames_city_free(city);
    if (row.name.empty() || row.zone.empty()) continue;
    rows.push_back(std::move(row));
  }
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
  if (rows.size() < 20000) {
    std::cerr << "orbelia-make-places-data: libgeonames holds only " << rows.size() << " places\n";
    return 1;
  }

  std::ofstream out(argv[1], std::ios::binary);
  out << "// Generated by orbelia-make-places-data from libgeonames (GeoNames, CC BY 4.0). Do not edit.\n"
         "#include \"places/places_data.h\"\n\n"
         "namespace orbelia::places_data {\n\n"
         "extern const char kTable[] =\n";
  for (const Row& row : rows) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "\t%.5f\t%.5f\t%lld%s\n", row.lat, row.lon, row.population,
                  row.capital ? "\tcapital" : "");
    out << "    " << Literal(row.name + "\t" + row.admin + "\t" + row.countryCode + "\t" + row.country + "\t" + row.zone +
                             numbers)
        << "\n";
  }
  out << "    ;\nextern const std::size_t kTableSize = sizeof(kTable) - 1;\n\n"
         "extern const Fold kFolds[] = {\n";
  std::size_t folds = 0;
  const std::pair<gunichar, gunichar> ranges[] = {
      {0x0080, 0x024F}, {0x0300, 0x036F}, {0x0370, 0x052F}, {0x1E00, 0x1EFF}, {0x2018, 0x2019}};
  for (const auto& [first, last] : ranges) {
    for (gunichar c = first; c <= last; ++c) {
      if (!g_unichar_validate(c) || g_unichar_type(c) == G_UNICODE_UNASSIGNED) continue;
      std::string folded = Fold(c);
      std::string self;
      AppendUtf8(self, c);
      if (folded == self || folded.size() > 4) continue;
      out << "    {0x" << std::hex << c << std::dec << ", " << Literal(folded) << "},\n";
      ++folds;
    }
  }
  out << "};\nextern const std::size_t kFoldCount = " << folds << ";\n\n}  // namespace orbelia::places_data\n";
  out.close();
  if (!out) {
    std::cerr << "orbelia-make-places-data: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
