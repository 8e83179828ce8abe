// The About window's gradient: the corner colour at the top left, falling
// off with cosine weights to the base colour at the right and bottom.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>

#include "about/corner_gradient.h"

namespace orbelia {
namespace {

constexpr QRgb kCorner = 0xFFF1F0EF;  // RGB(241, 240, 239)
constexpr QRgb kBase = 0xFFACA7A2;    // RGB(172, 167, 162)

QImage Painted(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::red);
  PaintCornerGradient(kCorner, kBase, picture);
  return picture;
}

TEST(PaintCornerGradient, CornersOfTheAboutPicture) {
  const QImage picture = Painted(200, 100);
  ASSERT_EQ(picture.size(), QSize(200, 100));
  EXPECT_EQ(picture.depth(), 24);
  EXPECT_EQ(picture.pixel(0, 0), qRgb(241, 240, 239));
  const QRgb last = picture.pixel(199, 99);
  EXPECT_LE(std::abs(qRed(last) - 172), 1);
  EXPECT_LE(std::abs(qGreen(last) - 167), 1);
  EXPECT_LE(std::abs(qBlue(last) - 162), 1);
}

// Worked by hand: w = cos(x pi/400) cos(y pi/200), channel = base + w (corner - base),
// differences 69, 73, 77.
TEST(PaintCornerGradient, InteriorPixelsWorkedByHand) {
  struct Case {
    const char* name;
    int x, y;
    QRgb expected;
  };
  const Case kCases[] = {
      // w = cos(pi/4) = 0.70711: 172 + 48.79, 167 + 51.62, 162 + 54.45
      {"left edge, half way down", 0, 50, qRgb(221, 219, 216)},
      // w = cos(pi/4) = 0.70711 again, along the top row
      {"top edge, half way across", 100, 0, qRgb(221, 219, 216)},
      // w = cos(pi/8)^2 = 0.85355: 172 + 58.90, 167 + 62.31, 162 + 65.72
      {"a quarter in each way", 50, 25, qRgb(231, 229, 228)},
      // w = cos(3 pi/8) cos(pi/8) = 0.38268 * 0.92388 = 0.35355: 172 + 24.39, 167 + 25.81, 162 + 27.22
      {"three quarters across, a quarter down", 150, 25, qRgb(196, 193, 189)},
  };
  const QImage picture = Painted(200, 100);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(picture.pixel(c.x, c.y), c.expected);
  }
}

// Every pixel against the formula evaluated here in double precision,
// leaving out the few that lie within a hair of a half.
TEST(PaintCornerGradient, EveryPixelFollowsTheCosineWeights) {
  const int width = 200, height = 100;
  const QImage picture = Painted(width, height);
  const double pi = 3.14159265358979323846;
  const int base[3] = {172, 167, 162};
  const int delta[3] = {241 - 172, 240 - 167, 239 - 162};
  int compared = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double w = std::cos(x * (pi / 2) / width) * std::cos(y * (pi / 2) / height);
      const QRgb got = picture.pixel(x, y);
      const int channels[3] = {qRed(got), qGreen(got), qBlue(got)};
      for (int c = 0; c < 3; ++c) {
        const double v = w * delta[c] + base[c];
        if (std::abs(v - std::floor(v) - 0.5) < 1e-9) continue;
        ASSERT_EQ(channels[c], static_cast<int>(std::floor(v + 0.5))) << "at " << x << ", " << y;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, width * height * 3 - 10);
}

TEST(PaintCornerGradient, TinyAndEmptyPicturesDoNotFail) {
  EXPECT_EQ(Painted(1, 1).pixel(0, 0), qRgb(241, 240, 239));
  QImage empty;
  PaintCornerGradient(kCorner, kBase, empty);
  EXPECT_TRUE(empty.isNull());
}

}  // namespace
}  // namespace orbelia
