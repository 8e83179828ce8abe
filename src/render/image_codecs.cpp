#include "render/image_codecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <zlib.h>

#include "render/cancel.h"
#include "render/huge_pages.h"
#include "render/picture_memory.h"

namespace orbelia {
namespace {

// Both libraries report fatal errors through a callback that must not
// return. Ours longjmp back to a setjmp in a small function whose frame
// holds no object with a destructor; every resource lives in a guard owned
// by the caller, which releases it on every path and turns the saved
// message into an ImageError.

bool WithinLimit(std::uint64_t width, std::uint64_t height, QSize limit) {
  return width <= static_cast<std::uint64_t>(std::max(limit.width(), 0)) &&
         height <= static_cast<std::uint64_t>(std::max(limit.height(), 0));
}

void FormatTooLarge(char* message, std::size_t capacity, const char* codec, std::uint64_t width,
                    std::uint64_t height, QSize limit) {
  std::snprintf(message, capacity, "%s image of %llu x %llu pixels exceeds %d x %d", codec,
                static_cast<unsigned long long>(width), static_cast<unsigned long long>(height), limit.width(),
                limit.height());
}

// ---------------------------------------------------------------- JPEG ---

struct JpegErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool outOfMemory;  // ours or the library's: std::bad_alloc, not an ImageError
};

[[noreturn]] void jpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  if (cinfo->err->msg_code == JERR_OUT_OF_MEMORY) err->outOfMemory = true;
  std::longjmp(err->jump, 1);
}

// Warnings mean corrupt data that libjpeg would paper over with grey
// blocks; a picture that decodes only with such repairs is rejected.
void jpegEmitMessage(j_common_ptr cinfo, int msgLevel) {
  if (msgLevel < 0) {
    jpegErrorExit(cinfo);
  }
}

void initJpegErrors(JpegErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = jpegErrorExit;
  err.pub.emit_message = jpegEmitMessage;
  err.message[0] = '\0';
  err.outOfMemory = false;
}

// A source over a byte array; running out of data is an error, not the
// fake end-of-image marker that the stdio source inserts.
struct JpegMemorySource {
  jpeg_source_mgr pub;
  const JOCTET* data;
  std::size_t size;
};

void jpegInitSource(j_decompress_ptr) {}

boolean jpegFillInputBuffer(j_decompress_ptr cinfo) {
  ERREXIT(cinfo, JERR_INPUT_EOF);
  return FALSE;
}

void jpegSkipInputData(j_decompress_ptr cinfo, long numBytes) {
  if (numBytes <= 0) {
    return;
  }
  jpeg_source_mgr* src = cinfo->src;
  if (static_cast<unsigned long>(numBytes) > src->bytes_in_buffer) {
    ERREXIT(cinfo, JERR_INPUT_EOF);
  }
  src->next_input_byte += numBytes;
  src->bytes_in_buffer -= static_cast<std::size_t>(numBytes);
}

void jpegTermSource(j_decompress_ptr) {}

struct JpegDecodeGuard {
  jpeg_decompress_struct cinfo{};
  JpegErrorManager err{};
  JpegMemorySource source{};
  bool created = false;
  std::vector<JSAMPLE> row;
  QImage image;

  ~JpegDecodeGuard() {
    if (created) {
      jpeg_destroy_decompress(&cinfo);
    }
  }
};

