#include "render/image_codecs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "support/jpeg_header.h"

namespace orbelia {
namespace {

using testing_support::JpegHeader;
using testing_support::ReadJpegHeader;

// ------------------------------------------------------------ helpers ---

// Flat 16 x 16 tiles of distinct colours: JPEG keeps the inside of each
// tile almost exactly, whatever the chroma subsampling.
constexpr QRgb kTileColours[] = {
    qRgb(255, 0, 0),   qRgb(0, 255, 0),    qRgb(0, 0, 255),     qRgb(255, 255, 255), qRgb(0, 0, 0),
    qRgb(12, 34, 120), qRgb(200, 180, 40), qRgb(128, 128, 128), qRgb(90, 20, 160),   qRgb(30, 200, 210),
};
constexpr int kTile = 16;

QRgb tileColour(int x, int y, int columns) {
  return kTileColours[static_cast<std::size_t>(x / kTile + (y / kTile) * columns) % std::size(kTileColours)];
}

QImage tiles(int columns, int rows) {
  QImage image(columns * kTile, rows * kTile, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y, tileColour(x, y, columns));
    }
  }
  return image;
}

// Every pixel different, with alpha from fully clear to opaque; clear
// pixels keep their colour, which only a straight-alpha codec preserves.
QImage noise(int width, int height, QImage::Format format) {
  QImage image(width, height, format);
  unsigned state = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state = state * 1103515245u + 12345u;
      const unsigned v = state >> 8;
      const int alpha = format == QImage::Format_ARGB32 ? static_cast<int>((v >> 24) & 0xFF) : 255;
      image.setPixel(x, y, qRgba(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, alpha));
    }
  }
  return image;
}

int maxChannelDifference(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

QByteArray bytes(const std::vector<unsigned char>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// A one-channel JPEG written straight through libjpeg.
struct GrayWriter {
  jpeg_compress_struct cinfo{};
  testing_support::detail::HeaderErrors err{};
  bool created = false;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  ~GrayWriter() {
    if (created) jpeg_destroy_compress(&cinfo);
    std::free(buffer);
  }
};

bool runGray(GrayWriter& w, const std::vector<unsigned char>& pixels, int width, int height) {
  w.cinfo.err = jpeg_std_error(&w.err.pub);
  w.err.pub.error_exit = testing_support::detail::headerErrorExit;
  if (setjmp(w.err.jump)) return false;
  jpeg_create_compress(&w.cinfo);
  w.created = true;
  jpeg_mem_dest(&w.cinfo, &w.buffer, &w.size);
  w.cinfo.image_width = static_cast<JDIMENSION>(width);
  w.cinfo.image_height = static_cast<JDIMENSION>(height);
  w.cinfo.input_components = 1;
  w.cinfo.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&w.cinfo);
  jpeg_set_quality(&w.cinfo, 100, TRUE);
  jpeg_start_compress(&w.cinfo, TRUE);
  while (w.cinfo.next_scanline < w.cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + static_cast<std::size_t>(w.cinfo.next_scanline) * static_cast<std::size_t>(width));
    jpeg_write_scanlines(&w.cinfo, &row, 1);
  }
  jpeg_finish_compress(&w.cinfo);
  return true;
}

QByteArray grayJpeg(const std::vector<unsigned char>& pixels, int width, int height) {
  GrayWriter w;
  if (!runGray(w, pixels, width, height)) return {};
  return QByteArray(reinterpret_cast<const char*>(w.buffer), static_cast<qsizetype>(w.size));
}

// A PNG of any layout, written straight through libpng: `samples` holds
// the raw row bytes as the file stores them (16-bit samples big-endian).
struct PngLayout {
  int width;
  int height;
  int colorType;
  int bitDepth;
  std::vector<unsigned char> samples;
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;  // tRNS for palette images
  bool grayKey = false;                // tRNS for grey images
  png_color_16 key{};
};

void appendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

