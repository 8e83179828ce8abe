#include "text/angle_text.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

#include "text/allocation_counter.h"
#include "text/number_format.h"

namespace orbelia {
namespace {

struct DegreesMinutesCase {
  const char* name;
  bool isLatitude;
  Extended value;
  const char* point;
  const char* comma;
};

// "%d° %0.4f' %s": whole degrees, then the fraction times 60 as minutes.
const DegreesMinutesCase kDegreesMinutesCases[] = {
    {"SouthernLatitude", true, -34.6033L, "34\u00B0 36.1980' S", "34\u00B0 36,1980' S"},
    {"SmallNegativeLatitude", true, -0.25L, "0\u00B0 15.0000' S", "0\u00B0 15,0000' S"},
    {"EasternLongitude", false, 151.2093L, "151\u00B0 12.5580' E", "151\u00B0 12,5580' E"},
    {"WesternLongitude", false, -151.2093L, "151\u00B0 12.5580' W", "151\u00B0 12,5580' W"},
    {"ZeroIsEast", false, 0.0L, "0\u00B0 0.0000' E", "0\u00B0 0,0000' E"},
    {"NegativeZeroIsNorth", true, -0.0L, "0\u00B0 0.0000' N", "0\u00B0 0,0000' N"},
    {"NoCarryIntoDegrees", true, 12.9999999L, "12\u00B0 60.0000' N", "12\u00B0 60,0000' N"},
    {"WholeDegrees", true, 90.0L, "90\u00B0 0.0000' N", "90\u00B0 0,0000' N"},
};

TEST(AngleTextTest, FormatDegreesMinutes) {
  for (const DegreesMinutesCase& c : kDegreesMinutesCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatDegreesMinutes(c.isLatitude, c.value, PointFormat()), c.point);
    EXPECT_EQ(FormatDegreesMinutes(c.isLatitude, c.value, CommaFormat()), c.comma);
  }
}

TEST(AngleTextTest, MinutesAreHeldInSinglePrecision) {
  // 0.50000084 degrees are 30.0000504 minutes, which would print 30.0001;
  // the nearest float is 30.00004959..., which prints 30.0000.
  EXPECT_EQ(FormatDegreesMinutes(true, 0.50000084L, PointFormat()), "0\u00B0 30.0000' N");
}

TEST(AngleTextTest, FormatDegreesMinutesSurvivesNonFiniteInput) {
  EXPECT_FALSE(FormatDegreesMinutes(true, std::numeric_limits<Extended>::quiet_NaN(), PointFormat()).empty());
  EXPECT_FALSE(FormatDegreesMinutes(false, -std::numeric_limits<Extended>::infinity(), PointFormat()).empty());
}

struct NumberCase {
  const char* name;
  Extended value;
  const char* point;
  const char* comma;
};

const NumberCase kUpToFourCases[] = {
    {"WholeNumberKeepsOneDecimal", 45.0L, "45.0", "45,0"},
    {"OneDecimal", 45.5L, "45.5", "45,5"},
    {"NegativeCutToFour", -34.6033333L, "-34.6033", "-34,6033"},
    {"RoundsLastDigit", 1.23456L, "1.2346", "1,2346"},
    {"TwoDecimals", 12.34L, "12.34", "12,34"},
    {"Zero", 0.0L, "0.0", "0,0"},
    {"CarryLeavesOneDecimal", 9.99996L, "10.0", "10,0"},
    {"BelowLastPlace", 0.00004L, "0.0", "0,0"},
    {"NegativeBelowLastPlaceKeepsSign", -0.00004L, "-0.0", "-0,0"},
    // 18 significant digits of 0.00005L are an exact tie: away from zero.
    {"TieAtFourthDecimal", 0.00005L, "0.0001", "0,0001"},
    {"InnerZeroKept", 1.0502L, "1.0502", "1,0502"},
};

TEST(AngleTextTest, FormatUpToFourDecimals) {
  for (const NumberCase& c : kUpToFourCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatUpToFourDecimals(c.value, PointFormat()), c.point);
    EXPECT_EQ(FormatUpToFourDecimals(c.value, CommaFormat()), c.comma);
  }
}

