// Regenerates the built-in pictures and the bundled font in assets/ from
// the source imagery in assets/source/ and Debian's Wine Tahoma. Output is
// the same bytes on every run with the same libraries.
//
//   orbelia-make-assets ASSETS_DIR TAHOMA_TTF LGPL_TEXT [--preview DIR]
//   orbelia-make-assets ASSETS_DIR --pictures-only [--preview DIR]
//
// --pictures-only redraws only the About window's and the products panel's
// pictures (about_pictures.cpp), which need no source imagery.
// --preview also writes enlarged views of the moon pictures and the phase
// panel into DIR for a person to look at.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "about_pictures.h"
#include "render/image_codecs.h"

namespace orbelia {
namespace {

constexpr int kEarthWidth = 1000;
constexpr int kEarthHeight = 500;
// 4:4:4 at this quality comes to about 190 KB, under the 250 KB budget.
constexpr int kEarthQuality = 95;

constexpr int kMoonSize = 50;
constexpr int kMoonPictures = 29;
constexpr double kMoonRadiusPx = 23.5;  // disc centred on the picture, a 1.5-pixel black margin
constexpr int kSupersample = 8;         // 8 x 8 samples per pixel
constexpr double kMoonGain = 2.5;       // linear exposure: the texture is dim; highlands end up near 220
constexpr double kEarthshine = 0.009;   // linear, relative to full sunlight, at a full Earth

constexpr int kPanelWidth = 147;
constexpr int kPanelHeight = 56;
constexpr int kWindowLeft = 3;
constexpr int kWindowTop = 3;
constexpr int kWindowSize = 50;

// The large pictures, for maps up to four times the window's: the panel
// and the moons drawn again at four times the size, not enlarged.
constexpr int kLargeFactor = 4;

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

QByteArray readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    fail("cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
  }
  return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    fail("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
  }
  std::printf("wrote %s (%lld bytes)\n", qPrintable(path), static_cast<long long>(bytes.size()));
}

// ------------------------------------------------------------ colour ---

// Filtering and shading happen in linear light; sRGB only at the ends.
double srgbToLinear(int v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int linearToSrgb(double l) {
  l = std::clamp(l, 0.0, 1.0);
  const double c = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
  return static_cast<int>(std::lround(c * 255.0));
}

const std::array<double, 256>& linearTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) {
      t[static_cast<std::size_t>(i)] = srgbToLinear(i);
    }
    return t;
  }();
  return table;
}

// A plane of linear values, row-major.
struct Plane {
  int width = 0;
  int height = 0;
  std::vector<double> v;
  double& at(int x, int y) { return v[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
  double at(int x, int y) const { return v[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

Plane makePlane(int width, int height) {
  Plane p;
  p.width = width;
  p.height = height;
  p.v.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0);
  return p;
}

std::array<Plane, 3> linearPlanes(const QImage& image) {
  const auto& lin = linearTable();
  std::array<Plane, 3> planes{makePlane(image.width(), image.height()), makePlane(image.width(), image.height()),
                              makePlane(image.width(), image.height())};
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      planes[0].at(x, y) = lin[static_cast<std::size_t>(qRed(row[x]))];
      planes[1].at(x, y) = lin[static_cast<std::size_t>(qGreen(row[x]))];
      planes[2].at(x, y) = lin[static_cast<std::size_t>(qBlue(row[x]))];
    }
  }
  return planes;
}

// How target cells sit on the source. Edges: cell i covers source
// [i s, (i + 1) s) with s = n / m, the first and last edges shared.
// Centres: cell i is centred on source coordinate i s, as the map's
// projection rounds a position to the nearest pixel; the footprint wraps
// round (longitude) or is cut at the ends (latitude).
enum class Alignment { Edges, CentresWrapped, CentresCut };

struct Tap {
  int index;
  double weight;
};

// Area-average weights from n source cells onto m target cells.
std::vector<std::vector<Tap>> areaTaps(int n, int m, Alignment alignment) {
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(m));
  const double scale = static_cast<double>(n) / m;
  const double shift = alignment == Alignment::Edges ? 0.0 : -0.5;
  for (int i = 0; i < m; ++i) {
    const double lo = (i + shift) * scale;
    const double hi = (i + 1 + shift) * scale;
    auto& cell = taps[static_cast<std::size_t>(i)];
    double total = 0;
    for (int s = static_cast<int>(std::floor(lo)); s < hi; ++s) {
      const double overlap = std::min<double>(hi, s + 1) - std::max<double>(lo, s);
      if (overlap <= 0) {
        continue;
      }
      if (alignment == Alignment::CentresWrapped) {
        cell.push_back({((s % n) + n) % n, overlap});
      } else if (s >= 0 && s < n) {
        cell.push_back({s, overlap});
      } else {
        continue;
      }
      total += overlap;
    }
    for (Tap& t : cell) {
      t.weight /= total;
    }
  }
  return taps;
}

Plane areaResample(const Plane& src, int width, int height, Alignment xAlignment, Alignment yAlignment) {
  const auto xTaps = areaTaps(src.width, width, xAlignment);
  const auto yTaps = areaTaps(src.height, height, yAlignment);
  Plane rows = makePlane(width, src.height);
  for (int y = 0; y < src.height; ++y) {
    for (int x = 0; x < width; ++x) {
      double sum = 0;
      for (const Tap& t : xTaps[static_cast<std::size_t>(x)]) {
        sum += t.weight * src.at(t.index, y);
      }
      rows.at(x, y) = sum;
    }
  }
  Plane out = makePlane(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double sum = 0;
      for (const Tap& t : yTaps[static_cast<std::size_t>(y)]) {
        sum += t.weight * rows.at(x, t.index);
      }
      out.at(x, y) = sum;
    }
  }
  return out;
}