struct PngLayoutWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<unsigned char> out;
  std::vector<png_bytep> rows;
  ~PngLayoutWriter() {
    if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  }
};

bool runPngLayout(PngLayoutWriter& w, PngLayout& layout) {
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_set_write_fn(w.png, &w.out, appendToVector, flushNothing);
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height), layout.bitDepth,
               layout.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (!layout.palette.empty()) png_set_PLTE(w.png, w.info, layout.palette.data(), static_cast<int>(layout.palette.size()));
  if (!layout.paletteAlpha.empty())
    png_set_tRNS(w.png, w.info, layout.paletteAlpha.data(), static_cast<int>(layout.paletteAlpha.size()), nullptr);
  if (layout.grayKey) png_set_tRNS(w.png, w.info, nullptr, 0, &layout.key);
  png_write_info(w.png, w.info);
  const std::size_t rowBytes = layout.samples.size() / static_cast<std::size_t>(layout.height);
  for (int y = 0; y < layout.height; ++y) w.rows.push_back(layout.samples.data() + rowBytes * static_cast<std::size_t>(y));
  png_write_image(w.png, w.rows.data());
  png_write_end(w.png, nullptr);
  return true;
}

QByteArray pngFile(PngLayout layout) {
  PngLayoutWriter w;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  w.info = png_create_info_struct(w.png);
  if (!runPngLayout(w, layout)) return {};
  return bytes(w.out);
}

// -------------------------------------------------------------- JPEG ---

TEST(JpegCodecTest, RoundTripKeepsSizeAndTileColours) {
  const QImage original = tiles(5, 4);
  const QImage decoded = DecodeJpeg(EncodeJpeg(original, 97));
  ASSERT_EQ(decoded.size(), original.size());
  EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
  // Inside a flat tile only the DC term remains; at quality 97 its error
  // and the YCbCr round trip stay within a few levels.
  for (int ty = 0; ty < 4; ++ty) {
    for (int tx = 0; tx < 5; ++tx) {
      const int x = tx * kTile + kTile / 2;
      const int y = ty * kTile + kTile / 2;
      SCOPED_TRACE("tile " + std::to_string(tx) + "," + std::to_string(ty));
      EXPECT_LE(maxChannelDifference(decoded.pixel(x, y), original.pixel(x, y)), 4);
    }
  }
}

TEST(JpegCodecTest, EncoderWritesBaselineYCbCrWithTheLibraryDefaults) {
  const JpegHeader h = ReadJpegHeader(EncodeJpeg(tiles(3, 2), 97));
  ASSERT_TRUE(h.ok);
  EXPECT_EQ(h.width, 3 * kTile);
  EXPECT_EQ(h.height, 2 * kTile);
  EXPECT_FALSE(h.progressive);
  EXPECT_EQ(h.components, 3);
  EXPECT_EQ(h.colorSpace, JCS_YCbCr);
  // jpeg_set_defaults: luma 2 x 2, chroma 1 x 1 (4:2:0).
  EXPECT_EQ(h.hSampling[0], 2);
  EXPECT_EQ(h.vSampling[0], 2);
  EXPECT_EQ(h.hSampling[1], 1);
  EXPECT_EQ(h.vSampling[2], 1);
}

TEST(JpegCodecTest, HigherQualityGivesALargerFileOfTheSamePicture) {
  const QImage image = noise(64, 64, QImage::Format_RGB32);
  EXPECT_LT(EncodeJpeg(image, 50).size(), EncodeJpeg(image, 97).size());
}

