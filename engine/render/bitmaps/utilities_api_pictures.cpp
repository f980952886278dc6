// The picture utilities of the engine interface: loading pictures, copying them on device
// contexts and windows, saving pictures and screenshots, converting between BMP and JPEG,
// resampling BMP files, and unpacking 16-bit colours (pictures: bitmap_pictures.h).
#include <optional>
#include <string>
#include <vector>

#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/bmp.h"
#include "kplatform/dc.h"
#include "kplatform/environment.h"
#include "kplatform/files.h"
#include "render/bitmaps/bitmap_pictures.h"
#include "render/bitmaps/jbm_resize.h"
#include "render/bitmaps/jpeg.h"
#include "render/bitmaps/pixel_format.h"

namespace {

// The name with its last three characters replaced (x.jpg -> x.bmp).
std::string with_extension(const std::string& name, const char* ext) { return name.substr(0, name.size() - 3) + ext; }

// Saves a 16-bit picture as a 24-bit BMP file.
int save_surface(const char* fn, const kp::Surface& surface, const char* file_name) {
  // Only Rgb565 surfaces are accepted. Every other format is reported and refused before any file
  // is touched.
  if (surface.format() != kp::PixelFormat::Rgb565) {
    engine_report_errorf("%s: currently support 16 and 24 bit only\n", fn);
    return -1;
  }
  kp::Image image;
  std::vector<uint8_t> bytes;
  std::string why;
  // The chain stops at the first failing step, and that step's reason ends up in why. A null file
  // name is reported as "(null)".
  if (!file_name || !kp::image_from_surface(surface, &image, &why) || !kp::bmp_encode(image, &bytes, &why) ||
      !kp::atomic_write(file_name, bytes.data(), bytes.size())) {
    engine_report_errorf("%s: cant write %s %s\n", fn, file_name ? file_name : "(null)", why.c_str());
    return -1;
  }
  return 0;
}

// Reports and returns null for a null handle or one the engine does not know. A picture handle is
// the Surface pointer that Kavrel_utilities_load_bitmap_from_file hands out, so a live handle is
// cast straight back.
kp::Surface* live_picture(KAVREL_PICTURE p, const char* fn) {
  if (!p) {
    engine_report_errorf("%s: bitmap is NULL\n", fn);
    return nullptr;
  }
  if (!picture_is_live(p)) {
    engine_report_errorf("%s: not a bitmap made by the engine\n", fn);
    return nullptr;
  }
  return reinterpret_cast<kp::Surface*>(p);
}

// Copies a picture onto a DC, stretched when the sizes differ.
bool draw_picture(kp::DC& dc, const kp::Surface& picture, int x, int y, int w, int h) {
  // The DC constructor takes a non-const surface. The picture is only used as the source here.
  kp::Surface* source = const_cast<kp::Surface*>(&picture);
  kp::DC from(source);
  // Equal sizes use a plain copy. Otherwise the whole picture is stretched into the w by h
  // rectangle.
  if (w == picture.width() && h == picture.height()) return kp::blit(dc, x, y, w, h, from, 0, 0);
  return kp::stretch_blit(dc, x, y, w, h, from, 0, 0, picture.width(), picture.height());
}

}  // namespace

