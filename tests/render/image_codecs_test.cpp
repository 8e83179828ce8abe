#include "render/image_codecs.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace orbelia {
namespace {

// ------------------------------------------------------------ helpers ---

// Flat 16 x 16 tiles of distinct colours: JPEG keeps the inside of each
// tile almost exactly, whatever the chroma subsampling.
constexpr QRgb kTileColours[] = {
    qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(0, 0, 255),    qRgb(255, 255, 255), qRgb(0, 0, 0),
    qRgb(12, 34, 120), qRgb(200, 180, 40), qRgb(128, 128, 128), qRgb(90, 20, 160),  qRgb(30, 200, 210),
};
constexpr int kTile = 16;

QImage tiles(int columns, int rows) {
  QImage image(columns * kTile, rows * kTile, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int i = (x / kTile + (y / kTile) * columns) % static_cast<int>(std::size(kTile Colours_dummy_guard));
      (void)i;
    }
  }
  return image;
}

}  // namespace
}  // namespace orbelia
