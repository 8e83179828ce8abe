#pragma once

// Pixel checks for drawing tests: uniform images, and expected pictures
// written as rows of characters, one character a pixel.

#include <gtest/gtest.h>

#include <QImage>
#include <QRgb>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace orbelia::pixeltest {

inline QImage Uniform(int width, int height, QRgb color) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

inline std::string Hex(QRgb c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "(%d,%d,%d)", qRed(c), qGreen(c), qBlue(c));
  return buf;
}

// The picture in `rows`, its top-left character at (left, top); each
// character is looked up in `legend`, and '?' matches anything.
inline testing::AssertionResult MatchesArt(const QImage& image, int left, int top,
                                           const std::vector<std::string>& rows,
                                           const std::map<char, QRgb>& legend) {
  std::string errors;
  int count = 0;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const std::string& row = rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < static_cast<int>(row.size()); ++c) {
      const char key = row[static_cast<std::size_t>(c)];
      if (key == '?') continue;
      const QRgb want = legend.at(key) | 0xff000000u;
      const QRgb got = image.pixel(left + c, top + r);
      if (got != want && ++count <= 12) {
        errors += " (" + std::to_string(left + c) + "," + std::to_string(top + r) + ") is " + Hex(got) + " not '" +
                  key + "' " + Hex(want) + ";";
      }
    }
  }
  if (count == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << count << " pixels differ:" << errors;
}

// Pixels of `image` in the rectangle that differ from `other`.
inline int CountDifferences(const QImage& image, const QImage& other, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (image.pixel(x, y) != other.pixel(x, y)) ++n;
    }
  }
  return n;
}

}  // namespace orbelia::pixeltest
