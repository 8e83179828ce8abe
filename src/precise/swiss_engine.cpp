#include "precise/swiss_engine.h"

#include <swephexp.h>

#include "astro/position_engine.h"
#include "text/echo.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string_view>
#include <vector>

namespace orbelia::precise {
namespace {

constexpr double kAuKm = 149597870.7;

// Past its files the library computes with its analytical model, which
// ends in 3000 BC and in April AD 3003.
constexpr const char* kBeyondReach =
    "beyond the Swiss Ephemeris's years (its analytical model reaches from 3000 BC to April AD 3003)";

// The files of the Sun (with the planets) and of the Moon for 1800 to 2399.
constexpr const char* kFiles[] = {"sepl_18.se1", "semo_18.se1"};

// Each data file holds 600 years from a year that 600 divides.
constexpr int kFileYears = 600;

// The folders the library reads: its own variable wins over the path it
// is given.
std::string libraryPath(const std::string& given) {
  const char* own = std::getenv("SE_EPHE_PATH");
  return own != nullptr && *own != '\0' ? own : given;
}

// The folders of a search path (the library takes ':' and ';' between them).
std::vector<std::string> foldersOf(std::string_view path) {
  std::vector<std::string> folders;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find_first_of(":;", start), path.size());
    if (end > start) folders.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

bool inFolders(const std::string& path, const char* name) {
  for (const std::string& folder : foldersOf(path)) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::path(folder) / name, ec)) return true;
  }
  return false;
}

EngineStatus open() {
  EngineStatus s;
  const char* env = std::getenv("ORBELIA_EPHE_PATH");
  const std::string given = env != nullptr && *env != '\0' ? env : kDefaultEphemerisPath;
  swe_set_ephe_path(given.c_str());
  s.path = libraryPath(given);
  s.files = inFolders(s.path, kFiles[0]) && inFolders(s.path, kFiles[1]);
  if (!s.files) {
    s.warning = "the Swiss Ephemeris files are missing from " + Echo(s.path) +
                "; the analytical model stands in (within a few seconds of arc for the Moon, less exact than the files)";
  }
  return s;
}

// The text between `before` and `after` in text, or nothing.
std::string between(std::string_view text, std::string_view before, std::string_view after) {
  const std::size_t a = text.find(before);
  if (a == std::string_view::npos) return {};
  const std::size_t from = a + before.size();
  const std::size_t b = text.find(after, from);
  return b == std::string_view::npos ? std::string() : std::string(text.substr(from, b - from));
}

// What the library's answers showed: the spans of 600 years where its files
// answer or not (by the span's index), and the first fallback's line.
struct Answers {
  std::mutex mutex;
  std::map<long, bool> filesAnswer;
  std::string fallback;
};

Answers& answers() {
  static Answers a;
  return a;
}

long spanOf(double jdUt) {
  int year = 0, month = 0, day = 0;
  double hours = 0.0;
  swe_revjul(jdUt, SE_GREG_CAL, &year, &month, &day, &hours);
  return static_cast<long>(std::floor(static_cast<double>(year) / kFileYears));
}

// Near the turn of a span the library may take either file: not kept.
bool nearSpanTurn(double jdUt) {
  constexpr double kMarginDays = 2.0;
  return spanOf(jdUt - kMarginDays) != spanOf(jdUt + kMarginDays);
}

// "sepl_18.se1" holds the years 1800 to 2399, "seplm06.se1" those from
// -600 (601 BC) on: the years' text, or nothing for another name.
std::string yearsOfFile(const std::string& name) {
  if (name.size() < 7 || (name[4] != '_' && name[4] != 'm')) return {};
  const int hundreds = std::atoi(name.substr(5, 2).c_str());
  const int first = (name[4] == 'm' ? -hundreds : hundreds) * 100;
  const auto year = [](int y) { return y > 0 ? std::to_string(y) : std::to_string(1 - y) + " BC"; };
  return " (the years " + year(first) + " to " + year(first + kFileYears - 1) + ")";
}

// Whether a data file is as long as its header says: three lines of
// text, a marker that tells the byte order ("abc" as a 32-bit number) and
// the file's length. A cut, padded, empty or foreign file is not.
bool lengthHolds(const std::filesystem::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) return false;
  int lines = 0;
  int c = 0;
  long read = 0;
  constexpr long kLongestHeader = 2048;
  while (lines < 3 && read < kLongestHeader && (c = std::fgetc(f)) != EOF) {
    ++read;
    if (c == '\n') ++lines;
  }
  unsigned char bytes[8] = {};
  const bool whole = lines == 3 && std::fread(bytes, 1, sizeof bytes, f) == sizeof bytes;
  std::fclose(f);
  if (!whole) return false;
  const auto number = [&](int at, bool little) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{bytes[at + (little ? i : 3 - i)]} << (8 * i);
    return v;
  };
  constexpr std::uint32_t kMarker = 0x616263;  // 'a' 'b' 'c'
  const bool little = number(0, true) == kMarker;
  if (!little && number(0, false) != kMarker) return false;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  return !ec && size == number(4, little);
}

