// Per-polygon setup of the rasteriser: checks what the pipeline hands over, chooses the span
// routine set from the fill kind, rendering mode and depth-buffer state, and fills the
// record's polygon-wide fields (shade level, fog factor, flat colours, perspective step).
#include <cmath>
#include <cstring>

#include "core/report.h"
#include "render/raster/raster.h"
#include "render/raster/span_routines.h"

namespace {

// Checks what the pipeline hands over for one polygon and turns it into the fill record that
// fill_poly and the span routines read. raster_begin_polygon zeroes the record first, then runs
// each check in turn; any failure goes through refuse, which reports, clears the routine set and
// sets stopped, so a later fill_poly on that record returns -1 without drawing. On success the
// routine set is chosen before the remaining fields, since the texture-coordinate check and the
// flat shades depend on it. The record keeps pointers to the frame and polygon, which must outlive
// the fill.
bool power_of_two(int v) { return v > 0 && v <= 65536 && (v & (v - 1)) == 0; }

bool picture_ok(const raster_picture& p) {
  // Sums are taken in 64 bits so a large left or top plus width or height cannot overflow int.
  return p.pixels && p.width > 0 && p.height > 0 && p.left >= 0 && p.top >= 0 &&
         p.buffer_width >= 0 && p.buffer_height >= 0 && p.pitch >= p.buffer_width &&
         int64_t(p.left) + p.width <= p.buffer_width &&
         int64_t(p.top) + p.height <= p.buffer_height;
}

bool mask_ok(const raster_coverage& m, const raster_picture& p) {
  if (!m.words || m.pitch_bits < p.width) return false;
  // Only the bits up to the end of the last row's W pixels are needed: W 320, H 200, pitch 320
  // gives 64000 bits, so 2000 words suffice. picture_ok has already ensured H is at least 1.
  const int64_t bits = int64_t(p.height - 1) * m.pitch_bits + p.width;
  return uint64_t(bits) <= uint64_t(m.word_count) * 32;
}

}  // namespace

bool raster_chain_usable(const raster_mip_chain* c) {
  // Written as a negated test so that a NaN level factor is refused as well.
  if (!c || !c->levels || c->count < 1 || !(c->level_factor > 0)) return false;
  for (int i = 0; i < c->count; i++) {
    const raster_texture_level& l = c->levels[i];
    if (!l.pixels || !power_of_two(l.width) || !power_of_two(l.height)) return false;
    for (const uint16_t* palette : l.palettes)
      if (!palette) return false;
  }
  return true;
}

namespace {

double limit_level(double s) {
  // The negated test sends NaN and negative levels to 0; anything above the last palette is held
  // at NUMBER_OF_PALETTES - 1.
  if (!(s > 0)) return 0;
  return s > NUMBER_OF_PALETTES - 1 ? NUMBER_OF_PALETTES - 1 : s;
}

int refuse(fill_poly_bag* bag, const char* text) {
  engine_report_error(text);
  bag->routines = nullptr;
  bag->stopped = 1;
  return -1;
}

}  // namespace

