#include "observe/observation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "time/convert_error.h"

namespace orbelia {
namespace {

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return EncodeDateTime({y, mo, d, h, mi, s, 0}, PointFormat());
}

Observation ObserveNew(const ObservationState& state, const NumberFormat& nf = PointFormat()) {
  Observation out;
  Observe(state, nf, out);
  return out;
}

ObservationState Gmt(TDateTime t) {
  ObservationState s;
  s.curTime = t;
  s.mode = TimeMode::Gmt;
  return s;
}

TEST(Observe, LocalReadingIsConvertedWithItsOffset) {
  ObservationState s;
  s.curTime = At(2024, 6, 1, 12);
  s.mode = TimeMode::Local;
  s.localOffset = 60;
  const Observation o = ObserveNew(s);
  EXPECT_EQ("2024-06-01 12:00:00 (GMT+1.0 Hs)", o.readouts[LocalLabel]);
  EXPECT_EQ("2024-06-01 11:00:00", o.readouts[GmtLabel]);
  EXPECT_EQ(At(2024, 6, 1, 11), o.utc);
}

TEST(Observe, ZoneSuffixShowsTheOffsetInForce) {
  struct Case {
    const char* name;
    TimeMode mode;
    std::int32_t userTimezone;
    std::int32_t localOffset;
    NumberFormat nf;
    const char* local;
    const char* gmt;
  };
  const Case cases[] = {
      {"local, zero offset", TimeMode::Local, 999, 0, PointFormat(), "2024-06-01 12:00:00 (GMT+0.0 Hs)",
       "2024-06-01 12:00:00"},
      {"custom zone -3.5", TimeMode::User, -210, 60, PointFormat(), "2024-06-01 12:00:00 (GMT-3.5 Hs)",
       "2024-06-01 15:30:00"},
      {"custom zone +5.5", TimeMode::User, 330, 60, PointFormat(), "2024-06-01 12:00:00 (GMT+5.5 Hs)",
       "2024-06-01 06:30:00"},
      {"custom zone +5.75 rounds away", TimeMode::User, 345, 60, PointFormat(),
       "2024-06-01 12:00:00 (GMT+5.8 Hs)", "2024-06-01 06:15:00"},
      {"comma locale", TimeMode::Local, 0, 60, CommaFormat(), "2024-06-01 12:00:00 (GMT+1,0 Hs)",
       "2024-06-01 11:00:00"},
      {"GMT mode has no suffix", TimeMode::Gmt, 330, 60, PointFormat(), "2024-06-01 12:00:00",
       "2024-06-01 12:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObservationState s;
    s.curTime = At(2024, 6, 1, 12);
    s.mode = c.mode;
    s.userTimezone = c.userTimezone;
    s.localOffset = c.localOffset;
    const Observation o = ObserveNew(s, c.nf);
    EXPECT_EQ(c.local, o.readouts[LocalLabel]);
    EXPECT_EQ(c.gmt, o.readouts[GmtLabel]);
  }
}

// 2012-11-03 00:00 UT. Sidereal time from the formula by hand:
// S0 = (2456234.5 - 2445700.5) x 0.0657098242 + 6.656306 - 696 = 2.8435941228 h.
// The Sun's values are those of the reference table (EOT 16.427 min).
TEST(Observe, ReadoutsOfAReferenceInstant) {
  const Observation o = ObserveNew(Gmt(At(2012, 11, 3)));
  EXPECT_EQ("02:50:36 (2.843594 Hs)", o.readouts[GstLabel]);
  EXPECT_EQ("2456234.500000", o.readouts[JdLabel]);
  EXPECT_EQ("16.4270 min", o.readouts[SunEotLabel]);
  EXPECT_EQ(0u, o.readouts[SunRALabel].rfind("14.57004", 0)) << o.readouts[SunRALabel];
  EXPECT_EQ(" Hs", o.readouts[SunRALabel].substr(o.readouts[SunRALabel].size() - 3));
  EXPECT_EQ(0u, o.readouts[SunDeclinLabel].rfind("-15.1168", 0)) << o.readouts[SunDeclinLabel];
  // Decimal readouts of a latitude and a declination are the same text.
  EXPECT_EQ(o.readouts[SunDeclinLabel], o.readouts[SunLatLabel]);
  EXPECT_EQ(o.readouts[MoonDeclinLabel], o.readouts[MoonLatLabel]);
  EXPECT_EQ(8u, o.readouts[SunRALabel].size() - o.readouts[SunRALabel].find('.') - 1 - 3);
  EXPECT_NEAR(14.570049, static_cast<double>(o.sunRaHours), 2e-6);
  EXPECT_NEAR(-15.116815, static_cast<double>(o.sunDecDeg), 2e-6);
}

TEST(Observe, DistanceAndDegreeMinuteReadouts) {
  ObservationState s = Gmt(At(2012, 11, 28, 14, 46));
  s.degreeMinutes = true;
  const Observation o = ObserveNew(s);
  EXPECT_EQ("400135 Km", o.readouts[MoonDistLabel]);
  // 20.470803 degrees north is 20 degrees 28.2482 minutes.
  EXPECT_EQ(0u, o.readouts[MoonLatLabel].rfind("20\xC2\xB0 28.24", 0)) << o.readouts[MoonLatLabel];
  EXPECT_EQ('N', o.readouts[MoonLatLabel].back());
  EXPECT_NE(o.readouts[MoonDeclinLabel], o.readouts[MoonLatLabel]);
}

TEST(Observe, CommaLocalePrintsDecimalCommas) {
  const Observation o = ObserveNew(Gmt(At(2012, 11, 3)), CommaFormat());
  for (int i = GstLabel; i < kReadoutCount; ++i) {
    SCOPED_TRACE(kReadoutNames[static_cast<std::size_t>(i)]);
    EXPECT_EQ(std::string::npos, o.readouts[static_cast<std::size_t>(i)].find('.'));
  }
  EXPECT_EQ("2456234,500000", o.readouts[JdLabel]);
  EXPECT_EQ("16,4270 min", o.readouts[SunEotLabel]);
}

TEST(Observe, SwitchedOffPhaseAndTerminator) {
  ObservationState s = Gmt(At(2012, 11, 3));
  Observation o;
  Observe(s, PointFormat(), o);
  EXPECT_GE(o.phase, 0.0);
  const TerminatorPoints earlier = o.terminator;

  s.curTime = At(2012, 11, 3, 6);
  s.phases = false;
  s.terminator = false;
  Observe(s, PointFormat(), o);
  EXPECT_EQ(-1.0, o.phase);
  // The points of the earlier instant stay.
  for (std::size_t i = 0; i < earlier.size(); ++i) {
    EXPECT_EQ(earlier[i].Lat, o.terminator[i].Lat);
    EXPECT_EQ(earlier[i].Lon, o.terminator[i].Lon);
  }
  s.terminator = true;
  Observe(s, PointFormat(), o);
  EXPECT_NE(earlier[0].Lon, o.terminator[0].Lon);
}

TEST(Observe, UtcOutsideTheCalendarFails) {
  ObservationState s;
  s.curTime = At(1, 1, 1, 2);
  s.mode = TimeMode::User;
  s.userTimezone = 330;
  Observation o;
  EXPECT_THROW(Observe(s, PointFormat(), o), ConvertError);
  s.curTime = At(9999, 12, 31, 22);
  s.userTimezone = -180;
  EXPECT_THROW(Observe(s, PointFormat(), o), ConvertError);
  s.userTimezone = 0;
  EXPECT_NO_THROW(Observe(s, PointFormat(), o));
}

}  // namespace
}  // namespace orbelia