// A damaged file: the library names one ("Ephemeris file /x/sepl_18.se1
// is damaged (0h).") or none ("Ephemeris file is damaged (1)."). The Sun's
// answer needs the Moon's file too, and the library may name the other
// file of the pair once one has failed: the one whose length does not
// hold is named, else the library's.
[[noreturn]] void throwDamaged(std::string_view text) {
  const std::string named = between(text, "file ", " is damaged");
  std::string file = named.find(' ') == std::string::npos ? named : std::string();
  const std::filesystem::path path(file);
  const std::string name = path.filename().string();
  if (name.size() > 4 && (name.rfind("sepl", 0) == 0 || name.rfind("semo", 0) == 0)) {
    for (const char* body : {"sepl", "semo"}) {
      const std::filesystem::path candidate = path.parent_path() / (body + name.substr(4));
      std::error_code ec;
      if (std::filesystem::exists(candidate, ec) && !lengthHolds(candidate)) {
        file = candidate.string();
        break;
      }
    }
  }
  const std::string where = file.empty() ? "a Swiss Ephemeris data file in " + Echo(OpenEphemeris().path)
                                         : "the Swiss Ephemeris data file " + Echo(file);
  throw EphemerisFileError(where + " is damaged; install a good copy (Debian: swe-basic-data)");
}

// The library's words for a damaged file, outside the quoted names and
// folders of its other messages (a folder may be called "damaged").
bool saysDamaged(std::string_view text) {
  std::string words;
  bool quoted = false;
  for (const char c : text) {
    if (c == '\'') {
      quoted = !quoted;
    } else if (!quoted) {
      words.push_back(c);
    }
  }
  for (const char* sign : {"is damaged", "is corrupt", "error in ephemeris file", "Read error"}) {
    if (words.find(sign) != std::string::npos) return true;
  }
  return false;
}

// The library took a file it could not open for one that is not there:
// one that is there but cannot be read is a fault of the installation.
void checkReadable(const std::string& name, const std::string& path) {
  for (const std::string& folder : foldersOf(path)) {
    const std::filesystem::path file = std::filesystem::path(folder) / name;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) continue;
    if (!std::filesystem::is_regular_file(file, ec)) {
      throw EphemerisFileError("the Swiss Ephemeris data file " + Echo(file.string()) + " is not a file");
    }
    errno = 0;
    if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
      std::fclose(f);
      continue;
    }
    throw EphemerisFileError("the Swiss Ephemeris data file " + Echo(file.string()) +
                             " cannot be read: " + std::strerror(errno != 0 ? errno : EACCES));
  }
}

// The model answered: the first time, the line that says so.
void noteFallback(std::string_view text) {
  const std::string name = between(text, "file '", "'");
  const std::string path = between(text, "PATH '", "'");
  Answers& a = answers();
  const std::lock_guard<std::mutex> lock(a.mutex);
  if (!a.fallback.empty()) return;
  const std::string missing = name.empty() ? std::string("its files are") : name + yearsOfFile(name) + " is";
  a.fallback = "the Swiss Ephemeris's analytical model answered, less exact than its data files: " + missing +
               " not in " + Echo(path.empty() ? OpenEphemeris().path : path);
}

// The place of a body; from a place on the Earth when `from` is given
// (latitude, longitude in degrees).
BodyPlace place(double jdUt, int body, const double* from = nullptr) {
  OpenEphemeris();
  const std::lock_guard<std::mutex> lock(SwissLock());
  char err[AS_MAXCH] = {};
  double eq[6] = {};
  double ecl[6] = {};
  int flag = EphemerisFlagAt(jdUt);
  if (from != nullptr) {
    // The observer is global state: set it for this call, under the lock.
    swe_set_topo(from[1], from[0], 0.0);
    flag |= SEFLG_TOPOCTR;
  }
  if (CheckAnswer(swe_calc_ut(jdUt, body, flag | SEFLG_EQUATORIAL, eq, err), err, flag, true) < 0 ||
      CheckAnswer(swe_calc_ut(jdUt, body, flag, ecl, err), err, flag, true) < 0) {
    throw PositionError(kBeyondReach);
  }
  BodyPlace p;
  p.raDeg = eq[0];
  p.decDeg = eq[1];
  p.distanceKm = eq[2] * kAuKm;
  p.eclLonDeg = ecl[0];
  p.eclLatDeg = ecl[1];
  return p;
}

}  // namespace

