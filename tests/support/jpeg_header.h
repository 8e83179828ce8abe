#pragma once

// What libjpeg reads from a JPEG file's headers, for tests that check how a
// file was written.

#include <QByteArray>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace orbelia::testing_support {

struct JpegHeader {
  bool ok = false;  // false when libjpeg cannot read the headers
  int width = 0;
  int height = 0;
  int components = 0;
  bool progressive = false;
  J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
  int hSampling[4] = {};
  int vSampling[4] = {};
};

namespace detail {

struct HeaderErrors {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] inline void headerErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<HeaderErrors*>(cinfo->err)->jump, 1);
}

struct HeaderReader {
  jpeg_decompress_struct cinfo{};
  HeaderErrors err{};
  bool created = false;
  ~HeaderReader() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

inline bool runHeader(HeaderReader& r, const QByteArray& data, JpegHeader& h) {
  r.cinfo.err = jpeg_std_error(&r.err.pub);
  r.err.pub.error_exit = headerErrorExit;
  if (setjmp(r.err.jump)) return false;
  jpeg_create_decompress(&r.cinfo);
  r.created = true;
  jpeg_mem_src(&r.cinfo, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&r.cinfo, TRUE);
  h.width = static_cast<int>(r.cinfo.image_width);
  h.height = static_cast<int>(r.cinfo.image_height);
  h.components = r.cinfo.num_components;
  h.progressive = r.cinfo.progressive_mode != 0;
  h.colorSpace = r.cinfo.jpeg_color_space;
  for (int c = 0; c < std::min(4, h.components); ++c) {
    h.hSampling[c] = r.cinfo.comp_info[c].h_samp_factor;
    h.vSampling[c] = r.cinfo.comp_info[c].v_samp_factor;
  }
  return true;
}

}  // namespace detail

inline JpegHeader ReadJpegHeader(const QByteArray& data) {
  JpegHeader h;
  if (data.isEmpty()) return h;
  detail::HeaderReader reader;
  h.ok = detail::runHeader(reader, data, h);
  return h;
}

}  // namespace orbelia::testing_support