bool runJpegDecode(JpegDecodeGuard& g, const QByteArray& data, QSize limit) {
  g.cinfo.err = &g.err.pub;
  initJpegErrors(g.err);
  if (setjmp(g.err.jump)) {
    return false;
  }
  jpeg_create_decompress(&g.cinfo);
  g.created = true;

  g.source.data = reinterpret_cast<const JOCTET*>(data.constData());
  g.source.size = static_cast<std::size_t>(data.size());
  g.source.pub.next_input_byte = g.source.data;
  g.source.pub.bytes_in_buffer = g.source.size;
  g.source.pub.init_source = jpegInitSource;
  g.source.pub.fill_input_buffer = jpegFillInputBuffer;
  g.source.pub.skip_input_data = jpegSkipInputData;
  g.source.pub.resync_to_restart = jpeg_resync_to_restart;
  g.source.pub.term_source = jpegTermSource;
  g.cinfo.src = &g.source.pub;

  jpeg_read_header(&g.cinfo, TRUE);
  if (!WithinLimit(g.cinfo.image_width, g.cinfo.image_height, limit)) {
    FormatTooLarge(g.err.message, sizeof g.err.message, "JPEG", g.cinfo.image_width, g.cinfo.image_height, limit);
    return false;
  }
  const bool gray = g.cinfo.jpeg_color_space == JCS_GRAYSCALE;
#if defined(JCS_EXTENSIONS) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  // libjpeg-turbo writes QImage's RGB32 byte order itself: straight into
  // the image's rows, with no copy per pixel.
  const bool direct = !gray;
  g.cinfo.out_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_BGRX;
#else
  // Plain libjpeg cannot turn grey into RGB itself; we widen grey below.
  const bool direct = false;
  g.cinfo.out_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
#endif
  jpeg_start_decompress(&g.cinfo);

  const int width = static_cast<int>(g.cinfo.output_width);
  const int height = static_cast<int>(g.cinfo.output_height);
  const int channels = g.cinfo.output_components;
  g.image = QImage(width, height, QImage::Format_RGB32);
  AskForHugePages(g.image);
  if (g.image.isNull()) {
    g.err.outOfMemory = true;
    return false;
  }
  if (!direct) g.row.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(channels));

  uchar* const bits = g.image.bits();
  const qsizetype stride = g.image.bytesPerLine();
  while (g.cinfo.output_scanline < g.cinfo.output_height) {
    const int y = static_cast<int>(g.cinfo.output_scanline);
    auto* out = reinterpret_cast<QRgb*>(bits + stride * y);
    if (direct) {
      JSAMPROW rowPtr = reinterpret_cast<JSAMPROW>(out);
      jpeg_read_scanlines(&g.cinfo, &rowPtr, 1);
      continue;
    }
    JSAMPROW rowPtr = g.row.data();
    jpeg_read_scanlines(&g.cinfo, &rowPtr, 1);
    const JSAMPLE* in = g.row.data();
    if (channels == 1) {
      for (int x = 0; x < width; ++x) {
        out[x] = qRgb(in[x], in[x], in[x]);
      }
    } else {
      for (int x = 0; x < width; ++x, in += 3) {
        out[x] = qRgb(in[0], in[1], in[2]);
      }
    }
  }
  jpeg_finish_decompress(&g.cinfo);
  return true;
}

// A destination that grows a byte vector.
struct JpegVectorDestination {
  jpeg_destination_mgr pub;
  std::vector<JOCTET>* out;
};

constexpr std::size_t kJpegChunk = 64 * 1024;

void jpegInitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<JpegVectorDestination*>(cinfo->dest);
  dest->out->resize(kJpegChunk);
  dest->pub.next_output_byte = dest->out->data();
  dest->pub.free_in_buffer = dest->out->size();
}

boolean jpegEmptyOutputBuffer(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<JpegVectorDestination*>(cinfo->dest);
  const std::size_t used = dest->out->size();
  bool grown = true;
  try {
    dest->out->resize(used + kJpegChunk);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  if (!grown) {
    ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  }
  dest->pub.next_output_byte = dest->out->data() + used;
  dest->pub.free_in_buffer = kJpegChunk;
  return TRUE;
}

void jpegTermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<JpegVectorDestination*>(cinfo->dest);
  dest->out->resize(dest->out->size() - dest->pub.free_in_buffer);
}

struct JpegEncodeGuard {
  jpeg_compress_struct cinfo{};
  JpegErrorManager err{};
  JpegVectorDestination dest{};
  bool created = false;
  std::vector<JOCTET> bytes;
  std::vector<JSAMPLE> row;

  ~JpegEncodeGuard() {
    if (created) {
      jpeg_destroy_compress(&cinfo);
    }
  }
};

bool runJpegEncode(JpegEncodeGuard& g, const QImage& image, int quality) {
  g.cinfo.err = &g.err.pub;
  initJpegErrors(g.err);
  if (setjmp(g.err.jump)) {
    return false;
  }
  jpeg_create_compress(&g.cinfo);
  g.created = true;

  g.dest.out = &g.bytes;
  g.dest.pub.init_destination = jpegInitDestination;
  g.dest.pub.empty_output_buffer = jpegEmptyOutputBuffer;
  g.dest.pub.term_destination = jpegTermDestination;
  g.cinfo.dest = &g.dest.pub;

  const int width = image.width();
  const int height = image.height();
  g.cinfo.image_width = static_cast<JDIMENSION>(width);
  g.cinfo.image_height = static_cast<JDIMENSION>(height);
  g.cinfo.input_components = 3;
  g.cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&g.cinfo);
  jpeg_set_quality(&g.cinfo, quality, TRUE);
  jpeg_start_compress(&g.cinfo, TRUE);

  g.row.resize(static_cast<std::size_t>(width) * 3);
  while (g.cinfo.next_scanline < g.cinfo.image_height) {
    if (RenderCancelRequested()) {
      std::snprintf(g.err.message, sizeof g.err.message, "cancelled");
      return false;
    }
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(g.cinfo.next_scanline)));
    JSAMPLE* out = g.row.data();
    for (int x = 0; x < width; ++x, out += 3) {
      out[0] = static_cast<JSAMPLE>(qRed(in[x]));
      out[1] = static_cast<JSAMPLE>(qGreen(in[x]));
      out[2] = static_cast<JSAMPLE>(qBlue(in[x]));
    }
    JSAMPROW rowPtr = g.row.data();
    jpeg_write_scanlines(&g.cinfo, &rowPtr, 1);
  }
  jpeg_finish_compress(&g.cinfo);
  return true;
}

