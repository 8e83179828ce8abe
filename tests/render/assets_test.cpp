#include "render/assets.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>

#include <string>

#include "render/image_codecs.h"
#include "support/jpeg_header.h"

namespace orbelia {
namespace {

using testing_support::ReadJpegHeader;

constexpr int kMoonPictures = 29;

QString moonName(int n) { return QStringLiteral("moon%1").arg(n); }

double meanGray(const QImage& image, const QRect& area) {
  double sum = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) sum += qGray(image.pixel(x, y));
  }
  return sum / (area.width() * area.height());
}

double meanGray(const QImage& image) { return meanGray(image, image.rect()); }

// The mean colour of the 5 x 5 pixels round (x, y).
QRgb meanColour(const QImage& image, int x, int y) {
  int r = 0, g = 0, b = 0;
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const QRgb p = image.pixel(x + dx, y + dy);
      r += qRed(p);
      g += qGreen(p);
      b += qBlue(p);
    }
  }
  return qRgb(r / 25, g / 25, b / 25);
}

// ------------------------------------------------------------- EARTH ---

TEST(EarthAssetTest, IsABaselineFullChromaJpegOfTheMapSize) {
  const QByteArray jpeg = BuiltinJpeg(QStringLiteral("earth"));
  ASSERT_FALSE(jpeg.isEmpty());
  EXPECT_LE(jpeg.size(), 256000);
  const auto h = ReadJpegHeader(jpeg);
  ASSERT_TRUE(h.ok);
  EXPECT_EQ(h.width, 1000);
  EXPECT_EQ(h.height, 500);
  EXPECT_FALSE(h.progressive);
  ASSERT_EQ(h.components, 3);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE("component " + std::to_string(c));
    EXPECT_EQ(h.hSampling[c], 1);
    EXPECT_EQ(h.vSampling[c], 1);
  }
  const QImage image = DecodeJpeg(jpeg);
  EXPECT_EQ(image.size(), QSize(1000, 500));
}

// Places whose look anyone can tell, at x = 500 + 500 lon / 180 and
// y = 250 - 250 lat / 90: a map that is shifted, mirrored or upside down
// puts sea on land or ice in the tropics.
TEST(EarthAssetTest, PlacesLieWhereTheProjectionPutsThem) {
  enum Look { Sea, Desert, Ice };
  struct Case {
    const char* name;
    double lonDeg;
    double latDeg;
    Look look;
  };
  const Case cases[] = {
      {"central Pacific", -150, 0, Sea},
      {"north Atlantic", -40, 30, Sea},
      {"Indian Ocean", 80, -20, Sea},
      {"Tasman Sea", 165, -35, Sea},
      {"south Pacific east of the date line", -170, -40, Sea},
      {"Sahara", 10, 23, Desert},
      {"Arabian desert", 47, 22, Desert},
      {"central Australia", 133, -25, Desert},
      {"Greenland", -40, 75, Ice},
      {"Antarctica", 0, -85, Ice},
  };
  const QImage image = DecodeJpeg(BuiltinJpeg(QStringLiteral("earth")));
  ASSERT_EQ(image.size(), QSize(1000, 500));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int x = static_cast<int>(std::lround(500 + 500 * c.lonDeg / 180));
    const int y = static_cast<int>(std::lround(250 - 250 * c.latDeg / 90));
    const QRgb p = meanColour(image, x, y);
    switch (c.look) {
      case Sea:
        EXPECT_GT(qBlue(p), qRed(p) + 20);
        EXPECT_GT(qBlue(p), qGreen(p));
        break;
      case Desert:
        EXPECT_GT(qRed(p), qBlue(p) + 20);
        break;
      case Ice:
        EXPECT_GT(std::min({qRed(p), qGreen(p), qBlue(p)}), 170);
        break;
    }
  }
}

// ------------------------------------------------------------ PHASES ---

TEST(PhasesAssetTest, PanelHasItsWhiteWindowAndTitle) {
  const QImage panel = BuiltinImage(QStringLiteral("phases"));
  ASSERT_EQ(panel.size(), QSize(147, 56));
  EXPECT_EQ(panel.format(), QImage::Format_RGB32);
  const QRgb white = qRgb(255, 255, 255);
  // The 50 x 50 window from (3, 3) to (52, 52), and only that.
  for (const QPoint p : {QPoint(3, 3), QPoint(52, 52), QPoint(52, 3), QPoint(3, 52), QPoint(27, 27)}) {
    EXPECT_EQ(panel.pixel(p), white) << p.x() << "," << p.y();
  }
  for (const QPoint p : {QPoint(2, 2), QPoint(53, 53), QPoint(2, 27), QPoint(27, 53)}) {
    EXPECT_NE(panel.pixel(p), white) << p.x() << "," << p.y();
  }
}