int raster_begin_polygon(fill_poly_bag* bag, const raster_frame* frame,
                         const raster_polygon* poly) {
  if (!bag) return -1;
  // Zeroing leaves planes_state 0 (planes not yet made), stopped and reported 0, and step_log2 0
  // for the loop below.
  std::memset(bag, 0, sizeof *bag);
  if (!frame || !poly) return refuse(bag, "raster_begin_polygon: got a NULL pointer\n");
  const raster_picture& pic = frame->picture;
  if (!picture_ok(pic))
    return refuse(bag, "raster_begin_polygon: camera picture does not fit the buffer\n");
  if (!mask_ok(frame->mask, pic))
    return refuse(bag, "raster_begin_polygon: coverage mask is too small\n");
  if (poly->depth_state < RASTER_DEPTH_OFF || poly->depth_state > RASTER_DEPTH_TEST)
    return refuse(bag, "raster_begin_polygon: illegal depth buffer state\n");
  if (poly->depth_state != RASTER_DEPTH_OFF && !frame->depth.cells)
    return refuse(bag, "raster_begin_polygon: no depth buffer\n");
  if (!(frame->near_distance > 0))
    return refuse(bag, "raster_begin_polygon: illegal near distance\n");
  if (poly->count < 3 || !poly->projected || !poly->camera)
    return refuse(bag, "raster_begin_polygon: less than 3 points\n");
  if (poly->fill_kind != RASTER_FILL_BITMAP && poly->fill_kind != RASTER_FILL_TRANSPARENT_BITMAP &&
      poly->fill_kind != RASTER_FILL_COLOUR)
    return refuse(bag, "raster_begin_polygon: illegal fill kind\n");

  // Colour polygons and the pipeline's far or PVS polygons are flat whatever the mode.
  const bool has_bitmap = poly->bitmap != nullptr && poly->fill_kind != RASTER_FILL_COLOUR;
  const bool fog = frame->atmospheric_intensity * poly->light_diminution != 0;
  const int mode = frame->rendering_mode;
  // A flat polygon, or one without a bitmap, gets the flat set even in wire-frame mode.
  if (!has_bitmap || poly->flat)
    bag->routines = span_flat_set(poly->depth_state);
  else if (mode == RASTER_MODE_WIRE_FRAME)
    bag->routines = span_outline_set();
  else if (mode == RASTER_MODE_FLAT || mode == RASTER_MODE_COLOUR_FILL)
    bag->routines = span_flat_set(poly->depth_state);
  else
    bag->routines = span_textured_set(poly->fill_kind == RASTER_FILL_TRANSPARENT_BITMAP,
                                      poly->depth_state, fog);
  // Checked after the set is chosen; chains marked checked by their maker skip the per-polygon
  // walk.
  if (has_bitmap && !poly->bitmap->checked && !raster_chain_usable(poly->bitmap))
    return refuse(bag, "raster_begin_polygon: illegal bitmap levels\n");
  if (bag->routines->textured && !poly->texture)
    return refuse(bag, "raster_begin_polygon: no texture coordinates\n");

  const int step = poly->perspective_step;
  // Together with power_of_two this allows only 0, 1, 2, 4 … 64.
  if (step != 0 && (!power_of_two(step) || step > 64))
    return refuse(bag, "raster_begin_polygon: illegal perspective step\n");
  bag->step = step;
  while (step && (1 << bag->step_log2) < step) bag->step_log2++;
  bag->step_inverse = step ? 1.0 / step : 0;
  // Step 0 picks the linear routine and leaves step_inverse 0.
  bag->perspective = step ? bag->routines->perspective : bag->routines->linear;

  bag->near_distance = frame->near_distance;
  bag->width = pic.width;
  bag->height = pic.height;
  // The centre rounds up: width 5 gives cx 3, width 4 gives 2. fill_poly draws offset column sx at
  // cx + sx and row k at cy - k - 1.
  bag->cx = (pic.width + 1) / 2;
  bag->cy = (pic.height + 1) / 2;
  bag->pitch = pic.pitch;
  // Moves to the camera picture's top-left pixel inside the larger buffer.
  bag->picture = pic.pixels + int64_t(pic.top) * pic.pitch + pic.left;

  bag->base_level = limit_level(poly->brightness + frame->brightness_offset);
  bag->fog_factor = frame->atmospheric_intensity * poly->light_diminution;
  // A non-finite product leaves the record without fog.
  if (!std::isfinite(bag->fog_factor)) bag->fog_factor = 0;
  bag->flat_colour = poly->colour;
  // Only the flat routines read the shaded colours.
  if (bag->routines->kind == RASTER_SET_FLAT)
    for (int s = 0; s < NUMBER_OF_PALETTES; s++)
      bag->flat_shades[s] = has_bitmap ? poly->bitmap->levels[0].level_colours[s]
                                       : shade_polygon_colour(poly->colour, s, frame->atmosphere);

  bag->frame = frame;
  bag->polygon = poly;
  bag->depth_state = poly->depth_state;
  bag->mask_words = frame->mask.words;
  bag->mask_pitch = frame->mask.pitch_bits;
  bag->depth_cells = frame->depth.cells;
  bag->depth_count = frame->depth.cell_count;
  if (has_bitmap) {
    bag->bitmap = poly->bitmap;
    const raster_texture_level& full = poly->bitmap->levels[0];
    // raster_select_level uses this ratio to weigh the u change against the v change.
    bag->bitmap_ratio = double(full.width) / full.height;
  }
  return 0;
}
