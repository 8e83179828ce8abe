#include "cli/eclipses.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <vector>

#include "astro/position_engine.h"
#include "astro/sunrise.h"
#include "cli/engine_option.h"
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

// The decimals that keep a value on its side of `edge` and of zero once
// rounded, from `decimals` on: a partial eclipse's 0.99996 never reads as
// the whole Sun, a graze's 0.00004 never as none.
int DecimalsFor(double v, int decimals, double edge) {
  constexpr int kMostDecimals = 9;
  while (decimals < kMostDecimals && std::isfinite(v) &&
         ((v < edge && Rounded(v, decimals) >= edge) || (v > 0.0 && Rounded(v, decimals) <= 0.0))) {
    ++decimals;
  }
  return decimals;
}

// A fraction of the Sun (magnitude, obscuration) rounded for reading.
double FractionRounded(double v) { return Rounded(v, DecimalsFor(v, 4, 1.0)); }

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

// What a place sees of a solar eclipse: "total" or "annular" inside the
// central path (a hybrid's is either), else "partial".
const char* LocalSolarType(const precise::LocalSolar& l) {
  if (std::isnan(l.durationSeconds)) return "partial";
  return l.magnitude >= 1.0 ? "total" : "annular";
}

void AppendLocalSolarJson(std::string& out, const precise::LocalSolar& l) {
  out += ",\"local\":{\"visible\":";
  out += l.visible ? "true," : "false,";
  AppendKey(out, "type");
  if (l.visible) {
    AppendJsonString(out, LocalSolarType(l));
  } else {
    out += "null";
  }
  out.push_back(',');
  for (int i = 0; i < 5; ++i) AppendTimeField(out, kSolarContacts[i], l.contactsJd[i]);
  AppendField(out, "magnitude", l.visible ? FractionRounded(l.magnitude) : NAN);
  AppendField(out, "obscuration", l.visible ? FractionRounded(l.obscuration) : NAN);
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
    AppendField(out, "magnitude", FractionRounded(e.magnitude));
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

std::string LatLonText(double lat, double lon, const NumberFormat& nf, bool degreesMinutes) {
  std::string out;
  AppendPlaceText(out, {lat, lon}, nf, degreesMinutes);
  return out;
}

// A fraction of the Sun as a percentage, with the digits that keep a
// partial eclipse from reading 100 % and a graze from reading 0 %.
std::string PercentText(double fraction, const NumberFormat& nf) {
  const double percent = fraction * 100.0;
  return Fixed(percent, DecimalsFor(percent, 1, 100.0), nf) + " %";
}

// "partial eclipse (outside the path of totality)", "total eclipse".
std::string LocalSolarText(const Eclipse& e, const precise::LocalSolar& l) {
  const std::string type = LocalSolarType(l);
  if (type != "partial" || e.type == precise::EclipseType::Partial) return type + " eclipse";
  const char* path = e.type == precise::EclipseType::Total     ? "the path of totality"
                     : e.type == precise::EclipseType::Annular ? "the path of annularity"
                                                               : "the central path";
  return "partial eclipse (outside " + std::string(path) + ")";
}

// The lunar contacts' words, as the global part and the place's part say them.
const char* const kLunarLabels[6] = {"penumbra enters (P1)", "partial begins (U1)", "total begins (U2)",
                                     "total ends (U3)",      "partial ends (U4)",   "penumbra leaves (P4)"};

void AppendEclipseText(std::string& out, const Eclipse& e, const std::optional<precise::GeoPlace>& place,
                       const EclipsesOptions& options, const SkyZone& zone, const NumberFormat& nf) {
  const std::optional<Place>& named = options.named;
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
    rows.push_back({"at", LatLonText(e.latDeg, e.lonDeg, nf, options.degreesMinutes)});
    rows.push_back({"magnitude", Fixed(e.magnitude, DecimalsFor(e.magnitude, 4, 1.0), nf)});
    rows.push_back({"gamma", Fixed(e.gamma, 4, nf)});
    if (!std::isnan(e.durationSeconds)) rows.push_back({"central duration", DurationText(e.durationSeconds)});
    if (!std::isnan(e.pathWidthKm)) rows.push_back({"path width", Fixed(e.pathWidthKm, 0, nf) + " km"});
  } else {
    rows.push_back({"umbral magnitude", Fixed(e.umbralMagnitude, 4, nf)});
    rows.push_back({"penumbral magnitude", Fixed(e.penumbralMagnitude, 4, nf)});
    for (int i = 0; i < 6; ++i) {
      if (!std::isnan(e.contactsJd[i])) rows.push_back({kLunarLabels[i], LocalText(e.contactsJd[i], zone)});
    }
  }
  AppendSkyRows(out, rows, "  ");
  if (!place) return;
  out += "  seen from ";
  if (named) out += PlaceLabel(*named) + "  ";
  AppendPlaceText(out, {place->latDeg, place->lonDeg}, nf, options.degreesMinutes);
  out += ":\n";
  rows.clear();
  // The Moon's contacts are those seen, refraction lifting it: only the
  // Sun's are said to be below the horizon, by the rule of sunrise, as the
  // map's shadow reads it.
  const auto altitudeText = [&](const char* body, double deg) {
    const bool below = deg < kSunriseAltDeg && body[0] == 'S';
    return std::string("  ") + body + " at " + Fixed(deg, 1, nf) + "\xC2\xB0" + (below ? " (below the horizon)" : "");
  };
  if (solar) {
    const precise::LocalSolar l = precise::SolarAt(e, *place);
    if (!l.visible) {
      out += "    not seen there\n";
      return;
    }
    rows.push_back({"eclipse there", LocalSolarText(e, l)});
    const char* labels[5] = {"first contact (C1)", "second contact (C2)", "maximum", "third contact (C3)",
                             "fourth contact (C4)"};
    for (int i = 0; i < 5; ++i) {
      if (std::isnan(l.contactsJd[i])) continue;
      rows.push_back({labels[i], LocalText(l.contactsJd[i], zone) + altitudeText("Sun", l.sunAltDeg[i])});
    }
    rows.push_back({"magnitude", Fixed(l.magnitude, DecimalsFor(l.magnitude, 4, 1.0), nf)});
    rows.push_back({"obscuration", PercentText(l.obscuration, nf)});
    if (!std::isnan(l.durationSeconds)) {
      // A hybrid eclipse is annular at some places, total at others.
      rows.push_back({l.magnitude < 1.0 ? "annularity" : "totality", DurationText(l.durationSeconds)});
    }
    if (l.beginsBeforeSunrise) rows.push_back({"note", "begins before sunrise"});
    if (l.endsAfterSunset) rows.push_back({"note", "ends after sunset"});
  } else {
    const precise::LocalLunar l = precise::LunarAt(e, *place);
    if (!l.visible) {
      out += "    not seen there (the Moon is below the horizon)\n";
      return;
    }
    // The contacts seen there and the greatest eclipse, in time order.
    struct Seen {
      double jd;
      const char* label;
      double altDeg;
    };
    std::vector<Seen> seen;
    for (int i = 0; i < 6; ++i) {
      if (!std::isnan(l.contactsJd[i])) seen.push_back({l.contactsJd[i], kLunarLabels[i], l.moonAltDeg[i]});
    }
    if (!std::isnan(l.maxJd)) seen.push_back({l.maxJd, "greatest eclipse", l.moonAltAtMaxDeg});
    std::stable_sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.jd < b.jd; });
    for (const Seen& s : seen) rows.push_back({s.label, LocalText(s.jd, zone) + altitudeText("Moon", s.altDeg)});
    if (l.beginsBeforeMoonrise) rows.push_back({"note", "begins before moonrise"});
    if (l.endsAfterMoonset) rows.push_back({"note", "ends after moonset"});
  }
  AppendSkyRows(out, rows, "    ");
}