// ------------------------------------------------------------- earth ---

struct JpegErrors {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

struct EarthJpeg {
  jpeg_compress_struct cinfo{};
  JpegErrors err{};
  bool created = false;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<JSAMPLE> row;
  ~EarthJpeg() {
    if (created) {
      jpeg_destroy_compress(&cinfo);
    }
    std::free(buffer);
  }
};

// Like the program's own encoder, plus full-resolution chroma and
// optimised Huffman tables (still baseline): the thin coastlines keep
// their colour and the file stays small.
bool runEarthEncode(EarthJpeg& e, const QImage& image) {
  e.cinfo.err = jpeg_std_error(&e.err.pub);
  e.err.pub.error_exit = jpegErrorExit;
  if (setjmp(e.err.jump)) {
    return false;
  }
  jpeg_create_compress(&e.cinfo);
  e.created = true;
  jpeg_mem_dest(&e.cinfo, &e.buffer, &e.size);
  e.cinfo.image_width = static_cast<JDIMENSION>(image.width());
  e.cinfo.image_height = static_cast<JDIMENSION>(image.height());
  e.cinfo.input_components = 3;
  e.cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&e.cinfo);
  jpeg_set_quality(&e.cinfo, kEarthQuality, TRUE);
  for (int c = 0; c < e.cinfo.num_components; ++c) {
    e.cinfo.comp_info[c].h_samp_factor = 1;
    e.cinfo.comp_info[c].v_samp_factor = 1;
  }
  e.cinfo.optimize_coding = TRUE;
  jpeg_start_compress(&e.cinfo, TRUE);
  e.row.resize(static_cast<std::size_t>(image.width()) * 3);
  while (e.cinfo.next_scanline < e.cinfo.image_height) {
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(e.cinfo.next_scanline)));
    for (int x = 0; x < image.width(); ++x) {
      e.row[static_cast<std::size_t>(x) * 3 + 0] = static_cast<JSAMPLE>(qRed(in[x]));
      e.row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<JSAMPLE>(qGreen(in[x]));
      e.row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<JSAMPLE>(qBlue(in[x]));
    }
    JSAMPROW rowPtr = e.row.data();
    jpeg_write_scanlines(&e.cinfo, &rowPtr, 1);
  }
  jpeg_finish_compress(&e.cinfo);
  return true;
}

