// The event finder on curves whose crossings are known exactly, the states
// of days without sunrise or sunset, days of daylight-saving changes, and
// the geometry of altitude, azimuth and parallax.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "astro/moon.h"
#include "astro/sun.h"
#include "astro/time_scales.h"
#include "platform/fake_clock.h"
#include "sky/daily_events.h"
#include "sky/event_finder.h"
#include "sky/horizon.h"
#include "sky/sky_text.h"

namespace orbelia {
namespace {

constexpr std::int64_t kMinute = 60'000;

std::int64_t Utc(int y, int mo, int d, int h = 0, int mi = 0) { return MsTimeLineOf({y, mo, d, h, mi, 0, 0}); }

// Parabolas and lines in minutes; their roots are worked out by hand.
TEST(EventFinder, FindsEveryCrossingOfKnownCurves) {
  struct Case {
    const char* name;
    double (*f)(double minutes);
    std::vector<double> risingAt;  // minutes
    std::vector<double> settingAt;
  };
  const Case cases[] = {
      // Peak at 30 min between samples at 20 and 40, which both lie below
      // the level: above it from 25 to 35 min.
      {"narrow peak between two samples", [](double m) { return 1 - (m - 30) * (m - 30) / 25; }, {25}, {35}},
      {"peak that stays below the level", [](double m) { return -0.01 - (m - 30) * (m - 30) / 25; }, {}, {}},
      {"trough between samples", [](double m) { return (m - 70) * (m - 70) / 100 - 1; }, {80}, {60}},
      {"steady climb", [](double m) { return (m - 47.5) / 10; }, {47.5}, {}},
      // On the last sample: this day's, the next day starts above the level.
      {"crossing at the very end", [](double m) { return (m - 120) / 10; }, {120}, {}},
      {"crossing at the very start", [](double m) { return m / 10; }, {}, {}},
      {"rise and set, then rise", [](double m) { return std::cos((m - 5) * std::numbers::pi / 50); }, {80}, {30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto f = [&c](std::int64_t ms) { return c.f(static_cast<double>(ms) / kMinute); };
    std::vector<CurvePoint> curve;
    std::vector<Crossing> crossings;
    SampleCurve(f, 0, 120 * kMinute, 20 * kMinute, curve);
    FindCrossings(f, curve, 0.0, 0, 120 * kMinute, crossings);
    std::vector<double> rising;
    std::vector<double> setting;
    for (const Crossing& x : crossings) (x.rising ? rising : setting).push_back(static_cast<double>(x.t) / kMinute);
    ASSERT_EQ(c.risingAt.size(), rising.size());
    ASSERT_EQ(c.settingAt.size(), setting.size());
    for (std::size_t i = 0; i < rising.size(); ++i) EXPECT_NEAR(c.risingAt[i], rising[i], 0.5 / 60);
    for (std::size_t i = 0; i < setting.size(); ++i) EXPECT_NEAR(c.settingAt[i], setting[i], 0.5 / 60);
  }
}

// Whether the Sun rises follows from the latitude and the declination
// (+-23.44 at the solstices): its lowest altitude is lat + dec - 90 (north),
// its highest 90 - |lat - dec|.
TEST(DailyEvents, DaysWithoutSunriseOrSunset) {
  struct Case {
    const char* name;
    SkyPlace place;
    SkyDate date;
    SkyState sun;
    std::int64_t dayLengthMs;
    SkyState civil;  // Normal when civil dawn and dusk happen
  };
  const Case cases[] = {
      // Lowest 69.65 + 23.44 - 90 = 3.1 degrees above the horizon.
      {"midnight sun, Tromso", {69.6492, 18.9553}, {2024, 6, 21}, SkyState::UpAllDay, kMsPerDay, SkyState::UpAllDay},
      // Highest 90 - 69.65 - 23.44 = -3.1: civil twilight at noon.
      {"polar night, Tromso", {69.6492, 18.9553}, {2024, 12, 21}, SkyState::DownAllDay, 0, SkyState::Normal},
      {"polar night, South Pole", {-90, 0}, {2024, 6, 21}, SkyState::DownAllDay, 0, SkyState::DownAllDay},
      {"midnight sun, South Pole", {-90, 0}, {2024, 12, 21}, SkyState::UpAllDay, kMsPerDay, SkyState::UpAllDay},
      {"ordinary day, Berlin", {52.52, 13.405}, {2024, 3, 20}, SkyState::Normal, -1, SkyState::Normal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DayEvents day;
    ComputeDayEvents(c.place, c.date, SkyZone{}, day);
    EXPECT_EQ(c.sun, day.sunState);
    EXPECT_EQ(c.sun == SkyState::Normal, day.sunrise.has_value());
    EXPECT_EQ(c.sun == SkyState::Normal, day.sunset.has_value());
    if (c.dayLengthMs >= 0) {
      EXPECT_EQ(c.dayLengthMs, day.dayLengthMs);
    }
    EXPECT_EQ(c.civil, day.civil.state);
    EXPECT_EQ(c.civil == SkyState::Normal, day.civil.dawn.has_value());
  }
  // At the equinox the day is some minutes longer than 12 hours: refraction
  // and the Sun's radius add about 2 x 0.833 / 15 hours / cos(52.5 deg).
  DayEvents day;
  ComputeDayEvents({52.52, 13.405}, {2024, 3, 20}, SkyZone{}, day);
  EXPECT_NEAR(12 * 3600 + 2 * 0.833 / 15 * 3600 / std::cos(52.52 * std::numbers::pi / 180), day.dayLengthMs / 1000.0, 120);
}

// A dip below a level and back within the first or the last sampling
// interval of a day was found by neither day: the finder looked for the
// curve's turns only at samples inside the day.
TEST(DailyEvents, EventsNearMidnightAreNotMissed) {
  struct Case {
    const char* name;
    SkyPlace place;
    SkyDate date;
    std::vector<std::int64_t> (*times)(const DayEvents&);
    std::vector<double> expectedMinutes;  // after midnight UTC
  };
  const Case cases[] = {
      // The Sun dips below -18 degrees from 00:02 to 00:06.
      {"astronomical dusk and dawn just after midnight", {48.91, 0}, {2024, 7, 1},
       [](const DayEvents& d) { return std::vector<std::int64_t>{d.astronomical.dusks.at(0), d.astronomical.dawns.at(0)}; },
       {2.0, 6.0}},
      // It sets at 00:00:25 and rises at 00:07:20.
      {"sunset and sunrise just after midnight", {66.01, 0}, {2024, 6, 30},
       [](const DayEvents& d) { return std::vector<std::int64_t>{d.sunsets.at(0), d.sunrises.at(0)}; }, {0.4, 7.3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DayEvents day;
    ComputeDayEvents(c.place, c.date, SkyZone{}, day);
    const std::vector<std::int64_t> times = c.times(day);
    for (std::size_t i = 0; i < times.size(); ++i) {
      EXPECT_NEAR(c.expectedMinutes[i], static_cast<double>(times[i] - day.startUtcMs) / kMinute, 0.25);
    }
  }
}

// Every crossing that a scan at one-minute steps sees is found, on
// thousands of place-days where a level is just touched near midnight (the
// Sun's four levels and the Moon's), and the finder finds nothing else but
// dips too short for the scan. Places are chosen so that the body culminates
// within 40 minutes of midnight UTC, a fraction of a degree past the level.
TEST(DailyEvents, EveryCrossingOfAFineScanIsFoundNearMidnight) {
  constexpr std::int64_t kScanMs = kMinute;
  std::uint32_t seed = 12345;
  const auto random = [&seed](double lo, double hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
  };
  int placeDays = 0;
  int crossingsNearMidnight = 0;
  DayEvents day;
  DayCurves curves;
  for (int d = 0; d < 500; ++d) {
    const SkyDate date = DateOfWallMs(Utc(2024, 1, 1) + std::int64_t{d} * 29 * kMsPerDay / 24);
    const std::int64_t t0 = WallMidnightMs(date);
    for (int level = 0; level < 5; ++level) {
      const bool moon = level == 4;
      const double sunLevels[] = {kSunriseAltDeg, kCivilAltDeg, kNauticalAltDeg, kAstronomicalAltDeg};
      const std::int64_t tc = t0 + static_cast<std::int64_t>(random(-40, 40) * kMinute);
      Extended ra = 0;
      Extended dec = 0;
      Extended extra = 0;
      if (moon) {
        MoonPosition(FromMsTimeLine(tc), ra, dec, extra);
      } else {
        SunPosition(FromMsTimeLine(tc), ra, dec, extra);
      }
      const double levelDeg = moon ? MoonRiseAltDeg(static_cast<double>(extra)) : sunLevels[level];
      const double culminationDeg = levelDeg + random(-0.4, 0.4);
      const double delta = static_cast<double>(dec);
      const bool lower = (d + level) % 2 == 0;
      // Lower culmination: |lat + dec| - 90; upper: 90 - |lat - dec|.
      double lat = lower ? 90 + culminationDeg - delta : delta + 90 - culminationDeg;
      if (std::fabs(lat) > 90) lat = lower ? -90 - culminationDeg - delta : delta - 90 + culminationDeg;
      if (std::fabs(lat) > 90) continue;
      const double lon = static_cast<double>(NormalizeAngle180(SubPointLongitude(ra, FromMsTimeLine(tc)) + (lower ? 180 : 0)));
      const SkyPlace place{lat, lon};
      SCOPED_TRACE(testing::Message() << IsoDateText(date) << " at " << lat << "," << lon << " level " << level);
      ++placeDays;

      ComputeDayEvents(place, date, SkyZone{}, day);
      std::vector<Crossing> found;
      const auto add = [&found](const std::vector<std::int64_t>& times, bool rising) {
        for (std::int64_t t : times) found.push_back({t, rising});
      };
      const TwilightEvents* twilight[] = {nullptr, &day.civil, &day.nautical, &day.astronomical};
      if (moon) {
        add(day.moonrises, true);
        add(day.moonsets, false);
      } else if (level == 0) {
        add(day.sunrises, true);
        add(day.sunsets, false);
      } else {
        add(twilight[level]->dawns, true);
        add(twilight[level]->dusks, false);
      }
      std::sort(found.begin(), found.end(), [](const Crossing& a, const Crossing& b) { return a.t < b.t; });

      curves.build(place, day.startUtcMs, day.endUtcMs);
      const auto f = [&](std::int64_t t) {
        return moon ? curves.moonAboveRiseDeg(t) : curves.sunAltDeg(t) - levelDeg;
      };
      std::vector<bool> matched(found.size(), false);
      bool wasUp = f(day.startUtcMs) >= 0;
      for (std::int64_t t = day.startUtcMs + kScanMs; t <= day.endUtcMs; t += kScanMs) {
        const bool isUp = f(t) >= 0;
        if (isUp == wasUp) continue;
        wasUp = isUp;
        if (t - day.startUtcMs <= 30 * kMinute || day.endUtcMs - t < 30 * kMinute) ++crossingsNearMidnight;
        const auto hit = std::find_if(found.begin(), found.end(), [&](const Crossing& c) {
          return c.rising == isUp && c.t > t - kScanMs - 1000 && c.t <= t + 1000;
        });
        ASSERT_NE(found.end(), hit) << (isUp ? "rising" : "setting") << " between minutes "
                                    << (t - day.startUtcMs) / kMinute - 1 << " and " << (t - day.startUtcMs) / kMinute;
        matched[static_cast<std::size_t>(hit - found.begin())] = true;
      }
      // What the scan did not see must be a dip shorter than its step.
      for (std::size_t i = 0; i < found.size(); ++i) {
        if (matched[i]) continue;
        const bool pairedBefore = i > 0 && !matched[i - 1] && found[i].t - found[i - 1].t < kScanMs;
        const bool pairedAfter = i + 1 < found.size() && !matched[i + 1] && found[i + 1].t - found[i].t < kScanMs;
        EXPECT_TRUE(pairedBefore || pairedAfter) << "unexpected crossing at minute "
                                                 << static_cast<double>(found[i].t - day.startUtcMs) / kMinute;
      }
    }
  }
  EXPECT_GT(placeDays, 2000);
  EXPECT_GT(crossingsNearMidnight, 500);  // the scan reached the edges of the day
}

// Apia's clocks went from 2011-12-29 24:00 (-10 h) straight to 2011-12-31
// 00:00 (+14 h): the 30th was reported as a day on which the Sun stays down.
TEST(DailyEvents, ADayTheZoneSkipsIsNoPolarNight) {
  FakeClock clock(-600);
  clock.addTransition(Utc(2011, 12, 30, 10), 840);
  SkyZone zone;
  zone.clock = &clock;
  const SkyPlace apia{-13.83, -171.76};
  DayEvents day;
  ComputeDayEvents(apia, {2011, 12, 30}, zone, day);
  EXPECT_FALSE(day.exists());
  EXPECT_EQ(SkyState::NoSuchDay, day.sunState);
  EXPECT_EQ(SkyState::NoSuchDay, day.moonState);
  EXPECT_EQ(SkyState::NoSuchDay, day.astronomical.state);
  EXPECT_TRUE(day.sunrises.empty() && day.moonrises.empty() && day.moonTransits.empty());
  EXPECT_EQ(0, day.dayLengthMs);
  // The days either side are whole.
  for (const SkyDate date : {SkyDate{2011, 12, 29}, SkyDate{2011, 12, 31}}) {
    ComputeDayEvents(apia, date, zone, day);
    EXPECT_TRUE(day.exists());
    EXPECT_EQ(kMsPerDay, day.endUtcMs - day.startUtcMs);
    EXPECT_EQ(SkyState::Normal, day.sunState);
  }
}

// Berlin's rules: +1 h, +2 h from 2024-03-31 01:00 UTC to 2024-10-27 01:00 UTC.
FakeClock BerlinClock() {
  FakeClock clock(60);
  clock.addTransition(Utc(2024, 3, 31, 1), 120);
  clock.addTransition(Utc(2024, 10, 27, 1), 60);
  return clock;
}

TEST(DailyEvents, DaylightSavingDaysFollowTheZoneRule) {
  const FakeClock clock = BerlinClock();
  SkyZone zone;
  zone.clock = &clock;
  struct Case {
    const char* name;
    SkyDate date;
    std::int64_t startUtc;
    std::int64_t hours;
    std::int32_t noonOffset;
    const char* sunriseOffset;
  };
  const Case cases[] = {
      {"spring forward: 23 hours", {2024, 3, 31}, Utc(2024, 3, 30, 23), 23, 120, "+02:00"},
      {"fall back: 25 hours", {2024, 10, 27}, Utc(2024, 10, 26, 22), 25, 60, "+01:00"},
      {"summer day", {2024, 7, 1}, Utc(2024, 6, 30, 22), 24, 120, "+02:00"},
  };
  const SkyPlace berlin{52.52, 13.405};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DayEvents day;
    ComputeDayEvents(berlin, c.date, zone, day);
    EXPECT_EQ(c.startUtc, day.startUtcMs);
    EXPECT_EQ(c.hours * 3'600'000, day.endUtcMs - day.startUtcMs);
    EXPECT_EQ(c.noonOffset, day.zoneOffsetMin);
    ASSERT_TRUE(day.sunrise.has_value());
    std::string text;
    AppendIsoLocal(text, *day.sunrise, zone);
    EXPECT_EQ(c.sunriseOffset, text.substr(19)) << text;
  }
  // On the spring day the Sun rises at 04:42:15 UTC (astropy, see
  // sky_reference.tsv), which the clocks read as 06:42.
  DayEvents day;
  ComputeDayEvents(berlin, {2024, 3, 31}, zone, day);
  std::string text;
  AppendIsoLocal(text, *day.sunrise, zone);
  EXPECT_EQ("2024-03-31T06:42", text.substr(0, 16)) << text;
  EXPECT_NEAR(static_cast<double>(*day.sunrise - MsTimeLineOf({2024, 3, 31, 4, 42, 15, 0})) / 1000, 0, 60);
}

// A 25-hour day can hold two upper transits of the Moon, whose day is
// about 24 h 50 min; only the first was kept. A place where it transits
// just after the clocks' midnight on the day they go back.
TEST(DailyEvents, TheMoonsSecondTransitOnA25HourDayIsKept) {
  const FakeClock clock = BerlinClock();
  SkyZone zone;
  zone.clock = &clock;
  const std::int64_t first = Utc(2024, 10, 26, 22, 2);  // 00:02 on the clocks
  Extended ra = 0;
  Extended dec = 0;
  Extended parallax = 0;
  MoonPosition(FromMsTimeLine(first), ra, dec, parallax);
  const SkyPlace place{45, static_cast<double>(SubPointLongitude(ra, FromMsTimeLine(first)))};
  DayEvents day;
  ComputeDayEvents(place, {2024, 10, 27}, zone, day);
  ASSERT_EQ(2u, day.moonTransits.size());
  EXPECT_NEAR(0, static_cast<double>(day.moonTransits[0] - first) / kMinute, 1);
  EXPECT_EQ(day.moonTransits[0], day.moonTransit);
  EXPECT_NEAR(24 * 60 + 50, static_cast<double>(day.moonTransits[1] - day.moonTransits[0]) / kMinute, 15);
}

// A time whose offset is not the day's (the heading's), or that the clocks
// show twice, carries its offset, in the window's rows and in the table.
TEST(SkyText, TimesCarryTheirOffsetWhereTheHeadingsIsNotEnough) {
  const FakeClock clock = BerlinClock();
  SkyZone zone;
  zone.clock = &clock;
  DayEvents day;
  ComputeDayEvents({52.52, 13.405}, {2024, 10, 27}, zone, day);
  ASSERT_EQ(60, day.zoneOffsetMin);
  // 01:30 summer time, 02:30 twice, 08:00 winter time.
  day.sunrises = {Utc(2024, 10, 26, 23, 30), Utc(2024, 10, 27, 0, 30), Utc(2024, 10, 27, 1, 30)};
  day.sunsets = {Utc(2024, 10, 27, 7)};
  std::vector<SkyRow> rows;
  SkyEventRows(day, zone, PointFormat(), rows);
  EXPECT_STREQ("Sunrise", rows[0].label);
  EXPECT_EQ("01:30:00 (UTC+02:00), 02:30:00 (UTC+02:00), 02:30:00 (UTC+01:00)", rows[0].value);
  EXPECT_STREQ("Sunset", rows[1].label);
  EXPECT_EQ("08:00:00", rows[1].value);

  SkyEventTable(day, zone, PointFormat(), rows);
  std::vector<std::string> sunrises;
  for (const SkyRow& row : rows) {
    if (std::string(row.label) == "Sunrise") sunrises.push_back(row.value);
  }
  EXPECT_EQ((std::vector<std::string>{"01:30:00 (UTC+02:00)", "02:30:00 (UTC+02:00)", "02:30:00 (UTC+01:00)"}),
            sunrises);
}

// A place on a sphere: at the horizon the Moon drops by the parallax itself
// (atan of sin p), at the zenith not at all, and its distance is r - 1 Earth
// radii there.
TEST(Horizon, ParallaxMovesTheMoonDownByGeometry) {
  const double p = 57.0;  // arcminutes
  const double pRad = p / 60 * std::numbers::pi / 180;
  const double r = 1 / std::sin(pRad);
  struct Case {
    const char* name;
    double geocentricAlt;
    double topocentricAlt;
    double distanceRadii;
  };
  const Case cases[] = {
      {"on the horizon", 0, -std::atan(std::sin(pRad)) * 180 / std::numbers::pi, std::sqrt(r * r + 1)},
      {"at the zenith", 90, 90, r - 1},
      {"at the nadir", -90, -90, r + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Horizontal topo = Topocentric({c.geocentricAlt, 123.0}, p);
    EXPECT_NEAR(c.topocentricAlt, topo.altDeg, 1e-9);
    EXPECT_EQ(123.0, topo.azDeg);
    EXPECT_NEAR(c.distanceRadii * 6378.14, TopocentricDistanceKm(c.geocentricAlt, p), 1e-6);
  }
}

// Azimuth counts from north through east: a body on the celestial equator
// rises due east (hour angle -90) and sets due west, culminates due south
// of a northern place and due north of a southern one.
TEST(Horizon, AzimuthFromNorthThroughEast) {
  const TDateTime utc = 45000.25;
  const double raHours = 6.0;
  const double overhead = static_cast<double>(SubPointLongitude(raHours, utc));  // where the hour angle is 0
  struct Case {
    const char* name;
    double decDeg;
    double latDeg;
    double hourAngleDeg;
    double altDeg;
    double azDeg;
  };
  const Case cases[] = {
      {"rising due east", 0, 0, -90, 0, 90},
      {"setting due west", 0, 0, 90, 0, 270},
      {"culminating south of Berlin", 0, 52.5, 0, 37.5, 180},
      {"culminating north of Buenos Aires", 0, -34.6, 0, 55.4, 0},
      {"lower transit below the pole", 60, 40, 180, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SkyPlace place{c.latDeg, overhead + c.hourAngleDeg};
    const Horizontal h = GeocentricHorizontal(raHours, c.decDeg, utc, place);
    EXPECT_NEAR(c.altDeg, h.altDeg, 1e-6);
    EXPECT_NEAR(0, std::remainder(c.azDeg - h.azDeg, 360.0), 1e-6);
    EXPECT_GE(h.azDeg, 0);
    EXPECT_LT(h.azDeg, 360);
  }
}

// Due north at an hour angle of 0 came out of atan2 as -0, and JSON wrote
// "az_deg":-0.
TEST(Horizon, DueNorthIsNotMinusZero) {
  const Horizontal h = HorizontalOfHourAngle(0, 0, -34.6);  // culminating north of Buenos Aires
  EXPECT_EQ(h.azDeg, 0);
  EXPECT_FALSE(std::signbit(h.azDeg));
}

}  // namespace
}  // namespace orbelia
