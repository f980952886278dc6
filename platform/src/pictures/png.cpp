// PNG writing (screenshots, test pictures) and reading (tests) through libpng's
// simplified interface, which does its own checking of the file.
#include "kplatform/png.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>

#include "files/files_internal.h"

namespace kp {
namespace {

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool png_encode(const Image& image, std::vector<uint8_t>* out, std::string* error) {
  if (!out) return fail(error, "no buffer given");
  // This is the same consistency test as image_ok: sides in range, 8 or 24 bits, and an exactly
  // sized pixel buffer.
  if (image.width < 1 || image.height < 1 || image.width > kMaxPictureSide || image.height > kMaxPictureSide ||
      (image.bits != 8 && image.bits != 24) ||
      image.pixels.size() != size_t(image.width) * size_t(image.height) * size_t(image.bits / 8))
    return fail(error, "image is empty or inconsistent");
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.width);
  png.height = png_uint_32(image.height);
  uint8_t colormap[256 * 3];
  const void* map = nullptr;
  if (image.bits == 8) {
    // An 8-bit image is written colour-mapped with all 256 palette entries, packed as 3 bytes each
    // for libpng.
    png.format = PNG_FORMAT_RGB_COLORMAP;
    png.colormap_entries = 256;
    for (int i = 0; i < 256; ++i) {
      colormap[3 * i] = image.palette[size_t(i)].r;
      colormap[3 * i + 1] = image.palette[size_t(i)].g;
      colormap[3 * i + 2] = image.palette[size_t(i)].b;
    }
    map = colormap;
  } else {
    png.format = PNG_FORMAT_RGB;
  }
  const png_int_32 stride = png_int_32(image.row_bytes());
  png_alloc_size_t bytes = 0;
  // With no buffer, this call only reports the encoded size. The second call writes into a buffer
  // of that size.
  if (!png_image_write_to_memory(&png, nullptr, &bytes, 0, image.pixels.data(), stride, map)) {
    const std::string why = png.message;
    // The message is copied before png_image_free, which every exit path calls to release libpng's
    // state.
    png_image_free(&png);
    return fail(error, "PNG encoding failed: " + why);
  }
  std::vector<uint8_t> buf;
  try {
    buf.resize(bytes);
  } catch (const std::bad_alloc&) {
    png_image_free(&png);
    return fail(error, "cannot allocate the PNG file");
  }
  if (!png_image_write_to_memory(&png, buf.data(), &bytes, 0, image.pixels.data(), stride, map)) {
    const std::string why = png.message;
    png_image_free(&png);
    return fail(error, "PNG encoding failed: " + why);
  }
  png_image_free(&png);
  // The second call may report fewer bytes than the first, so the buffer is trimmed to what was
  // written.
  buf.resize(bytes);
  *out = std::move(buf);
  return true;
}

bool png_encode(const Surface& surface, std::vector<uint8_t>* out, std::string* error) {
  Image image;
  if (!image_from_surface(surface, &image, error)) return false;
  // Surfaces go through image_from_surface: Indexed8 becomes a colour-mapped PNG, and Rgb565 a
  // 24-bit RGB one.
  return png_encode(image, out, error);
}

bool png_write(const std::string& path, const Image& image, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!png_encode(image, &bytes, error)) return false;
  // Encoding happens fully in memory, and the file is written only once the bytes exist.
  return detail::write_picture_file(path, bytes, error);
}

bool png_write(const std::string& path, const Surface& surface, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!png_encode(surface, &bytes, error)) return false;
  return detail::write_picture_file(path, bytes, error);
}

bool png_decode(const uint8_t* data, size_t size, Image* out, std::string* error) {
  if (!out) return fail(error, "no image given");
  if (!data || size == 0) return fail(error, "empty PNG data");
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  // This reads only the header; no pixel memory is allocated until the size is checked below.
  if (!png_image_begin_read_from_memory(&png, data, size)) {
    const std::string why = png.message;
    png_image_free(&png);
    return fail(error, "not a readable PNG: " + why);
  }
  // The cap keeps the cast to int exact and matches what Image::allocate accepts.
  if (png.width < 1 || png.height < 1 || png.width > png_uint_32(kMaxPictureSide) ||
      png.height > png_uint_32(kMaxPictureSide)) {
    png_image_free(&png);
    return fail(error, "PNG dimensions too large");
  }
  const bool indexed = (png.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  Image img;
  if (!img.allocate(int(png.width), int(png.height), indexed ? 8 : 24)) {
    png_image_free(&png);
    return fail(error, "cannot allocate the picture");
  }
  // Whatever the file holds, libpng is asked for either 8-bit indices with an RGB colour map or
  // plain 24-bit RGB, matching the image just allocated.
  png.format = indexed ? PNG_FORMAT_RGB_COLORMAP : PNG_FORMAT_RGB;
  uint8_t colormap[256 * 3] = {};
  // Neither requested format keeps alpha, so libpng composites any transparency onto this black
  // background.
  png_color black{0, 0, 0};
  if (!png_image_finish_read(&png, &black, img.pixels.data(), png_int_32(img.row_bytes()),
                             indexed ? colormap : nullptr)) {
    const std::string why = png.message;
    png_image_free(&png);
    return fail(error, "PNG decoding failed: " + why);
  }
  if (indexed) {
    // The count is capped at 256, and only that many palette entries are copied.
    img.palette_size = int(std::min<png_uint_32>(png.colormap_entries, 256));
    for (int i = 0; i < img.palette_size; ++i)
      img.palette[size_t(i)] = PaletteEntry{colormap[3 * i], colormap[3 * i + 1], colormap[3 * i + 2]};
  }
  png_image_free(&png);
  *out = std::move(img);
  return true;
}

bool png_read(const std::string& path, Image* out, std::string* error) {
  // Opening at the end lets tellg report the file length.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return fail(error, "cannot open " + path);
  const std::streamoff length = in.tellg();
  // Empty files and files over 1 GiB are refused before any buffer is made.
  if (length <= 0 || length > (std::streamoff(1) << 30)) return fail(error, "bad PNG file size: " + path);
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return fail(error, "cannot read " + path);
  std::string why;
  // Decode errors are prefixed with the path.
  if (!png_decode(bytes.data(), bytes.size(), out, &why)) return fail(error, path + ": " + why);
  return true;
}

}  // namespace kp
