// Area resampling of a bitmap picture (jbm_resize): each new pixel is the area-weighted
// average of the source pixels under it, mapped back to the source's nearest colour. Used
// for power-of-two sizing, mipmap levels and resampled copies.
#pragma once
#include <vector>

#include "render/bitmaps/jbm.h"

// 65536 entries: every 16-bit pixel of the current layout to the index of the nearest
// colour of the picture's normal palette (squared distance, first of equals). Colours a
// transparent picture does not draw are left out.
void jbm_build_nearest_table(const JbmInfo* source, std::vector<uint8_t>* table);

// A new record (engine memory) holding source resized to width x height. A destination
// pixel covers (W - 0.00001)/width by (H - 0.00001)/height source pixels; in a bitmap with a
// transparent colour, a pixel more than half covered by transparent pixels is transparent.
// The copy keeps only the colours it uses, in the order of their old indices, with their
// palettes, and the source's level colours, transparent index and first size. NULL after a
// report ("jbm_resize: cant alloc mem1\n", "jbm_resize: cant alloc mem2\n") or for sizes
// outside the bitmap limits.
JbmInfo* jbm_resize(const JbmInfo* source, int width, int height, const std::vector<uint8_t>* table);

// The source cells [first, first + weights) that each of `count` destination cells covers
// when `source` cells are shared out evenly as above, with the overlap of each.
struct AreaCover {
  int first;
  std::vector<double> weight;
};
std::vector<AreaCover> area_covers(int source, int count);

// Frees a record made by jbm_resize (its memory and the record).
void jbm_free(JbmInfo* info);
