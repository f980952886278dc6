// BMP reading and writing. The reader trusts nothing in a file: header sizes, the
// pixel offset, palette counts, masks and the pixel rows are all checked against the
// bytes actually present, in 64-bit arithmetic, before anything is read.
#include "kplatform/bmp.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>

#include "files/files_internal.h"

namespace kp {
namespace {

// The largest file bmp_read will load: 1 GiB.
constexpr uint64_t kMaxFileBytes = uint64_t(1) << 30;

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
// Reinterpreting the bits as signed lets a negative (top-down) height be seen.
int32_t s32(const uint8_t* p) { return int32_t(u32(p)); }

void put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  v[at] = uint8_t(x);
  v[at + 1] = uint8_t(x >> 8);
}
void put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(x >> (8 * i));
}

// A colour channel held under a bit mask, scaled to 0..255.
struct Channel {
  // Number of zero bits below the mask's lowest set bit.
  int shift = 0;
  uint32_t max = 0;  // mask >> shift
  bool set(uint32_t mask) {
    // A zero mask is refused first, because the shift loop would never end on it.
    if (mask == 0) return false;
    shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    max = mask >> shift;
    // max must have the form 2^k − 1. Mask 0x7C00 gives shift 10 and max 31; a mask like 0x5
    // leaves max 5 and fails.
    return (max & (max + 1)) == 0;  // one contiguous run of bits
  }
  uint8_t get(uint32_t v) const {
    const uint64_t c = (v >> shift) & max;
    // Rounds to the nearest level. With max 31, a value of 16 gives (4080 + 15) / 31 = 132, and 31
    // gives 255. 64-bit math keeps a 32-bit max times 255 from overflowing.
    return uint8_t((c * 255 + max / 2) / max);
  }
};

}  // namespace

