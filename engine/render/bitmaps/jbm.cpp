// JBM and CLR files, the frequency renumbering, and the jbm_info records with their palettes.
#include "render/bitmaps/jbm.h"

#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "core/report.h"
#include "kplatform/picture.h"
#include "render/bitmaps/pixel_format.h"

namespace {

// Reads a 16-bit little-endian value: the bytes 0x34, 0x12 give 0x1234.
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Writes x low byte first at `at` and `at + 1`, which must both be inside v; bits above the low 16
// are dropped.
void put16(std::vector<uint8_t>& v, size_t at, unsigned x) {
  v[at] = static_cast<uint8_t>(x);
  v[at + 1] = static_cast<uint8_t>(x >> 8);
}

// Stores the reason only when the caller gave somewhere to put it, and returns false so that each
// check can end in a single return.
bool fail(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

}  // namespace

// The && chain stops before the product unless both sides are at most 16384, so the product cannot
// overflow; the pixel cap is the tighter limit: 8192 x 8192 = 2^26 passes, 16384 x 8192 fails.
bool bitmap_size_ok(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= MAX_BITMAP_SIDE && height <= MAX_BITMAP_SIDE &&
         width * height <= MAX_BITMAP_PIXELS;
}

bool jbm_decode(const uint8_t* data, size_t size, IndexedPicture* out, std::string* why) {
  if (!data || size < static_cast<size_t>(JBM_HEADER_SIZE)) return fail(why, "too short for a JBM header");
  // The type is read as a signed 16-bit value, so a stored 0xFFFF reads as -1 and fails the type
  // check.
  int type = static_cast<int16_t>(get16(data));
  int width = get16(data + 2), height = get16(data + 4);
  if (type != JBM_TYPE_256) return fail(why, "not a 256-colour JBM image (type is not 7)");
  if (!bitmap_size_ok(width, height)) return fail(why, "bad JBM width or height");
  size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  // size is at least the header size here, so the subtraction cannot wrap; bytes after the last
  // pixel are ignored.
  if (size - JBM_HEADER_SIZE < pixels) return fail(why, "JBM image is truncated");
  out->width = width;
  out->height = height;
  // Only the size and the pixels are set; out->colours is left as it was, because a JBM file holds
  // no colours.
  out->pixels.assign(data + JBM_HEADER_SIZE, data + JBM_HEADER_SIZE + pixels);
  return true;
}

std::vector<uint8_t> jbm_encode(const IndexedPicture& picture) {
  // The vector starts zero-filled, so the fourth header field stays zero and the header matches
  // what jbm_decode reads.
  std::vector<uint8_t> v(JBM_HEADER_SIZE + picture.pixels.size(), 0);
  put16(v, 0, JBM_TYPE_256);
  put16(v, 2, static_cast<unsigned>(picture.width));
  put16(v, 4, static_cast<unsigned>(picture.height));
  // Copies pixels.size() bytes as they are; the header sizes only agree with them when pixels
  // holds width * height bytes.
  std::copy(picture.pixels.begin(), picture.pixels.end(), v.begin() + JBM_HEADER_SIZE);
  return v;
}

bool clr_decode(const uint8_t* data, size_t size, std::vector<Rgb8>* colours, std::string* why) {
  if (!data || size < 2) return fail(why, "too short for a colour count");
  int n = get16(data);
  if (n < 1 || n > 256) return fail(why, "colour count is not 1..256");
  // size is at least 2 here; the count needs 3 bytes per entry, so a count of 2 needs a file of 8
  // bytes.
  if (size - 2 < static_cast<size_t>(n) * 3) return fail(why, "colour file is truncated");
  colours->resize(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) {
    // Entries are stored blue, green, red and are reversed into Rgb8.
    const uint8_t* e = data + 2 + 3 * i;
    (*colours)[static_cast<size_t>(i)] = Rgb8{e[2], e[1], e[0]};
  }
  return true;
}

std::vector<uint8_t> clr_encode(const std::vector<Rgb8>& colours) {
  std::vector<uint8_t> v(2 + 3 * colours.size());
  // Only the low 16 bits of the count are written, so a list longer than 65535 entries would not
  // read back.
  put16(v, 0, static_cast<unsigned>(colours.size()));
  for (size_t i = 0; i < colours.size(); i++) {
    v[2 + 3 * i] = colours[i].b;
    v[3 + 3 * i] = colours[i].g;
    v[4 + 3 * i] = colours[i].r;
  }
  return v;
}

void renumber_by_frequency(IndexedPicture* picture) {
  uint64_t count[256] = {};
  // Counts how often each of the 256 index values is used.
  for (uint8_t p : picture->pixels) count[p]++;
  // Ranks by descending count; equal counts keep ascending index order.
  int order[256];
  for (int i = 0; i < 256; i++) order[i] = i;
  // stable_sort keeps tied counts in ascending index order: if indices 0 and 3 are each used 10
  // times and 5 is used twice, the order starts 0, 3, 5.
  std::stable_sort(order, order + 256, [&](int a, int b) { return count[a] > count[b]; });
  uint8_t map[256];
  // Old indices that are never used map to 255.
  std::memset(map, TRANSPARENT_PIXEL, sizeof map);
  std::vector<Rgb8> colours;
  // The order is sorted by descending count, so the loop stops at the first unused index. In the
  // example above, 0 maps to 0, 3 to 1 and 5 to 2.
  for (int k = 0; k < 256 && count[order[k]] > 0; k++) {
    int old = order[k];
    map[old] = static_cast<uint8_t>(colours.size());
    // An index beyond the old colour table takes Rgb8{}, which is black.
    colours.push_back(static_cast<size_t>(old) < picture->colours.size() ? picture->colours[static_cast<size_t>(old)]
                                                                          : Rgb8{});
  }
  for (uint8_t& p : picture->pixels) p = map[p];
  picture->colours = std::move(colours);
}

int32_t jbm_log2(int v) {
  // v & (v - 1) is zero only for a power of two: 64 gives 6, while 48 gives -1 because 48 & 47 =
  // 32.
  if (v <= 0 || (v & (v - 1)) != 0) return -1;
  int32_t k = 0;
  while ((1 << k) < v) k++;
  return k;
}

// Both new blocks are allocated before the old ones are freed, so a failure leaves the record as
// it was.
int jbm_info_set_image(JbmInfo* info, const char* name, int width, int height, const uint8_t* pixels) {
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  char* copy = mem_strdup(name ? name : "");
  auto* image = static_cast<uint8_t*>(mem_alloc(JBM_HEADER_SIZE + count));
  if (!copy || !image) {
    mem_free(copy);
    mem_free(image);
    engine_report_error("set_jbm_info_name: mem alloc failed\n");
    return -1;
  }
  // The old pointers must be valid engine memory or null.
  mem_free(info->name);
  mem_free(info->image);
  info->name = copy;
  info->image = image;
  // The header is written byte by byte, little-endian; the colours and palettes are not touched.
  image[0] = JBM_TYPE_256;
  image[2] = static_cast<uint8_t>(width);
  image[3] = static_cast<uint8_t>(width >> 8);
  image[4] = static_cast<uint8_t>(height);
  image[5] = static_cast<uint8_t>(height >> 8);
  // With null pixels, the pixel bytes stay as mem_alloc returned them.
  if (pixels) std::memcpy(image + JBM_HEADER_SIZE, pixels, count);
  info->image_size = static_cast<int32_t>(JBM_HEADER_SIZE + count);
  info->type = JBM_TYPE_256;
  info->width = info->first_width = static_cast<uint16_t>(width);
  info->height = info->first_height = static_cast<uint16_t>(height);
  // For example, a width of 256 gives 8 and a width of 300 gives -1.
  info->log2_width = jbm_log2(width);
  info->log2_height = jbm_log2(height);
  info->normal_palette = NORMAL_PALETTE;
  return 0;
}

int jbm_allocate_palettes(JbmInfo* info, int n) {
  // All 32 palettes share one block: palette s starts at entry s * n, so 32 * n 16-bit entries are
  // needed.
  auto* block = static_cast<uint16_t*>(mem_alloc(sizeof(uint16_t) * NUMBER_OF_PALETTES * static_cast<size_t>(n)));
  auto* colours = static_cast<uint8_t*>(mem_alloc(3 * static_cast<size_t>(n)));
  if (!block || !colours) {
    mem_free(block);
    mem_free(colours);
    engine_report_error("jbm_allocate_palettes: cant alloc mem for palettes\n");
    return -1;
  }
  // Freeing palettes[0] frees the whole block, so palettes[0] must be the start of the block or
  // null.
  mem_free(info->palettes[0]);
  mem_free(info->colours);
  for (int s = 0; s < NUMBER_OF_PALETTES; s++) info->palettes[s] = block + s * n;
  info->colours = colours;
  info->colour_count = n;
  return 0;
}

void jbm_build_palettes(JbmInfo* info) {
  // The target is read once, so the palettes, the level colours and the stored target all use the
  // same atmosphere colour.
  Rgb8 target = palette_atmosphere();
  // Without a palette block, only the level colours are rebuilt.
  if (info->palettes[0]) palette_build(info->colours, info->colour_count, target, info->palettes[0]);
  palette_build_level_colours(info->average, target, info->level_colours);
  info->shading_target = target;
  PixelLayout l = pixel_layout();
  // These bit counts are kept so that jbm_palettes_outdated can tell when the pixel layout has
  // changed.
  info->layout_bits[0] = static_cast<uint8_t>(l.red_bits);
  info->layout_bits[1] = static_cast<uint8_t>(l.green_bits);
  info->layout_bits[2] = static_cast<uint8_t>(l.blue_bits);
}

bool jbm_palettes_outdated(const JbmInfo* info) {
  PixelLayout l = pixel_layout();
  // Any change to the atmosphere colour or to a channel's bit count means the palettes must be
  // rebuilt.
  return !(info->shading_target == palette_atmosphere()) || info->layout_bits[0] != l.red_bits ||
         info->layout_bits[1] != l.green_bits || info->layout_bits[2] != l.blue_bits;
}

void jbm_info_release(JbmInfo* info) {
  if (!info) return;
  mem_free(info->name);
  mem_free(info->image);
  // palettes[0] is the start of the shared block, so this one free releases all 32 palettes.
  mem_free(info->palettes[0]);
  mem_free(info->colours);
  mem_free(info->source_index);
  *info = JbmInfo{};
}

int set_palettes(JbmInfo* info, const std::vector<Rgb8>& given) {
  uint8_t* pixels = jbm_pixels(info);
  size_t count = static_cast<size_t>(info->width) * info->height;
  // An empty image has no pixels to average, so this is an error.
  if (count == 0) {
    engine_report_error("get_average_rgb: Error, No Pixels in bitmap !!\n");
    return -1;
  }
  // Pixels that name a colour beyond the table show black, as in a BMP file.
  int highest = 0;
  for (size_t i = 0; i < count; i++) highest = std::max<int>(highest, pixels[i]);
  std::vector<Rgb8> colours = given;
  // The table is padded with black so that every pixel names an entry: with 10 given colours and a
  // highest pixel of 12, the table grows to 13 and entries 10 to 12 are black.
  if (colours.size() < static_cast<size_t>(highest) + 1) colours.resize(static_cast<size_t>(highest) + 1);
  if (colours.size() > 256) colours.resize(256);
  int n = static_cast<int>(colours.size());
  int t = info->transparent_index;

  uint64_t sum[3] = {0, 0, 0}, opaque = 0;
  for (size_t i = 0; i < count; i++) {
    // Pixels of the transparent index are left out of the average.
    if (t >= 0 && pixels[i] == t) continue;
    const Rgb8& c = colours[pixels[i]];
    sum[0] += c.r;
    sum[1] += c.g;
    sum[2] += c.b;
    opaque++;
  }
  // A picture with no opaque pixels gets red as its average colour.
  if (opaque == 0)
    info->average = Rgb8{255, 0, 0};
  else
    info->average = Rgb8{static_cast<uint8_t>(sum[0] / opaque), static_cast<uint8_t>(sum[1] / opaque),
                         static_cast<uint8_t>(sum[2] / opaque)};

  if (t >= 0) {
    info->transparent_colour = t < n ? colours[static_cast<size_t>(t)] : Rgb8{};
    // With 256 colours, value 255 is a real colour as well as the transparent pixel
    // value: such pixels take the nearest other colour so that they never show as holes.
    if (n == 256 && t != TRANSPARENT_PIXEL) {
      // The colours are copied into a palette array before the nearest-colour search for the entry
      // at 255.
      kp::PaletteEntry pal[256];
      for (int i = 0; i < 256; i++) pal[i] = kp::PaletteEntry{colours[i].r, colours[i].g, colours[i].b};
      const Rgb8 c = colours[TRANSPARENT_PIXEL];
      // Search every entry except the transparent one and 255 itself.
      int best = -1;
      int64_t best_d = 0;
      // The loop covers 0..254 and skips t, so there are always at least 254 candidates and best
      // is always set; ties keep the lowest index.
      for (int i = 0; i < TRANSPARENT_PIXEL; i++) {
        if (i == t) continue;
        int64_t dr = pal[i].r - c.r, dg = pal[i].g - c.g, db = pal[i].b - c.b;
        int64_t d = dr * dr + dg * dg + db * db;
        if (best < 0 || d < best_d) {
          best = i;
          best_d = d;
        }
      }
      // This runs before the next loop, so once both loops are done the only pixels holding 255
      // are the ones that had the transparent index.
      for (size_t i = 0; i < count; i++)
        if (pixels[i] == TRANSPARENT_PIXEL) pixels[i] = static_cast<uint8_t>(best);
    }
    for (size_t i = 0; i < count; i++)
      if (pixels[i] == t) pixels[i] = TRANSPARENT_PIXEL;
  }

  // The palettes are sized for the padded count n, which can be larger than the number of colours
  // given.
  if (jbm_allocate_palettes(info, n) != 0) return -1;
  for (int i = 0; i < n; i++) {
    info->colours[3 * i] = colours[static_cast<size_t>(i)].r;
    info->colours[3 * i + 1] = colours[static_cast<size_t>(i)].g;
    info->colours[3 * i + 2] = colours[static_cast<size_t>(i)].b;
  }
  jbm_build_palettes(info);
  return 0;
}
