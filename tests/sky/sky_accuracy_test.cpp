// The day's events against an independent calculation: astropy's positions
// (ERFA, its built-in ephemeris), written by tools/sky-reference.py into
// sky_reference.tsv, one row per place, date and event kind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sky/daily_events.h"
#include "sky/sky_text.h"

namespace orbelia {
namespace {

// How far our altitude may stray from astropy's: the Sun's low-accuracy
// theory is good to about 0.01 degrees, the abridged lunar theory to a few
// hundredths. Where a body crosses a level slowly, that error moves the
// crossing by error / rate, which grows without bound as the body grazes
// the level: the time tolerance is then the time it takes to climb the
// altitude error, and an event whose day's extreme lies within the error of
// its level may happen or not.
constexpr double kSunAltErrorDeg = 0.01;
constexpr double kMoonAltErrorDeg = 0.03;
constexpr double kSunToleranceS = 60;
constexpr double kMoonToleranceS = 120;

struct Row {
  std::vector<std::int64_t> utcMs;  // the crossings; empty when none
  std::vector<double> rateDegPerMin;
  double marginDeg = 0;             // the day's extreme from the level
  double value = 0;                 // for a number (altitude, fraction)
};

struct Day {
  std::string key;  // place and date
  SkyPlace place;
  std::int32_t zoneMin = 0;
  SkyDate date;
  std::map<std::string, Row> rows;
};

std::int64_t IsoUtcMs(const std::string& text) {
  DateTimeFields f;
  std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%dZ", &f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second);
  return MsTimeLineOf(f);
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

std::vector<Day> ReadReference() {
  std::ifstream in(ORBELIA_SKY_REFERENCE);
  EXPECT_TRUE(in.good()) << ORBELIA_SKY_REFERENCE;
  std::vector<Day> days;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Split(line, '\t');
    if (f.size() != 9) {
      ADD_FAILURE() << "bad line: " << line;
      continue;
    }
    const std::string key = f[0] + " " + f[4];
    if (days.empty() || days.back().key != key) {
      Day day;
      day.key = key;
      day.place = {std::stod(f[1]), std::stod(f[2])};
      day.zoneMin = std::stoi(f[3]);
      std::sscanf(f[4].c_str(), "%d-%d-%d", &day.date.year, &day.date.month, &day.date.day);
      days.push_back(day);
    }
    Row row;
    if (f[6].find('T') != std::string::npos) {
      for (const std::string& t : Split(f[6], ',')) row.utcMs.push_back(IsoUtcMs(t));
      for (const std::string& r : Split(f[7], ',')) row.rateDegPerMin.push_back(std::stod(r));
    } else if (f[6] != "-") {
      row.value = std::stod(f[6]);
    }
    row.marginDeg = std::stod(f[8]);
    days.back().rows[f[5]] = row;
  }
  return days;
}

// Checks our first crossing of a kind against the reference's.
void ExpectFirst(const char* kind, const EventTime& ours, const Row& ref, double altErrorDeg, double floorS) {
  SCOPED_TRACE(kind);
  if (ref.utcMs.empty()) {
    if (ref.marginDeg > altErrorDeg) {
      EXPECT_FALSE(ours.has_value()) << "at " << ours.value_or(0);
    }
    return;
  }
  if (!ours) {
    EXPECT_LT(ref.marginDeg, altErrorDeg) << "missing";
    return;
  }
  const double toleranceS = std::max(floorS, altErrorDeg / (ref.rateDegPerMin.front() / 60));
  EXPECT_NEAR(static_cast<double>(*ours - ref.utcMs.front()) / 1000, 0, toleranceS);
}

void ExpectAll(const char* kind, const std::vector<std::int64_t>& ours, const Row& ref, double altErrorDeg,
               double floorS) {
  SCOPED_TRACE(kind);
  if (ours.size() != ref.utcMs.size()) {
    EXPECT_LT(ref.marginDeg, altErrorDeg) << "ours " << ours.size() << ", reference " << ref.utcMs.size();
    return;
  }
  for (std::size_t i = 0; i < ours.size(); ++i) {
    const double toleranceS = std::max(floorS, altErrorDeg / (ref.rateDegPerMin[i] / 60));
    EXPECT_NEAR(static_cast<double>(ours[i] - ref.utcMs[i]) / 1000, 0, toleranceS) << "event " << i;
  }
}

EventTime FirstOf(const Row& ref) { return ref.utcMs.empty() ? EventTime() : EventTime(ref.utcMs.front()); }

TEST(SkyAccuracy, EveryEventAgreesWithAstropy) {
  const std::vector<Day> days = ReadReference();
  ASSERT_GE(days.size(), 1u);
  for (const Day& day : days) {
    SCOPED_TRACE(day.key);
    SkyZone zone;
    zone.fixedOffsetMin = day.zoneMin;
    DayEvents ours;
    ComputeDayEvents(day.place, day.date, zone, ours);
    const auto& r = day.rows;
    ExpectFirst("sunrise", ours.sunrise, r.at("sunrise"), kSunAltErrorDeg, kSunToleranceS);
    ExpectFirst("sunset", ours.sunset, r.at("sunset"), kSunAltErrorDeg, kSunToleranceS);
    ExpectFirst("civil_dawn", ours.civil.dawn, r.at("civil_dawn"), kSunAltErrorDeg, kSunToleranceS);
    ExpectFirst("civil_dusk", ours.civil.dusk, r.at("civil_dusk"), kSunAltErrorDeg, kSunToleranceS);
    ExpectFirst("nautical_dawn", ours.nautical.dawn, r.at("nautical_dawn"), kSunAltErrorDeg, kSunToleranceS);
    ExpectFirst("nautical_dusk", ours.nautical.dusk, r.at("nautical_dusk"), kSunAltErrorDeg, kSunToleranceS);
    ExpectFirst("astronomical_dawn", ours.astronomical.dawn, r.at("astronomical_dawn"), kSunAltErrorDeg,
                kSunToleranceS);
    ExpectFirst("astronomical_dusk", ours.astronomical.dusk, r.at("astronomical_dusk"), kSunAltErrorDeg,
                kSunToleranceS);
    // The transit is a crossing of the meridian, fast everywhere but at a pole.
    EXPECT_NEAR(static_cast<double>(ours.sunTransit.value_or(0) - FirstOf(r.at("sun_transit")).value_or(0)) / 1000,
                0, kSunToleranceS);
    if (r.count("sun_transit_alt") != 0) {
      EXPECT_NEAR(ours.sunTransitAltDeg, r.at("sun_transit_alt").value, kSunAltErrorDeg);
    }
    ExpectAll("moonrise", ours.moonrises, r.at("moonrise"), kMoonAltErrorDeg, kMoonToleranceS);
    ExpectAll("moonset", ours.moonsets, r.at("moonset"), kMoonAltErrorDeg, kMoonToleranceS);
    EXPECT_EQ(ours.moonTransit.has_value(), !r.at("moon_transit").utcMs.empty());
    if (ours.moonTransit && !r.at("moon_transit").utcMs.empty()) {
      EXPECT_NEAR(static_cast<double>(*ours.moonTransit - r.at("moon_transit").utcMs.front()) / 1000, 0,
                  kMoonToleranceS);
    }
    EXPECT_NEAR(ours.moonIlluminated, r.at("illuminated").value, 0.005);
  }
}

}  // namespace
}  // namespace orbelia