// A progress bar on a terminal: the share of the days searched, redrawn
// at most ten times a second once the search has run half a second, and
// cleared before anything else is written.
class Progress {
 public:
  Progress(std::ostream& to, bool on, double fromJd, double toJd)
      : to_(to), on_(on && toJd > fromJd), fromJd_(fromJd), toJd_(toJd), start_(Steady::now()), last_(start_) {}

  void show(double jd) {
    if (!on_) return;
    const Steady::time_point now = Steady::now();
    if (now - start_ < std::chrono::milliseconds(500) || (shown_ && now - last_ < std::chrono::milliseconds(100))) {
      return;
    }
    last_ = now;
    constexpr int kWidth = 30;
    const double share = std::clamp((jd - fromJd_) / (toJd_ - fromJd_), 0.0, 1.0);
    const int filled = static_cast<int>(share * kWidth);
    const precise::UtDate d = precise::UtDateOf(jd);
    char line[96];
    std::snprintf(line, sizeof line, "\r[%s%s] %3d %%  searched to %04d-%02d-%02d", std::string(filled, '#').c_str(),
                  std::string(kWidth - filled, '.').c_str(), static_cast<int>(share * 100), d.year, d.month, d.day);
    to_ << line << std::flush;
    shown_ = true;
  }

  void clear() {
    if (!shown_) return;
    to_ << "\r\x1b[K" << std::flush;
    shown_ = false;
  }

