#include "text/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <charconv>
#include <limits>
#include <random>
#include <string>

#include "text/allocation_counter.h"
#include "text/number_format.h"
#include "time/convert_error.h"

namespace orbelia {
namespace {

// A locale whose decimal separator is more than one byte (U+066B).
NumberFormat ArabicFormat() { return {"\xD9\xAB", ":", "/"}; }

struct FixedCase {
  const char* name;
  Extended value;
  int decimals;
  const char* point;
  const char* comma;
};

// Expected texts are worked out by hand: take the value to 18 significant
// digits, then round that digit string half away from zero.
const FixedCase kFixedCases[] = {
    {"PlainDecimals", -34.6033L, 6, "-34.603300", "-34,603300"},
    {"EightDecimals", 3.14159265358979323846L, 8, "3.14159265", "3,14159265"},
    {"ZeroDecimalsHasNoSeparator", 1234.4L, 0, "1234", "1234"},
    {"NoThousandsSeparator", 1234567.5L, 2, "1234567.50", "1234567,50"},
    // Exact binary ties: half away from zero, not to even.
    {"TieAwayFromZero", 2.5L, 0, "3", "3"},
    {"NegativeTieAwayFromZero", -2.5L, 0, "-3", "-3"},
    {"TieAtSecondDecimal", 0.125L, 2, "0.13", "0,13"},
    {"NegativeTieAtSecondDecimal", -0.125L, 2, "-0.13", "-0,13"},
    // These extended values lie just below the decimal tie, but their 18
    // significant digits end in an exact 5, so they round up.
    {"EighteenDigitsDecideTie035", 0.35L, 1, "0.4", "0,4"},
    {"EighteenDigitsDecideTie115", 1.15L, 1, "1.2", "1,2"},
    {"EighteenDigitsDecideTie2675", 2.675L, 2, "2.68", "2,68"},
    {"EighteenDigitsDecideTie1005", 1.005L, 2, "1.01", "1,01"},
    {"EighteenDigitsDecideTieSmall", 0.0005L, 3, "0.001", "0,001"},
    // The double 2.675 is 2.67499999999999982..., visibly below the tie.
    {"DoubleBelowTie", 2.675, 2, "2.67", "2,67"},
    {"CarryIntoNewDigit", 999.96L, 1, "1000.0", "1000,0"},
    {"CarryFromFirstDigitOnly", 0.96L, 0, "1", "1"},
    {"CarryThroughNines", 9.99996L, 4, "10.0000", "10,0000"},
    {"RoundUpFromBelowPlace", 0.0006L, 3, "0.001", "0,001"},
    {"HalfRoundsUpToFirstPlace", 0.5L, 0, "1", "1"},
    {"BelowHalfRoundsToZero", 0.4L, 0, "0", "0"},
    {"FarBelowPlace", 0.004L, 1, "0.0", "0,0"},
    {"Zero", 0.0L, 2, "0.00", "0,00"},
    {"ZeroNoDecimals", 0.0L, 0, "0", "0"},
    // The sign belongs to the value, not to the rounded digits.
    {"NegativeZeroHasNoSign", -0.0L, 1, "0.0", "0,0"},
    {"SmallNegativeKeepsSign", -0.04L, 1, "-0.0", "-0,0"},
    {"TinyNegativeKeepsSign", -1e-30L, 4, "-0.0000", "-0,0000"},
    {"TinyPositive", 1e-30L, 4, "0.0000", "0,0000"},
    {"LargeExact", 1e20L, 2, "100000000000000000000.00", "100000000000000000000,00"},
    {"DigitsBeyondEighteenAreZeros", 123456789012345678901234567890.0L, 0,
     "123456789012345679000000000000", "123456789012345679000000000000"},
    {"NegativeDecimalsMeanNone", 0.5L, -3, "1", "1"},
    {"DecimalsCappedAtEighteen", 1.0L, 40, "1.000000000000000000", "1,000000000000000000"},
    {"NotANumber", std::numeric_limits<Extended>::quiet_NaN(), 2, "NAN", "NAN"},
    {"Infinity", std::numeric_limits<Extended>::infinity(), 2, "INF", "INF"},
    {"NegativeInfinity", -std::numeric_limits<Extended>::infinity(), 2, "-INF", "-INF"},
};

TEST(NumberTextTest, FormatFixedRoundsEighteenDigitsHalfAwayFromZero) {
  for (const FixedCase& c : kFixedCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatFixed(c.value, c.decimals, PointFormat()), c.point);
    EXPECT_EQ(FormatFixed(c.value, c.decimals, CommaFormat()), c.comma);
  }
}

// With exactly eighteen significant digits no second rounding happens, so the
// text must be the library's correctly rounded fixed-point conversion.
TEST(NumberTextTest, EighteenDigitsAreTheCorrectlyRoundedExpansion) {
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> exponent(-6.0, 20.0);
  std::uniform_int_distribution<std::uint64_t> bits;
  for (int i = 0; i < 200000; ++i) {
    // A random 64-bit significand at a random magnitude, either sign.
    Extended v = std::ldexp(static_cast<Extended>(bits(random) | (1ull << 63)), -63) *
                 std::pow(10.0L, static_cast<Extended>(exponent(random)));
    if (i % 2 == 1) v = -v;
    const int firstDigit = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(v)))));
    char buf[128];
    for (int decimals : {17 - firstDigit, 16 - firstDigit, 18 - firstDigit}) {
      if (decimals < 0 || decimals > 18) continue;
      const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
      const std::string expected(buf, res.ptr);
      // Digit counts that the estimate of the first digit got wrong are
      // skipped: they would round twice.
      std::size_t significant = 0;
      bool leading = true;
      for (char c : expected) {
        if (c >= '1' && c <= '9') leading = false;
        if (c >= '0' && c <= '9' && !leading) ++significant;
      }
      if (significant != 18) continue;
      ASSERT_EQ(expected, FormatFixed(v, decimals, PointFormat())) << "decimals " << decimals;
    }
  }
}