// A world picture on the map's 1000 x 500 grid: pixel (x, y) is centred on
// longitude -180 + 0.36 x and latitude 90 - 0.36 y, the very point that the
// map's projection rounds to it, so a marker sits on its place to the pixel.
QImage resampleWorld(const QByteArray& sourceJpeg, const char* what) {
  const QImage source = DecodeJpeg(sourceJpeg);
  if (source.width() != 2 * source.height()) {
    fail(std::string("the ") + what + " is not twice as wide as high");
  }
  const auto planes = linearPlanes(source);
  std::array<Plane, 3> small;
  for (int c = 0; c < 3; ++c) {
    small[static_cast<std::size_t>(c)] = areaResample(planes[static_cast<std::size_t>(c)], kEarthWidth, kEarthHeight,
                                                        Alignment::CentresWrapped, Alignment::CentresCut);
  }
  QImage image(kEarthWidth, kEarthHeight, QImage::Format_RGB32);
  for (int y = 0; y < kEarthHeight; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kEarthWidth; ++x) {
      row[x] = qRgb(linearToSrgb(small[0].at(x, y)), linearToSrgb(small[1].at(x, y)), linearToSrgb(small[2].at(x, y)));
    }
  }
  return image;
}

QByteArray encodeWorld(const QImage& image, const char* what) {
  EarthJpeg e;
  if (!runEarthEncode(e, image)) {
    fail(std::string("cannot encode the ") + what + ": " + e.err.message);
  }
  return QByteArray(reinterpret_cast<const char*>(e.buffer), static_cast<qsizetype>(e.size));
}

QByteArray makeEarth(const QByteArray& sourceJpeg) {
  return encodeWorld(resampleWorld(sourceJpeg, "world map"), "world map");
}

// -------------------------------------------------------------- moon ---

// The Moon's albedo in linear light, halved to 512 x 256 by area average
// so that the 8 x 8 samples per pixel do not skip texels.
struct MoonTexture {
  Plane albedo;
  std::array<double, 3> tint{};  // mean linear R, G, B over mean luminance
};

MoonTexture makeMoonTexture(const QImage& source) {
  const auto planes = linearPlanes(source);
  Plane luminance = makePlane(source.width(), source.height());
  std::array<double, 3> sums{};
  double sumY = 0;
  for (std::size_t i = 0; i < luminance.v.size(); ++i) {
    // Rec. 709 luminance weights.
    const double y = 0.2126 * planes[0].v[i] + 0.7152 * planes[1].v[i] + 0.0722 * planes[2].v[i];
    luminance.v[i] = y;
    for (std::size_t c = 0; c < 3; ++c) {
      sums[c] += planes[c].v[i];
    }
    sumY += y;
  }
  MoonTexture t;
  t.albedo = areaResample(luminance, source.width() / 2, source.height() / 2, Alignment::Edges, Alignment::Edges);
  for (std::size_t c = 0; c < 3; ++c) {
    t.tint[c] = sums[c] / sumY;
  }
  return t;
}

double sampleBilinear(const Plane& p, double fx, double fy) {
  fx -= 0.5;
  fy = std::clamp(fy - 0.5, 0.0, p.height - 1.0);
  const double x0f = std::floor(fx);
  const double y0f = std::floor(fy);
  const double ax = fx - x0f;
  const double ay = fy - y0f;
  const int x0 = ((static_cast<int>(x0f) % p.width) + p.width) % p.width;
  const int x1 = (x0 + 1) % p.width;
  const int y0 = static_cast<int>(y0f);
  const int y1 = std::min(y0 + 1, p.height - 1);
  return (1 - ay) * ((1 - ax) * p.at(x0, y0) + ax * p.at(x1, y0)) + ay * ((1 - ax) * p.at(x0, y1) + ax * p.at(x1, y1));
}

