#include "render/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "render/pixel_art.h"

namespace orbelia {
namespace {

using pixeltest::Hex;
using pixeltest::MatchesArt;
using pixeltest::Uniform;

constexpr QRgb kBack = qRgb(10, 20, 30);
constexpr QRgb kPen = qRgb(200, 40, 90);
constexpr QRgb kFill = qRgb(0, 160, 255);

using Points = std::vector<std::pair<int, int>>;

// Every pixel of the image is the pen colour exactly at `expected` and the
// background everywhere else.
testing::AssertionResult PenPixelsAre(const QImage& image, const Points& expected) {
  const std::set<std::pair<int, int>> want(expected.begin(), expected.end());
  std::string errors;
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb should = want.count({x, y}) ? kPen : kBack;
      const QRgb got = image.pixel(x, y);
      if (got != should && ++count <= 10) {
        errors += " (" + std::to_string(x) + "," + std::to_string(y) + ") is " + Hex(got) + " not " + Hex(should) + ";";
      }
    }
  }
  if (count == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << count << " pixels differ:" << errors;
}

Points Row(int y, int xFirst, int xLast) {
  Points p;
  for (int x = xFirst; x <= xLast; ++x) p.push_back({x, y});
  return p;
}

Points Column(int x, int yFirst, int yLast) {
  Points p;
  for (int y = yFirst; y <= yLast; ++y) p.push_back({x, y});
  return p;
}

// Solid lines on a 20 x 12 image. Expected pixels: the start pixel and every
// pixel up to, not including, the end; along the longer axis one pixel per
// step, across it the pixel nearest to the ideal line.
TEST(CanvasLineTo, DrawsFromStartUpToButExcludingTheEnd) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
    Points expected;
  };
  const Case cases[] = {
      {"horizontal, rightwards", 2, 3, 7, 3, Row(3, 2, 6)},
      {"horizontal, leftwards: the start included, the end left out", 7, 3, 2, 3, Row(3, 3, 7)},
      {"vertical, downwards", 4, 1, 4, 5, Column(4, 1, 4)},
      {"vertical, upwards", 4, 5, 4, 1, Column(4, 2, 5)},
      {"diagonal", 1, 1, 5, 5, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {"anti-diagonal", 6, 1, 2, 5, {{6, 1}, {5, 2}, {4, 3}, {3, 4}}},
      // Ideal y = k/3: 0, 0.33, 0.67, 1, 1.33, 1.67.
      {"shallow slope 1/3", 0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
      // Ideal x = 2 + k/3 while y goes 1 ... 6.
      {"steep slope 3", 2, 1, 4, 7, {{2, 1}, {2, 2}, {3, 3}, {3, 4}, {3, 5}, {4, 6}}},
      {"zero length draws nothing", 5, 5, 5, 5, {}},
      {"one step draws only the start", 5, 5, 6, 5, {{5, 5}}},
      {"clipped at the left edge", -5, 2, 3, 2, Row(2, 0, 2)},
      {"clipped at the bottom edge", 9, 8, 9, 30, Column(9, 8, 11)},
      {"entirely outside", -10, -3, 30, -3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image = Uniform(20, 12, kBack);
    {
      Canvas canvas(image);
      canvas.setPen(kPen);
      canvas.MoveTo(c.x0, c.y0);
      canvas.LineTo(c.x1, c.y1);
    }
    EXPECT_TRUE(PenPixelsAre(image, c.expected));
  }
}

TEST(CanvasLineTo, ContinuesFromWhereTheLastLineEnded) {
  QImage image = Uniform(20, 12, kBack);
  {
    Canvas canvas(image);
    canvas.setPen(kPen);
    canvas.MoveTo(1, 1);
    canvas.LineTo(5, 1);
    canvas.LineTo(5, 4);
  }
  Points expected = Row(1, 1, 4);
  for (const auto& p : Column(5, 1, 3)) expected.push_back(p);
  EXPECT_TRUE(PenPixelsAre(image, expected));
}

// Ends billions of pixels away: only the part over the image is drawn, and
// the call returns at once (a per-pixel walk would take minutes).
TEST(CanvasLineTo, HugeCoordinatesAreClippedFirst) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
    Points expected;
  };
  const Points diagonal = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}, {11, 11}};
  const Case cases[] = {
      {"row across the whole range of int", INT_MIN, 5, INT_MAX, 5, Row(5, 0, 19)},
      {"column across the whole range of int", 7, INT_MAX, 7, INT_MIN, Column(7, 0, 11)},
      // From (-2^31, -2^31) the steps run along x = y.
      {"diagonal from corner to corner of int", INT_MIN, INT_MIN, INT_MAX, INT_MAX, diagonal},
      {"passes above the image", INT_MIN, -100, INT_MAX, -1, {}},
      {"far away on both ends, never crossing", 2'000'000'000, 2'000'000'000, 2'000'000'000, -2'000'000'000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image = Uniform(20, 12, kBack);
    {
      Canvas canvas(image);
      canvas.setPen(kPen);
      canvas.MoveTo(c.x0, c.y0);
      canvas.LineTo(c.x1, c.y1);
    }
    EXPECT_TRUE(PenPixelsAre(image, c.expected));
  }
}