// ----------------------------------------------------------------- PNG ---

// Speed over size, for frame series: the Sub filter alone and zlib's
// run-length strategy encode a 1000 x 500 map in about 13 ms, within a
// 60 Hz frame; zlib's default level with adaptive filters takes about
// 80 ms for a file only an eighth smaller.
constexpr int kPngZlibLevel = 1;
constexpr int kPngZlibStrategy = Z_RLE;

struct PngMessage {
  char text[256] = "";
  bool outOfMemory = false;  // ours or the library's: std::bad_alloc, not an ImageError
};

// libpng's allocations, through malloc as its own are, noting a failure:
// the library reports it only as the text of an error.
png_voidp pngMalloc(png_structp png, png_alloc_size_t size) {
  void* p = std::malloc(size);
  if (p == nullptr) static_cast<PngMessage*>(png_get_mem_ptr(png))->outOfMemory = true;
  return p;
}

void pngFree(png_structp, png_voidp p) { std::free(p); }

void savePngMessage(png_structp png, png_const_charp message) {
  auto* saved = static_cast<PngMessage*>(png_get_error_ptr(png));
  std::snprintf(saved->text, sizeof saved->text, "%s", message != nullptr ? message : "unknown error");
}

[[noreturn]] void pngErrorExit(png_structp png, png_const_charp message) {
  savePngMessage(png, message);
  png_longjmp(png, 1);
}

// Warnings (benign ancillary-chunk trouble) are ignored.
void pngWarning(png_structp, png_const_charp) {}

struct PngReader {
  const png_byte* data;
  std::size_t size;
  std::size_t offset;
};

void pngReadData(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
  if (length > reader->size - reader->offset) {
    png_error(png, "PNG data ends too early");
  }
  std::memcpy(out, reader->data + reader->offset, length);
  reader->offset += length;
}

struct PngDecodeGuard {
  PngMessage message;
  PngReader reader{};
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
  QImage image;

  ~PngDecodeGuard() {
    if (png != nullptr) {
      png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
  }
};

bool runPngDecode(PngDecodeGuard& g, QSize limit) {
  if (setjmp(png_jmpbuf(g.png))) {
    return false;
  }
  png_set_read_fn(g.png, &g.reader, pngReadData);
  png_read_info(g.png, g.info);

  const png_uint_32 width = png_get_image_width(g.png, g.info);
  const png_uint_32 height = png_get_image_height(g.png, g.info);
  if (!WithinLimit(width, height, limit)) {
    FormatTooLarge(g.message.text, sizeof g.message.text, "PNG", width, height, limit);
    return false;
  }
  const int colorType = png_get_color_type(g.png, g.info);
  const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(g.png, g.info, PNG_INFO_tRNS) != 0;

  // Whatever the stored layout, rows come out as 8-bit B, G, R, A/X bytes,
  // the memory order of QImage's 32-bit formats on a little-endian machine.
  png_set_expand(g.png);
  png_set_scale_16(g.png);
  png_set_gray_to_rgb(g.png);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  png_set_bgr(g.png);
  if (!alpha) {
    png_set_filler(g.png, 0xFF, PNG_FILLER_AFTER);
  }
#else
  if (alpha) {
    png_set_swap_alpha(g.png);
  } else {
    png_set_filler(g.png, 0xFF, PNG_FILLER_BEFORE);
  }
#endif
  png_set_interlace_handling(g.png);
  png_read_update_info(g.png, g.info);
  if (png_get_rowbytes(g.png, g.info) != static_cast<png_size_t>(width) * 4) {
    png_error(g.png, "unexpected PNG row layout");
  }

  g.image = QImage(static_cast<int>(width), static_cast<int>(height),
                   alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (g.image.isNull()) {
    g.message.outOfMemory = true;
    png_error(g.png, "out of memory for the pixels");
  }
  g.rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    g.rows[y] = g.image.scanLine(static_cast<int>(y));
  }
  png_read_image(g.png, g.rows.data());
  png_read_end(g.png, nullptr);
  return true;
}

struct PngWriter {
  QByteArray bytes;
};

void pngWriteData(png_structp png, png_bytep data, png_size_t length) {
  auto* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
  bool appended = true;
  try {
    writer->bytes.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
  } catch (const std::bad_alloc&) {
    appended = false;
  }
  if (!appended) {
    static_cast<PngMessage*>(png_get_mem_ptr(png))->outOfMemory = true;
    png_error(png, "out of memory while writing PNG");
  }
}

void pngFlush(png_structp) {}

struct PngEncodeGuard {
  PngMessage message;
  PngWriter writer;
  png_structp png = nullptr;
  png_infop info = nullptr;