TEST(PhasesAssetTest, BackgroundIsADarkBlueVerticalGradient) {
  const QImage panel = BuiltinImage(QStringLiteral("phases"));
  ASSERT_EQ(panel.size(), QSize(147, 56));
  for (const int y : {5, 20, 35, 50}) {
    SCOPED_TRACE("row " + std::to_string(y));
    const QRgb p = panel.pixel(140, y);
    EXPECT_GT(qBlue(p), qRed(p));
    EXPECT_GT(qBlue(p), qGreen(p));
    EXPECT_LT(qGray(p), 100);
  }
  EXPECT_NE(panel.pixel(140, 5), panel.pixel(140, 50));
  EXPECT_EQ(panel.pixel(60, 50), panel.pixel(140, 50));
}

// The title stands right of the window above the middle; the rows where
// the map centres the phase's name (on row 25) and percentage (on row 42)
// in its 13-pixel font stay plain background.
TEST(PhasesAssetTest, TitleLeavesTheTextRowsClear) {
  const QImage panel = BuiltinImage(QStringLiteral("phases"));
  ASSERT_EQ(panel.size(), QSize(147, 56));
  int brightInTitle = 0;
  for (int y = 3; y < 17; ++y) {
    for (int x = 55; x < 145; ++x) brightInTitle += qGray(panel.pixel(x, y)) > 150;
  }
  EXPECT_GT(brightInTitle, 20);
  for (int y = 25 - 6; y <= 42 + 6; ++y) {
    for (int x = 55; x < 145; ++x) {
      ASSERT_LT(qGray(panel.pixel(x, y)), 100) << "at " << x << "," << y;
    }
  }
}

// -------------------------------------------------------------- MOON ---

TEST(MoonAssetTest, EveryPictureIsAFiftyPixelPalettePngOnBlack) {
  for (int n = 1; n <= kMoonPictures; ++n) {
    SCOPED_TRACE(moonName(n).toStdString());
    QFile file(QStringLiteral(":/moon/moon%1.png").arg(n));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    ASSERT_GT(png.size(), 26);
    EXPECT_EQ(static_cast<unsigned char>(png[24]), 8);  // bit depth
    EXPECT_EQ(static_cast<unsigned char>(png[25]), 3);  // colour type: palette
    const QImage image = BuiltinImage(moonName(n));
    ASSERT_EQ(image.size(), QSize(50, 50));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    for (const QPoint p : {QPoint(0, 0), QPoint(49, 0), QPoint(0, 49), QPoint(49, 49)}) {
      EXPECT_LT(qGray(image.pixel(p)), 8) << p.x() << "," << p.y();
    }
  }
}

