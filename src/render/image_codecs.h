#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <stdexcept>

namespace orbelia {

// An image that does not decode or encode; the message says why.
class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest picture the decoders accept: a world map of twice today's
// largest size. The header is checked before anything is allocated, so a
// forged header cannot make the decoder reserve a gigabyte.
inline constexpr QSize kMaxDecodedSize(16384, 8192);

// Every function here throws std::bad_alloc, not ImageError, when memory
// runs out, so that the caller can say so.

// JPEG through libjpeg(-turbo). Decodes to Format_RGB32; throws ImageError,
// also for a picture wider or taller than `limit`.
QImage DecodeJpeg(const QByteArray& data, QSize limit = kMaxDecodedSize);
// Colour, baseline, the given quality, the codec's other defaults.
QByteArray EncodeJpeg(const QImage& image, int quality);

// PNG through libpng. Decodes to Format_RGB32, or Format_ARGB32 when the
// file has alpha; throws ImageError, also for a picture beyond `limit`.
QImage DecodePng(const QByteArray& data, QSize limit = kMaxDecodedSize);
// Lossless RGB (or RGBA for images with alpha).
QByteArray EncodePng(const QImage& image);

}  // namespace orbelia
