#include "ui/observation_time.h"

#include <gtest/gtest.h>

#include "platform/fake_clock.h"
#include "time/convert_error.h"
#include "ui/scripted_side_effects.h"

namespace orbelia {
namespace {

using testing_support::Cancel;
using testing_support::Confirm;
using testing_support::ConfirmUnchanged;
using testing_support::ScriptedSideEffects;

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return FromMsTimeLine(MsTimeLineOf({y, mo, d, h, mi, s, ms}));
}

TEST(NowReading, EachModeReadsItsOwnClock) {
  // UTC 2023-12-31 23:30:15.750 on a computer at UTC+1.
  FakeClock clock(60);
  clock.setUtc(At(2023, 12, 31, 23, 30, 15, 750));
  struct Case {
    const char* name;
    TimeMode mode;
    std::int32_t userTimezone;
    TDateTime expected;
  };
  const Case cases[] = {
      {"local: the wall clock", TimeMode::Local, -600, At(2024, 1, 1, 0, 30, 15)},
      {"GMT: UTC", TimeMode::Gmt, -600, At(2023, 12, 31, 23, 30, 15)},
      {"custom zone: UTC plus the zone", TimeMode::User, 330, At(2024, 1, 1, 5, 0, 15)},
      {"custom zone west", TimeMode::User, -210, At(2023, 12, 31, 20, 0, 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, NowReading(c.mode, c.userTimezone, clock));
  }
}

TEST(ZoneMinutesOfText, HoursToWholeMinutesHalvesToEven) {
  struct Case {
    const char* text;
    NumberFormat nf;
    std::int32_t minutes;
  };
  const Case cases[] = {
      {"5.75", PointFormat(), 345},   {"5,75", PointFormat(), 345},  {"5,75", CommaFormat(), 345},
      {"5.75", CommaFormat(), 345},   {"-3.5", PointFormat(), -210}, {" 1 ", PointFormat(), 60},
      {"0.0375", PointFormat(), 2},   // 2.25 minutes
      {"0.025", PointFormat(), 2},    // 1.5 minutes, to the even 2
      {"0.075", PointFormat(), 4},    // 4.5 minutes, to the even 4
      {"-0.025", PointFormat(), -2},  {"14", PointFormat(), 840},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.minutes, ZoneMinutesOfText(c.text, c.nf));
  }
  EXPECT_FALSE(ZoneMinutesOfText("", PointFormat()).has_value());
  EXPECT_FALSE(ZoneMinutesOfText("  \t", PointFormat()).has_value());
}

TEST(ZoneMinutesOfText, TextThatIsNoNumberIsAConversionError) {
  struct Case {
    const char* text;
    NumberFormat nf;
    const char* message;
  };
  const Case cases[] = {
      {"abc", PointFormat(), "'abc' is not a valid floating point value"},
      {"5,5,5", PointFormat(), "'5.5.5' is not a valid floating point value"},
      {"1.5", CommaFormat(), nullptr},  // reads as 1,5
      {"1e30", PointFormat(), "'1e30' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.message == nullptr) {
      EXPECT_EQ(90, ZoneMinutesOfText(c.text, c.nf));
      continue;
    }
    try {
      ZoneMinutesOfText(c.text, c.nf);
      ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
      EXPECT_STREQ(c.message, e.what());
    }
  }
}

// Mend (c): the offered text reads back as the same minutes, for every
// zone a day either side of Greenwich, in both locales.
TEST(ZonePrefill, AnUnchangedOkKeepsTheZone) {
  EXPECT_EQ("5.75", ZonePrefill(345, PointFormat()));
  EXPECT_EQ("5,75", ZonePrefill(345, CommaFormat()));
  EXPECT_EQ("-3.5", ZonePrefill(-210, PointFormat()));
  EXPECT_EQ("0.0", ZonePrefill(0, PointFormat()));
  EXPECT_EQ("0.0167", ZonePrefill(1, PointFormat()));
  for (const NumberFormat& nf : {PointFormat(), CommaFormat()}) {
    for (std::int32_t minutes = -1440; minutes <= 1440; ++minutes) {
      ASSERT_EQ(minutes, ZoneMinutesOfText(ZonePrefill(minutes, nf), nf)) << nf.decimalSeparator;
    }
  }
}

TEST(AskCustomZone, TheBoxAndItsAnswers) {
  ScriptedSideEffects fx;
  fx.inputAnswers = {ConfirmUnchanged(), Confirm("-3,5"), Cancel(), Confirm("   ")};
  EXPECT_EQ(345, AskCustomZone(fx, 345, PointFormat()));
  EXPECT_EQ(-210, AskCustomZone(fx, 345, PointFormat()));
  EXPECT_FALSE(AskCustomZone(fx, 345, PointFormat()).has_value());
  EXPECT_FALSE(AskCustomZone(fx, 345, PointFormat()).has_value());
  ASSERT_EQ(4u, fx.inputBoxes.size());
  EXPECT_EQ("Custom TimeZone", fx.inputBoxes[0].caption);
  EXPECT_EQ("Enter new TimeZone (\xC2\xB1 hours)", fx.inputBoxes[0].prompt);
  EXPECT_EQ("5.75", fx.inputBoxes[0].prefill);
}

}  // namespace
}  // namespace orbelia