TEST(NumberTextTest, AppendFixedAppendsToExistingText) {
  std::string out = "(GMT";
  AppendFixed(out, 5.5L, 1, CommaFormat());
  out += " Hs)";
  EXPECT_EQ(out, "(GMT5,5 Hs)");
}

TEST(NumberTextTest, MultiByteDecimalSeparator) {
  EXPECT_EQ(FormatFixed(-1.25L, 2, ArabicFormat()), "-1\xD9\xAB" "25");
  EXPECT_EQ(FormatFixed(7.0L, 0, ArabicFormat()), "7");
}

TEST(NumberTextTest, ExtremeMagnitudesDoNotBreak) {
  const std::string largest = FormatFixed(LDBL_MAX, 2, PointFormat());
  // 1.18973149535723176502e4932: 4933 integer digits, 18 of them significant.
  EXPECT_EQ(largest.size(), 4933u + 3u);
  EXPECT_EQ(largest.substr(0, 18), "118973149535723177");
  EXPECT_EQ(largest.substr(largest.size() - 3), ".00");
  EXPECT_EQ(FormatFixed(-std::numeric_limits<Extended>::denorm_min(), 3, PointFormat()), "-0.000");
}

TEST(NumberTextTest, AppendFixedDoesNotAllocateWithCapacity) {
  const NumberFormat comma = CommaFormat();
  std::string out;
  out.reserve(128);
  testsupport::CountAllocations allocations;
  for (Extended v : {0.0L, -34.6033L, 1e20L, 999.96L, -1e-30L, 0.35L}) {
    out.clear();
    AppendFixed(out, v, 8, comma);
    AppendFixed(out, v, 0, comma);
  }
  EXPECT_EQ(allocations.count(), 0);
}

struct ReadCase {
  const char* name;
  const char* text;
  Extended expected;
};