const NumberCase kOneDecimalCases[] = {
    {"RoundsUp", 5.75L, "5.8", "5,8"},
    {"Negative", -3.5L, "-3.5", "-3,5"},
    {"TieAwayFromZero", 0.25L, "0.3", "0,3"},
    {"NegativeTieAwayFromZero", -0.25L, "-0.3", "-0,3"},
    {"WholeNumber", 5.0L, "5.0", "5,0"},
    {"NegativeZero", -0.0L, "0.0", "0,0"},
};

TEST(AngleTextTest, FormatOneDecimal) {
  for (const NumberCase& c : kOneDecimalCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatOneDecimal(c.value, PointFormat()), c.point);
    EXPECT_EQ(FormatOneDecimal(c.value, CommaFormat()), c.comma);
  }
}

// An azimuth just below 360 printed "360.00°", and one just below 0 (a
// bearing taken as it came) "-0.00°": both are north, "0.00°".
TEST(AngleTextTest, BearingsReadNorthAsZeroNever360OrMinusZero) {
  struct Case {
    const char* name;
    double deg;
    int decimals;
    const char* point;
    const char* comma;
  };
  const Case cases[] = {
      {"east", 90, 2, "90.00\xC2\xB0", "90,00\xC2\xB0"},
      {"rounds up to 360", 359.996, 2, "0.00\xC2\xB0", "0,00\xC2\xB0"},
      {"rounds up to 360 at one decimal", 359.96, 1, "0.0\xC2\xB0", "0,0\xC2\xB0"},
      {"stays below 360", 359.994, 2, "359.99\xC2\xB0", "359,99\xC2\xB0"},
      {"a hair below 0", -0.001, 2, "0.00\xC2\xB0", "0,00\xC2\xB0"},
      {"negative zero", -0.0, 1, "0.0\xC2\xB0", "0,0\xC2\xB0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string point, comma;
    AppendBearing(point, c.deg, c.decimals, PointFormat());
    AppendBearing(comma, c.deg, c.decimals, CommaFormat());
    EXPECT_EQ(point, c.point);
    EXPECT_EQ(comma, c.comma);
  }
}

TEST(AngleTextTest, HotPathAppendsDoNotAllocateWithCapacity) {
  const NumberFormat comma = CommaFormat();
  std::string out;
  out.reserve(128);
  testsupport::CountAllocations allocations;
  for (Extended v : {-34.6033L, 151.2093L, 0.0L, 12.9999999L}) {
    out.clear();
    AppendDegreesMinutes(out, true, v, comma);
    AppendDegreesMinutes(out, false, v, comma);
    AppendOneDecimal(out, v, comma);
  }
  EXPECT_EQ(allocations.count(), 0);
}

TEST(AngleTextTest, NormalizeDecimalSeparator) {
  EXPECT_EQ(NormalizeDecimalSeparator("12,5", PointFormat()), "12.5");
  EXPECT_EQ(NormalizeDecimalSeparator("12.5", PointFormat()), "12.5");
  EXPECT_EQ(NormalizeDecimalSeparator("1,2,3 x", PointFormat()), "1.2.3 x");
  EXPECT_EQ(NormalizeDecimalSeparator("12.5", CommaFormat()), "12,5");
  EXPECT_EQ(NormalizeDecimalSeparator("12,5", CommaFormat()), "12,5");
  // Any other separator: points become it, commas stay.
  const NumberFormat arabic{"\xD9\xAB", ":", "/"};
  EXPECT_EQ(NormalizeDecimalSeparator("1.5,2", arabic), "1\xD9\xAB" "5,2");
}

struct CoordinateCase {
  const char* name;
  const char* text;
  int kind;
  const char* point;  // nullptr: the text does not read
  const char* comma;
};

// Results follow the reading rules: pieces, hemisphere letter, folding,
// then at most four decimals.
const CoordinateCase kCoordinateCases[] = {
    {"LowerCaseLetter", "34.5 s", kKindLatitude, "-34.5", "-34,5"},
    {"DegreesMinutesSecondsSouth", "34 36 12 S", kKindLatitude, "-34.6033", "-34,6033"},
    {"SymbolsAndWestLetterO", "58\u00B022'54\"O", kKindLongitude, "-58.3817", "-58,3817"},
    {"DecimalMinutesLatitude", "12 30.5", kKindLatitude, "12.5083", "12,5083"},
    {"DecimalMinutesLongitude", "12 30.5", kKindLongitude, "12.5083", "12,5083"},
    {"LatitudeFoldsOverPole", "100", kKindLatitude, "80.0", "80,0"},
    {"LongitudeFoldsAround", "190", kKindLongitude, "-170.0", "-170,0"},
    {"NoKindNoFolding", "370", 0, "370.0", "370,0"},
    {"CommaIsDecimalMark", "12,30", kKindLatitude, "12.3", "12,3"},
    {"PointIsDecimalMark", "12.30", kKindLatitude, "12.3", "12,3"},
    {"LetterFirst", "S 34.5", kKindLatitude, "-34.5", "-34,5"},
    {"LetterAndMinusAgree", "-34.5 S", kKindLatitude, "-34.5", "-34,5"},
    {"LetterOverridesMinus", "-34.5 N", kKindLatitude, "34.5", "34,5"},
    {"LetterDecidesFolding", "200 E", kKindLatitude, "-160.0", "-160,0"},
    {"LongitudeLetterWithLatitudeKind", "45 E", kKindLatitude, "45.0", "45,0"},
    {"MinusGivesSouthWithoutLetter", "-34.5", kKindLatitude, "-34.5", "-34,5"},
    {"LaterLettersAreSkipped", "12 N 30 N", kKindLatitude, "12.5", "12,5"},
    {"LetterBetweenPieces", "12 S 30", kKindLatitude, "-12.5", "-12,5"},
    {"DegreeSignsAndQuotes", "12\u00B0 30' 36\" N", kKindLatitude, "12.51", "12,51"},
    {"FourthPieceIgnored", "1 2 3 4", 0, "1.0342", "1,0342"},
    {"SignsBeforeMinutesDropped", "12 -30", 0, "12.5", "12,5"},
    {"ColonSeparated", "12:30:36", 0, "12.51", "12,51"},
    {"BlanksAndControlsTrimmed", "\t 45 \r\n", kKindLongitude, "45.0", "45,0"},
    {"PlusSign", "+12 30", 0, "12.5", "12,5"},
    {"Empty", "", kKindLatitude, nullptr, nullptr},
    {"OnlyBlanks", " \t ", kKindLatitude, nullptr, nullptr},
    {"LetterAlone", "N", kKindLatitude, nullptr, nullptr},
    {"DegreeSignFirst", "\u00B045", kKindLatitude, nullptr, nullptr},
    {"TwoDecimalMarks", "12.5.3", kKindLatitude, nullptr, nullptr},
    {"LoneMinus", "-", kKindLatitude, nullptr, nullptr},
    {"BadMinutes", "12 30.5.1", kKindLatitude, nullptr, nullptr},
    {"BadSeconds", "12 30 5.5.5", kKindLatitude, nullptr, nullptr},
    {"OtherLetterFirst", "x12", kKindLatitude, nullptr, nullptr},
};

TEST(AngleTextTest, ParseCoordinate) {
  for (const CoordinateCase& c : kCoordinateCases) {
    SCOPED_TRACE(c.name);
    std::string result = "stale";
    ASSERT_EQ(ParseCoordinate(c.text, c.kind, PointFormat(), result), c.point != nullptr);
    EXPECT_EQ(result, c.point ? c.point : "");
    result = "stale";
    ASSERT_EQ(ParseCoordinate(c.text, c.kind, CommaFormat(), result), c.comma != nullptr);
    EXPECT_EQ(result, c.comma ? c.comma : "");
  }
}

// Minutes and seconds extend the degrees away from zero: adding them to a
// negative degree piece used to give -11.5 for "-12 30".
TEST(AngleTextTest, MinutesFollowSignOfDegrees) {
  const CoordinateCase cases[] = {
      {"NegativeDegreesMinutes", "-12 30", 0, "-12.5", "-12,5"},
      {"NegativeDegreesMinutesSeconds", "-12 30 36", 0, "-12.51", "-12,51"},
      {"NegativeLatitudeWithoutLetter", "-12 30", kKindLatitude, "-12.5", "-12,5"},
      {"NegativeLongitudeWithoutLetter", "-12 30 36", kKindLongitude, "-12.51", "-12,51"},
      {"LetterStillDecides", "12 30 S", kKindLatitude, "-12.5", "-12,5"},
      {"LetterOverridesNegativeDegrees", "-12 30 N", kKindLatitude, "12.5", "12,5"},
      {"NegativeZeroDegrees", "-0 30", 0, "-0.5", "-0,5"},
      {"NegativeZeroDegreesLatitude", "-0 30", kKindLatitude, "-0.5", "-0,5"},
  };
  for (const CoordinateCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string result;
    ASSERT_TRUE(ParseCoordinate(c.text, c.kind, PointFormat(), result));
    EXPECT_EQ(result, c.point);
    ASSERT_TRUE(ParseCoordinate(c.text, c.kind, CommaFormat(), result));
    EXPECT_EQ(result, c.comma);
  }
}

TEST(AngleTextTest, ParseCoordinateSurvivesArbitraryBytes) {
  std::mt19937 random(12345);
  const std::string alphabet = "0123456789+-.,:'\" \t\xC2\xB0NSEWOnsewoe\x01\xFF";
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 24, '\0');
    for (char& ch : text) {
      ch = (random() % 4 == 0) ? static_cast<char>(random() % 256)
                               : alphabet[random() % alphabet.size()];
    }
    for (int kind : {kKindLatitude, kKindLongitude, 0, 7}) {
      std::string result;
      const bool ok = ParseCoordinate(text, kind, i % 2 ? CommaFormat() : PointFormat(), result);
      ASSERT_EQ(ok, !result.empty()) << "text: " << text;
    }
  }
}

