#include "platform/zone_clock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>

namespace orbelia {
namespace {

// 1970-01-01 on the millisecond time line.
constexpr std::int64_t kUnixEpochMs = 719162 * kMsPerDay;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant, "chrono-
// compatible low-level date algorithms").
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::int64_t YearOfDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = FloorDiv(days, 146097);
  const std::int64_t doe = days - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return yoe + era * 400 + (m <= 2);
}

bool IsLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Seconds from the start of the year (Unix seconds of local midnight, Jan 1)
// to the rule's date, plus its time.
std::int64_t RuleDateSeconds(std::int64_t year, const ZoneClock::PosixRule::Date& date) {
  const std::int64_t jan1 = DaysFromCivil(year, 1, 1);
  std::int64_t day = 0;
  switch (date.kind) {
    case 'J':
      day = date.dayOfYear - 1 + ((IsLeap(year) && date.dayOfYear >= 60) ? 1 : 0);
      break;
    case 'D':
      day = date.dayOfYear;
      break;
    default: {
      const std::int64_t first = DaysFromCivil(year, date.month, 1) - jan1;
      const int firstWeekday = static_cast<int>(((jan1 + first) % 7 + 7 + 4) % 7);  // 1970-01-01 was a Thursday
      std::int64_t d = first + (date.dayOfYear - firstWeekday + 7) % 7 + std::int64_t{date.week - 1} * 7;
      static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      const int monthDays = kMonthDays[date.month - 1] + ((date.month == 2 && IsLeap(year)) ? 1 : 0);
      while (d >= first + monthDays) d -= 7;
      day = d;
    }
  }
  return (jan1 + day) * 86400 + date.timeS;
}

// Readers of the rule's parts; each advances p past what it read.
bool ReadName(std::string_view s, std::size_t& p) {
  if (p < s.size() && s[p] == '<') {
    const std::size_t close = s.find('>', p);
    if (close == std::string_view::npos) return false;
    p = close + 1;
    return true;
  }
  const std::size_t start = p;
  while (p < s.size() && ((s[p] >= 'A' && s[p] <= 'Z') || (s[p] >= 'a' && s[p] <= 'z'))) ++p;
  return p - start >= 3;
}

bool ReadNumber(std::string_view s, std::size_t& p, int maxValue, int& value) {
  const std::size_t start = p;
  value = 0;
  while (p < s.size() && s[p] >= '0' && s[p] <= '9' && p - start < 4) value = value * 10 + (s[p++] - '0');
  return p > start && value <= maxValue;
}

// [+-]hh[:mm[:ss]], hours up to 167 (the rule times of version 3).
bool ReadTime(std::string_view s, std::size_t& p, std::int32_t& seconds) {
  int sign = 1;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) sign = s[p++] == '-' ? -1 : 1;
  int h = 0, m = 0, sec = 0;
  if (!ReadNumber(s, p, 167, h)) return false;
  if (p < s.size() && s[p] == ':') {
    ++p;
    if (!ReadNumber(s, p, 59, m)) return false;
    if (p < s.size() && s[p] == ':') {
      ++p;
      if (!ReadNumber(s, p, 59, sec)) return false;
    }
  }
  seconds = sign * (h * 3600 + m * 60 + sec);
  return true;
}

bool ReadDate(std::string_view s, std::size_t& p, ZoneClock::PosixRule::Date& date) {
  if (p >= s.size()) return false;
  if (s[p] == 'M') {
    ++p;
    date.kind = 'M';
    if (!ReadNumber(s, p, 12, date.month) || date.month < 1 || p >= s.size() || s[p++] != '.') return false;
    if (!ReadNumber(s, p, 5, date.week) || date.week < 1 || p >= s.size() || s[p++] != '.') return false;
    if (!ReadNumber(s, p, 6, date.dayOfYear)) return false;
  } else if (s[p] == 'J') {
    ++p;
    date.kind = 'J';
    if (!ReadNumber(s, p, 365, date.dayOfYear) || date.dayOfYear < 1) return false;
  } else {
    date.kind = 'D';
    if (!ReadNumber(s, p, 365, date.dayOfYear)) return false;
  }
  date.timeS = 7200;
  if (p < s.size() && s[p] == '/') {
    ++p;
    return ReadTime(s, p, date.timeS);
  }
  return true;
}

std::int64_t BigEndian(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  if (bytes == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  return static_cast<std::int64_t>(v);
}

// A zone name as a path below the database: letters, digits, '_', '-', '+'
// and '/' between parts; no part starting with a dot.
bool SafeZoneName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/') return false;
  char previous = '/';
  for (const char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-' || c == '+';
    if (!plain && c != '/') return false;
    if (c == '/' && previous == '/') return false;
    previous = c;
  }
  return true;
}

std::string ZoneDirectory() {
  const char* dir = std::getenv("TZDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/usr/share/zoneinfo";
}

}  // namespace

bool ZoneClock::ParsePosixRule(std::string_view s, PosixRule& rule) {
  std::size_t p = 0;
  std::int32_t westS = 0;
  if (!ReadName(s, p) || !ReadTime(s, p, westS)) return false;
  rule = PosixRule{};
  rule.stdOffsetS = -westS;
  rule.dstOffsetS = rule.stdOffsetS + 3600;
  if (p == s.size()) return true;
  if (!ReadName(s, p)) return false;
  rule.hasDst = true;
  if (p < s.size() && s[p] != ',') {
    if (!ReadTime(s, p, westS)) return false;
    rule.dstOffsetS = -westS;
  }
  // Without dates, the rule of the United States since 2007.
  if (p == s.size()) {
    rule.start = {'M', 3, 2, 0, 7200};
    rule.end = {'M', 11, 1, 0, 7200};
    return true;
  }
  if (s[p++] != ',' || !ReadDate(s, p, rule.start) || p >= s.size() || s[p++] != ',' || !ReadDate(s, p, rule.end)) {
    return false;
  }
  return p == s.size();
}

