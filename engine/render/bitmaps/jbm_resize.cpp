// jbm_resize: area resampling with per-column weights computed once per picture.
#include "render/bitmaps/jbm_resize.h"

#include <cmath>
#include <cstring>

#include "core/memory.h"
#include "core/report.h"
#include "render/bitmaps/pixel_format.h"

namespace {

// Colours a picture draws: all of them, except in a picture with a transparent colour the
// transparent entry and 255 (the transparent pixel value).
bool drawable(const JbmInfo* s, int i) {
  // In a picture without a transparent colour, every index draws.
  if (s->transparent_index < 0) return true;
  return i != s->transparent_index && i != TRANSPARENT_PIXEL;
}

// Finds the closest drawable colour by squared RGB distance; on a tie, the lowest index wins.
int nearest_colour(const JbmInfo* s, int r, int g, int b) {
  int best = -1;
  int64_t best_d = 0;
  for (int i = 0; i < s->colour_count; i++) {
    if (!drawable(s, i)) continue;
    int64_t dr = s->colours[3 * i] - r, dg = s->colours[3 * i + 1] - g, db = s->colours[3 * i + 2] - b;
    int64_t d = dr * dr + dg * dg + db * db;
    if (best < 0 || d < best_d) {
      best = i;
      best_d = d;
    }
  }
  // If no colour is drawable, index 0 is returned.
  return best < 0 ? 0 : best;
}

}  // namespace

// Shares source cells out over count cells. For example, with source 4 and count 2 the step is
// 1.999995: cell 0 covers cells 0 and 1 with weights 1 and 0.999995, and cell 1 covers cells 1 to
// 3 with weights 0.000005, 1 and 0.99999.
std::vector<AreaCover> area_covers(int source, int count) {
  std::vector<AreaCover> out(static_cast<size_t>(count));
  // The step is just under source / count, so the last cell ends just below `source`.
  const double step = (source - 0.00001) / count;
  double at = 0.0;
  for (int i = 0; i < count; i++) {
    double lo = at, hi = at + step;
    at = hi;  // each cell starts where the previous one ended
    int first = static_cast<int>(std::floor(lo));
    int last = static_cast<int>(std::ceil(hi)) - 1;
    if (first < 0) first = 0;
    if (last > source - 1) last = source - 1;
    // These clamps keep first and last within 0..source-1, with at least one cell.
    if (last < first) last = first;
    AreaCover& c = out[static_cast<size_t>(i)];
    c.first = first;
    for (int k = first; k <= last; k++) {
      // The weight is the overlap of [lo, hi) with source cell k; negative overlaps become 0.
      double w = std::fmin(hi, k + 1.0) - std::fmax(lo, static_cast<double>(k));
      c.weight.push_back(w > 0 ? w : 0);
    }
  }
  return out;
}

void jbm_build_nearest_table(const JbmInfo* s, std::vector<uint8_t>* table) {
  // Every entry starts at 0, and stays 0 when no colour is drawable.
  table->assign(65536, 0);
  const uint16_t* normal = s->palettes[NORMAL_PALETTE];
  std::vector<int> pr, pg, pb, index;
  for (int i = 0; i < s->colour_count; i++) {
    if (!drawable(s, i)) continue;
    uint8_t r, g, b;
    // The candidate colours are taken from the normal palette as packed pixels, so they are
    // compared in the current pixel layout.
    pixel_unpack(normal[i], &r, &g, &b);
    pr.push_back(r);
    pg.push_back(g);
    pb.push_back(b);
    index.push_back(i);
  }
  if (index.empty()) return;
  // All 65536 codes are matched against every candidate, so the work grows with 65536 times the
  // colour count; on a tie, the earliest candidate wins.
  for (uint32_t code = 0; code < 65536; code++) {
    uint8_t r, g, b;
    pixel_unpack(static_cast<uint16_t>(code), &r, &g, &b);
    int best = 0;
    int64_t best_d = -1;
    for (size_t k = 0; k < index.size(); k++) {
      int64_t dr = pr[k] - r, dg = pg[k] - g, db = pb[k] - b;
      int64_t d = dr * dr + dg * dg + db * db;
      if (best_d < 0 || d < best_d) {
        best = static_cast<int>(k);
        best_d = d;
      }
    }
    (*table)[code] = static_cast<uint8_t>(index[static_cast<size_t>(best)]);
  }
}