// A long run of digits reads as an extended value far beyond the single
// range; storing it as a float would be undefined (in practice +inf).
TEST(AngleTextTest, CoordinateValueRejectsNumbersBeyondTheSingleRange) {
  struct Case {
    const char* name;
    std::string text;
    int kind;
  };
  const Case cases[] = {
      {"40 nines, no kind", std::string(40, '9'), 0},
      {"60 nines, no kind", std::string(60, '9'), 0},
      {"negative, no kind", "-" + std::string(45, '9'), 0},
      {"seconds beyond the range", "1 0 " + std::string(45, '9'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float value = 1.5f;
    EXPECT_FALSE(CoordinateValue(c.text, c.kind, PointFormat(), value));
  }
  // Just inside the single range it still reads.
  float value = 0;
  EXPECT_TRUE(CoordinateValue("3" + std::string(38, '0'), 0, PointFormat(), value));
  EXPECT_EQ(3e38f, value);
}

struct ReplaceCase {
  const char* name;
  const char* text;
  const char* from;
  const char* to;
  const char* expected;
};

const ReplaceCase kReplaceCases[] = {
    {"EveryOccurrence", "abcabc", "b", "X", "aXcaXc"},
    {"NoOverlapLeftToRight", "aaa", "aa", "b", "ba"},
    {"AdjacentOccurrences", "aaaa", "aa", "b", "bb"},
    {"CaseSensitive", "ABC", "b", "x", "ABC"},
    {"ReplacementNotRescanned", "ab", "a", "aa", "aab"},
    {"Deletion", "a-b-c", "-", "", "abc"},
    {"WholeText", "abc", "abc", "", ""},
    {"EmptyText", "", "a", "b", ""},
    {"EmptyPatternChangesNothing", "abc", "", "X", "abc"},
    {"MultiByte", "a.b.c", ".", "\u00B0", "a\u00B0b\u00B0c"},
};

TEST(AngleTextTest, ReplaceAll) {
  for (const ReplaceCase& c : kReplaceCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.expected);
  }
}

}  // namespace
}  // namespace orbelia
