// The typed coordinate: the folded text reads back to itself, and the
// stored value is a finite number, folded into range when it is a latitude
// or a longitude.

#include <cmath>
#include <string>

#include "fuzz/fuzz_check.h"
#include "text/angle_text.h"
#include "text/number_text.h"

using namespace orbelia;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t selector = input.byte();
  const int kinds[] = {kKindLatitude, 0, kKindLongitude};
  const int kind = kinds[selector % 3];
  const NumberFormat nf = (selector & 0x80) != 0 ? CommaFormat() : PointFormat();
  const std::string_view text = input.rest();

  std::string folded;
  if (!ParseCoordinate(text, kind, nf, folded)) {
    FUZZ_CHECK(folded.empty());
    float value = 0;
    FUZZ_CHECK(!CoordinateValue(text, kind, nf, value));
    return 0;
  }
  // Read back without folding, the text names the same number. Below 10^15
  // its four decimals are exact; a tiny negative prints as "-0.0", which
  // reads back as zero.
  std::string again;
  FUZZ_CHECK(ParseCoordinate(folded, 0, nf, again));
  const Extended first = StrToFloat(NormalizeDecimalSeparator(folded, nf), nf);
  if (std::fabs(first) < 1e15L) FUZZ_CHECK(StrToFloat(NormalizeDecimalSeparator(again, nf), nf) == first);

  // A hemisphere letter decides the folding, whichever kind was asked for,
  // so a latitude field can hold a folded longitude.
  float value = 0;
  if (CoordinateValue(text, kind, nf, value)) {
    FUZZ_CHECK(std::isfinite(value));
    if (kind != 0) FUZZ_CHECK(std::fabs(value) <= 180);
  }
  return 0;
}
