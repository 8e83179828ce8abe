#include "text/codec.h"

#include <array>
#include <cstdint>

namespace orbelia {

// Letters, digits, '-' and '_' in an order of our own: the encoded texts
// must not read as standard base64, and they travel inside web addresses.
constexpr char kSymbolTable[65] =
    "pvR0hLxsZAjF18KH7qfuJn3cBOGz-tNCmXwTro65IDVgkS9WEYi4MUb_2lQyeadP";

namespace {

constexpr char kPad = '=';

constexpr bool SymbolsAreDistinctAndNotPad() {
  for (int i = 0; i < 64; ++i) {
    if (kSymbolTable[i] == kPad || kSymbolTable[i] == '\0') return false;
    for (int j = i + 1; j < 64; ++j) {
      if (kSymbolTable[i] == kSymbolTable[j]) return false;
    }
  }
  return kSymbolTable[64] == '\0';
}
static_assert(SymbolsAreDistinctAndNotPad());

// Position of every byte in the table; bytes that are no symbol read as 0.
constexpr std::array<std::uint8_t, 256> MakeSymbolValues() {
  std::array<std::uint8_t, 256> values{};
  for (int v = 0; v < 64; ++v) {
    values[static_cast<unsigned char>(kSymbolTable[v])] = static_cast<std::uint8_t>(v);
  }
  return values;
}
constexpr std::array<std::uint8_t, 256> kSymbolValues = MakeSymbolValues();

unsigned ValueOf(char symbol) { return kSymbolValues[static_cast<unsigned char>(symbol)]; }

}  // namespace

std::string EncodeText(std::string_view plain) {
  const std::size_t n = plain.size();
  std::string out;
  out.reserve((n + 2) / 3 * 4);
  auto byteAt = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(plain[i])); };
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const unsigned b0 = byteAt(i), b1 = byteAt(i + 1), b2 = byteAt(i + 2);
    out += kSymbolTable[b0 >> 2];
    out += kSymbolTable[((b0 & 3) << 4) | (b1 >> 4)];
    out += kSymbolTable[((b1 & 15) << 2) | (b2 >> 6)];
    out += kSymbolTable[b2 & 63];
  }
  if (n - i == 2) {
    const unsigned b0 = byteAt(i), b1 = byteAt(i + 1);
    out += kSymbolTable[b0 >> 2];
    out += kSymbolTable[((b0 & 3) << 4) | (b1 >> 4)];
    out += kSymbolTable[(b1 & 15) << 2];
    out += kPad;
  } else if (n - i == 1) {
    const unsigned b0 = byteAt(i);
    out += kSymbolTable[b0 >> 2];
    out += kSymbolTable[(b0 & 3) << 4];
    out += kPad;
    out += kPad;
  }
  return out;
}

std::string DecodeText(std::string_view encoded) {
  std::string out;
  const std::size_t groups = encoded.size() / 4;  // a trailing partial group is ignored
  out.reserve(groups * 3);
  for (std::size_t g = 0; g < groups; ++g) {
    const char* c = encoded.data() + g * 4;
    const unsigned s0 = ValueOf(c[0]);
    const unsigned s1 = ValueOf(c[1]);
    // A pad suppresses its own byte only; later groups decode as usual.
    const bool secondByte = c[2] != kPad;
    const bool thirdByte = c[3] != kPad;
    const unsigned s2 = secondByte ? ValueOf(c[2]) : 0;
    const unsigned s3 = thirdByte ? ValueOf(c[3]) : 0;
    out += static_cast<char>(((s0 << 2) | (s1 >> 4)) & 0xFF);
    if (secondByte) out += static_cast<char>((((s1 & 15) << 4) | (s2 >> 2)) & 0xFF);
    if (thirdByte) out += static_cast<char>((((s2 & 3) << 6) | s3) & 0xFF);
  }
  return out;
}

}  // namespace orbelia