TEST(MoonAssetTest, NewMoonsAreDarkAndTheFullMoonBright) {
  struct Case {
    int n;
    bool bright;
  };
  const Case cases[] = {{1, false}, {29, false}, {15, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(moonName(c.n).toStdString());
    const double mean = meanGray(BuiltinImage(moonName(c.n)));
    if (c.bright) {
      EXPECT_GT(mean, 60);
    } else {
      EXPECT_LT(mean, 20);
    }
  }
}

// Waxing, the Moon is lit from the right; waning, from the left.
TEST(MoonAssetTest, LitSideFollowsThePhase) {
  struct Case {
    int n;
    bool rightLit;
  };
  const Case cases[] = {{4, true}, {8, true}, {12, true}, {18, false}, {22, false}, {26, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(moonName(c.n).toStdString());
    const QImage image = BuiltinImage(moonName(c.n));
    ASSERT_EQ(image.size(), QSize(50, 50));
    const double left = meanGray(image, QRect(0, 0, 25, 50));
    const double right = meanGray(image, QRect(25, 0, 25, 50));
    if (c.rightLit) {
      EXPECT_GT(right, 1.5 * left);
    } else {
      EXPECT_GT(left, 1.5 * right);
    }
  }
  // At the quarters the dark half holds only earthshine.
  const QImage first = BuiltinImage(QStringLiteral("moon8"));
  const QImage last = BuiltinImage(QStringLiteral("moon22"));
  EXPECT_GT(meanGray(first, QRect(25, 0, 25, 50)), 4 * meanGray(first, QRect(0, 0, 25, 50)));
  EXPECT_GT(meanGray(last, QRect(0, 0, 25, 50)), 4 * meanGray(last, QRect(25, 0, 25, 50)));
}

// The lit part grows from new to full and shrinks after.
TEST(MoonAssetTest, BrightnessRisesToFullAndFallsAfter) {
  double previous = meanGray(BuiltinImage(moonName(1)));
  for (int n = 2; n <= kMoonPictures; ++n) {
    SCOPED_TRACE(moonName(n).toStdString());
    const double mean = meanGray(BuiltinImage(moonName(n)));
    if (n <= 15) {
      EXPECT_GT(mean, previous);
    } else {
      EXPECT_LT(mean, previous);
    }
    previous = mean;
  }
}

// ------------------------------------------------------------ lookup ---

TEST(AssetLookupTest, NamesIgnoreCase) {
  const QByteArray earth = BuiltinJpeg(QStringLiteral("earth"));
  ASSERT_FALSE(earth.isEmpty());
  for (const char* name : {"EARTH", "Earth", "eArTh"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(BuiltinJpeg(QString::fromLatin1(name)), earth);
  }
  struct Case {
    const char* asked;
    const char* canonical;
  };
  const Case cases[] = {{"PHASES", "phases"}, {"Phases", "phases"}, {"MOON7", "moon7"},
                        {"Moon7", "moon7"},   {"mOoN29", "moon29"}, {"MOON1", "moon1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    const QImage canonical = BuiltinImage(QString::fromLatin1(c.canonical));
    ASSERT_FALSE(canonical.isNull());
    EXPECT_EQ(BuiltinImage(QString::fromLatin1(c.asked)), canonical);
  }
}

TEST(AssetLookupTest, UnknownNamesGiveNothing) {
  // Moon pictures are "moon" and the number as the map writes it: no
  // leading zeros, no sign, no spaces, ASCII digits only.
  const char16_t* const images[] = {u"",       u"moon",    u"moon0",  u"moon30",    u"moon07",  u"moon007",
                                    u"moon-1", u"moon+7",  u" moon7", u"moon7 ",    u"moon7.png", u"moon\u0663",
                                    u"moon\uFF11", u"moon100", u"sun",  u"phase",     u"earth"};
  for (const char16_t* name : images) {
    SCOPED_TRACE(QString::fromUtf16(name).toStdString());
    EXPECT_TRUE(BuiltinImage(QString::fromUtf16(name)).isNull());
  }
  for (const char16_t* name : {u"", u"phases", u"moon1", u"earth.jpg", u"earth ", u"eart"}) {
    SCOPED_TRACE(QString::fromUtf16(name).toStdString());
    EXPECT_TRUE(BuiltinJpeg(QString::fromUtf16(name)).isEmpty());
  }
}

// The map asks for a moon picture on every composition; it gets the one
// decoded copy, not a new decode.
TEST(AssetLookupTest, RepeatedLookupsShareOnePicture) {
  EXPECT_EQ(BuiltinImage(QStringLiteral("moon7")).cacheKey(), BuiltinImage(QStringLiteral("MOON7")).cacheKey());
  EXPECT_EQ(BuiltinImage(QStringLiteral("phases")).cacheKey(), BuiltinImage(QStringLiteral("phases")).cacheKey());
}

// -------------------------------------------------------------- font ---

// Tahoma at 8 points and 96 dots per inch: 11 pixels high, in a text cell
// of 13 (ascent 11, descent 2), as on Windows.
TEST(MapFontAssetTest, IsElevenPixelTahomaInAThirteenPixelCell) {
  const QFont font = MapFont();
  EXPECT_EQ(font.pixelSize(), 11);
  EXPECT_EQ(font.weight(), QFont::Normal);
  EXPECT_FALSE(font.italic());
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Tahoma"));
  const QFontMetrics metrics(font);
  EXPECT_EQ(metrics.height(), 13);
  EXPECT_EQ(metrics.ascent(), 11);
  EXPECT_EQ(metrics.descent(), 2);
}

}  // namespace
}  // namespace orbelia
