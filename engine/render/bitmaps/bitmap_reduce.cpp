// 24-bit to 8-bit reduction by code frequency.
#include "render/bitmaps/bitmap_reduce.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

uint16_t reduce_round_to_565(uint8_t r, uint8_t g, uint8_t b) {
  // Adding half a step rounds instead of truncating: red and blue have 8-wide steps (+4), green
  // 4-wide (+2). The limit keeps 252 + 4 from leaving 5 bits. For example (100, 100, 100) gives
  // 104>>3 = 13, 102>>2 = 25, 13.
  int rr = std::min(r + 4, 255), gg = std::min(g + 2, 255), bb = std::min(b + 4, 255);
  return static_cast<uint16_t>(((rr >> 3) << 11) | ((gg >> 2) << 5) | (bb >> 3));
}

Rgb8 reduce_expand_565(uint16_t code) {
  // Code 13, 25, 13 expands to (104, 100, 104); 31 expands to 248, not 255, because the low bits
  // stay zero.
  return Rgb8{static_cast<uint8_t>((code >> 11) << 3), static_cast<uint8_t>(((code >> 5) & 63) << 2),
              static_cast<uint8_t>((code & 31) << 3)};
}

void winbmp_convert_24bit_to_8bit(const kp::Image& image, IndexedPicture* out) {
  out->width = image.width;
  out->height = image.height;
  size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  out->pixels.assign(count, 0);
  // An 8-bit image keeps its indices, and all 256 palette entries are copied whatever its palette
  // size.
  if (image.bits == 8) {
    std::copy(image.pixels.begin(), image.pixels.begin() + static_cast<long>(count), out->pixels.begin());
    out->colours.clear();
    for (int i = 0; i < 256; i++) {
      const kp::PaletteEntry& e = image.palette[static_cast<size_t>(i)];
      out->colours.push_back(Rgb8{e.r, e.g, e.b});
    }
    return;
  }

  // One counter for each of the 65536 codes, counting pixels.
  std::vector<uint32_t> counts(65536, 0);
  const uint8_t* px = image.pixels.data();
  // Pixels are read as three bytes in the order r, g, b, with no row padding between them.
  for (size_t i = 0; i < count; i++) counts[reduce_round_to_565(px[3 * i], px[3 * i + 1], px[3 * i + 2])]++;
  std::vector<uint16_t> codes;
  // Codes are gathered in ascending order, so the stable sort keeps the lower code first among
  // equal counts.
  for (uint32_t c = 0; c < 65536; c++)
    if (counts[c]) codes.push_back(static_cast<uint16_t>(c));
  std::stable_sort(codes.begin(), codes.end(), [&](uint16_t a, uint16_t b) { return counts[a] > counts[b]; });
  if (codes.size() > 256) codes.resize(256);
  out->colours.clear();
  for (uint16_t c : codes) out->colours.push_back(reduce_expand_565(c));

  const int n = static_cast<int>(out->colours.size());
  // The cache is keyed by the exact 24-bit colour, so the palette search runs once for each
  // distinct colour.
  std::unordered_map<uint32_t, uint8_t> nearest;
  for (size_t i = 0; i < count; i++) {
    uint8_t r = px[3 * i], g = px[3 * i + 1], b = px[3 * i + 2];
    uint32_t key = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    auto it = nearest.find(key);
    if (it == nearest.end()) {
      int best = 0;
      // -1 marks that no entry has been tried yet; the strict < keeps the lower index when two
      // distances are equal.
      int64_t best_d = -1;
      for (int k = 0; k < n; k++) {
        const Rgb8& e = out->colours[static_cast<size_t>(k)];
        int64_t dr = e.r - r, dg = e.g - g, db = e.b - b;
        int64_t d = dr * dr + dg * dg + db * db;
        if (best_d < 0 || d < best_d) {
          best = k;
          best_d = d;
        }
      }
      it = nearest.emplace(key, static_cast<uint8_t>(best)).first;
    }
    out->pixels[i] = it->second;
  }
}