JbmInfo* jbm_resize(const JbmInfo* s, int width, int height, const std::vector<uint8_t>* table) {
  // A zero-sized source would give zero-width cover steps, so it is refused along with sizes
  // outside the bitmap limits.
  if (!s || !s->image || !bitmap_size_ok(width, height) || s->width == 0 || s->height == 0) {
    engine_report_error("jbm_resize: bad size\n");
    return nullptr;
  }
  std::vector<uint8_t> pixels;
  // A direct-mapped cache of 4096 slots; a key that maps to an occupied slot replaces the entry
  // there.
  std::vector<int> cache(4096, -1);  // nearest colour of recent averages, keyed by colour
  std::vector<uint32_t> cache_key(4096, 0);
  pixels.resize(static_cast<size_t>(width) * height);

  const std::vector<AreaCover> xs = area_covers(s->width, width), ys = area_covers(s->height, height);
  const uint8_t* src = jbm_pixels(s);
  const bool has_transparency = s->transparent_index >= 0;
  // This is the nominal source area under one destination pixel; for 4x4 shrunk to 2x2 it is about
  // 4.
  const double area = ((s->width - 0.00001) / width) * ((s->height - 0.00001) / height);
  bool used[256] = {};
  for (int j = 0; j < height; j++) {
    const AreaCover& cy = ys[static_cast<size_t>(j)];
    for (int i = 0; i < width; i++) {
      const AreaCover& cx = xs[static_cast<size_t>(i)];
      double sum[3] = {0, 0, 0}, clear = 0, opaque = 0;
      for (size_t ky = 0; ky < cy.weight.size(); ky++) {
        const uint8_t* row = src + static_cast<size_t>(cy.first + static_cast<int>(ky)) * s->width + cx.first;
        for (size_t kx = 0; kx < cx.weight.size(); kx++) {
          double w = cy.weight[ky] * cx.weight[kx];
          int v = row[kx];
          // Transparent source pixels add only to `clear` and are kept out of the colour sum.
          if (has_transparency && v == TRANSPARENT_PIXEL) {
            clear += w;
            continue;
          }
          // Pixel values beyond the colour table are read as colour 0.
          if (v >= s->colour_count) v = 0;
          sum[0] += w * s->colours[3 * v];
          sum[1] += w * s->colours[3 * v + 1];
          sum[2] += w * s->colours[3 * v + 2];
          opaque += w;
        }
      }
      uint8_t out;
      // In the 4x4 to 2x2 case, three transparent pixels of four give a clear weight of 3, which
      // is more than 2, so the new pixel is transparent.
      if (has_transparency && clear > area / 2) {
        out = TRANSPARENT_PIXEL;
      } else {
        // The sum is divided by the opaque weight, so transparent neighbours do not darken the
        // colour; with no weight at all, the area is used instead.
        double by = opaque > 0 ? opaque : area;
        int rgb[3];
        for (int k = 0; k < 3; k++) {
          // Each channel is rounded to the nearest integer and clamped to 0..255.
          int v = static_cast<int>(sum[k] / by + 0.5);
          rgb[k] = v < 0 ? 0 : (v > 255 ? 255 : v);
        }
        int index;
        if (table) {
          index = (*table)[pixel_pack(rgb[0], rgb[1], rgb[2])];
        } else {
          uint32_t key = (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | uint32_t(rgb[2]);
          // The multiply wraps in 32 bits, and shifting right by 20 leaves 12 bits, which is a
          // slot from 0 to 4095.
          size_t slot = (key * 2654435761u) >> 20;
          // The cache[slot] >= 0 check keeps an empty slot, whose stored key is 0, from matching
          // black.
          if (cache[slot] >= 0 && cache_key[slot] == key) {
            index = cache[slot];
          } else {
            index = nearest_colour(s, rgb[0], rgb[1], rgb[2]);
            cache[slot] = index;
            cache_key[slot] = key;
          }
        }
        out = static_cast<uint8_t>(index);
        // The table and nearest_colour never return an undrawn colour, so in a transparent picture
        // index 255 is never marked as used.
        used[index] = true;
      }
      pixels[static_cast<size_t>(j) * width + i] = out;
    }
  }

  // Keep the colours in use, in the order of their old indices.
  uint8_t map[256];
  int n = 0;
  // Used colours are renumbered densely in old-index order; in a transparent picture at most 255
  // colours are drawable, so new indices stay below 255.
  for (int i = 0; i < 256; i++)
    if (used[i]) map[i] = static_cast<uint8_t>(n++);
  if (n == 0) n = 1;  // wholly transparent: one colour keeps the tables valid
  // Transparent pixels keep the value 255, and every other pixel takes its new index.
  for (uint8_t& p : pixels)
    if (!(has_transparency && p == TRANSPARENT_PIXEL)) p = map[p];

  auto* d = static_cast<JbmInfo*>(mem_alloc(sizeof(JbmInfo)));
  if (!d) {
    engine_report_error("jbm_resize: cant alloc mem1\n");
    return nullptr;
  }
  // Each step runs only if the one before it succeeded; on any failure, jbm_free releases whatever
  // was already set.
  if (jbm_info_set_image(d, s->name, width, height, pixels.data()) != 0 || jbm_allocate_palettes(d, n) != 0 ||
      !(d->source_index = static_cast<uint8_t*>(mem_alloc(static_cast<size_t>(n))))) {
    engine_report_error("jbm_resize: cant alloc mem2\n");
    jbm_free(d);
    return nullptr;
  }
  // jbm_info_set_image has already set the size, type, log2 values and normal palette; the
  // remaining fields are copied from the source here.
  d->first_width = s->first_width;
  d->first_height = s->first_height;
  d->loaded = 0;
  d->transparent_index = s->transparent_index;
  d->average = s->average;
  d->transparent_colour = s->transparent_colour;
  std::memcpy(d->level_colours, s->level_colours, sizeof d->level_colours);
  d->shading_target = s->shading_target;
  std::memcpy(d->layout_bits, s->layout_bits, sizeof d->layout_bits);
  int k = 0;
  for (int i = 0; i < 256 && k < n; i++) {
    if (!used[i]) continue;
    // source_index[k] records the old index of new colour k, for example 0, 4, 9 for colours 0, 1,
    // 2.
    d->source_index[k] = static_cast<uint8_t>(i);
    std::memcpy(d->colours + 3 * k, s->colours + 3 * i, 3);
    // Each level's palette entry is copied from the source's column for the old index, so the
    // palettes are not rebuilt.
    for (int level = 0; level < NUMBER_OF_PALETTES; level++) d->palettes[level][k] = s->palettes[level][i];
    k++;
  }
  // In a wholly transparent copy, the single colour is the source's colour 0.
  if (k == 0) {  // the one colour of a wholly transparent copy
    std::memcpy(d->colours, s->colours, 3);
    for (int level = 0; level < NUMBER_OF_PALETTES; level++) d->palettes[level][0] = s->palettes[level][0];
  }
  return d;
}

// Releases the record's memory and then the record itself, so it suits only records made with
// mem_alloc, as jbm_resize makes them.
void jbm_free(JbmInfo* info) {
  if (!info) return;
  jbm_info_release(info);
  mem_free(info);
}
