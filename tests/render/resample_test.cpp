#include "render/resample.h"

#include <gtest/gtest.h>

#include "render/pixel_art.h"

namespace orbelia {
namespace {

using pixeltest::Uniform;

// Black and white columns, one pixel each.
QImage Stripes(int width, int height) {
  QImage image = Uniform(width, height, qRgb(0, 0, 0));
  for (int y = 0; y < height; ++y) {
    for (int x = 1; x < width; x += 2) image.setPixel(x, y, qRgb(255, 255, 255));
  }
  return image;
}

// Averages are taken in linear light: black and white halves make linear
// 0.5, which is sRGB 1.055 * 0.5^(1 / 2.4) - 0.055 = 0.7354, level 188, not
// the 128 of averaging the stored levels.
TEST(ResampleLinearLight, AveragesInLinearLight) {
  struct Case {
    const char* name;
    QImage source;
    int width;
    int height;
    PixelGrid grid;
  };
  const Case cases[] = {
      {"halved picture", Stripes(8, 4), 4, 2, PixelGrid::Cells},
      // Map pixel 0 is centred on longitude -180: half of it lies beyond
      // the date line, on the source's last column, and the columns wrap.
      {"halved map", Stripes(8, 4), 4, 2, PixelGrid::MapCentres},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage out = ResampleLinearLight(c.source, c.width, c.height, c.grid);
    ASSERT_EQ(QSize(c.width, c.height), out.size());
    for (int x = 0; x < c.width; ++x) EXPECT_EQ(qRgb(188, 188, 188), out.pixel(x, 1)) << x;
  }
}

TEST(ResampleLinearLight, KeepsPicturesOfTheSameSizeAndFlatColours) {
  const QImage stripes = Stripes(6, 3);
  EXPECT_EQ(stripes, ResampleLinearLight(stripes, 6, 3, PixelGrid::Cells));
  // Catmull-Rom weights add up to one: a flat colour stays flat when it
  // grows, and the area average keeps it when it shrinks.
  const QImage flat = Uniform(16, 8, qRgb(200, 60, 7));
  EXPECT_EQ(Uniform(40, 20, qRgb(200, 60, 7)), ResampleLinearLight(flat, 40, 20, PixelGrid::MapCentres));
  EXPECT_EQ(Uniform(5, 3, qRgb(200, 60, 7)), ResampleLinearLight(flat, 5, 3, PixelGrid::MapCentres));
}

// A bright column on the date line's east side (the source's last column)
// shows on both edges of a larger map, as the globe wraps, and never on
// the row past the poles.
TEST(ResampleLinearLight, MapColumnsWrapRoundTheDateLine) {
  QImage source = Uniform(16, 8, qRgb(0, 0, 0));
  for (int y = 0; y < 8; ++y) source.setPixel(15, y, qRgb(255, 255, 255));
  const QImage out = ResampleLinearLight(source, 64, 32, PixelGrid::MapCentres);
  EXPECT_GT(qRed(out.pixel(0, 16)), 100);   // longitude -180
  EXPECT_GT(qRed(out.pixel(63, 16)), 100);  // just west of +180
  EXPECT_EQ(0, qRed(out.pixel(32, 16)));    // longitude 0, far from it
}

}  // namespace
}  // namespace orbelia