bool bmp_decode(const uint8_t* data, size_t size, Image* out, std::string* error) {
  if (!out) return fail(error, "no image given");
  // 18 bytes are the 14-byte file header plus the info header's size field.
  if (!data || size < 18) return fail(error, "too short for a BMP file header");
  if (data[0] != 'B' || data[1] != 'M') return fail(error, "not a BMP file (no 'BM' signature)");
  const uint64_t file_size = size;
  const uint64_t pixel_offset = u32(data + 10);
  const uint32_t header_size = u32(data + 14);
  if (header_size != 12 && header_size != 40 && header_size != 52 && header_size != 56 && header_size != 108 &&
      header_size != 124)
    return fail(error, "unknown BMP info header size " + std::to_string(header_size));
  if (14 + uint64_t(header_size) > file_size) return fail(error, "truncated BMP info header");
  const uint8_t* h = data + 14;

  int64_t width, height;
  uint32_t planes, bits, compression = 0, colours_used = 0;
  // The 12-byte header stores unsigned 16-bit sizes, so it can never be top-down or use masks.
  if (header_size == 12) {
    width = u16(h + 4);
    height = u16(h + 6);
    planes = u16(h + 8);
    bits = u16(h + 10);
  } else {
    width = s32(h + 4);
    height = s32(h + 8);
    planes = u16(h + 12);
    bits = u16(h + 14);
    compression = u32(h + 16);
    colours_used = u32(h + 32);
  }
  if (planes != 1) return fail(error, "BMP plane count is not 1");
  // A negative height marks rows stored top to bottom.
  if (width <= 0 || height == 0) return fail(error, "BMP has no pixels (bad width or height)");
  const bool top_down = height < 0;
  if (top_down) height = -height;
  // Checked after negation, which also keeps the later int casts of width and height in range.
  if (width > kMaxPictureSide || height > kMaxPictureSide)
    return fail(error, "BMP dimensions too large (" + std::to_string(width) + " x " + std::to_string(height) + ")");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return fail(error, "unsupported BMP bit count " + std::to_string(bits));
  constexpr uint32_t kRgb = 0, kBitFields = 3;
  if (compression != kRgb && compression != kBitFields)
    return fail(error, "compressed BMP (method " + std::to_string(compression) + ") not supported");
  if (compression == kBitFields && bits != 16 && bits != 32)
    return fail(error, "BMP bit-field masks need 16 or 32 bits per pixel");
  // The image palette holds 256 entries.
  if (colours_used > 256) return fail(error, "BMP palette count " + std::to_string(colours_used) + " exceeds 256");

  // Masks: inside a 52-byte or longer header, else right after a 40-byte one.
  uint64_t after_header = 14 + uint64_t(header_size);
  Channel red, green, blue;
  // With a 40-byte header the three masks follow it and push the palette back 12 bytes. Longer
  // headers already hold them at h + 40.
  if (compression == kBitFields) {
    const uint8_t* m = h + 40;
    if (header_size == 40) {
      if (after_header + 12 > file_size) return fail(error, "truncated BMP colour masks");
      after_header += 12;
    }
    if (!red.set(u32(m)) || !green.set(u32(m + 4)) || !blue.set(u32(m + 8)))
      return fail(error, "bad BMP colour masks");
  } else if (bits == 16) {
    // Defaults are 5-5-5 for 16 bits and one byte per channel otherwise. The top byte of a 32-bit
    // pixel is then ignored.
    red.set(0x7C00);
    green.set(0x03E0);
    blue.set(0x001F);
  } else {
    red.set(0xFF0000);
    green.set(0x00FF00);
    blue.set(0x0000FF);
  }

  Image img;
  if (bits <= 8) {
    // Zero colours_used means a full 2^bits palette. Entries are 3 bytes under the 12-byte header
    // and 4 (B, G, R, spare) otherwise.
    const uint64_t count = colours_used ? colours_used : (uint64_t(1) << bits);
    const uint64_t entry = header_size == 12 ? 3 : 4;
    const uint64_t end = after_header + count * entry;
    if (end > file_size) return fail(error, "truncated BMP palette");
    // The palette must end before the pixel data starts.
    if (end > pixel_offset) return fail(error, "BMP palette runs into the pixel data");
    img.palette_size = int(count);
    for (uint64_t i = 0; i < count; ++i) {
      const uint8_t* e = data + after_header + i * entry;
      img.palette[size_t(i)] = PaletteEntry{e[2], e[1], e[0]};
    }
  }
  if (pixel_offset < after_header) return fail(error, "BMP pixel offset points into the headers");
  // Rows are padded to 4 bytes, but the last row needs no padding. Width 3 at 24 bits gives a
  // stride of 12 and a last row of 9.
  const uint64_t stride = ((uint64_t(width) * bits + 31) / 32) * 4;
  const uint64_t last_row = (uint64_t(width) * bits + 7) / 8;
  // height − 1 full strides plus one last row must fit after the offset.
  if (pixel_offset > file_size || (file_size - pixel_offset) < stride * uint64_t(height - 1) + last_row)
    return fail(error, "BMP pixel data truncated or pixel offset beyond the file");

  const int W = int(width), H = int(height);
  // Depths of 8 bits or less become 8-bit indices; all others become 24-bit RGB.
  if (!img.allocate(W, H, bits <= 8 ? 8 : 24)) return fail(error, "cannot allocate the picture");
  const uint8_t* pixels = data + pixel_offset;
  for (int fr = 0; fr < H; ++fr) {
    const uint8_t* src = pixels + stride * uint64_t(fr);
    // Bottom-up files store the image's last row first.
    uint8_t* dst = img.row(top_down ? fr : H - 1 - fr);
    switch (bits) {
      case 1:
        // The most significant bit is the leftmost pixel: x = 9 reads byte 1, bit 6.
        for (int x = 0; x < W; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
        break;
      case 4:
        // In each byte, the high nibble is the left pixel.
        for (int x = 0; x < W; ++x) dst[x] = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
        break;
      case 8:
        std::memcpy(dst, src, size_t(W));
        break;
      case 24:
        for (int x = 0; x < W; ++x, src += 3, dst += 3) {
          // The file stores blue, green, red; the image keeps red, green, blue.
          dst[0] = src[2];
          dst[1] = src[1];
          dst[2] = src[0];
        }
        break;
      case 16:
      case 32:
        for (int x = 0; x < W; ++x, dst += 3) {
          const uint32_t v = bits == 16 ? u16(src + 2 * x) : u32(src + 4 * x);
          dst[0] = red.get(v);
          dst[1] = green.get(v);
          dst[2] = blue.get(v);
        }
        break;
    }
  }
  *out = std::move(img);
  return true;
}

bool bmp_read(const std::string& path, Image* out, std::string* error) {
  // Opening at the end lets tellg give the file length.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return fail(error, "cannot open " + path);
  const std::streamoff length = in.tellg();
  if (length < 0) return fail(error, "cannot read " + path);
  if (uint64_t(length) > kMaxFileBytes) return fail(error, "file too large: " + path);
  std::vector<uint8_t> bytes;
  // A failed resize throws bad_alloc, which is turned into an error message here.
  try {
    bytes.resize(size_t(length));
  } catch (const std::bad_alloc&) {
    return fail(error, "cannot allocate memory for " + path);
  }
  in.seekg(0);
  if (length > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), length))
    return fail(error, "cannot read " + path);
  std::string why;
  if (!bmp_decode(bytes.data(), bytes.size(), out, &why)) return fail(error, path + ": " + why);
  return true;
}

