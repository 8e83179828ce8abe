// The encoded-text decoder takes any text; encoding and decoding give the
// plain text back.

#include <string>

#include "fuzz/fuzz_check.h"
#include "text/codec.h"

using namespace orbelia;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)DecodeText(text);
  const std::string encoded = EncodeText(text);
  FUZZ_CHECK(encoded.size() % 4 == 0);
  FUZZ_CHECK(DecodeText(encoded) == text);
  return 0;
}
