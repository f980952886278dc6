// Pictures (render/bitmaps/bitmap_pictures.h): the registry of the pictures the engine made,
// the window surfaces they are pasted on, and reading picture files. The Kavrel_utilities_
// picture exports built on them: utilities_api_pictures.cpp.
#include "render/bitmaps/bitmap_pictures.h"

#include <strings.h>

#include <new>
#include <set>
#include <string>

#include "core/report.h"
#include "kplatform/bmp.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "kplatform/window.h"
#include "render/bitmaps/jpeg.h"

namespace {

// Addresses of pictures made by picture_create and not yet deleted. Handles from the interface are
// looked up here by address before anything reads through them.
std::set<const void*> g_pictures;
// Both hooks stay NULL until the rendering side installs them; until then picture_window_surface
// gives NULL and picture_window_present gives false.
WindowSurfaceProvider g_window_provider = nullptr;
WindowSurfacePresenter g_window_presenter = nullptr;

// False for a NULL name, a path that does not resolve, a missing file or a failed read. Callers
// turn all of these into "cannot read the file".
bool read_whole(const char* file_name, std::string* data) {
  std::string real;
  return file_name && kp::path_resolve(file_name, &real) && kp::file_exists(real) && kp::read_file(real, data);
}

}  // namespace

bool picture_name_is_jpg(const std::string& name) {
  // Only the last three characters are compared, case ignored: "photo.JPG" and "xjpg" match, while
  // "a.jpeg" does not and is read as BMP.
  return name.size() >= 3 && strcasecmp(name.c_str() + name.size() - 3, "jpg") == 0;
}

bool picture_read_jpeg_256(const char* file_name, kp::Image* image, std::string* why) {
  std::string data;
  if (!read_whole(file_name, &data)) {
    *why = "cannot read the file";
    return false;
  }
  IndexedPicture picture;
  // jpeg_decode_256 fills `why` itself when it fails.
  if (!jpeg_decode_256(reinterpret_cast<const uint8_t*>(data.data()), data.size(), &picture, why)) return false;
  if (!image->allocate(picture.width, picture.height, 8)) {
    *why = "cannot allocate the picture";
    return false;
  }
  // The decoded indices are copied as they are, and the palette size is the number of colours the
  // decoder produced.
  image->pixels = picture.pixels;
  image->palette_size = static_cast<int>(picture.colours.size());
  for (size_t i = 0; i < picture.colours.size(); i++)
    image->palette[i] = kp::PaletteEntry{picture.colours[i].r, picture.colours[i].g, picture.colours[i].b};
  return true;
}

bool picture_read_bmp(const char* file_name, kp::Image* image, std::string* why) {
  std::string data;
  if (!read_whole(file_name, &data)) {
    *why = "cannot read the file";
    return false;
  }
  return kp::bmp_decode(reinterpret_cast<const uint8_t*>(data.data()), data.size(), image, why);
}

kp::Surface* picture_create() {
  // With nothrow a failed allocation gives NULL instead of throwing, and only pictures that were
  // made are registered.
  auto* s = new (std::nothrow) kp::Surface();
  if (s) g_pictures.insert(s);
  return s;
}

// A NULL pointer is never live.
bool picture_is_live(const void* picture) { return picture && g_pictures.count(picture) > 0; }

void picture_delete(kp::Surface* picture) {
  // Unknown or already deleted pointers are ignored, so deleting a picture twice does nothing.
  if (!picture_is_live(picture)) return;
  g_pictures.erase(picture);
  delete picture;
}

void picture_set_window_surface_provider(WindowSurfaceProvider provider) { g_window_provider = provider; }

bool window_argument_ok(void* window, const char* fn) {
  // A NULL window passes without a registry check.
  if (!window || kp::window_valid(reinterpret_cast<kp::Window>(window))) return true;
  engine_report_errorf("%s: illegal window handle\n", fn);
  return false;
}

kp::DC* dc_argument(KAVREL_DC dc, const char* fn) {
  if (!dc) {
    engine_report_errorf("%s: device context is NULL\n", fn);
    return nullptr;
  }
  if (!kp::dc_is_live(dc)) {
    engine_report_errorf("%s: illegal device context\n", fn);
    return nullptr;
  }
  return reinterpret_cast<kp::DC*>(dc);
}

kp::Surface* picture_window_surface(void* window) { return g_window_provider ? g_window_provider(window) : nullptr; }

void picture_set_window_surface_presenter(WindowSurfacePresenter presenter) { g_window_presenter = presenter; }

bool picture_window_present(void* window, const kp::Surface& surface) {
  return g_window_presenter && g_window_presenter(window, surface);
}

// A NULL name is tested as an empty string, which takes the BMP path, where read_whole refuses it.
bool picture_read_file(const char* file_name, kp::Surface* out, std::string* why) {
  kp::Image image;
  bool ok = picture_name_is_jpg(file_name ? file_name : "") ? picture_read_jpeg_256(file_name, &image, why)
                                                             : picture_read_bmp(file_name, &image, why);
  // The 8- or 24-bit image becomes an Rgb565 surface, and only when reading succeeded.
  return ok && kp::surface_from_image(image, kp::PixelFormat::Rgb565, out, why);
}