 private:
  using Steady = std::chrono::steady_clock;
  std::ostream& to_;
  bool on_;
  double fromJd_;
  double toJd_;
  Steady::time_point start_;
  Steady::time_point last_;
  bool shown_ = false;
};

}  // namespace

EclipseSpan EclipseSpanOf(const EclipsesOptions& options, const Clock& clock) {
  const std::int64_t nowMs = ToMsTimeLine(clock.utcNow());
  EclipseSpan span;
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
  const EclipseSpan span = EclipseSpanOf(options, clock);
  std::optional<precise::GeoPlace> place;
  if (options.place) place = precise::GeoPlace{options.place->latDeg, options.place->lonDeg, 0.0};
  const SkyZone zone = ZoneOfReading(options.reading, clock);
  const double endJd = std::min(span.counted ? precise::EclipsesEndJd() : span.toJd, precise::EclipsesEndJd());
  Progress progress(warnings, options.progress && !span.counted, span.fromJd, endJd);
  const auto sayFallback = [&] {
    const std::string line = FallbackLineOnce();
    if (line.empty()) return;
    progress.clear();
    warnings << line << std::flush;
  };
  std::string buffer;
  if (!options.json && !options.zoneName.empty()) {
    buffer += "Times in " + options.zoneName;
    if (options.zonePlace) buffer += ", the zone of the nearest place: " + PlaceLabel(*options.zonePlace);
    buffer += "\n\n";
    WriteRecord(out, buffer);
  }
  int written = 0;
  const auto each = [&](const Eclipse& e) {
    if (options.json) {
      AppendEclipseJson(buffer, e, place, options.named);
    } else {
      if (written > 0) buffer.push_back('\n');
      AppendEclipseText(buffer, e, place, options, zone, nf);
    }
    sayFallback();
    progress.clear();
    // Each record goes out as it is found: a long search shows its work.
    WriteRecord(out, buffer);
    FlushOutput(out);
    ++written;
    progress.show(e.greatestJd);
    return !span.counted || written < kDefaultEclipseCount;
  };
  try {
    precise::ForEachEclipse(span.fromJd, span.counted ? std::numeric_limits<double>::infinity() : span.toJd,
                            options.solar, options.lunar, each);
  } catch (...) {
    progress.clear();
    sayFallback();
    throw;
  }
  progress.clear();
  sayFallback();
  if (span.counted && written < kDefaultEclipseCount) {
    warnings << "orbelia-cli: warning: the list stops at the end of " << precise::kLastEclipseYear
             << ": eclipses are found in the years 1 to " << precise::kLastEclipseYear << '\n'
             << std::flush;
  }
  FlushOutput(out);
  return 0;
}

}  // namespace orbelia
