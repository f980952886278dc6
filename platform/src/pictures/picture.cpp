// Surfaces and images: creation, wrapping, pixel access, colour mapping and the
// conversions between decoded images and surfaces.
#include "kplatform/picture.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kp {

int nearest_palette_index(const PaletteEntry* palette, int count, uint8_t r, uint8_t g, uint8_t b) {
  // A count outside 1..256 is clamped, so entry 0 is always examined and the result indexes the
  // first count entries.
  count = std::clamp(count, 1, 256);
  int best = 0;
  int best_d = 0x7FFFFFFF;
  for (int i = 0; i < count; ++i) {
    const int dr = int(palette[i].r) - r, dg = int(palette[i].g) - g, db = int(palette[i].b) - b;
    // This is the squared RGB distance, at most 3 × 255² = 195075, so int suffices.
    const int d = dr * dr + dg * dg + db * db;
    // Strict less-than keeps the lowest index among equally near entries, and an exact match stops
    // the search.
    if (d < best_d) {
      best_d = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

Surface::~Surface() = default;

Surface::Surface(Surface&& other) noexcept { *this = std::move(other); }

Surface& Surface::operator=(Surface&& other) noexcept {
  if (this == &other) return *this;
  // The vector's buffer moves over with storage_, so the copied pixels_ pointer into it stays
  // valid. A wrapped surface moves only its pointer.
  storage_ = std::move(other.storage_);
  pixels_ = other.pixels_;
  width_ = other.width_;
  height_ = other.height_;
  pitch_ = other.pitch_;
  format_ = other.format_;
  palette_ = other.palette_;
  // The source is left as an empty surface without pixels.
  other.storage_.clear();
  other.pixels_ = nullptr;
  other.width_ = other.height_ = other.pitch_ = 0;
  return *this;
}

static bool side_ok(int v) { return v >= 1 && v <= kMaxPictureSide; }

bool Surface::create(int width, int height, PixelFormat format) {
  // Previous contents are released first, so a failed create leaves the surface empty.
  destroy();
  if (!side_ok(width) || !side_ok(height)) return false;
  if (format != PixelFormat::Rgb565 && format != PixelFormat::Indexed8) return false;
  const int bpp = format == PixelFormat::Rgb565 ? 2 : 1;
  // Rows are padded to a multiple of 4 bytes: 3 Rgb565 pixels take 8 bytes, and 5 Indexed8 pixels
  // take 8.
  const int pitch = (width * bpp + 3) & ~3;
  try {
    // Pixels start zeroed, and an allocation failure is reported as false rather than thrown.
    storage_.assign(size_t(pitch) * size_t(height), 0);
  } catch (const std::bad_alloc&) {
    storage_.clear();
    return false;
  }
  pixels_ = storage_.data();
  width_ = width;
  height_ = height;
  pitch_ = pitch;
  format_ = format;
  return true;
}

bool Surface::wrap(void* pixels, int width, int height, int pitch, PixelFormat format) {
  destroy();
  if (pixels == nullptr || !side_ok(width) || !side_ok(height)) return false;
  if (format != PixelFormat::Rgb565 && format != PixelFormat::Indexed8) return false;
  const int bpp = format == PixelFormat::Rgb565 ? 2 : 1;
  if (pitch < width * bpp) return false;
  // Rgb565 memory needs an even address and an even pitch so that every row can be read as 16-bit
  // values.
  if (bpp == 2 && ((reinterpret_cast<uintptr_t>(pixels) | uintptr_t(pitch)) & 1)) return false;
  // The memory is not owned: storage_ stays empty, and the caller's buffer must outlive the
  // surface's use of it.
  pixels_ = static_cast<uint8_t*>(pixels);
  width_ = width;
  height_ = height;
  pitch_ = pitch;
  format_ = format;
  return true;
}

void Surface::destroy() {
  // Swapping with an empty vector frees the capacity, which clear() alone would keep. The palette
  // is reset to default entries.
  std::vector<uint8_t>().swap(storage_);
  pixels_ = nullptr;
  width_ = height_ = pitch_ = 0;
  palette_.fill(PaletteEntry{});
}

uint32_t Surface::get_pixel(int x, int y) const {
  // Out-of-range reads return 0, which cannot be told apart from a real 0 pixel.
  if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return format_ == PixelFormat::Rgb565 ? row16(y)[x] : row8(y)[x];
}

void Surface::set_pixel(int x, int y, uint32_t value) {
  if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (format_ == PixelFormat::Rgb565)
    row16(y)[x] = uint16_t(value);
  else
    row8(y)[x] = uint8_t(value);
}

void Surface::clear(uint32_t value) {
  if (!pixels_) return;
  // Only width_ pixels per row are written, and row padding is left as it is.
  for (int y = 0; y < height_; ++y) {
    if (format_ == PixelFormat::Rgb565)
      std::fill_n(row16(y), width_, uint16_t(value));
    else
      std::memset(row8(y), uint8_t(value), size_t(width_));
  }
}

void Surface::set_palette(const PaletteEntry* entries, int count, int first) {
  if (!entries || first < 0 || first >= 256 || count <= 0) return;
  // The copy stops at entry 255: first 250 with count 10 writes 6 entries.
  count = std::min(count, 256 - first);
  std::copy_n(entries, count, palette_.begin() + first);
}

uint32_t Surface::map_colour(Colour c) const {
  // A palette-index colour stays an index on Indexed8 surfaces and becomes that entry's colour on
  // Rgb565 ones. A plain colour is packed, or matched to the nearest of all 256 entries.
  if (is_palette_index(c)) {
    const uint8_t i = uint8_t(c);
    if (format_ == PixelFormat::Indexed8) return i;
    return pack565(palette_[i].r, palette_[i].g, palette_[i].b);
  }
  if (format_ == PixelFormat::Rgb565) return pack565(colour_r(c), colour_g(c), colour_b(c));
  return uint32_t(nearest_palette_index(palette_.data(), 256, colour_r(c), colour_g(c), colour_b(c)));
}

Colour Surface::pixel_colour(uint32_t value) const {
  if (format_ == PixelFormat::Rgb565) {
    const PaletteEntry e = unpack565(uint16_t(value));
    return rgb(e.r, e.g, e.b);
  }
  // Only the low byte selects the entry, so any value stays inside the palette.
  const PaletteEntry& e = palette_[value & 0xFF];
  return rgb(e.r, e.g, e.b);
}

bool Image::allocate(int w, int h, int b) {
  // Everything is cleared up front, so a failed call leaves an empty image with all sizes 0.
  pixels.clear();
  width = height = bits = 0;
  if (!side_ok(w) || !side_ok(h) || (b != 8 && b != 24)) return false;
  try {
    // Rows are not padded: a 24-bit image takes exactly w × h × 3 bytes.
    pixels.assign(size_t(w) * size_t(h) * size_t(b / 8), 0);
  } catch (const std::bad_alloc&) {
    pixels.clear();
    return false;
  }
  width = w;
  height = h;
  bits = b;
  return true;
}

PaletteEntry Image::colour_at(int x, int y) const {
  // x and y must lie inside the image, since nothing is checked here. 24-bit pixels are stored as
  // R, G, B.
  const uint8_t* p = row(y);
  if (bits == 8) return palette[p[x]];
  return PaletteEntry{p[3 * x], p[3 * x + 1], p[3 * x + 2]};
}

static bool fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

static bool image_ok(const Image& image) {
  return side_ok(image.width) && side_ok(image.height) && (image.bits == 8 || image.bits == 24) &&
         image.pixels.size() == size_t(image.width) * size_t(image.height) * size_t(image.bits / 8);
}

bool surface_from_image(const Image& image, PixelFormat format, Surface* out, std::string* error) {
  if (!out) return fail(error, "no surface given");
  if (!image_ok(image)) return fail(error, "image is empty or inconsistent");
  if (format == PixelFormat::Indexed8 && image.bits != 8)
    return fail(error, "only an 8-bit image makes an 8-bit surface");
  // Work goes into a local surface that replaces *out only on success, so any failure leaves *out
  // untouched.
  Surface s;
  if (!s.create(image.width, image.height, format)) return fail(error, "cannot create surface");
  // An 8-bit image's palette is kept even on an Rgb565 surface.
  if (image.bits == 8) s.set_palette(image.palette.data(), 256);
  if (format == PixelFormat::Indexed8) {
    for (int y = 0; y < image.height; ++y) std::memcpy(s.row8(y), image.row(y), size_t(image.width));
  } else if (image.bits == 8) {
    uint16_t lut[256];
    for (int i = 0; i < 256; ++i) lut[i] = pack565(image.palette[i].r, image.palette[i].g, image.palette[i].b);
    for (int y = 0; y < image.height; ++y) {
      const uint8_t* src = image.row(y);
      uint16_t* dst = s.row16(y);
      for (int x = 0; x < image.width; ++x) dst[x] = lut[src[x]];
    }
  } else {
    for (int y = 0; y < image.height; ++y) {
      const uint8_t* src = image.row(y);
      uint16_t* dst = s.row16(y);
      for (int x = 0; x < image.width; ++x, src += 3) dst[x] = pack565(src[0], src[1], src[2]);
    }
  }
  *out = std::move(s);
  return true;
}

bool image_from_surface(const Surface& surface, Image* out, std::string* error) {
  if (!out) return fail(error, "no image given");
  if (!surface.valid()) return fail(error, "surface is empty");
  Image img;
  const bool indexed = surface.format() == PixelFormat::Indexed8;
  if (!img.allocate(surface.width(), surface.height(), indexed ? 8 : 24))
    return fail(error, "cannot allocate image");
  if (indexed) {
    // Indexed8 surfaces carry 256 entries, and all of them are exported.
    img.palette_size = 256;
    std::copy_n(surface.palette(), 256, img.palette.begin());
    for (int y = 0; y < img.height; ++y) std::memcpy(img.row(y), surface.row8(y), size_t(img.width));
  } else {
    for (int y = 0; y < img.height; ++y) {
      const uint16_t* src = surface.row16(y);
      uint8_t* dst = img.row(y);
      for (int x = 0; x < img.width; ++x, dst += 3) {
        const PaletteEntry e = unpack565(src[x]);
        dst[0] = e.r;
        dst[1] = e.g;
        dst[2] = e.b;
      }
    }
  }
  *out = std::move(img);
  return true;
}

}  // namespace kp