std::mutex& SwissLock() {
  static std::mutex m;
  return m;
}

const EngineStatus& OpenEphemeris() {
  // The first caller opens it while the others wait on the static; no lock
  // of the library's is taken, so that a caller holding one may ask too.
  // Every call into the library comes through here first, so none runs yet.
  static const EngineStatus status = open();
  return status;
}

std::string FallbackWarning() {
  Answers& a = answers();
  const std::lock_guard<std::mutex> lock(a.mutex);
  return a.fallback;
}

int EphemerisFlag() {
  OpenEphemeris();
  return SEFLG_SWIEPH;
}

int CheckAnswer(int returned, const char* err, int askedFlag, bool positions) {
  const std::string_view text(err);
  if (saysDamaged(text)) throwDamaged(text);
  const bool model = text.find("Moshier") != std::string_view::npos ||
                     (positions && returned >= 0 && (askedFlag & SEFLG_SWIEPH) != 0 && (returned & SEFLG_SWIEPH) == 0);
  const std::string name = between(text, "file '", "' not found");
  if (!name.empty()) checkReadable(name, between(text, "PATH '", "'"));
  if (model) noteFallback(text);
  return returned;
}

int EphemerisFlagAt(double jdUt) {
  OpenEphemeris();
  const long span = spanOf(jdUt);
  Answers& a = answers();
  {
    const std::lock_guard<std::mutex> lock(a.mutex);
    const auto known = a.filesAnswer.find(span);
    if (known != a.filesAnswer.end()) return known->second ? SEFLG_SWIEPH : SEFLG_MOSEPH;
  }
  // Ask for the Sun and the Moon from the files: the flags returned say
  // which ephemeris answered.
  bool files = true;
  for (const int body : {SE_SUN, SE_MOON}) {
    char err[AS_MAXCH] = {};
    double x[6] = {};
    const int returned = CheckAnswer(swe_calc_ut(jdUt, body, SEFLG_SWIEPH, x, err), err, SEFLG_SWIEPH, true);
    if (returned < 0) throw PositionError(kBeyondReach);
    files = files && (returned & SEFLG_SWIEPH) != 0;
  }
  if (!nearSpanTurn(jdUt)) {
    const std::lock_guard<std::mutex> lock(a.mutex);
    a.filesAnswer[span] = files;
  }
  return files ? SEFLG_SWIEPH : SEFLG_MOSEPH;
}

double JulianDayUt(int year, int month, int day, double hours) {
  return swe_julday(year, month, day, hours, SE_GREG_CAL);
}

double DeltaTSeconds(double jdUt) {
  OpenEphemeris();
  const std::lock_guard<std::mutex> lock(SwissLock());
  char err[AS_MAXCH] = {};
  const int flag = EphemerisFlagAt(jdUt);
  const double days = swe_deltat_ex(jdUt, flag, err);
  CheckAnswer(0, err, flag);
  return days * 86400.0;
}

BodyPlace SunPlace(double jdUt) { return place(jdUt, SE_SUN); }
BodyPlace MoonPlace(double jdUt) { return place(jdUt, SE_MOON); }

BodyPlace SunPlaceFrom(double jdUt, double latDeg, double lonDeg) {
  const double from[2] = {latDeg, lonDeg};
  return place(jdUt, SE_SUN, from);
}

BodyPlace MoonPlaceFrom(double jdUt, double latDeg, double lonDeg) {
  const double from[2] = {latDeg, lonDeg};
  return place(jdUt, SE_MOON, from);
}

double SiderealHours(double jdUt) {
  OpenEphemeris();
  const std::lock_guard<std::mutex> lock(SwissLock());
  return swe_sidtime(jdUt);
}

double EquationOfTimeMin(double jdUt) {
  OpenEphemeris();
  const std::lock_guard<std::mutex> lock(SwissLock());
  // The library computes it from the files, whatever it is asked: asking
  // for the Sun first says whether they answer, and any damage.
  EphemerisFlagAt(jdUt);
  char err[AS_MAXCH] = {};
  double days = 0.0;
  if (CheckAnswer(swe_time_equ(jdUt, &days, err), err, SEFLG_SWIEPH) < 0) throw PositionError(kBeyondReach);
  return days * 1440.0;
}

}  // namespace orbelia::precise