std::int32_t ZoneClock::PosixRule::offsetAtUnix(std::int64_t unixS) const {
  if (!hasDst) return stdOffsetS;
  const std::int64_t year = YearOfDays(FloorDiv(unixS, 86400));
  // A whole year of daylight time ("EST5EDT,0/0,J365/25") stays daylight.
  const std::int64_t startUtc = RuleDateSeconds(year, start) - stdOffsetS;
  const std::int64_t endUtc = RuleDateSeconds(year, end) - dstOffsetS;
  const bool dst = startUtc < endUtc ? (unixS >= startUtc && unixS < endUtc) : !(unixS >= endUtc && unixS < startUtc);
  return dst ? dstOffsetS : stdOffsetS;
}

std::unique_ptr<ZoneClock> ZoneClock::FromTzif(std::string name, std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  const auto header = [&](std::size_t at, std::array<std::int64_t, 6>& counts) {
    if (at + 44 > size || bytes.substr(at, 4) != "TZif") return false;
    for (int i = 0; i < 6; ++i) counts[i] = BigEndian(data + at + 20 + 4 * i, 4);
    for (const std::int64_t c : counts) {
      if (c < 0 || c > 1'000'000) return false;
    }
    return true;
  };
  // counts: isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt
  std::array<std::int64_t, 6> c{};
  if (!header(0, c)) return nullptr;
  const char version = size > 4 ? bytes[4] : 0;
  const auto blockSize = [](const std::array<std::int64_t, 6>& n, int timeBytes) {
    return static_cast<std::size_t>(n[3] * timeBytes + n[3] + n[4] * 6 + n[5] + n[2] * (timeBytes + 4) + n[1] + n[0]);
  };
  std::size_t at = 44;
  int timeBytes = 4;
  if (version >= '2') {
    at += blockSize(c, 4);
    if (!header(at, c)) return nullptr;
    at += 44;
    timeBytes = 8;
  }
  const std::int64_t timecnt = c[3], typecnt = c[4];
  if (typecnt < 1 || at + blockSize(c, timeBytes) > size) return nullptr;
  const unsigned char* times = data + at;
  const unsigned char* indices = times + timecnt * timeBytes;
  const unsigned char* types = indices + timecnt;
  std::vector<std::int32_t> typeOffsets(static_cast<std::size_t>(typecnt));
  for (std::int64_t i = 0; i < typecnt; ++i) {
    typeOffsets[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(BigEndian(types + 6 * i, 4));
  }
  auto zone = std::unique_ptr<ZoneClock>(new ZoneClock());
  zone->name_ = std::move(name);
  zone->offsetBefore_ = typeOffsets[0];
  for (std::int64_t i = 0; i < timecnt; ++i) {
    const unsigned index = indices[i];
    if (index >= typeOffsets.size()) return nullptr;
    const std::int64_t t = BigEndian(times + i * timeBytes, timeBytes);
    if (!zone->transitions_.empty() && t <= zone->transitions_.back()) return nullptr;
    zone->transitions_.push_back(t);
    zone->offsetsAfter_.push_back(typeOffsets[index]);
  }
  if (version >= '2') {
    const std::size_t footer = at + blockSize(c, timeBytes);
    if (footer < size && bytes[footer] == '\n') {
      const std::size_t close = bytes.find('\n', footer + 1);
      if (close != std::string_view::npos && close > footer + 1) {
        zone->hasRule_ = ParsePosixRule(bytes.substr(footer + 1, close - footer - 1), zone->rule_);
      }
    }
  }
  return zone;
}

const ZoneClock* ZoneClock::Named(std::string_view zone) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<ZoneClock>, std::less<>> cache;
  const std::lock_guard<std::mutex> lock(mutex);
  const auto found = cache.find(zone);
  if (found != cache.end()) return found->second.get();
  std::unique_ptr<ZoneClock> loaded;
  if (SafeZoneName(zone)) {
    std::ifstream file(ZoneDirectory() + "/" + std::string(zone), std::ios::binary);
    if (file) {
      std::ostringstream bytes;
      bytes << file.rdbuf();
      loaded = FromTzif(std::string(zone), bytes.str());
    }
  }
  // Unknown names are remembered too, so a bad name costs one look.
  return cache.emplace(std::string(zone), std::move(loaded)).first->second.get();
}

std::int32_t ZoneClock::offsetAtUtc(std::int64_t utcMs) const {
  const std::int64_t unixS = FloorDiv(utcMs - kUnixEpochMs, 1000);
  std::int32_t seconds = offsetBefore_;
  if (hasRule_ && (transitions_.empty() || unixS >= transitions_.back())) {
    seconds = rule_.offsetAtUnix(unixS);
  } else if (!transitions_.empty() && unixS >= transitions_.front()) {
    const auto next = std::upper_bound(transitions_.begin(), transitions_.end(), unixS);
    seconds = offsetsAfter_[static_cast<std::size_t>(next - transitions_.begin() - 1)];
  }
  // Offsets of local mean time carry seconds; the program counts minutes.
  return static_cast<std::int32_t>(std::lround(seconds / 60.0));
}

TDateTime ZoneClock::utcNow() const { return SystemClock().utcNow(); }

TDateTime ZoneClock::localNow() const {
  const std::int64_t utcMs = ToMsTimeLine(utcNow());
  return FromMsTimeLine(utcMs + std::int64_t{offsetAtUtc(utcMs)} * 60'000);
}

std::uint32_t ZoneClock::tickCount() const { return SystemClock().tickCount(); }

}  // namespace orbelia