  ~PngEncodeGuard() {
    if (png != nullptr) {
      png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    }
  }
};

bool runPngEncode(PngEncodeGuard& g, const QImage& image, bool alpha) {
  if (setjmp(png_jmpbuf(g.png))) {
    return false;
  }
  png_set_write_fn(g.png, &g.writer, pngWriteData, pngFlush);
  png_set_compression_level(g.png, kPngZlibLevel);
  png_set_compression_strategy(g.png, kPngZlibStrategy);
  png_set_filter(g.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(g.png, g.info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_write_info(g.png, g.info);
  // Rows go in as QImage keeps them; libpng reorders and drops the unused
  // fourth byte of RGB32.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  png_set_bgr(g.png);
  if (!alpha) {
    png_set_filler(g.png, 0, PNG_FILLER_AFTER);
  }
#else
  if (alpha) {
    png_set_swap_alpha(g.png);
  } else {
    png_set_filler(g.png, 0, PNG_FILLER_BEFORE);
  }
#endif
  for (int y = 0; y < image.height(); ++y) {
    if (RenderCancelRequested()) png_error(g.png, "cancelled");
    png_write_row(g.png, image.constScanLine(y));
  }
  png_write_end(g.png, nullptr);
  return true;
}

QByteArray toByteArray(const unsigned char* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

}  // namespace

QImage DecodeJpeg(const QByteArray& data, QSize limit) {
  if (data.isEmpty()) {
    throw ImageError("JPEG data is empty");
  }
  JpegDecodeGuard guard;
  if (!runJpegDecode(guard, data, limit)) {
    if (guard.err.outOfMemory) throw std::bad_alloc();
    throw ImageError(std::string("cannot decode JPEG: ") + guard.err.message);
  }
  return std::move(guard.image);
}

QByteArray EncodeJpeg(const QImage& image, int quality) {
  if (image.isNull()) {
    throw ImageError("cannot encode an empty image as JPEG");
  }
  if (quality < 0 || quality > 100) {
    throw ImageError("JPEG quality " + std::to_string(quality) + " is outside 0 to 100");
  }
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  RequirePixels(rgb);
  JpegEncodeGuard guard;
  if (!runJpegEncode(guard, rgb, quality)) {
    if (guard.err.outOfMemory) throw std::bad_alloc();
    throw ImageError(std::string("cannot encode JPEG: ") + guard.err.message);
  }
  return toByteArray(guard.bytes.data(), guard.bytes.size());
}

QImage DecodePng(const QByteArray& data, QSize limit) {
  if (data.isEmpty()) {
    throw ImageError("PNG data is empty");
  }
  if (png_sig_cmp(reinterpret_cast<png_const_bytep>(data.constData()), 0,
                  static_cast<std::size_t>(std::min<qsizetype>(data.size(), 8))) != 0) {
    throw ImageError("cannot decode PNG: not a PNG file");
  }
  PngDecodeGuard guard;
  guard.reader = {reinterpret_cast<const png_byte*>(data.constData()), static_cast<std::size_t>(data.size()), 0};
  guard.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &guard.message, pngErrorExit, pngWarning,
                                       &guard.message, pngMalloc, pngFree);
  if (guard.png == nullptr) throw std::bad_alloc();
  guard.info = png_create_info_struct(guard.png);
  if (guard.info == nullptr) throw std::bad_alloc();
  if (!runPngDecode(guard, limit)) {
    if (guard.message.outOfMemory) throw std::bad_alloc();
    throw ImageError(std::string("cannot decode PNG: ") + guard.message.text);
  }
  return std::move(guard.image);
}

QByteArray EncodePng(const QImage& image) {
  if (image.isNull()) {
    throw ImageError("cannot encode an empty image as PNG");
  }
  const bool alpha = image.hasAlphaChannel();
  const QImage pixels = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  RequirePixels(pixels);
  PngEncodeGuard guard;
  guard.png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &guard.message, pngErrorExit, pngWarning,
                                        &guard.message, pngMalloc, pngFree);
  if (guard.png == nullptr) throw std::bad_alloc();
  guard.info = png_create_info_struct(guard.png);
  if (guard.info == nullptr) throw std::bad_alloc();
  if (!runPngEncode(guard, pixels, alpha)) {
    if (guard.message.outOfMemory) throw std::bad_alloc();
    throw ImageError(std::string("cannot encode PNG: ") + guard.message.text);
  }
  return std::move(guard.writer.bytes);
}

}  // namespace orbelia