bool bmp_encode(const Image& image, std::vector<uint8_t>* out, std::string* error) {
  if (!out) return fail(error, "no buffer given");
  // Accepts only 8-bit or 24-bit images whose pixel buffer matches width × height × bytes per
  // pixel.
  if (image.width < 1 || image.height < 1 || image.width > kMaxPictureSide || image.height > kMaxPictureSide ||
      (image.bits != 8 && image.bits != 24) ||
      image.pixels.size() != size_t(image.width) * size_t(image.height) * size_t(image.bits / 8))
    return fail(error, "image is empty or inconsistent");
  const bool indexed = image.bits == 8;
  const uint64_t row_bytes = uint64_t(image.width) * (indexed ? 1 : 3);
  // Rounds up to 4 bytes: width 5 at 24 bits gives 15, so the stride is 16.
  const uint64_t stride = (row_bytes + 3) & ~uint64_t(3);
  // 14-byte file header, 40-byte info header, and for indexed images a full 256-entry palette.
  const uint64_t offset = 14 + 40 + (indexed ? 256 * 4 : 0);
  const uint64_t total = offset + stride * uint64_t(image.height);
  // The size fields are 32 bits wide.
  if (total > 0xFFFFFFFFu) return fail(error, "picture too large for a BMP file");
  std::vector<uint8_t> v;
  try {
    // Zero-filling leaves the row padding and reserved fields already zero.
    v.assign(size_t(total), 0);
  } catch (const std::bad_alloc&) {
    return fail(error, "cannot allocate the BMP file");
  }
  v[0] = 'B';
  v[1] = 'M';
  put32(v, 2, uint32_t(total));
  put32(v, 10, uint32_t(offset));
  put32(v, 14, 40);
  put32(v, 18, uint32_t(image.width));
  put32(v, 22, uint32_t(image.height));  // positive: bottom-up
  put16(v, 26, 1);
  put16(v, 28, uint32_t(image.bits));
  put32(v, 30, 0);  // BI_RGB
  put32(v, 34, uint32_t(stride * uint64_t(image.height)));
  put32(v, 38, 2835);  // 72 dots per inch
  put32(v, 42, 2835);
  put32(v, 46, indexed ? 256 : 0);
  put32(v, 50, 0);
  if (indexed) {
    // All 256 entries are written in B, G, R order; the fourth byte stays zero.
    for (int i = 0; i < 256; ++i) {
      uint8_t* e = v.data() + 54 + 4 * i;
      e[0] = image.palette[size_t(i)].b;
      e[1] = image.palette[size_t(i)].g;
      e[2] = image.palette[size_t(i)].r;
    }
  }
  for (int y = 0; y < image.height; ++y) {
    // The positive height declares bottom-up order, so image row y goes to file row height − 1 −
    // y.
    uint8_t* dst = v.data() + offset + stride * uint64_t(image.height - 1 - y);
    const uint8_t* src = image.row(y);
    if (indexed) {
      std::memcpy(dst, src, size_t(row_bytes));
    } else {
      for (int x = 0; x < image.width; ++x, src += 3, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
      }
    }
  }
  *out = std::move(v);
  return true;
}

bool bmp_write(const std::string& path, const Image& image, std::string* error) {
  std::vector<uint8_t> bytes;
  // bmp_encode has already set the error if it fails.
  if (!bmp_encode(image, &bytes, error)) return false;
  return detail::write_picture_file(path, bytes, error);
}

}  // namespace kp
