#include "cli/eclipses.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "cli/json_text.h"
#include "cli/places.h"
#include "cli/report.h"
#include "cli/sky.h"
#include "precise/eclipses.h"
#include "precise/swiss_engine.h"
#include "sky/sky_text.h"
#include "text/echo.h"
#include "text/number_text.h"

namespace orbelia {
namespace {

using precise::Eclipse;
using precise::EclipseKind;

// Julian day of the ms time line's origin, 0001-01-01 00:00 UT.
constexpr double kJdOfMsOrigin = 1721425.5;

std::int64_t MsOfJd(double jd) { return std::llround((jd - kJdOfMsOrigin) * 86400000.0); }
double JdOfMs(std::int64_t ms) { return kJdOfMsOrigin + static_cast<double>(ms) / 86400000.0; }

const SkyZone kUtc{};

// "2024-04-08T18:18:29Z", or null.
void AppendUtc(std::string& out, double jd) {
  if (std::isnan(jd)) {
    out += "null";
    return;
  }
  out.push_back('"');
  const std::size_t start = out.size();
  AppendIsoLocal(out, MsOfJd(jd), kUtc);
  out.resize(start + 19);  // without the "+00:00"
  out += "Z\"";
}

void AppendTimeField(std::string& out, const char* key, double jd) {
  AppendKey(out, key);
  AppendUtc(out, jd);
  out.push_back(',');
}

// Rounded for reading to a number of decimals: the figures carry no more
// than the method's worth. Dividing by the scale gives the double nearest
// the decimal, which prints short.
double Rounded(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::isnan(v) ? v : std::round(v * scale) / scale;
}

void AppendSaros(std::string& out, const Eclipse& e) {
  AppendKey(out, "saros");
  if (e.saros == 0) {
    out += "null";
  } else {
    out += std::to_string(e.saros);
  }
  out.push_back(',');
  AppendKey(out, "saros_member");
  if (e.sarosMember == 0) {
    out += "null";
  } else {
    out += std::to_string(e.sarosMember);
  }
}

const char* const kSolarContacts[5] = {"c1", "c2", "max", "c3", "c4"};
const char* const kLunarContacts[6] = {"p1", "u1", "u2", "u3", "u4", "p4"};

void AppendLocalSolarJson(std::string& out, const precise::LocalSolar& l) {
  out += ",\"local\":{\"visible\":";
  out += l.visible ? "true," : "false,";
  for (int i = 0; i < 5; ++i) AppendTimeField(out, kSolarContacts[i], l.contactsJd[i]);
  AppendField(out, "magnitude", l.visible ? Rounded(l.magnitude, 4) : NAN);
  AppendField(out, "obscuration", l.visible ? Rounded(l.obscuration, 4) : NAN);
  AppendField(out, "duration_s", Rounded(l.durationSeconds, 1));
  out += "\"sun_alt_deg\":{";
  for (int i = 0; i < 5; ++i) AppendField(out, kSolarContacts[i], Rounded(l.sunAltDeg[i], 1), i < 4);
  out += "},\"begins_before_sunrise\":";
  out += l.beginsBeforeSunrise ? "true" : "false";
  out += ",\"ends_after_sunset\":";
  out += l.endsAfterSunset ? "true}" : "false}";
}

void AppendLocalLunarJson(std::string& out, const precise::LocalLunar& l) {
  out += ",\"local\":{\"visible\":";
  out += l.visible ? "true," : "false,";
  out += "\"contacts\":{";
  for (int i = 0; i < 6; ++i) AppendTimeField(out, kLunarContacts[i], l.contactsJd[i]);
  AppendTimeField(out, "max", l.maxJd);
  out.back() = '}';
  out += ",\"moon_alt_deg\":{";
  for (int i = 0; i < 6; ++i) AppendField(out, kLunarContacts[i], Rounded(l.moonAltDeg[i], 1));
  AppendField(out, "max", Rounded(l.moonAltAtMaxDeg, 1), false);
  out += "},\"begins_before_moonrise\":";
  out += l.beginsBeforeMoonrise ? "true" : "false";
  out += ",\"ends_after_moonset\":";
  out += l.endsAfterMoonset ? "true}" : "false}";
}

void AppendEclipseJson(std::string& out, const Eclipse& e, const std::optional<precise::GeoPlace>& place,
                       const std::optional<Place>& named) {
  const bool solar = e.kind == EclipseKind::Solar;
  out += solar ? "{\"kind\":\"solar\",\"type\":" : "{\"kind\":\"lunar\",\"type\":";
  AppendJsonString(out, precise::EclipseTypeName(e.type));
  out.push_back(',');
  AppendTimeField(out, "greatest", e.greatestJd);
  AppendField(out, "delta_t_s", Rounded(e.deltaTSeconds, 1));
  if (solar) {
    AppendField(out, "lat_deg", Rounded(e.latDeg, 4));
    AppendField(out, "lon_deg", Rounded(e.lonDeg, 4));
    AppendField(out, "magnitude", Rounded(e.magnitude, 4));
    AppendField(out, "gamma", Rounded(e.gamma, 4));
    AppendField(out, "duration_s", Rounded(e.durationSeconds, 1));
    AppendField(out, "path_width_km", Rounded(e.pathWidthKm, 0));
  } else {
    AppendField(out, "umbral_magnitude", Rounded(e.umbralMagnitude, 4));
    AppendField(out, "penumbral_magnitude", Rounded(e.penumbralMagnitude, 4));
    out += "\"contacts\":{";
    for (int i = 0; i < 6; ++i) AppendTimeField(out, kLunarContacts[i], e.contactsJd[i]);
    out.back() = '}';
    out.push_back(',');
  }
  AppendSaros(out, e);
  if (place) {
    if (solar) {
      AppendLocalSolarJson(out, precise::SolarAt(e, *place));
    } else {
      AppendLocalLunarJson(out, precise::LunarAt(e, *place));
    }
  }
  if (named) {
    out += ",\"place\":";
    AppendPlaceJson(out, *named);
  }
  out += "}\n";
}

// "2026-08-12 19:46:00 +02:00" in the zone, or "-".
std::string LocalText(double jd, const SkyZone& zone) {
  if (std::isnan(jd)) return "-";
  std::string text;
  AppendIsoLocal(text, MsOfJd(jd), zone);
  text[10] = ' ';
  text.insert(19, " ");
  return text;
}

std::string Fixed(double v, int decimals, const NumberFormat& nf) { return FormatFixed(v, decimals, nf); }

// "4 min 28 s".
std::string DurationText(double seconds) {
  const long s = std::lround(seconds);
  return s >= 60 ? std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s" : std::to_string(s) + " s";
}

std::string LatLonText(double lat, double lon, const NumberFormat& nf) {
  std::string out;
  AppendPlaceText(out, {lat, lon}, nf);
  return out;
}

void AppendEclipseText(std::string& out, const Eclipse& e, const std::optional<precise::GeoPlace>& place,
                       const std::optional<Place>& named, const SkyZone& zone, const NumberFormat& nf) {
  const bool solar = e.kind == EclipseKind::Solar;
  std::vector<SkyRow> rows;
  out += LocalText(e.greatestJd, zone).substr(0, 10);
  out += "  ";
  out += precise::EclipseTypeName(e.type);
  out += solar ? " solar eclipse" : " lunar eclipse";
  if (e.saros != 0) out += ", saros " + std::to_string(e.saros) + " (" + std::to_string(e.sarosMember) + ")";
  out.push_back('\n');
  rows.push_back({"greatest eclipse", LocalText(e.greatestJd, zone) + "  (Delta T " + Fixed(e.deltaTSeconds, 1, nf) + " s)"});
  if (solar) {
    rows.push_back({"at", LatLonText(e.latDeg, e.lonDeg, nf)});
    rows.push_back({"magnitude", Fixed(e.magnitude, 4, nf)});
    rows.push_back({"gamma", Fixed(e.gamma, 4, nf)});
    if (!std::isnan(e.durationSeconds)) rows.push_back({"central duration", DurationText(e.durationSeconds)});
    if (!std::isnan(e.pathWidthKm)) rows.push_back({"path width", Fixed(e.pathWidthKm, 0, nf) + " km"});
  } else {
    rows.push_back({"umbral magnitude", Fixed(e.umbralMagnitude, 4, nf)});
    rows.push_back({"penumbral magnitude", Fixed(e.penumbralMagnitude, 4, nf)});
    const char* labels[6] = {"penumbra enters (P1)", "partial begins (U1)", "total begins (U2)",
                             "total ends (U3)",      "partial ends (U4)",   "penumbra leaves (P4)"};
    for (int i = 0; i < 6; ++i) {
      if (!std::isnan(e.contactsJd[i])) rows.push_back({labels[i], LocalText(e.contactsJd[i], zone)});
    }
  }
  AppendSkyRows(out, rows, "  ");
  if (!place) return;
  out += "  seen from ";
  if (named) out += PlaceLabel(*named) + "  ";
  AppendPlaceText(out, {place->latDeg, place->lonDeg}, nf);
  out += ":\n";
  rows.clear();
  if (solar) {
    const precise::LocalSolar l = precise::SolarAt(e, *place);
    if (!l.visible) {
      out += "    not seen there\n";
      return;
    }
    const char* labels[5] = {"first contact (C1)", "second contact (C2)", "maximum", "third contact (C3)",
                             "fourth contact (C4)"};
    for (int i = 0; i < 5; ++i) {
      if (std::isnan(l.contactsJd[i])) continue;
      rows.push_back({labels[i], LocalText(l.contactsJd[i], zone) + "  Sun at " + Fixed(l.sunAltDeg[i], 1, nf) +
                                     "\xC2\xB0" + (l.sunAltDeg[i] < 0 ? " (below the horizon)" : "")});
    }
    rows.push_back({"magnitude", Fixed(l.magnitude, 4, nf)});
    rows.push_back({"obscuration", Fixed(l.obscuration * 100, 1, nf) + " %"});
    if (!std::isnan(l.durationSeconds)) {
      // A hybrid eclipse is annular at some places, total at others.
      rows.push_back({l.magnitude < 1.0 ? "annularity" : "totality",
                      DurationText(l.durationSeconds)});
    }
    if (l.beginsBeforeSunrise) rows.push_back({"note", "begins before sunrise"});
    if (l.endsAfterSunset) rows.push_back({"note", "ends after sunset"});
  } else {
    const precise::LocalLunar l = precise::LunarAt(e, *place);
    if (!l.visible) {
      out += "    not seen there (the Moon is below the horizon)\n";
      return;
    }
    const char* labels[6] = {"P1", "U1", "U2", "U3", "U4", "P4"};
    for (int i = 0; i < 6; ++i) {
      if (std::isnan(l.contactsJd[i])) continue;
      rows.push_back({labels[i], LocalText(l.contactsJd[i], zone) + "  Moon at " + Fixed(l.moonAltDeg[i], 1, nf) +
                                     "\xC2\xB0"});
    }
    if (!std::isnan(l.maxJd)) {
      rows.push_back({"maximum", LocalText(l.maxJd, zone) + "  Moon at " + Fixed(l.moonAltAtMaxDeg, 1, nf) + "\xC2\xB0"});
    }
    if (l.beginsBeforeMoonrise) rows.push_back({"note", "begins before moonrise"});
    if (l.endsAfterMoonset) rows.push_back({"note", "ends after moonset"});
  }
  AppendSkyRows(out, rows, "    ");
}

struct Span {
  double fromJd = 0.0;
  double toJd = 0.0;  // exclusive: the midnight after the last day
  bool counted = false;
};

Span SpanOf(const EclipsesOptions& options, const Clock& clock) {
  const std::int64_t nowMs = ToMsTimeLine(clock.utcNow());
  Span span;
  if (!options.from && !options.to) {
    span.fromJd = JdOfMs(nowMs);
    span.counted = true;
    return span;
  }
  const std::int64_t fromMs =
      options.from ? WallMidnightMs(ParseIsoDate(*options.from)) : WallMidnightMs(DateOfWallMs(nowMs));
  span.fromJd = JdOfMs(fromMs);
  if (options.to) {
    span.toJd = JdOfMs(WallMidnightMs(ParseIsoDate(*options.to)) + kMsPerDay);
  } else {
    span.counted = true;
  }
  return span;
}

}  // namespace

void ParseEclipseKind(std::string_view text, EclipsesOptions& options) {
  if (text == "solar" || text == "lunar" || text == "all") {
    options.solar = text != "lunar";
    options.lunar = text != "solar";
    return;
  }
  throw InputError("--kind must be solar, lunar or all, not " + Echo(text));
}

void CheckEclipsesOptions(const EclipsesOptions& options, const Clock& clock) {
  std::optional<SkyDate> from;
  std::optional<SkyDate> to;
  try {
    if (options.from) from = ParseIsoDate(*options.from);
  } catch (const InputError& e) {
    throw InputError(std::string("--from: ") + e.what());
  }
  try {
    if (options.to) to = ParseIsoDate(*options.to);
  } catch (const InputError& e) {
    throw InputError(std::string("--to: ") + e.what());
  }
  const auto late = [](const std::optional<SkyDate>& d) { return d && d->year > precise::kLastEclipseYear; };
  if (late(from) || late(to)) {
    throw InputError(std::string(late(from) ? "--from" : "--to") + ": eclipses are found for the years 1 to " +
                     std::to_string(precise::kLastEclipseYear));
  }
  if (from && to && WallMidnightMs(*from) > WallMidnightMs(*to)) {
    throw InputError("--from " + IsoDateText(*from) + " is after --to " + IsoDateText(*to));
  }
  // Without --from the days start today (UT).
  if (!from && to) {
    const SkyDate today = DateOfWallMs(ToMsTimeLine(clock.utcNow()));
    if (WallMidnightMs(today) > WallMidnightMs(*to)) {
      throw InputError("--to " + IsoDateText(*to) + " is before today, " + IsoDateText(today) +
                       " (UT), where the days start without --from");
    }
  }
}

int RunEclipses(const EclipsesOptions& options, std::ostream& out, std::ostream& warnings, const Clock& clock,
                const NumberFormat& nf) {
  const precise::EngineStatus& status = precise::OpenEphemeris();
  if (!status.warning.empty()) warnings << "orbelia-cli: " << status.warning << '\n' << std::flush;
  const Span span = SpanOf(options, clock);
  std::vector<Eclipse> found;
  try {
    found = span.counted ? precise::NextEclipses(span.fromJd, kDefaultEclipseCount, options.solar, options.lunar)
                         : precise::FindEclipses(span.fromJd, span.toJd, options.solar, options.lunar);
  } catch (const std::runtime_error& e) {
    throw InputError(e.what());
  }
  std::optional<precise::GeoPlace> place;
  if (options.place) place = precise::GeoPlace{options.place->latDeg, options.place->lonDeg, 0.0};
  const SkyZone zone = ZoneOfReading(options.reading, clock);
  std::string buffer;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (options.json) {
      AppendEclipseJson(buffer, found[i], place, options.named);
    } else {
      if (i > 0) buffer.push_back('\n');
      AppendEclipseText(buffer, found[i], place, options.named, zone, nf);
    }
    WriteRecord(out, buffer);
  }
  FlushOutput(out);
  return 0;
}

}  // namespace orbelia
