// The PNG decoder takes any bytes; what it decodes lies within the limit,
// and encodes and decodes back to the same pixels.

#include "fuzz/fuzz_check.h"
#include "render/image_codecs.h"

using namespace orbelia;

namespace {

// A smaller limit than the program's keeps each run fast; the paths taken
// are the same.
constexpr QSize kLimit(1024, 1024);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QImage image;
  try {
    image = DecodePng(bytes, kLimit);
  } catch (const ImageError&) {
    return 0;
  }
  FUZZ_CHECK(!image.isNull());
  FUZZ_CHECK(image.width() <= kLimit.width() && image.height() <= kLimit.height());
  FUZZ_CHECK(image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32);
  const QImage again = DecodePng(EncodePng(image), kLimit);
  FUZZ_CHECK(again.format() == image.format());
  FUZZ_CHECK(again == image);
  return 0;
}
