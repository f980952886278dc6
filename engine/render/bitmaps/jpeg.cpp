// libjpeg glue. libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to the routine that started the work. Objects with destructors are all
// made before the jump point, so the jump leaves nothing half built.
#include "render/bitmaps/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// base must stay the first member: libjpeg passes back a pointer to it, and on_error casts that
// pointer to the whole struct.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void on_error(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  // Jumps back to the setjmp in jpeg_decode_256 or jpeg_encode; libjpeg requires that error_exit
  // does not return.
  std::longjmp(e->jump, 1);
}

// Warnings (corrupt data that libjpeg works around) are not printed.
void on_message(j_common_ptr) {}

void init_errors(ErrorManager* e) {
  // Fills in the standard handlers first, then replaces the fatal-error and message handlers.
  jpeg_std_error(&e->base);
  e->base.error_exit = on_error;
  e->base.output_message = on_message;
  e->message[0] = '\0';
}

}  // namespace

bool jpeg_decode_256(const uint8_t* data, size_t size, IndexedPicture* out, std::string* why) {
  if (!data || size == 0) {
    if (why) *why = "empty JPEG data";
    return false;
  }
  jpeg_decompress_struct cinfo;
  // The error manager must outlive every libjpeg call made on cinfo, because cinfo.err points into
  // it.
  ErrorManager err;
  init_errors(&err);
  cinfo.err = &err.base;
  std::vector<uint8_t> pixels;
  std::vector<Rgb8> colours;
  const char* refusal = nullptr;
  // A jump lands here after any libjpeg failure; the decoder is destroyed and libjpeg's message
  // becomes the reason.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    if (why) *why = err.message;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  // libjpeg takes a non-const buffer, but the data is only read.
  jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // The size is checked from the header before any decoding starts, so an oversized image is
  // refused before its pixels are allocated.
  if (!bitmap_size_ok(cinfo.image_width, cinfo.image_height)) {
    refusal = "JPEG picture is too large";
  } else {
    cinfo.out_color_space = JCS_RGB;
    // Two-pass quantising with Floyd–Steinberg dither gives one colour index per pixel, with at
    // most 256 colours.
    cinfo.quantize_colors = TRUE;
    cinfo.desired_number_of_colors = 256;
    cinfo.two_pass_quantize = TRUE;
    cinfo.dither_mode = JDITHER_FS;
    cinfo.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&cinfo);
    const JDIMENSION w = cinfo.output_width, h = cinfo.output_height;
    // The output is checked again once decoding has started, because only then are the output
    // size, component count and colour count final.
    if (cinfo.output_components != 1 || !bitmap_size_ok(w, h) || cinfo.actual_number_of_colors < 1 ||
        cinfo.actual_number_of_colors > 256 || cinfo.out_color_components != 3) {
      refusal = "unexpected JPEG decoder output";
      jpeg_abort_decompress(&cinfo);
    } else {
      pixels.resize(static_cast<size_t>(w) * h);
      // Each scanline is read straight into its own row of the pixel buffer.
      while (cinfo.output_scanline < h) {
        JSAMPROW row = pixels.data() + static_cast<size_t>(cinfo.output_scanline) * w;
        jpeg_read_scanlines(&cinfo, &row, 1);
      }
      // With RGB output, colormap rows 0, 1 and 2 hold the red, green and blue of each colour.
      for (int i = 0; i < cinfo.actual_number_of_colors; i++)
        colours.push_back(Rgb8{cinfo.colormap[0][i], cinfo.colormap[1][i], cinfo.colormap[2][i]});
      out->width = static_cast<int>(w);
      out->height = static_cast<int>(h);
      jpeg_finish_decompress(&cinfo);
    }
  }
  jpeg_destroy_decompress(&cinfo);
  // A refusal is reported only after the decoder has been destroyed, and `out` keeps its old
  // pixels and colours.
  if (refusal) {
    if (why) *why = refusal;
    return false;
  }
  out->pixels = std::move(pixels);
  out->colours = std::move(colours);
  return true;
}

bool jpeg_encode(const kp::Image& image, int quality, std::vector<uint8_t>* out, std::string* why) {
  // The check requires at least row_bytes() * height pixel bytes, so colour_at stays inside the
  // buffer.
  if (image.width <= 0 || image.height <= 0 || (image.bits != 8 && image.bits != 24) ||
      image.pixels.size() < image.row_bytes() * static_cast<size_t>(image.height)) {
    if (why) *why = "image is empty or inconsistent";
    return false;
  }
  // The row buffer is made before setjmp, so the jump leaves no object half built.
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
  jpeg_compress_struct cinfo;
  ErrorManager err;
  init_errors(&err);
  cinfo.err = &err.base;
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  // On a jump, the compressor and any buffer libjpeg grew are freed with std::free, matching
  // libjpeg's malloc.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    if (why) *why = err.message;
    return false;
  }
  jpeg_create_compress(&cinfo);
  // libjpeg allocates the output buffer and sets buffer and length.
  jpeg_mem_dest(&cinfo, &buffer, &length);
  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the colour space must be set before this call.
  jpeg_set_defaults(&cinfo);
  // The quality is clamped to 1..100, so 0 becomes 1 and 150 becomes 100.
  jpeg_set_quality(&cinfo, quality < 1 ? 1 : (quality > 100 ? 100 : quality), TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < image.width; x++) {
      // Each pixel goes through colour_at, so 8-bit and 24-bit images are both written as RGB.
      kp::PaletteEntry c = image.colour_at(x, y);
      row[3 * static_cast<size_t>(x)] = c.r;
      row[3 * static_cast<size_t>(x) + 1] = c.g;
      row[3 * static_cast<size_t>(x) + 2] = c.b;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The compressed data is copied out before the buffer is freed.
  out->assign(buffer, buffer + length);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return true;
}
