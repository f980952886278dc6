// Swap files, field by field.
#include "render/bitmaps/swap.h"

#include <cstring>

#include "core/report.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"

namespace {

// Stores the low byte of x at byte offset at. put8, put16 and put32 all write little-endian by
// plain indexing, so the vector must already be long enough. swap_encode sizes it to the whole
// file before any call.
void put8(std::vector<uint8_t>& v, size_t at, unsigned x) { v[at] = static_cast<uint8_t>(x); }
void put16(std::vector<uint8_t>& v, size_t at, unsigned x) {
  v[at] = static_cast<uint8_t>(x);
  v[at + 1] = static_cast<uint8_t>(x >> 8);
}
void put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; i++) v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
}
// Reads little-endian values from raw bytes. The caller must make sure the two or four bytes lie
// inside the buffer; swap_decode does this with its size and offset checks.
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Stores the reason only when a string was given and always returns false, so each check in
// swap_decode can end with `return fail(...)`.
bool fail(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

// Offsets of the jbm_info fields inside the 256 bytes.
enum : size_t {
  // Byte offsets inside the 256-byte info block, which starts at SWAP_HEADER_SIZE. kPalettes holds
  // 32 four-byte offsets (44..171), and kLevelColours holds 32 two-byte values (188..251). The
  // three RGB triples at 176, 179 and 252 take three bytes each, so kTarget ends exactly at byte
  // 255.
  kName = 0, kImage = 4, kImageSize = 8, kType = 12, kWidth = 14, kHeight = 16, kFirstWidth = 18,
  kFirstHeight = 20, kLog2Width = 24, kLog2Height = 28, kTransparent = 32, kLoaded = 36, kColours = 40,
  kPalettes = 44, kNormal = 172, kAverage = 176, kTransparentColour = 179, kColourTable = 184,
  kLevelColours = 188, kTarget = 252,
};

}  // namespace

// The 64n counts 32 palettes of n two-byte entries; the 3n is the RGB colour table. For example,
// name "a", image_size 100 and n = 2 give 268 + 2 + 100 + 134 = 504. This must agree with the
// layout swap_encode builds, and write_jbm_swap_file compares the two.
size_t swap_file_size(const JbmInfo& info) {
  return static_cast<size_t>(SWAP_NAME_OFFSET) + std::strlen(info.name ? info.name : "") + 1 +
         static_cast<size_t>(info.image_size) + 67 * static_cast<size_t>(info.colour_count);
}

