#pragma once

#include <QByteArray>
#include <QImage>

#include <stdexcept>

namespace orbelia {

// An image that does not decode or encode; the message says why.
class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// JPEG through libjpeg(-turbo). Decodes to Format_RGB32; throws ImageError.
QImage DecodeJpeg(const QByteArray& data);
// Colour, baseline, the given quality, the codec's other defaults.
QByteArray EncodeJpeg(const QImage& image, int quality);

// PNG through libpng. Decodes to Format_RGB32, or Format_ARGB32 when the
// file has alpha; throws ImageError.
QImage DecodePng(const QByteArray& data);
// Lossless RGB (or RGBA for images with alpha).
QByteArray EncodePng(const QImage& image);

}  // namespace orbelia
