// Pictures in memory: 16-bit 5-6-5 and 8-bit palettised surfaces that the engine and
// the games draw into, decoded images (what a BMP or PNG file holds), colours as
// device contexts take them, and the conversions between these.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "kplatform/export.h"

namespace kp {

// A colour as device contexts take it: 0x00BBGGRR, so rgb(r,g,b) = r | g<<8 | b<<16.
// A value made by palette_index(i) (0x010000ii) names palette entry i directly.
using Colour = uint32_t;

constexpr Colour rgb(uint8_t r, uint8_t g, uint8_t b) {
  return Colour(r) | (Colour(g) << 8) | (Colour(b) << 16);
}
constexpr Colour palette_index(uint8_t index) { return 0x01000000u | index; }
constexpr bool is_palette_index(Colour c) { return (c >> 24) == 1; }
constexpr uint8_t colour_r(Colour c) { return uint8_t(c); }
constexpr uint8_t colour_g(Colour c) { return uint8_t(c >> 8); }
constexpr uint8_t colour_b(Colour c) { return uint8_t(c >> 16); }

struct PaletteEntry {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

// 5-6-5 packing keeps each channel's top bits; unpacking puts them back at the top of
// a byte with the low bits zero (the display's rule, so 24 -> 16 -> 24 is stable).
constexpr uint16_t pack565(uint8_t r, uint8_t g, uint8_t b) {
  return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
constexpr PaletteEntry unpack565(uint16_t p) {
  return PaletteEntry{uint8_t((p >> 11) << 3), uint8_t(((p >> 5) & 0x3F) << 2), uint8_t((p & 0x1F) << 3)};
}

// Index of the palette entry nearest to (r,g,b) by squared distance; of equal
// distances the lower index. `count` is clamped to 1..256.
KP_API int nearest_palette_index(const PaletteEntry* palette, int count, uint8_t r, uint8_t g, uint8_t b);

enum class PixelFormat : uint8_t {
  Rgb565 = 16,   // one uint16_t per pixel: red in the top 5 bits, blue in the low 5
  Indexed8 = 8,  // one byte per pixel, an index into the surface's 256-entry palette
};

// Largest width or height of a surface or an image.
constexpr int kMaxPictureSide = 32767;

// A rectangle of pixels. Memory is the surface's own (zero-filled, rows padded to 4
// bytes like a device-independent bitmap) or wrapped around the caller's, which must
// then outlive the surface. Every surface carries a 256-entry palette: on 8-bit
// surfaces it gives the pixels their colours; on 16-bit ones it only serves
// palette_index() colours. Move-only.
class KP_API Surface {
 public:
  Surface() = default;
  ~Surface();
  Surface(Surface&& other) noexcept;
  Surface& operator=(Surface&& other) noexcept;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // New zero-filled pixels and an all-black palette. False (and an empty surface) for
  // sizes outside 1..kMaxPictureSide or when memory cannot be had.
  bool create(int width, int height, PixelFormat format);
  // Caller's memory: `pitch` bytes from one row to the next (at least width × bytes per
  // pixel; 16-bit rows must start 2-byte aligned). Rows run top-down. Nothing is freed.
  bool wrap(void* pixels, int width, int height, int pitch, PixelFormat format);
  // Empty again: pixels released (or let go of), palette black.
  void destroy();

  bool valid() const { return pixels_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  int pitch() const { return pitch_; }
  PixelFormat format() const { return format_; }
  int bytes_per_pixel() const { return format_ == PixelFormat::Rgb565 ? 2 : 1; }
  bool owns_pixels() const { return !storage_.empty(); }

  uint8_t* pixels() { return pixels_; }
  const uint8_t* pixels() const { return pixels_; }
  // Row y (0 = top); no bounds check, for the hot paths.
  uint8_t* row8(int y) { return pixels_ + size_t(y) * size_t(pitch_); }
  const uint8_t* row8(int y) const { return pixels_ + size_t(y) * size_t(pitch_); }
  uint16_t* row16(int y) { return reinterpret_cast<uint16_t*>(row8(y)); }
  const uint16_t* row16(int y) const { return reinterpret_cast<const uint16_t*>(row8(y)); }

  // Raw pixel values (a 5-6-5 word or an index), bounds-checked: reads outside give 0,
  // writes outside are ignored.
  uint32_t get_pixel(int x, int y) const;
  void set_pixel(int x, int y, uint32_t value);
  // Every pixel set to a raw value.
  void clear(uint32_t value);

  PaletteEntry* palette() { return palette_.data(); }
  const PaletteEntry* palette() const { return palette_.data(); }
  // Copies `count` entries into the palette from `first` on (clipped to 256).
  void set_palette(const PaletteEntry* entries, int count, int first = 0);

  // The raw value that shows a colour here: 5-6-5 packing on 16-bit surfaces, the
  // nearest palette entry on 8-bit ones; palette_index(i) gives index i (8-bit) or the
  // packed colour of entry i (16-bit).
  uint32_t map_colour(Colour c) const;
  // The colour a raw value shows (rgb form).
  Colour pixel_colour(uint32_t value) const;

 private:
  std::vector<uint8_t> storage_;
  uint8_t* pixels_ = nullptr;
  int width_ = 0, height_ = 0, pitch_ = 0;
  PixelFormat format_ = PixelFormat::Rgb565;
  std::array<PaletteEntry, 256> palette_{};
};

// A decoded picture, as read from or written to a file: 8-bit indices with a palette,
// or 24-bit colour. Rows top-down, no padding.
struct KP_API Image {
  int width = 0;
  int height = 0;
  int bits = 0;          // 8 or 24
  int palette_size = 0;  // 8-bit: entries the file gave (pixels may name others: black)
  std::array<PaletteEntry, 256> palette{};
  std::vector<uint8_t> pixels;  // 8-bit: one index per pixel; 24-bit: R, G, B per pixel

  size_t row_bytes() const { return size_t(width) * size_t(bits / 8); }
  uint8_t* row(int y) { return pixels.data() + size_t(y) * row_bytes(); }
  const uint8_t* row(int y) const { return pixels.data() + size_t(y) * row_bytes(); }
  // Makes a zero-filled image; false for bad sizes or bits other than 8 and 24.
  bool allocate(int width, int height, int bits);
  // The colour of pixel (x, y) whatever the depth (no bounds check).
  PaletteEntry colour_at(int x, int y) const;
};

// A new surface holding an image: 16-bit from an 8- or 24-bit image; 8-bit from an
// 8-bit image (indices and palette kept). False with a reason otherwise.
KP_API bool surface_from_image(const Image& image, PixelFormat format, Surface* out,
                               std::string* error = nullptr);
// An image of a surface's pixels: 16-bit surfaces give 24-bit images (channels
// unpacked with their low bits zero), 8-bit ones 8-bit images with the palette.
KP_API bool image_from_surface(const Surface& surface, Image* out, std::string* error = nullptr);

}  // namespace kp