std::vector<uint8_t> swap_encode(const JbmInfo& info, uint32_t mtime) {
  const char* name = info.name ? info.name : "";
  const size_t n = static_cast<size_t>(info.colour_count);
  const size_t name_len = std::strlen(name) + 1;
  const size_t image_at = SWAP_NAME_OFFSET + name_len;
  const size_t palettes_at = image_at + static_cast<size_t>(info.image_size);
  const size_t colours_at = palettes_at + 64 * n;
  const size_t end = colours_at + 3 * n;
  // Zero-filled, so unused bytes of the info block (such as 182..183) are written as zero.
  std::vector<uint8_t> v(end, 0);

  // The three header words that swap_decode checks first, before it looks at any offset.
  put32(v, 0, SWAP_VERSION);
  put32(v, 4, mtime);
  put32(v, 8, NUMBER_OF_PALETTES);
  const size_t b = SWAP_HEADER_SIZE;
  put32(v, b + kName, SWAP_NAME_OFFSET);
  put32(v, b + kImage, static_cast<uint32_t>(image_at));
  put32(v, b + kImageSize, static_cast<uint32_t>(info.image_size));
  put16(v, b + kType, static_cast<uint16_t>(info.type));
  put16(v, b + kWidth, info.width);
  put16(v, b + kHeight, info.height);
  put16(v, b + kFirstWidth, info.first_width);
  put16(v, b + kFirstHeight, info.first_height);
  put32(v, b + kLog2Width, static_cast<uint32_t>(info.log2_width));
  put32(v, b + kLog2Height, static_cast<uint32_t>(info.log2_height));
  put32(v, b + kTransparent, static_cast<uint32_t>(info.transparent_index));
  put32(v, b + kLoaded, static_cast<uint32_t>(info.loaded));
  put32(v, b + kColours, static_cast<uint32_t>(info.colour_count));
  // Each palette is n 16-bit entries, so palette s starts 2n*s bytes after the first one. With n =
  // 4, palette 1 starts at palettes_at + 8.
  for (size_t s = 0; s < NUMBER_OF_PALETTES; s++) put32(v, b + kPalettes + 4 * s, static_cast<uint32_t>(palettes_at + 2 * n * s));
  put32(v, b + kNormal, static_cast<uint32_t>(info.normal_palette));
  const Rgb8* rgb[3] = {&info.average, &info.transparent_colour, &info.shading_target};
  const size_t at[3] = {kAverage, kTransparentColour, kTarget};
  for (int k = 0; k < 3; k++) {
    put8(v, b + at[k], rgb[k]->r);
    put8(v, b + at[k] + 1, rgb[k]->g);
    put8(v, b + at[k] + 2, rgb[k]->b);
  }
  put32(v, b + kColourTable, static_cast<uint32_t>(colours_at));
  for (size_t s = 0; s < NUMBER_OF_PALETTES; s++) put16(v, b + kLevelColours + 2 * s, info.level_colours[s]);

  // name_len counts the terminating NUL, so the NUL is copied too. swap_decode relies on it to
  // find the name's end.
  std::memcpy(v.data() + SWAP_NAME_OFFSET, name, name_len);
  // Skipped for an empty image, so memcpy is never given a zero-length copy from a possibly null
  // pointer.
  if (info.image_size > 0) std::memcpy(v.data() + image_at, info.image, static_cast<size_t>(info.image_size));
  // Entries are stored palette by palette, entry by entry, matching the offsets written above.
  for (size_t s = 0; s < NUMBER_OF_PALETTES; s++)
    for (size_t i = 0; i < n; i++) put16(v, palettes_at + 2 * (n * s + i), info.palettes[s][i]);
  if (n) std::memcpy(v.data() + colours_at, info.colours, 3 * n);
  return v;
}