// Each expected value is the compiler's correctly rounded literal.
const ReadCase kPointReads[] = {
    {"Integer", "42", 42.0L},
    {"Decimal", "12.5", 12.5L},
    {"NotExactInBinary", "0.1", 0.1L},
    {"ManyDigits", "3.14159265358979323846", 3.14159265358979323846L},
    {"BlanksAround", " 5 ", 5.0L},
    {"Negative", "-3", -3.0L},
    {"PlusSign", "+7.25", 7.25L},
    {"LeadingSeparator", ".5", 0.5L},
    {"TrailingSeparator", "5.", 5.0L},
    {"Exponent", "1e3", 1000.0L},
    {"UpperExponentWithSign", "2.5E-2", 2.5E-2L},
    {"ExponentPlus", "1E+2", 100.0L},
    {"EverythingTogether", "  -0.125e1  ", -1.25L},
    {"LeadingZeros", "007", 7.0L},
    {"BeyondDouble", "1e400", 1e400L},
    {"UnderflowReadsAsZero", "1e-99999", 0.0L},
};

TEST(NumberTextTest, StrToFloatReadsPointLocale) {
  for (const ReadCase& c : kPointReads) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StrToFloat(c.text, PointFormat()), c.expected);
  }
}

TEST(NumberTextTest, StrToFloatReadsCommaLocale) {
  EXPECT_EQ(StrToFloat("12,5", CommaFormat()), 12.5L);
  EXPECT_EQ(StrToFloat(" -0,1e1 ", CommaFormat()), -1.0L);
  EXPECT_EQ(StrToFloat("7", CommaFormat()), 7.0L);
  EXPECT_EQ(StrToFloat("1\xD9\xAB" "5", ArabicFormat()), 1.5L);
}

TEST(NumberTextTest, StrToFloatKeepsSignOfZero) {
  EXPECT_TRUE(std::signbit(StrToFloat("-0", PointFormat())));
  EXPECT_FALSE(std::signbit(StrToFloat("0", PointFormat())));
}

struct BadCase {
  const char* name;
  const char* text;
  bool comma;
};

const BadCase kBadReads[] = {
    {"Empty", "", false},
    {"OnlyBlanks", "   ", false},
    {"LoneMinus", "-", false},
    {"LonePlus", "+", false},
    {"LoneSeparator", ".", false},
    {"TwoSeparators", "12.5.3", false},
    {"ExponentWithoutDigits", "1e", false},
    {"ExponentSignWithoutDigits", "1e+", false},
    {"ExponentWithoutMantissa", "e5", false},
    {"FractionalExponent", "5e5.5", false},
    {"Letters", "abc", false},
    {"TrailingLetter", "12a", false},
    {"BlankInside", "1 2", false},
    {"DoubleSign", "--5", false},
    {"Hex", "0x10", false},
    {"Infinity", "inf", false},
    {"NotANumber", "nan", false},
    {"CommaInPointLocale", "12,5", false},
    {"PointInCommaLocale", "12.5", true},
    {"Overflow", "1e99999", false},
};

TEST(NumberTextTest, StrToFloatRejectsMalformedText) {
  for (const BadCase& c : kBadReads) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(StrToFloat(c.text, c.comma ? CommaFormat() : PointFormat()), ConvertError);
  }
}

TEST(NumberTextTest, StrToFloatRejectsEmbeddedNul) {
  EXPECT_THROW(StrToFloat(std::string_view("1\0" "2", 3), PointFormat()), ConvertError);
}

TEST(NumberTextTest, StrToFloatErrorQuotesTextAsGiven) {
  for (const char* text : {"12.5.3", " 1e ", ""}) {
    SCOPED_TRACE(text);
    try {
      StrToFloat(text, PointFormat());
      ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid floating point value");
    }
  }
}

TEST(NumberTextTest, StrToFloatRejectsHugeDigitStrings) {
  EXPECT_THROW(StrToFloat(std::string(6000, '9'), PointFormat()), ConvertError);
  EXPECT_EQ(StrToFloat("0." + std::string(6000, '0') + "1", PointFormat()), 0.0L);
}

}  // namespace
}  // namespace orbelia