// The dash: 18 pixels drawn, 6 left as they were, counted from the line's
// own start even where that start lies off the image.
TEST(CanvasLineTo, DashedPenDrawsEighteenAndSkipsSix) {
  struct Case {
    const char* name;
    int x0, x1;
    Points expected;  // on row 1
  };
  auto join = [](std::initializer_list<Points> parts) {
    Points all;
    for (const Points& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const Case cases[] = {
      {"rightwards from 0", 0, 60, join({Row(1, 0, 17), Row(1, 24, 41), Row(1, 48, 59)})},
      {"leftwards from 60", 60, 0, join({Row(1, 43, 60), Row(1, 19, 36), Row(1, 1, 12)})},
      {"starting off the image at -10", -10, 50, join({Row(1, 0, 7), Row(1, 14, 31), Row(1, 38, 49)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image = Uniform(70, 3, kBack);
    {
      Canvas canvas(image);
      canvas.setPen(kPen, PenStyle::Dashed);
      canvas.MoveTo(c.x0, 1);
      canvas.LineTo(c.x1, 1);
    }
    EXPECT_TRUE(PenPixelsAre(image, c.expected));
  }
}

TEST(CanvasLineTo, DashedDiagonalCountsStepsAlongTheLine) {
  QImage image = Uniform(30, 30, kBack);
  {
    Canvas canvas(image);
    canvas.setPen(kPen, PenStyle::Dashed);
    canvas.MoveTo(29, 29);
    canvas.LineTo(-1, -1);
  }
  Points expected;
  for (int k = 0; k < 30; ++k) {
    if (k % 24 < 18) expected.push_back({29 - k, 29 - k});
  }
  EXPECT_TRUE(PenPixelsAre(image, expected));
}

TEST(CanvasLineTo, DashGapsLeaveWhatIsBeneath) {
  QImage image = Uniform(30, 3, kBack);
  image.setPixel(20, 1, kFill);  // in the first gap (18 ... 23)
  image.setPixel(5, 1, kFill);   // under a dash
  {
    Canvas canvas(image);
    canvas.setPen(kPen, PenStyle::Dashed);
    canvas.MoveTo(0, 1);
    canvas.LineTo(30, 1);
  }
  EXPECT_EQ(image.pixel(20, 1), kFill);
  EXPECT_EQ(image.pixel(19, 1), kBack);
  EXPECT_EQ(image.pixel(5, 1), kPen);
  EXPECT_EQ(image.pixel(24, 1), kPen);
}

// A pen k pixels wide draws k copies of the thin line, moved across its
// longer axis from -(k - 1) / 2 to k / 2, each clipped on its own; with a
// dash, the same dash in each copy.
TEST(CanvasLineTo, ThickLineIsItsThinCopies) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
    int width;
    PenStyle style;
  };
  const Case cases[] = {
      {"shallow, rightwards", 2, 3, 37, 11, 3, PenStyle::Solid},
      {"steep, upwards", 30, 22, 21, 1, 4, PenStyle::Solid},
      {"row", 5, 10, 33, 10, 2, PenStyle::Solid},
      {"column, on the left edge", 0, 2, 0, 20, 4, PenStyle::Solid},
      {"along the top edge, partly off", -6, 0, 45, 2, 4, PenStyle::Solid},
      {"from far off the image", -400, -90, 30, 18, 3, PenStyle::Solid},
      {"off the bottom", 3, 24, 38, 30, 4, PenStyle::Solid},
      {"dashed diagonal, leftwards", 39, 23, -1, 0, 2, PenStyle::Dashed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage thick = Uniform(40, 24, kBack);
    QImage copies = thick.copy();
    {
      Canvas canvas(thick);
      canvas.setPen(kPen, c.style);
      canvas.setPenWidth(c.width);
      canvas.MoveTo(c.x0, c.y0);
      canvas.LineTo(c.x1, c.y1);
    }
    {
      Canvas canvas(copies);
      canvas.setPen(kPen, c.style);
      const bool xMajor = std::abs(c.x1 - c.x0) >= std::abs(c.y1 - c.y0);
      for (int k = -(c.width - 1) / 2; k <= c.width / 2; ++k) {
        const int dx = xMajor ? 0 : k;
        const int dy = xMajor ? k : 0;
        canvas.MoveTo(c.x0 + dx, c.y0 + dy);
        canvas.LineTo(c.x1 + dx, c.y1 + dy);
      }
    }
    EXPECT_TRUE(thick == copies);
    EXPECT_FALSE(thick == Uniform(40, 24, kBack));
  }
}

// A pixel belongs to the ellipse when its centre lies inside or on the
// ellipse inscribed in the box's pixels. For the 7 x 7 box (centre offsets
// -3 ... 3, radius 3.5): rows |dy| = 3, 2, 1, 0 reach |dx| <= 1, 2, 3, 3
// (dx^2 + dy^2 <= 12.25), widths 3, 5, 7, 7, 7, 5, 3. The outline is the
// ellipse's pixels with a side neighbour outside it.
TEST(CanvasEllipse, SevenBySevenDiscHasRoundedRowsAndAThinOutline) {
  const std::map<char, QRgb> legend = {{'.', kBack}, {'O', kPen}, {'F', kFill}};
  const std::vector<std::string> disc = {
      ".........",  //
      "...OOO...",  //
      "..OFFFO..",  //
      ".OFFFFFO.",  //
      ".OFFFFFO.",  //
      ".OFFFFFO.",  //
      "..OFFFO..",  //
      "...OOO...",  //
      ".........",  //
  };
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {"box corners in order", 2, 2, 9, 9},
      {"box corners swapped", 9, 9, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image = Uniform(11, 11, kBack);
    {
      Canvas canvas(image);
      canvas.setPen(kPen);
      canvas.setBrushSolid(kFill);
      canvas.Ellipse(c.x1, c.y1, c.x2, c.y2);
    }
    EXPECT_TRUE(MatchesArt(image, 1, 1, disc, legend));
  }
}

// A 5 x 3 box: doubled offsets u in {-4, ..., 4}, v in {-2, 0, 2};
// inside when 9u^2 + 25v^2 <= 225, so the middle row is full and the outer
// rows keep |u| <= 2.
TEST(CanvasEllipse, WideBoxAndClearBrush) {
  const std::map<char, QRgb> legend = {{'.', kBack}, {'O', kPen}, {'F', kFill}};
  QImage filled = Uniform(7, 5, kBack);
  QImage hollow = Uniform(7, 5, kBack);
  {
    Canvas canvas(filled);
    canvas.setPen(kPen);
    canvas.setBrushSolid(kFill);
    canvas.Ellipse(1, 1, 6, 4);
  }
  {
    Canvas canvas(hollow);
    canvas.setPen(kPen);
    canvas.setBrushClear();
    canvas.Ellipse(1, 1, 6, 4);
  }
  EXPECT_TRUE(MatchesArt(filled, 0, 0, {".......", "..OOO..", ".OFFFO.", "..OOO..", "......."}, legend));
  EXPECT_TRUE(MatchesArt(hollow, 0, 0, {".......", "..OOO..", ".O...O.", "..OOO..", "......."}, legend));
}

TEST(CanvasEllipse, ClippedAndDegenerateBoxes) {
  const std::map<char, QRgb> legend = {{'.', kBack}, {'O', kPen}, {'F', kFill}};
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    std::vector<std::string> expected;  // the whole 5 x 5 image
  };
  const Case cases[] = {
      // The 7 x 7 disc centred on (0, 0): its lower right quarter.
      {"centred on the corner", -3, -3, 4, 4, {"FFFO.", "FFFO.", "FFO..", "OO...", "....."}},
      {"empty width", 1, 1, 1, 4, {".....", ".....", ".....", ".....", "....."}},
      {"empty height", 0, 2, 5, 2, {".....", ".....", ".....", ".....", "....."}},
      {"far away", 1'000'000'000, 5, 1'000'000'007, 12, {".....", ".....", ".....", ".....", "....."}},
      // Radius two billion around (-0.5, -0.5): the image lies deep inside.
      {"huge box around the image", -2'000'000'000, -2'000'000'000, 2'000'000'000, 2'000'000'000,
       {"FFFFF", "FFFFF", "FFFFF", "FFFFF", "FFFFF"}},
      {"the whole range of int", INT_MIN, INT_MIN, INT_MAX, INT_MAX, {"FFFFF", "FFFFF", "FFFFF", "FFFFF", "FFFFF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image = Uniform(5, 5, kBack);
    {
      Canvas canvas(image);
      canvas.setPen(kPen);
      canvas.setBrushSolid(kFill);
      canvas.Ellipse(c.x1, c.y1, c.x2, c.y2);
    }
    EXPECT_TRUE(MatchesArt(image, 0, 0, c.expected, legend));
  }
}

TEST(CanvasSetPixel, SetsInsideAndIgnoresOutside) {
  QImage image = Uniform(4, 3, kBack);
  {
    Canvas canvas(image);
    canvas.setPixel(3, 2, kPen);
    for (const auto& [x, y] : Points{{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {INT_MIN, INT_MIN}, {INT_MAX, 1}}) {
      canvas.setPixel(x, y, kFill);
    }
  }
  EXPECT_TRUE(PenPixelsAre(image, {{3, 2}}));
}

TEST(CanvasDraw, CopiesOpaquelyAndClips) {
  const std::map<char, QRgb> legend = {{'.', kBack}, {'a', qRgb(1, 2, 3)}, {'b', qRgb(4, 5, 6)}, {'c', qRgb(7, 8, 9)}};
  // A 3 x 2 picture: a b c / c b a.
  auto picture = [](QImage::Format format) {
    QImage p(3, 2, format);
    const QRgb colors[2][3] = {{qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9)}, {qRgb(7, 8, 9), qRgb(4, 5, 6), qRgb(1, 2, 3)}};
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) p.setPixel(x, y, colors[y][x]);
    }
    return p;
  };
  QImage translucent = picture(QImage::Format_ARGB32);
  translucent.setPixel(1, 0, qRgba(4, 5, 6, 0));  // alpha is ignored: the copy is opaque
  QImage indexed(3, 2, QImage::Format_Indexed8);
  indexed.setColorTable({qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9)});
  const int indices[2][3] = {{0, 1, 2}, {2, 1, 0}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) indexed.setPixel(x, y, static_cast<uint>(indices[y][x]));
  }
  struct Case {
    const char* name;
    QImage source;
    int x, y;
    std::vector<std::string> expected;  // the whole 5 x 4 image
  };
  const Case cases[] = {
      {"inside", picture(QImage::Format_RGB32), 1, 1, {".....", ".abc.", ".cba.", "....."}},
      {"over the top left corner", picture(QImage::Format_RGB32), -1, -1, {"ba...", ".....", ".....", "....."}},
      {"over the bottom right corner", picture(QImage::Format_RGB32), 3, 3, {".....", ".....", ".....", "...ab"}},
      {"far outside", picture(QImage::Format_RGB32), INT_MAX, INT_MIN, {".....", ".....", ".....", "....."}},
      {"with alpha", translucent, 0, 0, {"abc..", "cba..", ".....", "....."}},
      {"with a palette", indexed, 2, 2, {".....", ".....", "..abc", "..cba"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image = Uniform(5, 4, kBack);
    {
      Canvas canvas(image);
      canvas.draw(c.x, c.y, c.source);
    }
    EXPECT_TRUE(MatchesArt(image, 0, 0, c.expected, legend));
  }
}

TEST(CanvasCopyFrom, ReplacesEveryPixel) {
  QImage source = Uniform(6, 4, kFill);
  source.setPixel(5, 3, kPen);
  QImage image = Uniform(6, 4, kBack);
  {
    Canvas canvas(image);
    canvas.copyFrom(source);
  }
  EXPECT_EQ(image, source);
}

// The bundled face at 11 pixels has the 13-pixel text cell.
TEST(CanvasText, CellIsThirteenPixelsHigh) {
  QImage image = Uniform(10, 10, kBack);
  Canvas canvas(image);
  EXPECT_EQ(canvas.textHeight(QStringLiteral("X")), 13);
  EXPECT_GT(canvas.textWidth(QStringLiteral("New Moon")), canvas.textWidth(QStringLiteral("New")));
  EXPECT_EQ(canvas.textWidth(QString()), 0);
}

// Text goes only into its cell, whose top-left corner is (x, y). The
// background shows between the strokes, and every text pixel is a blend of
// the background and the font colour, the stems (nearly) the font colour.
TEST(CanvasText, DrawsInsideItsCellInTheFontColour) {
  const QString text = QStringLiteral("Hill 45\u00B0");
  struct Case {
    const char* name;
    int x, y;
  };
  const Case cases[] = {{"inside", 20, 10}, {"clipped at the right edge", 60, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image = Uniform(100, 40, kBack);
    int tw = 0;
    int th = 0;
    {
      Canvas canvas(image);
      canvas.setFontColor(kPen);
      tw = canvas.textWidth(text);
      th = canvas.textHeight(text);
      canvas.textOut(c.x, c.y, text);
    }
    int inside = 0;
    int outside = 0;
    int stems = 0;
    int notBlends = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (p == kBack) continue;
        const bool inCell = x >= c.x && x < c.x + tw && y >= c.y && y < c.y + th;
        (inCell ? inside : outside) += 1;
        // The blend factor from the red channel (the one that moves most)
        // must predict the other two.
        const double a = (qRed(p) - qRed(kBack)) / double(qRed(kPen) - qRed(kBack));
        const auto off = [a](int got, int back, int pen) { return std::abs(got - (back + a * (pen - back))) > 2.5; };
        if (a < 0 || a > 1 || off(qGreen(p), qGreen(kBack), qGreen(kPen)) || off(qBlue(p), qBlue(kBack), qBlue(kPen))) {
          ++notBlends;
        }
        if (a > 0.95) ++stems;
      }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(notBlends, 0);
    EXPECT_GT(inside, 20);
    EXPECT_LT(inside, tw * th / 2);  // transparent: most of the cell keeps the background
    EXPECT_GT(stems, 5);
  }
}

// Labels laid out once must look exactly like text laid out on each call.
TEST(CanvasText, PreparedTextDrawsTheSamePixels) {
  for (const char* label : {"-165\u00B0", "0\u00B0", "Waxing Crescent", "Moon lat: 27\u00B0 32.3927' S"}) {
    SCOPED_TRACE(label);
    const QString text = QString::fromUtf8(label);
    QImage plain = Uniform(200, 20, kBack);
    QImage prepared = Uniform(200, 20, kBack);
    {
      Canvas canvas(plain);
      canvas.setFontColor(kPen);
      canvas.textOut(3, 4, text);
    }
    {
      Canvas canvas(prepared);
      canvas.setFontColor(kPen);
      canvas.textOut(3, 4, canvas.prepareText(text));
    }
    EXPECT_EQ(prepared, plain);
    EXPECT_NE(plain, Uniform(200, 20, kBack));
  }
}

TEST(CanvasText, FarAwayOrEmptyTextDrawsNothing) {
  QImage image = Uniform(30, 20, kBack);
  const QImage before = image.copy();
  {
    Canvas canvas(image);
    canvas.setFontColor(kPen);
    for (const auto& [x, y] : Points{{INT_MIN, 0}, {INT_MAX, 0}, {0, INT_MAX}, {0, INT_MIN}, {-500, 5}, {30, 0}, {0, 20}}) {
      canvas.textOut(x, y, QStringLiteral("Moon"));
    }
    canvas.textOut(2, 2, QString());
  }
  EXPECT_EQ(image, before);
}

// Pixel writes and text go into the same pixels in the order they were
// made, without the image being copied behind either's back.
TEST(CanvasText, PixelWritesAndTextShareThePicture) {
  QImage image = Uniform(60, 20, kBack);
  const uchar* bits = image.constBits();
  {
    Canvas canvas(image);
    canvas.setFontColor(kPen);
    canvas.setPixel(1, 1, kFill);
    canvas.textOut(5, 2, QStringLiteral("MMM"));
    canvas.setPixel(6, 6, kFill);  // over the text
    canvas.setPen(kFill);
    canvas.MoveTo(0, 18);
    canvas.LineTo(60, 18);
    canvas.textOut(30, 2, QStringLiteral("MMM"));
  }
  EXPECT_EQ(image.constBits(), bits);
  EXPECT_EQ(image.pixel(1, 1), kFill);
  EXPECT_EQ(image.pixel(6, 6), kFill);
  EXPECT_EQ(image.pixel(59, 18), kFill);
  int text = 0;
  for (int x = 30; x < 60; ++x) {
    for (int y = 2; y < 15; ++y) text += image.pixel(x, y) != kBack;
  }
  EXPECT_GT(text, 10);
}

TEST(Canvas, NullImageDrawsNothingAndDoesNotFail) {
  QImage image;
  Canvas canvas(image);
  canvas.setPen(kPen);
  canvas.MoveTo(0, 0);
  canvas.LineTo(10, 10);
  canvas.Ellipse(0, 0, 5, 5);
  canvas.setPixel(0, 0, kPen);
  canvas.textOut(0, 0, QStringLiteral("x"));
  canvas.draw(0, 0, Uniform(3, 3, kPen));
  canvas.copyFrom(Uniform(3, 3, kPen));
  EXPECT_EQ(canvas.width(), 0);
  EXPECT_TRUE(image.isNull());
}

}  // namespace
}  // namespace orbelia