TEST(JpegCodecTest, GrayscaleJpegDecodesToEqualChannels) {
  constexpr int kW = 32;
  constexpr int kH = 16;
  std::vector<unsigned char> pixels(kW * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) pixels[static_cast<std::size_t>(y * kW + x)] = x < 16 ? 40 : 200;
  }
  const QByteArray file = grayJpeg(pixels, kW, kH);
  ASSERT_EQ(ReadJpegHeader(file).components, 1);
  const QImage image = DecodeJpeg(file);
  ASSERT_EQ(image.size(), QSize(kW, kH));
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  for (const auto& [x, level] : {std::pair{4, 40}, std::pair{27, 200}}) {
    const QRgb p = image.pixel(x, 8);
    EXPECT_EQ(qRed(p), qGreen(p));
    EXPECT_EQ(qGreen(p), qBlue(p));
    EXPECT_NEAR(qRed(p), level, 2);
  }
}

TEST(JpegCodecTest, EncodingNothingThrows) {
  EXPECT_THROW(EncodeJpeg(QImage(), 97), ImageError);
  EXPECT_THROW(EncodeJpeg(tiles(1, 1), 101), ImageError);
}

// --------------------------------------------------------------- PNG ---

TEST(PngCodecTest, RoundTripIsExact) {
  struct Case {
    const char* name;
    QImage image;
    QImage::Format decodedFormat;
  };
  const Case cases[] = {
      {"opaque RGB32", noise(37, 23, QImage::Format_RGB32), QImage::Format_RGB32},
      {"straight alpha ARGB32", noise(37, 23, QImage::Format_ARGB32), QImage::Format_ARGB32},
      {"one pixel", noise(1, 1, QImage::Format_RGB32), QImage::Format_RGB32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage decoded = DecodePng(EncodePng(c.image));
    ASSERT_EQ(decoded.format(), c.decodedFormat);
    ASSERT_EQ(decoded.size(), c.image.size());
    for (int y = 0; y < c.image.height(); ++y) {
      for (int x = 0; x < c.image.width(); ++x) {
        ASSERT_EQ(decoded.pixel(x, y), c.image.pixel(x, y)) << "at " << x << "," << y;
      }
    }
  }
}

TEST(PngCodecTest, EncoderWritesEightBitRgbOrRgba) {
  struct Case {
    const char* name;
    QImage image;
    int colorType;
  };
  const Case cases[] = {
      {"no alpha", noise(4, 4, QImage::Format_RGB32), PNG_COLOR_TYPE_RGB},
      {"alpha", noise(4, 4, QImage::Format_ARGB32), PNG_COLOR_TYPE_RGB_ALPHA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray file = EncodePng(c.image);
    ASSERT_GT(file.size(), 26);
    // IHDR follows the 8-byte signature: length, type, width, height, depth, colour type.
    EXPECT_EQ(file.mid(12, 4), QByteArray("IHDR"));
    EXPECT_EQ(static_cast<unsigned char>(file[24]), 8);
    EXPECT_EQ(static_cast<unsigned char>(file[25]), c.colorType);
  }
}

TEST(PngCodecTest, DecodesEveryStoredLayoutToEightBitColour) {
  const png_color red{255, 0, 0};
  const png_color green{0, 255, 0};
  const png_color navy{0, 0, 128};
  struct Case {
    const char* name;
    PngLayout layout;
    QImage::Format format;
    std::vector<QRgb> pixels;  // the two pixels of the 2 x 1 image
  };
  const Case cases[] = {
      {"palette", {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 2}, {red, green, navy}, {}, false, {}},
       QImage::Format_RGB32, {qRgb(0, 255, 0), qRgb(0, 0, 128)}},
      {"2-bit palette", {2, 1, PNG_COLOR_TYPE_PALETTE, 2, {0b0010'0000}, {red, green, navy}, {}, false, {}},
       QImage::Format_RGB32, {qRgb(255, 0, 0), qRgb(0, 0, 128)}},
      {"palette with tRNS", {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, {red, green}, {0, 128}, false, {}},
       QImage::Format_ARGB32, {qRgba(255, 0, 0, 0), qRgba(0, 255, 0, 128)}},
      {"grey", {2, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 77}, {}, {}, false, {}}, QImage::Format_RGB32,
       {qRgb(0, 0, 0), qRgb(77, 77, 77)}},
      // 1-bit grey scales 1 to 255.
      {"1-bit grey", {2, 1, PNG_COLOR_TYPE_GRAY, 1, {0b0100'0000}, {}, {}, false, {}}, QImage::Format_RGB32,
       {qRgb(0, 0, 0), qRgb(255, 255, 255)}},
      // 0xABAB = 0xAB x 257 is exactly 0xAB in eight bits.
      {"16-bit grey", {2, 1, PNG_COLOR_TYPE_GRAY, 16, {0xAB, 0xAB, 0x00, 0x00}, {}, {}, false, {}},
       QImage::Format_RGB32, {qRgb(0xAB, 0xAB, 0xAB), qRgb(0, 0, 0)}},
      {"grey with a transparent key", {2, 1, PNG_COLOR_TYPE_GRAY, 8, {9, 10}, {}, {}, true, {0, 0, 0, 0, 9}},
       QImage::Format_ARGB32, {qRgba(9, 9, 9, 0), qRgba(10, 10, 10, 255)}},
      {"grey and alpha", {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {50, 255, 60, 7}, {}, {}, false, {}},
       QImage::Format_ARGB32, {qRgba(50, 50, 50, 255), qRgba(60, 60, 60, 7)}},
      {"16-bit RGBA",
       {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16,
        {0x12, 0x12, 0x34, 0x34, 0x56, 0x56, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0x80, 0x80}, {}, {}, false, {}},
       QImage::Format_ARGB32, {qRgba(0x12, 0x34, 0x56, 255), qRgba(0, 255, 0, 0x80)}},
      {"RGB", {2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 250, 251, 252}, {}, {}, false, {}}, QImage::Format_RGB32,
       {qRgb(1, 2, 3), qRgb(250, 251, 252)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray file = pngFile(c.layout);
    ASSERT_FALSE(file.isEmpty());
    const QImage image = DecodePng(file);
    ASSERT_EQ(image.size(), QSize(2, 1));
    EXPECT_EQ(image.format(), c.format);
    for (int x = 0; x < 2; ++x) {
      EXPECT_EQ(image.pixel(x, 0), c.pixels[static_cast<std::size_t>(x)]) << "pixel " << x;
    }
  }
}

TEST(PngCodecTest, EncodingNothingThrows) { EXPECT_THROW(EncodePng(QImage()), ImageError); }

// ------------------------------------------------------------ errors ---

TEST(ImageCodecErrorTest, BadDataThrowsWithAMessage) {
  const QByteArray jpeg = EncodeJpeg(tiles(4, 4), 90);
  const QByteArray png = EncodePng(noise(16, 16, QImage::Format_RGB32));
  QByteArray badJpegMarker = jpeg;
  badJpegMarker[1] = 'X';  // no SOI
  QByteArray zeroWidthJpeg = jpeg;
  {
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    zeroWidthJpeg[sof + 7] = 0;  // SOF0: length(2) precision(1) height(2) width(2)
    zeroWidthJpeg[sof + 8] = 0;
  }
  QByteArray badPngCrc = png;
  badPngCrc[29] = static_cast<char>(badPngCrc[29] ^ 0x01);  // last byte of IHDR's CRC
  QByteArray badPngData = png;
  {
    const qsizetype idat = png.indexOf("IDAT");
    ASSERT_GT(idat, 0);
    for (qsizetype i = idat + 4; i < idat + 40; ++i) badPngData[i] = static_cast<char>(0xEE);
  }
  enum Codec { Jpeg, Png };
  struct Case {
    const char* name;
    Codec codec;
    QByteArray data;
  };
  const Case cases[] = {
      {"empty JPEG", Jpeg, QByteArray()},
      {"text as JPEG", Jpeg, QByteArray("not a picture at all")},
      {"JPEG without its start marker", Jpeg, badJpegMarker},
      {"JPEG cut after its headers", Jpeg, jpeg.left(jpeg.size() / 2)},
      {"JPEG cut before its end marker", Jpeg, jpeg.left(jpeg.size() - 2)},
      {"JPEG of zero width", Jpeg, zeroWidthJpeg},
      {"PNG given to the JPEG decoder", Jpeg, png},
      {"empty PNG", Png, QByteArray()},
      {"PNG signature alone", Png, png.left(8)},
      {"text as PNG", Png, QByteArray("not a picture at all")},
      {"PNG cut in its data", Png, png.left(png.size() / 2)},
      {"PNG without its end chunk", Png, png.left(png.size() - 12)},
      {"PNG with a bad header checksum", Png, badPngCrc},
      {"PNG with scrambled data", Png, badPngData},
      {"JPEG given to the PNG decoder", Png, jpeg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const QImage image = c.codec == Jpeg ? DecodeJpeg(c.data) : DecodePng(c.data);
      ADD_FAILURE() << "decoded to " << image.width() << " x " << image.height();
    } catch (const ImageError& e) {
      EXPECT_GT(std::string(e.what()).size(), 10u);
    }
  }
}

// ------------------------------------------------------------ limits ---

// A JPEG whose frame header claims other dimensions than its data holds.
QByteArray withJpegDimensions(QByteArray jpeg, int width, int height) {
  const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  if (sof < 0) return {};
  jpeg[sof + 5] = static_cast<char>(height >> 8);  // SOF0: length(2) precision(1) height(2) width(2)
  jpeg[sof + 6] = static_cast<char>(height & 0xFF);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width & 0xFF);
  return jpeg;
}

TEST(ImageCodecLimitTest, PicturesUpTo16384By8192DecodeAndLargerOnesAreRefused) {
  const QByteArray small = EncodeJpeg(tiles(1, 1), 90);
  enum Codec { Jpeg, Png };
  struct Case {
    const char* name;
    Codec codec;
    QByteArray data;
    QSize decoded;  // empty when the picture is refused
  };
  const Case cases[] = {
      {"JPEG as wide as allowed", Jpeg, EncodeJpeg(noise(16384, 1, QImage::Format_RGB32), 90), QSize(16384, 1)},
      {"JPEG as tall as allowed", Jpeg, EncodeJpeg(noise(1, 8192, QImage::Format_RGB32), 90), QSize(1, 8192)},
      {"JPEG one column too wide", Jpeg, EncodeJpeg(noise(16385, 1, QImage::Format_RGB32), 90), QSize()},
      {"JPEG one row too tall", Jpeg, EncodeJpeg(noise(1, 8193, QImage::Format_RGB32), 90), QSize()},
      // Half a gigabyte of pixels if the header were believed.
      {"JPEG header claiming 16384 x 8193", Jpeg, withJpegDimensions(small, 16384, 8193), QSize()},
      {"JPEG header claiming 65500 x 65500", Jpeg, withJpegDimensions(small, 65500, 65500), QSize()},
      {"PNG as wide as allowed", Png, EncodePng(noise(16384, 1, QImage::Format_RGB32)), QSize(16384, 1)},
      {"PNG as tall as allowed", Png, EncodePng(noise(1, 8192, QImage::Format_ARGB32)), QSize(1, 8192)},
      {"PNG one column too wide", Png, EncodePng(noise(16385, 1, QImage::Format_RGB32)), QSize()},
      {"PNG one row too tall", Png, EncodePng(noise(1, 8193, QImage::Format_ARGB32)), QSize()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.data.isEmpty());
    try {
      const QImage image = c.codec == Jpeg ? DecodeJpeg(c.data) : DecodePng(c.data);
      EXPECT_EQ(c.decoded, image.size());
    } catch (const ImageError& e) {
      EXPECT_TRUE(c.decoded.isEmpty()) << e.what();
      EXPECT_NE(std::string(e.what()).find("exceeds 16384 x 8192"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace orbelia
