#include "text/codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace orbelia {
namespace {

constexpr const char* kStandardAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The codec is base64 with its own symbols: a standard base64 text becomes
// ours by replacing every symbol with the one at the same position.
std::string FromStandard(std::string_view standard) {
  std::string out;
  for (char c : standard) {
    const char* at = std::strchr(kStandardAlphabet, c);
    out += (c == '=' || at == nullptr) ? c : kSymbolTable[at - kStandardAlphabet];
  }
  return out;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

TEST(CodecTest, SymbolTableHas64DistinctUrlSafeSymbols) {
  ASSERT_EQ(std::strlen(kSymbolTable), 64u);
  const std::set<char> symbols(kSymbolTable, kSymbolTable + 64);
  EXPECT_EQ(symbols.size(), 64u);
  for (char c : symbols) {
    SCOPED_TRACE(c);
    const bool urlSafe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '_';
    EXPECT_TRUE(urlSafe);
  }
  EXPECT_NE(std::string_view(kSymbolTable, 64), std::string_view(kStandardAlphabet, 64));
}

struct VectorCase {
  const char* name;
  std::string plain;
  const char* standard;  // RFC 4648 base64 of plain
};

// The test vectors of RFC 4648, section 10, plus the extreme byte values.
const VectorCase kVectors[] = {
    {"Empty", "", ""},
    {"OneByteTwoPads", "f", "Zg=="},
    {"TwoBytesOnePad", "fo", "Zm8="},
    {"ThreeBytesNoPad", "foo", "Zm9v"},
    {"FourBytes", "foob", "Zm9vYg=="},
    {"FiveBytes", "fooba", "Zm9vYmE="},
    {"SixBytes", "foobar", "Zm9vYmFy"},
    {"ZeroBytes", std::string(3, '\0'), "AAAA"},
    {"HighBytes", Bytes({0xFF, 0xFF, 0xFF}), "////"},
    {"HighByteAlone", Bytes({0xFF}), "/w=="},
    {"MixedBytes", Bytes({0xFB, 0xFF, 0x00, 0x80}), "+/8AgA=="},
};

TEST(CodecTest, MatchesBase64BitLayout) {
  for (const VectorCase& c : kVectors) {
    SCOPED_TRACE(c.name);
    const std::string encoded = FromStandard(c.standard);
    EXPECT_EQ(EncodeText(c.plain), encoded);
    EXPECT_EQ(DecodeText(encoded), c.plain);
  }
}

TEST(CodecTest, RoundTripsEveryLengthAndByteValue) {
  std::string plain;
  for (int n = 0; n <= 300; ++n) {
    SCOPED_TRACE(n);
    const std::string encoded = EncodeText(plain);
    ASSERT_EQ(encoded.size(), 4u * ((plain.size() + 2) / 3));
    const std::size_t pads = (3 - plain.size() % 3) % 3;
    EXPECT_EQ(encoded.find('='), pads == 0 ? std::string::npos : encoded.size() - pads);
    for (std::size_t i = 0; i < encoded.size() - pads; ++i) {
      ASSERT_NE(std::strchr(kSymbolTable, encoded[i]), nullptr);
    }
    EXPECT_EQ(DecodeText(encoded), plain);
    // Odd multiplier: the first 256 bytes take every value once.
    plain += static_cast<char>((n * 77 + 13) & 0xFF);
  }
}

TEST(CodecTest, ShortInputDecodesToNothing) {
  for (const char* text : {"", "A", "AB", "ABC", "==", "==="}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(DecodeText(FromStandard(text)), "");
  }
}

TEST(CodecTest, TrailingPartialGroupIsIgnored) {
  const std::string encoded = EncodeText("Orbelia!");  // 8 bytes: 12 symbols
  for (const char* tail : {"x", "xy", "xyz", "=", "==", "==="}) {
    SCOPED_TRACE(tail);
    EXPECT_EQ(DecodeText(encoded + tail), "Orbelia!");
  }
}

struct PadCase {
  const char* name;
  const char* standard;  // in standard symbols, translated for the test
  std::string plain;
};

// Worked out from the bit layout: Z=25, m=38, 9=61, v=47, g=32, A=0.
const PadCase kPadCases[] = {
    // 25<<2|38>>4 = 102 'f'; (38&15)<<4|61>>2 = 111 'o'; (61&3)<<6|47 = 111 'o'.
    {"FullGroup", "Zm9v", "foo"},
    {"FourthPad", "Zm9=", "fo"},
    {"BothPads", "Zm==", "f"},
    // Third character "=" but a real fourth: first and third byte, (0&3)<<6|47 = 47 '/'.
    {"ThirdPadOnly", "Zm=v", Bytes({102, 47})},
    // A pad ends only its own group.
    {"PadInMiddleOfText", "Zg==Zm8=Zm9v", "ffofoo"},
    {"PadGroupThenFullGroup", "Zm=vZm9v", Bytes({102, 47, 102, 111, 111})},
};

TEST(CodecTest, PadsSuppressOnlyTheirOwnByte) {
  for (const PadCase& c : kPadCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeText(FromStandard(c.standard)), c.plain);
  }
}

TEST(CodecTest, ForeignCharactersReadAsZero) {
  // Symbol value 0 is the table's first character.
  const char zero = kSymbolTable[0];
  const std::string zeros(4, zero);
  for (const std::string& foreign : {std::string("!!!!"), std::string("\xFF\x80\x01\x7F"),
                                     std::string(4, '\0'), std::string("+/.~")}) {
    SCOPED_TRACE(foreign);
    EXPECT_EQ(DecodeText(foreign), DecodeText(zeros));
    EXPECT_EQ(DecodeText(foreign), std::string(3, '\0'));
  }
  // A pad where a symbol must be reads as 0 as well.
  EXPECT_EQ(DecodeText("===="), std::string(1, '\0'));
}

TEST(CodecTest, DecodesEveryByteInEveryPosition) {
  std::string group = FromStandard("Zm9v");
  for (int position = 0; position < 4; ++position) {
    for (int b = 0; b < 256; ++b) {
      std::string text = group;
      text[position] = static_cast<char>(b);
      const std::string plain = DecodeText(text);
      EXPECT_GE(plain.size(), 1u);
      EXPECT_LE(plain.size(), 3u);
    }
  }
}

}  // namespace
}  // namespace orbelia
