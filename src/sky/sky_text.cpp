/*
 * Formats a day's rise, set, twilight and transit events, and one moment's sky, as labelled rows,
 * along with the date, offset, place and angle texts they use. EventKinds lists each kind of event
 * with its times and the words for when it does not happen. SkyEventRows makes one row per kind,
 * SkyEventTable one row per event in time order, and both end with AppendSummaryRows. Each time
 * passes through LocalTimeText, which adds the zone's offset only where it differs from the day's
 * offset or the wall reading repeats. AppendSkyRows lays out any rows as aligned text.
 */
#include "sky/sky_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/angle_text.h"
#include "text/number_text.h"

namespace orbelia {
namespace {

constexpr const char* kDegree = "\xC2\xB0";  // °

std::int64_t RoundToSecond(std::int64_t ms) {
  // Rounds to the nearest second with halves upward: 1500 gives 2000, −1500 gives −1000, and −1501
  // gives −2000. Integer division truncates toward zero, which is why negatives take their own
  // branch.
  const std::int64_t s = ms >= 0 ? (ms + 500) / 1000 : -((-ms + 499) / 1000);
  return s * 1000;
}

// Gives two digits only for v from 0 to 99.
void AppendTwo(std::string& out, int v) {
  out.push_back(static_cast<char>('0' + v / 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

// "hh:mm:ss" of a duration or a wall time within a day, in whole seconds.
void AppendClock(std::string& out, std::int64_t ms, const NumberFormat& nf) {
  // A duration of a day or more shows hours past 23: 90,061,000 ms reads "25:01:01".
  const std::int64_t s = RoundToSecond(ms) / 1000;
  AppendTwo(out, static_cast<int>(s / 3600));
  out += nf.timeSeparator;
  AppendTwo(out, static_cast<int>(s / 60 % 60));
  out += nf.timeSeparator;
  AppendTwo(out, static_cast<int>(s % 60));
}

// True when the wall-clock reading of the instant also occurs at another
// instant: the hour that the clocks repeat when they go back.
bool InRepeatedHour(std::int64_t utcMs, const SkyZone& zone) {
  // A zone without a clock never reports a repeated hour.
  if (zone.clock == nullptr) return false;
  const std::int32_t offset = zone.offsetAtUtc(utcMs);
  const std::int64_t wall = utcMs + std::int64_t{offset} * 60'000;
  // A change within six hours either side is the only one that can repeat it.
  for (const std::int64_t nearMs : {utcMs - 6 * 3'600'000, utcMs + 6 * 3'600'000}) {
    const std::int32_t other = zone.offsetAtUtc(nearMs);
    // Reading the same wall time with the other offset gives a second instant. If the zone really
    // uses that offset then, the reading occurs twice. For example, 02:30 at +02:00, with +01:00
    // six hours later, also falls an hour later at +01:00.
    if (other != offset && zone.offsetAtUtc(wall - std::int64_t{other} * 60'000) == other) return true;
  }
  return false;
}

// "hh:mm:ss" on the zone's clock; with its offset, " (UTC+01:00)", when that
// is not the day's (the heading's) or the clocks show the reading twice.
std::string LocalTimeText(std::int64_t utcMs, const DayEvents& day, const SkyZone& zone, const NumberFormat& nf) {
  const std::int32_t offset = zone.offsetAtUtc(utcMs);
  // Rounded before the offset is added, so the clock shows the same second that AppendIsoLocal
  // does.
  const std::int64_t wall = RoundToSecond(utcMs) + std::int64_t{offset} * 60'000;
  std::string out;
  // C++ % keeps the sign of the dividend, so the second fold lifts a negative wall time into the
  // day: −1000 ms becomes 86,399,000, shown as "23:59:59".
  AppendClock(out, ((wall % kMsPerDay) + kMsPerDay) % kMsPerDay, nf);
  // The heading already shows the day's offset, so a time repeats it only when it differs or when
  // the reading is ambiguous.
  if (offset != day.zoneOffsetMin || InRepeatedHour(utcMs, zone)) {
    out += " (UTC";
    AppendOffset(out, offset);
    out.push_back(')');
  }
  return out;
}

std::string LevelText(double altDeg, const NumberFormat& nf) {
  std::string out;
  out += altDeg < 0 ? "\xE2\x88\x92" : "";  // a real minus sign
  // A whole level prints without decimals and any other with three: −6 gives "−6°" and −0.833
  // gives "−0.833°".
  AppendFixed(out, std::fabs(altDeg), altDeg == std::trunc(altDeg) ? 0 : 3, nf);
  out += kDegree;
  return out;
}

constexpr const char* kNoSuchDay = "no such day in this zone";

// What stands for a kind of event that does not happen: the body's state
// when it never crosses the level, else missing.
std::string MissingText(SkyState state, const char* missing, const char* body, double levelDeg, bool riseLevel,
                        const NumberFormat& nf) {
  // Normal and NoSuchDay return at once; only the two all-day states build a sentence from the
  // body and the level.
  switch (state) {
    case SkyState::Normal: return missing;
    case SkyState::NoSuchDay: return kNoSuchDay;
    case SkyState::UpAllDay:
    case SkyState::DownAllDay: break;
  }
  const bool up = state == SkyState::UpAllDay;
  // Rise levels (sunrise, moonrise) say only up or down. Twilights name their level, as in "the
  // Sun stays below −18°".
  if (riseLevel) return std::string("the ") + body + (up ? " stays up" : " stays down");
  return std::string("the ") + body + (up ? " stays above " : " stays below ") + LevelText(levelDeg, nf);
}

std::string TimesText(const std::vector<std::int64_t>& times, const std::string& missing, const DayEvents& day,
                      const SkyZone& zone, const NumberFormat& nf) {
  // With no times the missing text stands alone; several times are joined by ", ".
  if (times.empty()) return missing;
  std::string out;
  for (std::int64_t t : times) {
    if (!out.empty()) out += ", ";
    out += LocalTimeText(t, day, zone, nf);
  }
  return out;
}


}  // namespace

std::string AngleText(double deg, int decimals, const NumberFormat& nf) {
  std::string out;
  AppendFixed(out, deg, decimals, nf);
  out += kDegree;
  return out;
}

std::string BearingText(double deg, const NumberFormat& nf) {
  std::string out;
  AppendBearing(out, deg, 2, nf);
  return out;
}

std::string IsoDateText(const SkyDate& date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
  return buf;
}

void AppendOffset(std::string& out, std::int32_t offsetMin) {
  // Zero gets '+', and −210 becomes "-03:30".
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

void AppendPlaceText(std::string& out, const SkyPlace& place, const NumberFormat& nf, bool degreesMinutes) {
  if (degreesMinutes) {
    AppendDegreesMinutes(out, true, place.latDeg, nf);
    out += ", ";
    AppendDegreesMinutes(out, false, place.lonDeg, nf);
    return;
  }
  // Zero reads as N and E; the sign is carried only by the hemisphere letter.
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

namespace {

// One kind of event of a day: its label, every time it happens, and what
// stands in its place when it does not.
struct EventKind {
  const char* label;
  const std::vector<std::int64_t>* times;
  std::string missing;
};

// The kinds in the order of SkyEventRows, less the transits' altitude and
// the summaries.
void EventKinds(const DayEvents& day, const NumberFormat& nf, std::vector<EventKind>& kinds,
                std::vector<std::int64_t>& sunTransits) {
  // The optional transit becomes a zero- or one-element list so it goes through the same path as
  // the other kinds. Each EventKind points into day and into this vector, so both must outlive
  // kinds.
  sunTransits.clear();
  if (day.sunTransit) sunTransits.push_back(*day.sunTransit);
  const double rise = kSunriseAltDeg;
  kinds.clear();
  kinds.push_back({"Sunrise", &day.sunrises, MissingText(day.sunState, "no sunrise this day", "Sun", rise, true, nf)});
  kinds.push_back({"Sunset", &day.sunsets, MissingText(day.sunState, "no sunset this day", "Sun", rise, true, nf)});
  // A transit has no up or down wording; it is only absent, or the day does not exist.
  kinds.push_back({"Solar transit", &sunTransits,
                   day.exists() ? std::string("none this day") : std::string(kNoSuchDay)});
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
    // The pointers go into day's twilight events, not into the local twilights array, so they stay
    // valid after this function returns.
    kinds.push_back({t.dawn, &t.events.dawns, MissingText(t.events.state, "no dawn this day", "Sun", t.levelDeg, false, nf)});
    kinds.push_back({t.dusk, &t.events.dusks, MissingText(t.events.state, "no dusk this day", "Sun", t.levelDeg, false, nf)});
  }
  // Level 0 with riseLevel set, so the Moon's wording never prints a level.
  kinds.push_back({"Moonrise", &day.moonrises, MissingText(day.moonState, "no moonrise this day", "Moon", 0, true, nf)});
  kinds.push_back({"Moonset", &day.moonsets, MissingText(day.moonState, "no moonset this day", "Moon", 0, true, nf)});
  kinds.push_back({"Moon's transit", &day.moonTransits,
                   day.exists() ? std::string("no transit this day") : std::string(kNoSuchDay)});
}

std::string TransitAltitudeText(const DayEvents& day, const NumberFormat& nf) {
  return ", altitude " + AngleText(day.sunTransitAltDeg, 2, nf);
}

void AppendSummaryRows(const DayEvents& day, const NumberFormat& nf, std::vector<SkyRow>& rows, std::size_t at) {
  std::string length;
  AppendClock(length, day.dayLengthMs, nf);
  // Inserted at a given row: 3 in SkyEventRows puts it right after Sunrise, Sunset and Solar
  // transit, while the table puts it last. Moon illuminated always ends the rows.
  rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), {"Day length", std::move(length)});
  std::string lit;
  if (day.exists()) {
    // A lit fraction of 0.4567 reads "45.7 % at noon".
    AppendFixed(lit, day.moonIlluminated * 100, 1, nf);
    lit += " % at noon";
  } else {
    lit = kNoSuchDay;
  }
  rows.push_back({"Moon illuminated", std::move(lit)});
}

}  // namespace

void SkyEventRows(const DayEvents& day, const SkyZone& zone, const NumberFormat& nf, std::vector<SkyRow>& rows) {
  // The thread-local buffers keep their storage across calls without being shared between threads;
  // EventKinds clears them before each use.
  thread_local std::vector<EventKind> kinds;
  thread_local std::vector<std::int64_t> sunTransits;
  EventKinds(day, nf, kinds, sunTransits);
  rows.clear();
  for (const EventKind& kind : kinds) {
    std::string value = TimesText(*kind.times, kind.missing, day, zone, nf);
    // The solar transit kind is found by the address of sunTransits. An empty transit keeps its
    // missing text without an altitude.
    if (kind.times == &sunTransits && day.sunTransit) value += TransitAltitudeText(day, nf);
    rows.push_back({kind.label, std::move(value)});
  }
  AppendSummaryRows(day, nf, rows, 3);  // the day's length after the Sun's transit
}

void SkyEventTable(const DayEvents& day, const SkyZone& zone, const NumberFormat& nf, std::vector<SkyRow>& rows) {
  thread_local std::vector<EventKind> kinds;
  thread_local std::vector<std::int64_t> sunTransits;
  EventKinds(day, nf, kinds, sunTransits);
  struct Timed {
    std::int64_t t;
    SkyRow row;
  };
  std::vector<Timed> timed;
  std::vector<SkyRow> missing;
  for (const EventKind& kind : kinds) {
    // A kind with no times goes once to the trailing list; a kind with times contributes one row
    // per time.
    if (kind.times->empty()) missing.push_back({kind.label, kind.missing});
    for (const std::int64_t t : *kind.times) {
      std::string value = LocalTimeText(t, day, zone, nf);
      if (kind.times == &sunTransits) value += TransitAltitudeText(day, nf);
      timed.push_back({t, {kind.label, std::move(value)}});
    }
  }
  // The events in time order (kinds at the same second in the order above),
  // then what does not happen.
  std::stable_sort(timed.begin(), timed.end(), [](const Timed& a, const Timed& b) { return a.t < b.t; });
  rows.clear();
  for (Timed& t : timed) rows.push_back(std::move(t.row));
  for (SkyRow& row : missing) rows.push_back(std::move(row));
  // The summaries go after the missing kinds.
  AppendSummaryRows(day, nf, rows, rows.size());
}

void SkyNowRows(const SkyNow& now, const NumberFormat& nf, std::vector<SkyRow>& rows) {
  rows.clear();
  rows.push_back({"Sun altitude", AngleText(now.sun.altDeg, 2, nf)});
  rows.push_back({"Sun azimuth", BearingText(now.sun.azDeg, nf)});
  rows.push_back({"Moon altitude", AngleText(now.moon.altDeg, 2, nf)});
  rows.push_back({"Moon azimuth", BearingText(now.moon.azDeg, nf)});
  std::string distance;
  // Whole kilometres.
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
    // Pads each label to the longest plus two, so all values start in one column. With "Moon
    // distance" (13 bytes) the widest, "Sun altitude" (12) gets three spaces.
    out.append(width + 2 - std::strlen(row.label), ' ');
    out += row.value;
    out.push_back('\n');
  }
}

}  // namespace orbelia
