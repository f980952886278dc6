// libjpeg glue. libjpeg reports a fatal error through error_exit, which must not return:
// it jumps back to the routine that started the work, which then cleans up. Only plain
// values live between the jump's setting and its target.
#include "video/jpeg_frames.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace tarvesk {

namespace {

constexpr int kMaxSide = 8192;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void on_error(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  std::longjmp(e->jump, 1);
}

// Warnings (corrupt data that libjpeg would patch over) count as errors: a frame is
// either whole or refused.
void on_warning(j_common_ptr cinfo, int level) {
  if (level < 0) on_error(cinfo);
}

void set_up(ErrorManager* e) {
  jpeg_std_error(&e->base);
  e->base.error_exit = on_error;
  e->base.emit_message = on_warning;
  e->message[0] = 0;
}

// Reads the header; with `rgb` also the pixels. False with a reason on any error.
bool decode(std::string_view jpeg, int* width, int* height, std::vector<uint8_t>* rgb, std::string* why) {
  if (jpeg.empty()) {
    if (why) *why = "empty image";
    return false;
  }
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  set_up(&err);
  cinfo.err = &err.base;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    if (why) *why = err.message;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width < 1 || cinfo.image_height < 1 || cinfo.image_width > kMaxSide ||
      cinfo.image_height > kMaxSide) {
    jpeg_destroy_decompress(&cinfo);
    if (why) *why = "image size out of bounds";
    return false;
  }
  *width = static_cast<int>(cinfo.image_width);
  *height = static_cast<int>(cinfo.image_height);
  if (rgb) {
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3 || cinfo.output_width != cinfo.image_width ||
        cinfo.output_height != cinfo.image_height) {
      jpeg_destroy_decompress(&cinfo);
      if (why) *why = "unexpected output format";
      return false;
    }
    const size_t row = size_t(cinfo.output_width) * 3;
    rgb->resize(row * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW line = rgb->data() + row * cinfo.output_scanline;
      jpeg_read_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_decompress(&cinfo);
  }
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

bool jpeg_size(std::string_view jpeg, int* width, int* height, std::string* why) {
  return decode(jpeg, width, height, nullptr, why);
}

bool decode_jpeg_rgb(std::string_view jpeg, int* width, int* height, std::vector<uint8_t>* rgb,
                     std::string* why) {
  return decode(jpeg, width, height, rgb, why);
}

std::string encode_jpeg_rgb(const uint8_t* rgb, int width, int height, int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);  // writing our own pixels to memory cannot fail
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t row = size_t(width) * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    auto line = const_cast<JSAMPROW>(rgb + row * cinfo.next_scanline);
    jpeg_write_scanlines(&cinfo, &line, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

}  // namespace tarvesk
