#include "ui/user_coordinates.h"

#include <gtest/gtest.h>

#include "ui/scripted_side_effects.h"

namespace orbelia {
namespace {

using testing_support::Cancel;
using testing_support::Confirm;
using testing_support::ConfirmUnchanged;
using testing_support::InputBoxAnswer;
using testing_support::ScriptedSideEffects;

TEST(AskUserPosition, ReadsDegreesMinutesSecondsAndLetters) {
  struct Case {
    const char* name;
    InputBoxAnswer latitude;
    InputBoxAnswer longitude;
    NumberFormat nf;
    float lat;
    float lon;
  };
  // 34 36 12 S = -(34 + 36/60 + 12/3600) = -34.60333..., to four decimals -34.6033;
  // 58 22 54 O (Spanish oeste) = -58.38166... -> -58.3817.
  const Case cases[] = {
      {"DMS with letters", Confirm("34 36 12 S"), Confirm("58 22 54 O"), PointFormat(), -34.6033f, -58.3817f},
      {"decimal, no letter", Confirm("-12.5"), Confirm("12.5 W"), PointFormat(), -12.5f, -12.5f},
      {"latitude 100 folds to 80", Confirm("100"), Confirm("190"), PointFormat(), 80.0f, -170.0f},
      {"a longitude letter in the latitude box", Confirm("45 30 E"), Confirm("0"), PointFormat(), 45.5f, 0.0f},
      {"comma locale", Confirm("48,8566"), Confirm("2.3522"), CommaFormat(), 48.8566f, 2.3522f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSideEffects fx;
    fx.inputAnswers = {c.latitude, c.longitude};
    const std::optional<TCoord> position = AskUserPosition(fx, TCoord{}, c.nf);
    ASSERT_TRUE(position.has_value());
    EXPECT_EQ(c.lat, position->Lat);
    EXPECT_EQ(c.lon, position->Lon);
  }
}

TEST(AskUserPosition, CancelEmptyOrUnreadableStoresNothing) {
  struct Case {
    const char* name;
    std::vector<InputBoxAnswer> answers;
    std::size_t boxesShown;
  };
  const Case cases[] = {
      {"latitude cancelled", {Cancel()}, 1},
      {"latitude empty", {Confirm("  ")}, 1},
      {"longitude cancelled", {Confirm("10"), Cancel()}, 2},
      {"longitude empty", {Confirm("10"), Confirm("")}, 2},
      {"a letter and no digit", {Confirm("N"), Confirm("10")}, 2},
      {"unreadable longitude", {Confirm("10"), Confirm("east")}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSideEffects fx;
    fx.inputAnswers.assign(c.answers.begin(), c.answers.end());
    EXPECT_FALSE(AskUserPosition(fx, TCoord{1, 2}, PointFormat()).has_value());
    EXPECT_EQ(c.boxesShown, fx.inputBoxes.size());
  }
}

// Mend (c): the boxes offer four decimals, so an unchanged OK stores the
// same position.
TEST(AskUserPosition, AnUnchangedOkKeepsThePosition) {
  ScriptedSideEffects fx;
  fx.inputAnswers = {ConfirmUnchanged(), ConfirmUnchanged()};
  const TCoord stored{45.5042f, -122.6765f};
  const std::optional<TCoord> again = AskUserPosition(fx, stored, PointFormat());
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(stored.Lat, again->Lat);
  EXPECT_EQ(stored.Lon, again->Lon);
  ASSERT_EQ(2u, fx.inputBoxes.size());
  EXPECT_EQ("Display user coordinates", fx.inputBoxes[0].caption);
  EXPECT_EQ("Enter Latitude", fx.inputBoxes[0].prompt);
  EXPECT_EQ("45.5042", fx.inputBoxes[0].prefill);
  EXPECT_EQ("Enter Longitude", fx.inputBoxes[1].prompt);
  EXPECT_EQ("-122.6765", fx.inputBoxes[1].prefill);
  EXPECT_EQ("45.5042", CoordinatePrefill(45.50416f, PointFormat()));
  EXPECT_EQ("0.0", CoordinatePrefill(0.0f, PointFormat()));
  EXPECT_EQ("-12,5", CoordinatePrefill(-12.5f, CommaFormat()));
}

}  // namespace
}  // namespace orbelia
