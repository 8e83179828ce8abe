#include "sky/sky_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/number_text.h"

namespace orbelia {
namespace {

constexpr const char* kDegree = "\xC2\xB0";  // °

std::int64_t RoundToSecond(std::int64_t ms) {
  const std::int64_t s = ms >= 0 ? (ms + 500) / 1000 : -((-ms + 499) / 1000);
  return s * 1000;
}

void AppendTwo(std::string& out, int v) {
  out.push_back(static_cast<char>('0' + v / 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

// "hh:mm:ss" of a duration or a wall time within a day, in whole seconds.
void AppendClock(std::string& out, std::int64_t ms, const NumberFormat& nf) {
  const std::int64_t s = RoundToSecond(ms) / 1000;
  AppendTwo(out, static_cast<int>(s / 3600));
  out += nf.timeSeparator;
  AppendTwo(out, static_cast<int>(s / 60 % 60));
  out += nf.timeSeparator;
  AppendTwo(out, static_cast<int>(s % 60));
}

std::string LocalTimeText(std::int64_t utcMs, const SkyZone& zone, const NumberFormat& nf) {
  const std::int64_t wall = RoundToSecond(utcMs) + std::int64_t{zone.offsetAtUtc(utcMs)} * 60'000;
  std::string out;
  AppendClock(out, ((wall % kMsPerDay) + kMsPerDay) % kMsPerDay, nf);
  return out;
}

std::string LevelText(double altDeg, const NumberFormat& nf) {
  std::string out;
  out += altDeg < 0 ? "\xE2\x88\x92" : "";  // a real minus sign
  AppendFixed(out, std::fabs(altDeg), altDeg == std::trunc(altDeg) ? 0 : 3, nf);
  out += kDegree;
  return out;
}

std::string EventText(const EventTime& t, SunState state, const char* missing, double levelDeg, bool sunriseLevel,
                      const SkyZone& zone, const NumberFormat& nf) {
  if (t) return LocalTimeText(*t, zone, nf);
  if (state == SunState::Normal) return missing;
  if (sunriseLevel) return state == SunState::UpAllDay ? "the Sun stays up" : "the Sun stays down";
  return std::string(state == SunState::UpAllDay ? "the Sun stays above " : "the Sun stays below ") +
         LevelText(levelDeg, nf);
}

std::string TimesText(const std::vector<std::int64_t>& times, const char* missing, const SkyZone& zone,
                      const NumberFormat& nf) {
  if (times.empty()) return missing;
  std::string out;
  for (std::int64_t t : times) {
    if (!out.empty()) out += ", ";
    out += LocalTimeText(t, zone, nf);
  }
  return out;
}

std::string AngleText(double deg, int decimals, const NumberFormat& nf) {
  std::string out;
  AppendFixed(out, deg, decimals, nf);
  out += kDegree;
  return out;
}

}  // namespace

std::string IsoDateText(const SkyDate& date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
  return buf;
}

void AppendOffset(std::string& out, std::int32_t offsetMin) {
  out.push_back(offsetMin < 0 ? '-' : '+');
  const int m = std::abs(offsetMin);
  AppendTwo(out, m / 60);
  out.push_back(':');
  AppendTwo(out, m % 60);
}

void AppendIsoLocal(std::string& out, std::int64_t utcMs, const SkyZone& zone) {
  const std::int32_t offset = zone.offsetAtUtc(utcMs);
  const DateTimeFields f = FieldsOfMs(RoundToSecond(utcMs) + std::int64_t{offset} * 60'000);
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                f.second);
  out += buf;
  AppendOffset(out, offset);
}

void AppendPlaceText(std::string& out, const SkyPlace& place, const NumberFormat& nf) {
  AppendFixed(out, std::fabs(place.latDeg), 4, nf);
  out += place.latDeg < 0 ? "\xC2\xB0 S, " : "\xC2\xB0 N, ";
  AppendFixed(out, std::fabs(place.lonDeg), 4, nf);
  out += place.lonDeg < 0 ? "\xC2\xB0 W" : "\xC2\xB0 E";
}

void AppendDayHeading(std::string& out, const DayEvents& day) {
  out += IsoDateText(day.date);
  out += " (UTC";
  AppendOffset(out, day.zoneOffsetMin);
  out.push_back(')');
}

void SkyEventRows(const DayEvents& day, const SkyZone& zone, const NumberFormat& nf, std::vector<SkyRow>& rows) {
  rows.clear();
  rows.push_back({"Sunrise", EventText(day.sunrise, day.sunState, "no sunrise this day", kSunriseAltDeg, true, zone, nf)});
  rows.push_back({"Sunset", EventText(day.sunset, day.sunState, "no sunset this day", kSunriseAltDeg, true, zone, nf)});
  std::string transit = day.sunTransit ? LocalTimeText(*day.sunTransit, zone, nf) : std::string("none this day");
  if (day.sunTransit) transit += ", altitude " + AngleText(day.sunTransitAltDeg, 2, nf);
  rows.push_back({"Solar transit", std::move(transit)});
  std::string length;
  AppendClock(length, day.dayLengthMs, nf);
  rows.push_back({"Day length", std::move(length)});
  struct Twilight {
    const char* dawn;
    const char* dusk;
    const TwilightEvents& events;
    double levelDeg;
  };
  const Twilight twilights[] = {{"Civil dawn", "Civil dusk", day.civil, kCivilAltDeg},
                                {"Nautical dawn", "Nautical dusk", day.nautical, kNauticalAltDeg},
                                {"Astronomical dawn", "Astronomical dusk", day.astronomical, kAstronomicalAltDeg}};
  for (const Twilight& t : twilights) {
    rows.push_back({t.dawn, EventText(t.events.dawn, t.events.state, "no dawn this day", t.levelDeg, false, zone, nf)});
    rows.push_back({t.dusk, EventText(t.events.dusk, t.events.state, "no dusk this day", t.levelDeg, false, zone, nf)});
  }
  rows.push_back({"Moonrise", TimesText(day.moonrises, "no moonrise this day", zone, nf)});
  rows.push_back({"Moonset", TimesText(day.moonsets, "no moonset this day", zone, nf)});
  rows.push_back({"Moon's transit",
                  day.moonTransit ? LocalTimeText(*day.moonTransit, zone, nf) : std::string("no transit this day")});
  std::string lit;
  AppendFixed(lit, day.moonIlluminated * 100, 1, nf);
  lit += " % at noon";
  rows.push_back({"Moon illuminated", std::move(lit)});
}

void SkyNowRows(const SkyNow& now, const NumberFormat& nf, std::vector<SkyRow>& rows) {
  rows.clear();
  rows.push_back({"Sun altitude", AngleText(now.sun.altDeg, 2, nf)});
  rows.push_back({"Sun azimuth", AngleText(now.sun.azDeg, 2, nf)});
  rows.push_back({"Moon altitude", AngleText(now.moon.altDeg, 2, nf)});
  rows.push_back({"Moon azimuth", AngleText(now.moon.azDeg, 2, nf)});
  std::string distance;
  AppendFixed(distance, now.moonDistanceKm, 0, nf);
  distance += " km";
  rows.push_back({"Moon distance", std::move(distance)});
}

void AppendSkyRows(std::string& out, const std::vector<SkyRow>& rows, const char* indent) {
  std::size_t width = 0;
  for (const SkyRow& row : rows) width = std::max(width, std::strlen(row.label));
  for (const SkyRow& row : rows) {
    out += indent;
    out += row.label;
    out.append(width + 2 - std::strlen(row.label), ' ');
    out += row.value;
    out.push_back('\n');
  }
}

}  // namespace orbelia
