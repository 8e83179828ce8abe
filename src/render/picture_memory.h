#pragma once

#include <QImage>
#include <QSize>

#include <new>
#include <string>

namespace orbelia {

// A picture whose pixels cannot be had is std::bad_alloc, as any other
// allocation that fails; whoever asked for the picture turns it into
// NotEnoughMemoryText. QImage itself only returns a null image, which
// would otherwise be drawn into.

// A new picture; throws std::bad_alloc when its pixels cannot be allocated.
inline QImage NewPicture(QSize size, QImage::Format format = QImage::Format_RGB32) {
  QImage image(size, format);
  if (image.isNull() && !size.isEmpty()) throw std::bad_alloc();
  return image;
}

// For the result of a copy or a conversion of a picture that had pixels.
inline void RequirePixels(const QImage& image) {
  if (image.isNull()) throw std::bad_alloc();
}

// "not enough memory for a 16384x8192 picture"
inline std::string NotEnoughMemoryText(QSize size) {
  return "not enough memory for a " + std::to_string(size.width()) + "x" + std::to_string(size.height()) +
         " picture";
}

}  // namespace orbelia