// Linear luminance of the Moon at phase p in [0, 1] (0 new, 0.25 first
// quarter lit on the right, 0.5 full): an orthographic view of the near
// side, north up, east to the right. Lommel-Seeliger shading, which keeps
// the full Moon evenly bright to the limb, plus a faint earthshine that
// grows as the Moon's phase shrinks.
// `factor` times the 50-pixel picture, the disc scaled with it.
Plane renderMoon(const MoonTexture& tex, double phase, int factor = 1) {
  const double angle = 2 * std::numbers::pi * phase;
  const double sx = std::sin(angle);
  const double sz = -std::cos(angle);  // the Sun behind the Moon at new moon
  const double earthLit = (1 + std::cos(angle)) / 2;
  const int size = kMoonSize * factor;
  const double radius = kMoonRadiusPx * factor;
  const double centre = size / 2.0;
  Plane out = makePlane(size, size);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double sum = 0;
      for (int j = 0; j < kSupersample; ++j) {
        for (int i = 0; i < kSupersample; ++i) {
          const double u = (px + (i + 0.5) / kSupersample - centre) / radius;
          const double v = (centre - py - (j + 0.5) / kSupersample) / radius;
          const double r2 = u * u + v * v;
          if (r2 >= 1) {
            continue;
          }
          const double w = std::sqrt(1 - r2);
          const double lat = std::asin(v);
          const double lon = std::atan2(u, w);
          const double tx = (lon / (2 * std::numbers::pi) + 0.5) * tex.albedo.width;
          const double ty = (0.5 - lat / std::numbers::pi) * tex.albedo.height;
          const double albedo = sampleBilinear(tex.albedo, tx, ty);
          const double mu0 = u * sx + w * sz;  // cosine of the Sun's incidence
          const double sun = mu0 > 0 ? 2 * mu0 / (mu0 + w) : 0.0;
          sum += kMoonGain * albedo * (std::min(sun, 1.25) + kEarthshine * earthLit);
        }
      }
      out.at(px, py) = sum / (kSupersample * kSupersample);
    }
  }
  return out;
}

struct PaletteImage {
  int width = 0;
  int height = 0;
  std::vector<png_color> palette;
  std::vector<png_byte> indices;
};

// A ramp of the texture's own grey, one entry per sRGB level that the
// picture uses, darkest first.
PaletteImage quantiseMoon(const Plane& luminance, const std::array<double, 3>& tint) {
  std::vector<int> levels(luminance.v.size());
  std::array<bool, 256> used{};
  for (std::size_t i = 0; i < levels.size(); ++i) {
    levels[i] = linearToSrgb(luminance.v[i]);
    used[static_cast<std::size_t>(levels[i])] = true;
  }
  PaletteImage out;
  out.width = luminance.width;
  out.height = luminance.height;
  std::array<png_byte, 256> indexOf{};
  const auto& lin = linearTable();
  for (int level = 0; level < 256; ++level) {
    if (!used[static_cast<std::size_t>(level)]) {
      continue;
    }
    indexOf[static_cast<std::size_t>(level)] = static_cast<png_byte>(out.palette.size());
    const double y = lin[static_cast<std::size_t>(level)];
    out.palette.push_back({static_cast<png_byte>(linearToSrgb(y * tint[0])),
                           static_cast<png_byte>(linearToSrgb(y * tint[1])),
                           static_cast<png_byte>(linearToSrgb(y * tint[2]))});
  }
  out.indices.reserve(levels.size());
  for (const int level : levels) {
    out.indices.push_back(indexOf[static_cast<std::size_t>(level)]);
  }
  return out;
}

struct PngErrorText {
  char text[256] = "";
};

