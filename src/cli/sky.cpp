#include "cli/sky.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "cli/engine_option.h"
#include "cli/json_text.h"
#include "cli/places.h"
#include "cli/report.h"
#include "geo/maidenhead.h"
#include "sky/light.h"
#include "observe/observation.h"
#include "sky/sky_text.h"
#include "text/angle_text.h"
#include "text/number_text.h"
#include "time/convert_error.h"

namespace orbelia {
namespace {

void AppendEvent(std::string& out, const char* key, const EventTime& t, const SkyZone& zone) {
  AppendKey(out, key);
  if (t) {
    out.push_back('"');
    AppendIsoLocal(out, *t, zone);
    out.push_back('"');
  } else {
    out += "null";
  }
  out.push_back(',');
}

void AppendEvents(std::string& out, const char* key, const std::vector<std::int64_t>& times, const SkyZone& zone) {
  AppendKey(out, key);
  out.push_back('[');
  for (std::size_t i = 0; i < times.size(); ++i) {
    if (i > 0) out.push_back(',');
    out.push_back('"');
    AppendIsoLocal(out, times[i], zone);
    out.push_back('"');
  }
  out += "],";
}

const char* StateName(SkyState state) {
  switch (state) {
    case SkyState::UpAllDay: return "up_all_day";
    case SkyState::DownAllDay: return "down_all_day";
    case SkyState::NoSuchDay: return "no_such_day";
    case SkyState::Normal: break;
  }
  return "normal";
}

void AppendState(std::string& out, SkyState state) {
  AppendKey(out, "state");
  AppendJsonString(out, StateName(state));
  out.push_back(',');
}

void AppendHorizontal(std::string& out, const Horizontal& h, bool last) {
  AppendField(out, "alt_deg", h.altDeg);
  AppendField(out, "az_deg", h.azDeg, !last);
}

// The --at instant in UTC, read in the options' mode.
std::int64_t UtcOfAt(const SkyOptions& options, const Clock& clock) {
  const ObservationState state = StateOfInstant(ParseIsoInstant(TrimText(*options.at)), options.reading, clock);
  return ToMsTimeLine(ObservationUtc(state));
}

SkyDate FirstDate(const SkyOptions& options, const SkyZone& zone, const Clock& clock) {
  if (options.date) return ParseIsoDate(*options.date);
  const std::int64_t utcMs = options.at ? UtcOfAt(options, clock) : ToMsTimeLine(clock.utcNow());
  return DateOfWallMs(utcMs + std::int64_t{zone.offsetAtUtc(utcMs)} * 60'000);
}

// True when every instant that the day's events are worked out from lies
// in the calendar: the day in UTC and a margin either side.
bool DayComputable(std::int64_t wallMidnightMs, const SkyZone& zone) {
  if (!InCalendar(wallMidnightMs) || !InCalendar(wallMidnightMs + kMsPerDay - 1)) return false;
  return InCalendar(zone.utcOfWall(wallMidnightMs) - kSkyDayMarginMs) &&
         InCalendar(zone.utcOfWall(wallMidnightMs + kMsPerDay) + kSkyDayMarginMs);
}

// "0001-01-02 and 9999-12-30": the first and the last day that can be
// worked out in the zone (a zone far east or west of Greenwich moves them a
// day).
std::string ComputableDaysText(const SkyZone& zone) {
  std::int64_t first = 0;
  while (!DayComputable(first, zone)) first += kMsPerDay;
  std::int64_t last = WallMidnightMs({9999, 12, 31});
  while (!DayComputable(last, zone)) last -= kMsPerDay;
  return IsoDateText(DateOfWallMs(first)) + " and " + IsoDateText(DateOfWallMs(last));
}


}  // namespace

SkyDate ParseIsoDate(std::string_view text) {
  const std::string_view trimmed = TrimText(text);
  // The instant reader checks the calendar; a date is its first ten characters.
  const bool shape = trimmed.size() == 10 && trimmed[4] == '-' && trimmed[7] == '-';
  IsoInstant instant;
  try {
    if (!shape) throw InputError("");
    instant = ParseIsoInstant(std::string(trimmed) + "T00:00:00");
  } catch (const InputError&) {
    throw InputError(Echo(trimmed) + " is not a date of the form YYYY-MM-DD (years 1 to 9999)");
  }
  return DateOfWallMs(instant.wallMs);
}

SkyZone ZoneOfReading(const ReadingMode& reading, const Clock& clock) {
  SkyZone zone;
  switch (reading.mode) {
    case TimeMode::Local: zone.clock = &clock; break;
    case TimeMode::Gmt: zone.fixedOffsetMin = 0; break;
    case TimeMode::User: zone.fixedOffsetMin = reading.zoneMin; break;
  }
  return zone;
}

void CheckSkyOptions(const SkyOptions& options, const Clock& clock) {
  if (options.days < 1 || options.days > kMaxSkyDays) {
    throw InputError("--days must be a whole number from 1 to " + std::to_string(kMaxSkyDays));
  }
  if (options.at) {
    try {
      (void)UtcOfAt(options, clock);
    } catch (const InputError& e) {
      throw InputError(std::string("--at: ") + e.what());
    }
  }
  SkyDate first;
  try {
    first = FirstDate(options, ZoneOfReading(options.reading, clock), clock);
  } catch (const InputError& e) {
    throw InputError(std::string("--date: ") + e.what());
  }
  // Every day, with its zone's offset, must lie in the calendar; the
  // message names the options that chose the days.
  const SkyZone zone = ZoneOfReading(options.reading, clock);
  const std::int64_t firstMs = WallMidnightMs(first);
  if (!DayComputable(firstMs, zone) ||
      !DayComputable(firstMs + std::int64_t{options.days - 1} * kMsPerDay, zone)) {
    const char* what = options.daysGiven ? "--days: the days" : "the day";
    if (options.date) {
      what = options.daysGiven ? "--date and --days: the days" : "--date: the day";
    } else if (options.at) {
      what = options.daysGiven ? "--at and --days: the days" : "--at: its day";
    }
    throw InputError(std::string(what) + " must lie between " + ComputableDaysText(zone));
  }
  // The engine must reach every instant that the days are worked out from.
  try {
    CheckEngineReaches(*options.engine, FromMsTimeLine(zone.utcOfWall(firstMs) - kSkyDayMarginMs));
    const std::int64_t endMs = zone.utcOfWall(firstMs + std::int64_t{options.days} * kMsPerDay);
    CheckEngineReaches(*options.engine, FromMsTimeLine(endMs + kSkyDayMarginMs));
  } catch (const EphemerisFileError&) {
    throw;  // the installation's fault, not the days'
  } catch (const PositionError& e) {
    throw InputError(std::string("--engine: the days lie ") + e.what());
  }
  try {
    if (options.at) CheckEngineReaches(*options.engine, FromMsTimeLine(UtcOfAt(options, clock)));
  } catch (const EphemerisFileError&) {
    throw;
  } catch (const PositionError& e) {
    throw InputError(std::string("--at: ") + e.what());
  }
}

std::string MeanSolarTimeText(double hours, const NumberFormat& nf) {
  // Whole seconds, cut rather than rounded, so 23:59:59.6 stays on its day.
  const auto seconds = static_cast<int>(std::floor(hours * 3600.0)) % 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02d%s%02d%s%02d", seconds / 3600, nf.timeSeparator.c_str(), seconds / 60 % 60,
                nf.timeSeparator.c_str(), seconds % 60);
  return text;
}

void AppendSkyJson(std::string& out, const DayEvents& day, const SkyZone& zone, const SkyNow* now,
                   std::string_view nowExtra, std::string_view extra) {
  out += "{\"date\":\"";
  out += IsoDateText(day.date);
  out += "\",";
  AppendField(out, "zone_offset_min", day.zoneOffsetMin);
  out += "\"sun\":{";
  AppendEvent(out, "rise", day.sunrise, zone);
  AppendEvent(out, "set", day.sunset, zone);
  AppendEvents(out, "rises", day.sunrises, zone);
  AppendEvents(out, "sets", day.sunsets, zone);
  AppendEvent(out, "transit", day.sunTransit, zone);
  AppendField(out, "transit_alt_deg", day.sunTransit ? day.sunTransitAltDeg : NAN);
  AppendField(out, "day_length_s", std::nearbyint(static_cast<double>(day.dayLengthMs) / 1000));
  AppendEvent(out, "civil_dawn", day.civil.dawn, zone);
  AppendEvent(out, "civil_dusk", day.civil.dusk, zone);
  AppendEvent(out, "nautical_dawn", day.nautical.dawn, zone);
  AppendEvent(out, "nautical_dusk", day.nautical.dusk, zone);
  AppendEvent(out, "astronomical_dawn", day.astronomical.dawn, zone);
  AppendEvent(out, "astronomical_dusk", day.astronomical.dusk, zone);
  AppendState(out, day.sunState);
  out.back() = '}';
  out += ",\"moon\":{";
  AppendEvents(out, "rises", day.moonrises, zone);
  AppendEvents(out, "sets", day.moonsets, zone);
  AppendEvent(out, "transit", day.moonTransit, zone);
  AppendEvents(out, "transits", day.moonTransits, zone);
  AppendState(out, day.moonState);
  AppendField(out, "illuminated", day.exists() ? day.moonIlluminated : NAN, false);
  out.push_back('}');
  if (now != nullptr) {
    out += ",\"now\":{\"sun\":{";
    AppendHorizontal(out, now->sun, true);
    out += "},\"moon\":{";
    AppendHorizontal(out, now->moon, false);
    AppendField(out, "distance_km", now->moonDistanceKm, false);
    out += "}";
    if (!nowExtra.empty()) {
      out.push_back(',');
      out += nowExtra;
    }
    out += "}";
  }
  if (!extra.empty()) {
    out.push_back(',');
    out += extra;
  }
  out.push_back('}');
}

int RunSky(const SkyOptions& options, std::ostream& out, const Clock& clock, const NumberFormat& nf) {
  const SkyZone zone = ZoneOfReading(options.reading, clock);
  const SkyDate first = FirstDate(options, zone, clock);
  std::optional<SkyNow> now;
  std::int64_t atUtcMs = 0;
  if (options.at) {
    atUtcMs = UtcOfAt(options, clock);
    now = SkyAt(options.place, FromMsTimeLine(atUtcMs), *options.engine);
    SayFallbackOnce();
  }

  // What --at adds: the light, the local mean solar time and the locator.
  const std::string locator = Maidenhead(options.place.latDeg, options.place.lonDeg);
  const char* light = now ? LightName(LightOfSunAltitude(now->sun.altDeg)) : "";
  const double meanHours = LocalMeanSolarTimeHours(atUtcMs, options.place.lonDeg);
  std::string nowExtra, extra;
  if (options.json) {
    if (now) {
      nowExtra = std::string("\"light\":\"") + light + "\",\"mean_solar_time\":\"" +
                 MeanSolarTimeText(meanHours, PointFormat()) + "\",";
      AppendField(nowExtra, "mean_solar_time_hours", meanHours, false);
      extra = "\"maidenhead\":\"" + locator + "\",";
    }
    if (!options.zoneName.empty()) {
      AppendKey(extra, "zone");
      AppendJsonString(extra, options.zoneName);
      extra.push_back(',');
    }
    if (options.named) {
      AppendKey(extra, "place");
      AppendPlaceJson(extra, *options.named);
      extra.push_back(',');
    }
    if (!extra.empty()) extra.pop_back();
  }

  std::string buffer;
  std::vector<SkyRow> rows;
  if (!options.json) {
    if (options.named) {
      buffer += PlaceLabel(*options.named);
      buffer += "  ";
    }
    AppendPlaceText(buffer, options.place, nf, options.degreesMinutes);
    buffer.push_back('\n');
    if (!options.zoneName.empty()) {
      buffer += "Times in ";
      buffer += options.zoneName;
      if (options.zonePlace) {
        buffer += ", the zone of the nearest place: ";
        buffer += PlaceLabel(*options.zonePlace);
      }
      buffer.push_back('\n');
    }
    if (now) {
      buffer += "At ";
      AppendIsoLocal(buffer, atUtcMs, zone);
      buffer.push_back('\n');
      SkyNowRows(*now, nf, rows);
      rows.push_back({"Light", LightDescription(LightOfSunAltitude(now->sun.altDeg))});
      rows.push_back({"Mean solar time", MeanSolarTimeText(meanHours, nf)});
      rows.push_back({"Locator", locator});
      AppendSkyRows(buffer, rows, "  ");
    }
  }
  DayEvents day;
  const std::int64_t firstMidnight = WallMidnightMs(first);
  for (int i = 0; i < options.days; ++i) {
    ComputeDayEvents(options.place, DateOfWallMs(firstMidnight + std::int64_t{i} * kMsPerDay), zone, day,
                     *options.engine);
    SayFallbackOnce();
    if (options.json) {
      AppendSkyJson(buffer, day, zone, now ? &*now : nullptr, nowExtra, extra);
    } else {
      buffer.push_back('\n');
      if (day.exists()) {
        AppendDayHeading(buffer, day);
        buffer.push_back('\n');
        SkyEventTable(day, zone, nf, rows);
        AppendSkyRows(buffer, rows, "  ");
      } else {
        buffer += IsoDateText(day.date);
        buffer += "\n  This day does not exist in the zone: its clocks skip from the day before to the day after.\n";
      }
    }
    if (options.json) buffer.push_back('\n');
    WriteRecord(out, buffer);
  }
  FlushOutput(out);
  return 0;
}

}  // namespace orbelia