extern "C" {

// The returned handle belongs to the caller and is released with Kavrel_utilities_delete_bitmap.
// On a failed read the half-made picture is deleted before reporting.
KAVREL_API KAVREL_PICTURE Kavrel_utilities_load_bitmap_from_file(const char* file_name) {
  if (!file_name) {
    engine_report_error("Kavrel_utilities_load_bitmap_from_file: got a NULL file name\n");
    return nullptr;
  }
  kp::Surface* picture = picture_create();
  std::string why;
  if (!picture || !picture_read_file(file_name, picture, &why)) {
    picture_delete(picture);
    engine_report_errorf("Kavrel_utilities_load_bitmap_from_file: cant load %s %s\n", file_name, why.c_str());
    return nullptr;
  }
  return reinterpret_cast<KAVREL_PICTURE>(picture);
}

KAVREL_API int Kavrel_utilities_delete_bitmap(KAVREL_PICTURE bitmap) {
  kp::Surface* picture = live_picture(bitmap, "Kavrel_utilities_delete_bitmap");
  if (!picture) return -1;
  picture_delete(picture);
  return 0;
}

KAVREL_API int Kavrel_utilities_get_bitmap_size(KAVREL_PICTURE bitmap, int* width, int* height) {
  kp::Surface* picture = live_picture(bitmap, "Kavrel_utilities_get_bitmap_size");
  if (!picture) return -1;
  // Either output pointer may be null; that size is then simply not written.
  if (width) *width = picture->width();
  if (height) *height = picture->height();
  return 0;
}

KAVREL_API int Kavrel_utilities_copy_bitmap_on_dc(KAVREL_DC dc, KAVREL_PICTURE bitmap, int x, int y, int width,
                                                  int height) {
  kp::Surface* picture = live_picture(bitmap, "Kavrel_utilities_copy_bitmap_on_dc");
  if (!picture) return -1;
  kp::DC* target = dc_argument(dc, "Kavrel_utilities_copy_bitmap_on_dc");
  if (!target) return -1;
  if (!target->valid()) {
    engine_report_error("Kavrel_utilities_copy_bitmap_on_dc: no device context\n");
    return -1;
  }
  // A width or height of zero or below means the picture's own size, so 0, 0 draws it unscaled.
  if (width <= 0) width = picture->width();
  if (height <= 0) height = picture->height();
  return draw_picture(*target, *picture, x, y, width, height) ? 0 : -1;
}

// The picture is stretched to fill the window less the margin on every side, then the surface is
// presented. For a window of 800x600 with margin 10, it is drawn at (10,10) with size 780x580.
KAVREL_API int Kavrel_utilities_paste_bitmap(void* window, KAVREL_PICTURE bitmap, int margin) {
  kp::Surface* picture = live_picture(bitmap, "Kavrel_utilities_paste_bitmap");
  if (!picture || !window_argument_ok(window, "Kavrel_utilities_paste_bitmap")) return -1;
  kp::Surface* surface = picture_window_surface(window);
  if (!surface || !surface->valid()) {
    engine_report_error("Kavrel_utilities_paste_bitmap: no window to paste on\n");
    return -1;
  }
  if (margin < 0) margin = 0;
  int w = surface->width() - 2 * margin, h = surface->height() - 2 * margin;
  if (w <= 0 || h <= 0) return 0;  // the margins leave nothing to fill
  kp::DC dc(surface);
  if (!draw_picture(dc, *picture, margin, margin, w, h)) return -1;
  return picture_window_present(window, *surface) ? 0 : -1;
}

// The resource is loaded as a temporary picture, pasted, and deleted again. The paste's result is
// returned.
KAVREL_API int Kavrel_utilities_paste_resource_bitmap(void* window, int resource_number, int margin) {
  if (!window_argument_ok(window, "Kavrel_utilities_paste_resource_bitmap")) return -1;
  if (resource_number < 0) {
    engine_report_errorf("Kavrel_utilities_paste_resource_bitmap: bad resource number %d\n", resource_number);
    return -1;
  }
  std::string dir;
  if (std::optional<std::string> env = kp::env_text("KAVREL_RESOURCE_DIR"); env && !env->empty()) {
    dir = *env;
  } else {
    std::string program = kp::program_path();
    if (program.empty()) {
      engine_report_error("Kavrel_utilities_paste_resource_bitmap: cant find the program's folder\n");
      return -1;
    }
    // Cuts the executable name after the last '/'. For example, /opt/app/run gives
    // /opt/app/resources.
    dir = program.substr(0, program.find_last_of('/')) + "/resources";
  }
  const std::string base = dir + "/" + std::to_string(resource_number);
  std::string file = base + ".bmp";
  // The .jpg name is used without its own existence check; a missing file shows up as a load
  // failure below.
  if (!kp::file_exists(file)) file = base + ".jpg";
  KAVREL_PICTURE picture = Kavrel_utilities_load_bitmap_from_file(file.c_str());
  if (!picture) {
    engine_report_errorf("Kavrel_utilities_paste_resource_bitmap: no picture resource %d\n", resource_number);
    return -1;
  }
  int result = Kavrel_utilities_paste_bitmap(window, picture, margin);
  Kavrel_utilities_delete_bitmap(picture);
  return result;
}

KAVREL_API int Kavrel_utilities_save_bitmap(KAVREL_PICTURE bitmap, const char* file_name) {
  kp::Surface* picture = live_picture(bitmap, "Kavrel_utilities_save_bitmap");
  if (!picture) return -1;
  return save_surface("Kavrel_utilities_save_bitmap", *picture, file_name);
}

KAVREL_API int Kavrel_utilities_save_screenshot(void* window, const char* file_name) {
  if (!window_argument_ok(window, "Kavrel_utilities_save_screenshot")) return -1;
  kp::Surface* surface = picture_window_surface(window);
  if (!surface || !surface->valid()) {
    engine_report_error("Kavrel_utilities_save_screenshot: no window to copy\n");
    return -1;
  }
  return save_surface("Kavrel_utilities_save_screenshot", *surface, file_name);
}

// The result is written next to the source, with its last three characters replaced by "bmp".
KAVREL_API int Kavrel_utilities_jpg2bmp(const char* file_name) {
  kp::Image image;
  std::string why;
  std::vector<uint8_t> bytes;
  if (!file_name || !picture_name_is_jpg(file_name) || !picture_read_jpeg_256(file_name, &image, &why) ||
      !kp::bmp_encode(image, &bytes, &why) ||
      !kp::atomic_write(with_extension(file_name, "bmp"), bytes.data(), bytes.size())) {
    engine_report_errorf("Kavrel_utilities_jpg2bmp: cant convert %s %s\n", file_name ? file_name : "(null)",
                         why.c_str());
    return -1;
  }
  return 0;
}

KAVREL_API int Kavrel_utilities_bmp2jpg(const char* file_name) {
  kp::Image image;
  std::string why;
  std::vector<uint8_t> bytes;
  // The length check guards with_extension, which cuts off the last three characters.
  if (!file_name || std::string(file_name).size() < 3 || !picture_read_bmp(file_name, &image, &why) ||
      !jpeg_encode(image, JPEG_DEFAULT_QUALITY, &bytes, &why) ||
      !kp::atomic_write(with_extension(file_name, "jpg"), bytes.data(), bytes.size())) {
    engine_report_errorf("Kavrel_utilities_bmp2jpg: cant convert %s %s\n", file_name ? file_name : "(null)",
                         why.c_str());
    return -1;
  }
  return 0;
}

KAVREL_API int Kavrel_utilities_resample_bitmap(const char* source, const char* destination, int width, int height) {
  kp::Image in, out;
  std::string why;
  std::vector<uint8_t> bytes;
  // The target size must pass bitmap_size_ok. The output is always a 24-bit BMP whatever the
  // source depth.
  if (!source || !destination || !bitmap_size_ok(width, height)) {
    engine_report_error("Kavrel_utilities_resample_bitmap: bad arguments\n");
    return -1;
  }
  if (!picture_read_bmp(source, &in, &why) || !out.allocate(width, height, 24)) {
    engine_report_errorf("Kavrel_utilities_resample_bitmap: cant read %s %s\n", source, why.c_str());
    return -1;
  }
  // Area resampling of the colours.
  const std::vector<AreaCover> xs = area_covers(in.width, width), ys = area_covers(in.height, height);
  // Each output pixel is the weighted mean of the source pixels its area covers, as given by
  // area_covers. Dividing by the summed weight means the weights need not add up to one. Adding
  // 0.5 rounds, so 100.6 becomes 101. A zero total weight gives black.
  for (int j = 0; j < height; j++) {
    const AreaCover& cy = ys[static_cast<size_t>(j)];
    for (int i = 0; i < width; i++) {
      const AreaCover& cx = xs[static_cast<size_t>(i)];
      double sum[3] = {0, 0, 0}, area = 0;
      for (size_t ky = 0; ky < cy.weight.size(); ky++)
        for (size_t kx = 0; kx < cx.weight.size(); kx++) {
          double w = cy.weight[ky] * cx.weight[kx];
          kp::PaletteEntry c = in.colour_at(cx.first + static_cast<int>(kx), cy.first + static_cast<int>(ky));
          sum[0] += w * c.r;
          sum[1] += w * c.g;
          sum[2] += w * c.b;
          area += w;
        }
      uint8_t* d = out.row(j) + 3 * static_cast<size_t>(i);
      for (int k = 0; k < 3; k++) {
        int v = area > 0 ? static_cast<int>(sum[k] / area + 0.5) : 0;
        d[k] = static_cast<uint8_t>(v > 255 ? 255 : v);
      }
    }
  }
  if (!kp::bmp_encode(out, &bytes, &why) || !kp::atomic_write(destination, bytes.data(), bytes.size())) {
    engine_report_errorf("Kavrel_utilities_resample_bitmap: cant write %s %s\n", destination, why.c_str());
    return -1;
  }
  return 0;
}

// Always returns 0. Null output pointers are skipped.
KAVREL_API int Kavrel_utilities_rgb16_to_rgb24(int colour16, int* red, int* green, int* blue) {
  uint8_t r, g, b;
  pixel_unpack(static_cast<uint16_t>(colour16), &r, &g, &b);
  if (red) *red = r;
  if (green) *green = g;
  if (blue) *blue = b;
  return 0;
}

}  // extern "C"