bool swap_decode(const uint8_t* data, size_t size, uint32_t mtime, int transparent_index, JbmInfo* info,
                 std::string* why) {
  // At least one byte past the info block is needed, since even an empty name has its NUL.
  if (!data || size < static_cast<size_t>(SWAP_NAME_OFFSET) + 1) return fail(why, "too short");
  if (get32(data) != SWAP_VERSION) return fail(why, "not version 1");
  if (get32(data + 4) != mtime) return fail(why, "made for another modification time");
  if (get32(data + 8) != NUMBER_OF_PALETTES) return fail(why, "palette count is not 32");
  const uint8_t* b = data + SWAP_HEADER_SIZE;
  // Compared as signed, so an index of -1 in the file matches a caller's -1.
  if (static_cast<int32_t>(get32(b + kTransparent)) != transparent_index)
    return fail(why, "made for another transparent index");
  if (get32(b + kName) != SWAP_NAME_OFFSET) return fail(why, "bad name offset");
  // The search is bounded by the end of data, so an unterminated name cannot run past the buffer.
  // name_len includes the NUL.
  const void* nul = std::memchr(data + SWAP_NAME_OFFSET, 0, size - SWAP_NAME_OFFSET);
  if (!nul) return fail(why, "name is not terminated");
  const size_t name_len = static_cast<size_t>(static_cast<const uint8_t*>(nul) - (data + SWAP_NAME_OFFSET)) + 1;

  const int type = static_cast<int16_t>(get16(b + kType));
  const int width = get16(b + kWidth), height = get16(b + kHeight);
  // Held in 64-bit, so sums such as palettes_at + 64n cannot wrap even when every 32-bit field is
  // at its maximum.
  const uint64_t n = get32(b + kColours);
  const uint64_t image_at = get32(b + kImage), image_size = get32(b + kImageSize);
  const uint64_t colours_at = get32(b + kColourTable);
  if (type != JBM_TYPE_256) return fail(why, "picture type is not 7");
  if (!bitmap_size_ok(width, height)) return fail(why, "bad width or height");
  if (n < 1 || n > 256) return fail(why, "colour count is not 1..256");
  // Every offset must equal exactly what swap_encode would have computed from the name, image size
  // and n. Together with the exact total size check, this puts every region inside data.
  if (image_at != SWAP_NAME_OFFSET + name_len) return fail(why, "bad image offset");
  if (image_size != JBM_HEADER_SIZE + static_cast<uint64_t>(width) * height) return fail(why, "bad image size");
  const uint64_t palettes_at = image_at + image_size;
  for (uint64_t s = 0; s < NUMBER_OF_PALETTES; s++)
    if (get32(b + kPalettes + 4 * s) != palettes_at + 2 * n * s) return fail(why, "bad palette offset");
  if (colours_at != palettes_at + 64 * n) return fail(why, "bad colour table offset");
  if (colours_at + 3 * n != size) return fail(why, "file size does not match its contents");
  const uint8_t* image = data + image_at;
  // The JBM image starts with its own type, width and height at bytes 0, 2 and 4. These must
  // repeat the info block's values.
  if (static_cast<int16_t>(get16(image)) != JBM_TYPE_256 || get16(image + 2) != width || get16(image + 4) != height)
    return fail(why, "image header does not match");
  if (get32(b + kNormal) != NORMAL_PALETTE) return fail(why, "normal palette is not 8");
  // Every pixel must name a colour of the table, or be the transparent pixel value.
  const uint8_t* px = image + JBM_HEADER_SIZE;
  // A pixel at or above n is accepted only as TRANSPARENT_PIXEL, and only when transparency is on
  // (index >= 0).
  const size_t count = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < count; i++)
    if (px[i] >= n && !(transparent_index >= 0 && px[i] == TRANSPARENT_PIXEL)) return fail(why, "pixel beyond the colour table");

  *info = JbmInfo{};
  // The name pointer is the NUL-terminated string checked above. Any failure releases what was
  // allocated so info is left empty.
  if (jbm_info_set_image(info, reinterpret_cast<const char*>(data + SWAP_NAME_OFFSET), width, height, px) != 0 ||
      jbm_allocate_palettes(info, static_cast<int>(n)) != 0) {
    jbm_info_release(info);
    return fail(why, "out of memory");
  }
  info->first_width = get16(b + kFirstWidth);
  info->first_height = get16(b + kFirstHeight);
  info->transparent_index = transparent_index;
  info->loaded = static_cast<int32_t>(get32(b + kLoaded));
  info->average = Rgb8{b[kAverage], b[kAverage + 1], b[kAverage + 2]};
  info->transparent_colour = Rgb8{b[kTransparentColour], b[kTransparentColour + 1], b[kTransparentColour + 2]};
  std::memcpy(info->colours, data + colours_at, 3 * n);
  // The palettes are rebuilt from the colour table. The palette bytes stored in the file are only
  // checked through their offsets and are never copied.
  jbm_build_palettes(info);
  return true;
}

int write_jbm_swap_file(const std::string& path, const JbmInfo& info, uint32_t mtime) {
  std::vector<uint8_t> bytes = swap_encode(info, mtime);
  // A size mismatch is only reported; the file is still written.
  if (bytes.size() != swap_file_size(info)) engine_report_error("write_jbm_swap_file: Internal error offset!=size_of_swap\n");
  return kp::atomic_write(path, bytes.data(), bytes.size()) ? 0 : -1;
}

// A missing or unreadable file returns false without a log line. Only a file that fails
// swap_decode is logged, with its reason.
bool read_jbm_swap_file(const std::string& path, uint32_t mtime, int transparent_index, JbmInfo* info) {
  std::string bytes;
  if (!kp::file_exists(path) || !kp::read_file(path, &bytes)) return false;
  std::string why;
  if (swap_decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), mtime, transparent_index, info, &why))
    return true;
  engine_log_printf("read_jbm_swap_file: %s not used (%s)\n", path.c_str(), why.c_str());
  return false;
}