[[noreturn]] void pngErrorExit(png_structp png, png_const_charp message) {
  auto* saved = static_cast<PngErrorText*>(png_get_error_ptr(png));
  std::snprintf(saved->text, sizeof saved->text, "%s", message);
  png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngAppend(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<png_byte>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void pngFlush(png_structp) {}

struct PalettePngWriter {
  PngErrorText error;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_byte> bytes;
  std::vector<png_bytep> rows;
  ~PalettePngWriter() {
    if (png != nullptr) {
      png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    }
  }
};

bool runPalettePng(PalettePngWriter& w, PaletteImage& image) {
  if (setjmp(png_jmpbuf(w.png))) {
    return false;
  }
  png_set_write_fn(w.png, &w.bytes, pngAppend, pngFlush);
  png_set_compression_level(w.png, 9);
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_set_PLTE(w.png, w.info, image.palette.data(), static_cast<int>(image.palette.size()));
  png_write_info(w.png, w.info);
  w.rows.resize(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    w.rows[static_cast<std::size_t>(y)] = image.indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
  }
  png_write_image(w.png, w.rows.data());
  png_write_end(w.png, nullptr);
  return true;
}

QByteArray encodePalettePng(PaletteImage image) {
  PalettePngWriter w;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w.error, pngErrorExit, pngWarning);
  if (w.png == nullptr || (w.info = png_create_info_struct(w.png)) == nullptr) {
    fail("out of memory");
  }
  if (!runPalettePng(w, image)) {
    fail(std::string("cannot encode a palette PNG: ") + w.error.text);
  }
  return QByteArray(reinterpret_cast<const char*>(w.bytes.data()), static_cast<qsizetype>(w.bytes.size()));
}

// -------------------------------------------------------------- font ---

// Wine's Tahoma carries bitmap strikes that Qt never draws with but takes
// its line metrics from (9 + 2 pixels at 11 pixels), and asks for the
// typographic metrics otherwise (9 + 2 again). Without the strikes and
// with that flag cleared, Qt reads the Windows ascent and descent, and the
// 11-pixel font gets Tahoma's familiar 13-pixel cell (11 + 2). Outlines,
// hinting and advances are untouched.
const std::array<const char*, 3> kDroppedTables{"EBDT", "EBLC", "BDF "};
constexpr std::uint16_t kUseTypoMetrics = 0x80;

std::uint32_t readU32(const QByteArray& b, qsizetype at) {
  return (std::uint32_t{static_cast<std::uint8_t>(b[at])} << 24) |
         (std::uint32_t{static_cast<std::uint8_t>(b[at + 1])} << 16) |
         (std::uint32_t{static_cast<std::uint8_t>(b[at + 2])} << 8) | std::uint32_t{static_cast<std::uint8_t>(b[at + 3])};
}

std::uint16_t readU16(const QByteArray& b, qsizetype at) {
  return static_cast<std::uint16_t>((static_cast<std::uint8_t>(b[at]) << 8) | static_cast<std::uint8_t>(b[at + 1]));
}

void putU32(QByteArray& b, qsizetype at, std::uint32_t v) {
  b[at] = static_cast<char>(v >> 24);
  b[at + 1] = static_cast<char>(v >> 16);
  b[at + 2] = static_cast<char>(v >> 8);
  b[at + 3] = static_cast<char>(v);
}

void putU16(QByteArray& b, qsizetype at, std::uint16_t v) {
  b[at] = static_cast<char>(v >> 8);
  b[at + 1] = static_cast<char>(v);
}

std::uint32_t tableChecksum(const QByteArray& padded) {
  std::uint32_t sum = 0;
  for (qsizetype i = 0; i + 3 < padded.size(); i += 4) {
    sum += readU32(padded, i);
  }
  return sum;
}

QByteArray makeFont(const QByteArray& ttf) {
  if (ttf.size() < 12) {
    fail("the font file is too short");
  }
  const int count = readU16(ttf, 4);
  std::map<std::string, QByteArray> tables;  // sorted by tag, as the directory must be
  for (int i = 0; i < count; ++i) {
    const qsizetype rec = 12 + 16 * i;
    if (rec + 16 > ttf.size()) {
      fail("the font's table directory is cut short");
    }
    const std::string tag = ttf.mid(rec, 4).toStdString();
    const qsizetype offset = readU32(ttf, rec + 8);
    const qsizetype length = readU32(ttf, rec + 12);
    if (offset + length > ttf.size()) {
      fail("the font's table " + tag + " is cut short");
    }
    if (std::find(kDroppedTables.begin(), kDroppedTables.end(), tag) == kDroppedTables.end()) {
      tables[tag] = ttf.mid(offset, length);
    }
  }
  if (tables.count("OS/2") == 0 || tables.count("head") == 0) {
    fail("the font has no OS/2 or head table");
  }
  QByteArray& os2 = tables["OS/2"];
  putU16(os2, 62, static_cast<std::uint16_t>(readU16(os2, 62) & ~kUseTypoMetrics));
  QByteArray& head = tables["head"];
  putU32(head, 8, 0);

  const int n = static_cast<int>(tables.size());
  int entrySelector = 0;
  while ((2 << entrySelector) <= n) {
    ++entrySelector;
  }
  const int searchRange = 16 << entrySelector;
  QByteArray out(12 + 16 * n, '\0');
  putU32(out, 0, readU32(ttf, 0));
  putU16(out, 4, static_cast<std::uint16_t>(n));
  putU16(out, 6, static_cast<std::uint16_t>(searchRange));
  putU16(out, 8, static_cast<std::uint16_t>(entrySelector));
  putU16(out, 10, static_cast<std::uint16_t>(16 * n - searchRange));
  qsizetype headOffset = 0;
  int i = 0;
  for (const auto& [tag, data] : tables) {
    QByteArray padded = data;
    padded.append((4 - data.size() % 4) % 4, '\0');
    const qsizetype rec = 12 + 16 * i++;
    out.replace(rec, 4, QByteArray::fromStdString(tag));
    putU32(out, rec + 4, tableChecksum(padded));
    putU32(out, rec + 8, static_cast<std::uint32_t>(out.size()));
    putU32(out, rec + 12, static_cast<std::uint32_t>(data.size()));
    if (tag == "head") {
      headOffset = out.size();
    }
    out.append(padded);
  }
  putU32(out, headOffset + 8, 0xB1B0AFBAu - tableChecksum(out));
  return out;
}

QByteArray makeFontLicence(const QByteArray& lgpl) {
  QByteArray text =
      "tahoma.ttf: Wine's Tahoma, a free font metric-compatible with Tahoma,\n"
      "from Debian's fonts-wine package (/usr/share/wine/fonts/tahoma.ttf).\n"
      "\n"
      "Copyright notice in the font:\n"
      "  Copyright (c) 2004 Larry Snyder, Based on Bitstream Vera Sans\n"
      "  Copyright (c) 2003 by Bitstream, Inc.\n"
      "\n"
      "Copyright of the Wine sources, from /usr/share/doc/fonts-wine/copyright:\n"
      "  Copyright (c) 1993-2022 Wine project authors (see AUTHORS file)\n"
      "  License: LGPL-2.1+\n"
      "\n"
      "This font is free software; you can redistribute it and/or modify it\n"
      "under the terms of the GNU Lesser General Public License as published by\n"
      "the Free Software Foundation; either version 2.1 of the License, or (at\n"
      "your option) any later version. The licence text follows.\n"
      "\n"
      "Changes made for Orbelia (December 2026, by tools/make_assets.cpp): the\n"
      "embedded bitmap strikes (tables EBDT, EBLC and BDF) are removed and the\n"
      "USE_TYPO_METRICS flag of the OS/2 table is cleared, so that text engines\n"
      "take the line height from the Windows ascent and descent; the table\n"
      "checksums are recomputed. Glyph outlines, hinting and metrics of the\n"
      "glyphs are unchanged.\n"
      "\n"
      "------------------------------------------------------------------------\n"
      "\n";
  text.append(lgpl);
  return text;
}

// ------------------------------------------------------------ phases ---

// The panel at `factor` times its size: every length, the rims, the
// window and the title's font (the font's own pixel size times factor).
QImage makePhasesPanel(const QFont& baseFont, int factor = 1) {
  const int k = factor;
  const int width = kPanelWidth * k;
  const int height = kPanelHeight * k;
  QImage panel(width, height, QImage::Format_RGB32);
  // Dark blue, lighter at the top (the same colours row for row, at any
  // factor, as the 1-pixel version's rows).
  for (int y = 0; y < height; ++y) {
    const double t = (y / k) / (kPanelHeight - 1.0);
    const QRgb c = qRgb(static_cast<int>(std::lround(34 + (6 - 34) * t)), static_cast<int>(std::lround(52 + (12 - 52) * t)),
                        static_cast<int>(std::lround(124 + (52 - 124) * t)));
    auto* row = reinterpret_cast<QRgb*>(panel.scanLine(y));
    std::fill(row, row + width, c);
  }
  // A light rim round the panel and a dark one round the window, so the
  // picture sits in a shallow recess.
  const QRgb rim = qRgb(92, 112, 178);
  const QRgb recess = qRgb(3, 6, 26);
  const auto block = [&](int x, int y, QRgb c) {  // one pixel of the 1-pixel panel
    for (int j = 0; j < k; ++j) {
      for (int i = 0; i < k; ++i) panel.setPixel(x * k + i, y * k + j, c);
    }
  };
  for (int x = 0; x < kPanelWidth; ++x) {
    block(x, 0, rim);
    block(x, kPanelHeight - 1, rim);
  }
  for (int y = 0; y < kPanelHeight; ++y) {
    block(0, y, rim);
    block(kPanelWidth - 1, y, rim);
  }
  for (int i = -1; i <= kWindowSize; ++i) {
    block(kWindowLeft + i, kWindowTop - 1, recess);
    block(kWindowLeft + i, kWindowTop + kWindowSize, recess);
    block(kWindowLeft - 1, kWindowTop + i, recess);
    block(kWindowLeft + kWindowSize, kWindowTop + i, recess);
  }
  // The window is white where the picture is copied over it pixel for
  // pixel; in the large panel, which the map resamples, it is the recess's
  // colour, so that no light seam shows round the (black-edged) picture.
  for (int y = kWindowTop; y < kWindowTop + kWindowSize; ++y) {
    for (int x = kWindowLeft; x < kWindowLeft + kWindowSize; ++x) {
      block(x, y, k == 1 ? qRgb(255, 255, 255) : recess);
    }
  }

  // The title, centred over the column where the map writes the phase's
  // name (cell centred on row 25) and percentage (row 42); its cell ends
  // above row 17, and a thin rule under it stays above the name's cell.
  QFont font = baseFont;
  font.setPixelSize(baseFont.pixelSize() * k);
  const QString title = QStringLiteral("Moon Phase");
  const QFontMetrics metrics(font);
  const int centreX = 101 * k;
  const int titleTop = 3 * k;
  QPainter painter(&panel);
  painter.setFont(font);
  painter.setPen(QColor(196, 210, 250));
  painter.drawText(centreX - metrics.horizontalAdvance(title) / 2, titleTop + metrics.ascent(), title);
  const int ruleY = k == 1 ? titleTop + metrics.height() + 1 : (3 + 13 + 1) * k;
  painter.setPen(QColor(70, 90, 156));
  if (k == 1) {
    painter.drawLine(centreX - 38, ruleY, centreX + 38, ruleY);
  } else {
    painter.fillRect(centreX - 38 * k, ruleY, 77 * k, k, QColor(70, 90, 156));
  }
  painter.end();
  return panel;
}

// ----------------------------------------------------------- preview ---

QImage scaled(const QImage& image, int factor) {
  return image.scaled(image.width() * factor, image.height() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void writePreviews(const QString& dir, const QImage& panel, const std::vector<QImage>& moons, const QFont& font) {
  constexpr int kFactor = 4;
  constexpr int kColumns = 6;
  const int tile = kMoonSize * kFactor + 8;
  const int rowsOfTiles = (kMoonPictures + kColumns - 1) / kColumns;
  QImage sheet(kColumns * tile, rowsOfTiles * (tile + 14), QImage::Format_RGB32);
  sheet.fill(qRgb(48, 48, 48));
  QPainter p(&sheet);
  p.setFont(font);
  p.setPen(Qt::white);
  for (int i = 0; i < kMoonPictures; ++i) {
    const int x = (i % kColumns) * tile + 4;
    const int y = (i / kColumns) * (tile + 14) + 4;
    p.drawImage(x, y, scaled(moons[static_cast<std::size_t>(i)], kFactor));
    p.drawText(x, y + kMoonSize * kFactor + 12, QStringLiteral("moon%1").arg(i + 1));
  }
  p.end();
  writeFile(dir + QStringLiteral("/moons-x4.png"), EncodePng(sheet));

  // The panel as the map shows it, with a picture and the two texts.
  QImage shown = panel;
  QPainter q(&shown);
  q.drawImage(kWindowLeft, kWindowTop, moons[10]);
  q.setFont(font);
  q.setPen(QColor(239, 241, 173));
  const QFontMetrics m(font);
  for (const auto& [text, cy] : {std::pair{QStringLiteral("Waxing Gibbous"), 25}, std::pair{QStringLiteral("75.0%"), 42}}) {
    q.drawText(101 - m.horizontalAdvance(text) / 2, cy - m.height() / 2 + m.ascent(), text);
  }
  q.end();
  QImage both(kPanelWidth * kFactor, kPanelHeight * kFactor * 2 + 8, QImage::Format_RGB32);
  both.fill(qRgb(255, 255, 255));
  QPainter b(&both);
  b.drawImage(0, 0, scaled(panel, kFactor));
  b.drawImage(0, kPanelHeight * kFactor + 8, scaled(shown, kFactor));
  b.end();
  writeFile(dir + QStringLiteral("/phases-x4.png"), EncodePng(both));
}

// With a preview folder, also one sheet of every picture, enlarged, on the
// light and on the dark background each is shown on.
void writeAboutPictures(const QString& assets, const QString& previewDir = {}) {
  const auto pictures = DrawAboutPictures();
  for (const auto& [path, image] : pictures) {
    writeFile(assets + QLatin1Char('/') + path, EncodePng(image));
  }
  if (previewDir.isEmpty()) return;
  constexpr int kFactor = 4;
  int width = 8;
  for (const auto& entry : pictures) width += entry.second.width() * kFactor + 8;
  QImage sheet(width, 2 * (128 * kFactor + 16), QImage::Format_RGB32);
  sheet.fill(qRgb(240, 240, 240));
  QPainter p(&sheet);
  p.fillRect(0, 128 * kFactor + 16, width, 128 * kFactor + 16, QColor(73, 50, 35));
  int x = 8;
  for (const auto& entry : pictures) {
    const QImage big = scaled(entry.second, kFactor);
    p.drawImage(x, 8, big);
    p.drawImage(x, 128 * kFactor + 24, big);
    x += big.width() + 8;
  }
  p.end();
  QDir().mkpath(previewDir);
  writeFile(previewDir + QStringLiteral("/about-pictures-x4.png"), EncodePng(sheet));
}

int run(const QStringList& args) {
  if (args.size() >= 3 && args[2] == QStringLiteral("--pictures-only")) {
    writeAboutPictures(args[1], args.size() == 5 && args[3] == QStringLiteral("--preview") ? args[4] : QString());
    return 0;
  }
  if (args.size() != 4 && !(args.size() == 6 && args[4] == QStringLiteral("--preview"))) {
    std::fprintf(stderr, "usage: orbelia-make-assets ASSETS_DIR TAHOMA_TTF LGPL_TEXT [--preview DIR]\n");
    return 2;
  }
  const QString assets = args[1];
  const QString source = assets + QStringLiteral("/source");

  writeFile(assets + QStringLiteral("/earth.jpg"), makeEarth(readFile(source + QStringLiteral("/earth-2048x1024.jpg"))));
  writeFile(assets + QStringLiteral("/night.jpg"),
            encodeWorld(resampleWorld(readFile(source + QStringLiteral("/night-2048x1024.jpg")), "city lights"),
                        "city lights"));

  const QByteArray font = makeFont(readFile(args[2]));
  writeFile(assets + QStringLiteral("/fonts/tahoma.ttf"), font);
  writeFile(assets + QStringLiteral("/fonts/LICENSE.tahoma.txt"), makeFontLicence(readFile(args[3])));
  const int fontId = QFontDatabase::addApplicationFontFromData(font);
  const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
  if (families.isEmpty()) {
    fail("Qt does not accept the rewritten font");
  }
  QFont mapFont(families.first());
  mapFont.setPixelSize(11);
  if (QFontMetrics(mapFont).height() != 13) {
    fail("the rewritten font's cell is " + std::to_string(QFontMetrics(mapFont).height()) + " pixels, not 13");
  }

  const QImage panel = makePhasesPanel(mapFont);
  writeFile(assets + QStringLiteral("/phases.png"), EncodePng(panel));
  writeFile(assets + QStringLiteral("/large/phases.png"), EncodePng(makePhasesPanel(mapFont, kLargeFactor)));

  const MoonTexture texture = makeMoonTexture(DecodePng(readFile(source + QStringLiteral("/moon-1024x512.png"))));
  std::vector<QImage> moons;
  for (int n = 1; n <= kMoonPictures; ++n) {
    const Plane lit = renderMoon(texture, (n - 1) / 28.0);
    const QByteArray png = encodePalettePng(quantiseMoon(lit, texture.tint));
    writeFile(assets + QStringLiteral("/moon/moon%1.png").arg(n), png);
    moons.push_back(DecodePng(png));
    const Plane large = renderMoon(texture, (n - 1) / 28.0, kLargeFactor);
    writeFile(assets + QStringLiteral("/large/moon/moon%1.png").arg(n), encodePalettePng(quantiseMoon(large, texture.tint)));
  }

  if (args.size() == 6) {
    writeAboutPictures(assets, args[5]);
  } else {
    writeAboutPictures(assets);
  }

  if (args.size() == 6) {
    QDir().mkpath(args[5]);
    writePreviews(args[5], panel, moons, mapFont);
  }
  return 0;
}

}  // namespace
}  // namespace orbelia

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  try {
    return orbelia::run(QGuiApplication::arguments());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orbelia-make-assets: %s\n", e.what());
    return 1;
  }
}
