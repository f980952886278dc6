// The span entry: trims a pixel row against the coverage mask, sets up its addresses, makes
// the polygon's planes on its first visible span, picks the bitmap level, runs the span
// routine and marks spans drawn in one piece.
#include "core/report.h"
#include "render/raster/raster.h"
#include "render/raster/raster_level.h"
#include "render/raster/span_mask.h"

namespace {

// Only the first refused span of a bag is reported. The flag stays set, so later refusals through
// the same bag are silent.
void refuse_span(fill_poly_bag* b, const char* text) {
  if (!b->reported) engine_report_error(text);
  b->reported = 1;
}

}  // namespace

void draw_y_line(int x_left, int x_right, int y, fill_poly_bag* b) {
  if (b->stopped) return;
  // The bounds are inclusive, so x_right may be width - 1. An empty range (x_right < x_left) is
  // refused as an error, not skipped.
  if (y < 0 || y >= b->height || x_left < 0 || x_right >= b->width || x_right < x_left) {
    refuse_span(b, "draw_y_line: screen cords out of range\n");
    return;
  }
  const int full_length = x_right - x_left + 1;
  // mask_pitch counts bits per row, so the mask bit of pixel (x, y) is row_bit + x.
  const int64_t row_bit = int64_t(y) * b->mask_pitch;
  b->wholly_uncovered = 0;
  b->wholly_drawn = 0;
  // Outside the depth-test state the mask trims the span to its first and last uncovered pixels.
  // For example, pixels 10..20 with 10..12 and 19..20 covered give lo 13 and hi 18, so the span
  // becomes 13..18.
  if (b->depth_state != RASTER_DEPTH_TEST) {
    const int64_t lo = mask_first_clear(b->mask_words, row_bit + x_left, row_bit + x_right);
    // When every bit is set, lo comes back as x_right + 1. Then hi is lo - 1 without a second
    // scan, and the span is counted as hidden.
    const int64_t hi =
        lo > row_bit + x_right ? lo - 1 : mask_last_clear(b->mask_words, lo, row_bit + x_right);
    if (lo > hi) {
      if (raster_counters* c = b->frame->counters) {
        c->hidden_spans++;
        c->hidden_pixels += full_length;
      }
      return;
    }
    x_left = int(lo - row_bit);
    x_right = int(hi - row_bit);
    // Covered pixels may still lie between the new ends. This flag tells the routines whether any
    // mask test is needed at all.
    b->wholly_uncovered = !mask_any_set(b->mask_words, lo, hi);
  }
  const int n = x_right - x_left + 1;
  b->span_length = n;
  b->span_x = x_left;
  b->span_y = y;
  b->span_pixel = b->picture + int64_t(y) * b->pitch + x_left;
  const int64_t bit = row_bit + x_left;
  b->span_mask_word = b->mask_words + (bit >> 5);
  // This is the single bit of the span's first pixel within its word. For example, bit 70 gives
  // word 2 and the mask 1 << 6.
  b->span_mask_bit = uint32_t(1) << (bit & 31);
  b->span_depth = nullptr;
  if (b->depth_state != RASTER_DEPTH_OFF) {
    const int64_t cell = int64_t(y) * b->width + x_left;
    // The comparison is unsigned, so a negative cell fails too. The last cell used is cell + n -
    // 1, so cell + n equal to depth_count still fits.
    if (uint64_t(cell + n) > uint64_t(b->depth_count)) {
      refuse_span(
          b, "draw_y_line_upper: Internal ERROR. zbuffer address calculation is out of range\n");
      return;
    }
    b->span_depth = b->depth_cells + cell;
  }

  // planes_state is 0 until the planes are made, 1 once they are made and -1 if making them
  // failed. They are made on the first span that survives the mask, and a failure stops every
  // later span of the polygon.
  if (b->planes_state == 0) {
    const raster_polygon* p = b->polygon;
    b->planes_state =
        prepare_for_interpolation(b, p->camera, p->texture, p->projected) == 0 ? 1 : -1;
  }
  if (b->planes_state < 0) {
    b->stopped = 1;
    return;
  }
  if (b->routines->textured && b->bitmap->count > 1) raster_select_level(b);
  // With a pvs_seen flag, the first visible span only marks the polygon as seen and stops it;
  // nothing is drawn.
  if (int* seen = b->polygon->pvs_seen) {
    *seen = 1;
    b->stopped = 1;
    return;
  }

  (n > b->step ? b->perspective : b->routines->linear)(b);

  // Routines that go pixel by pixel set their own mask bits. Only spans drawn in one piece are
  // marked here.
  if (b->wholly_drawn && b->depth_state != RASTER_DEPTH_TEST)
    mask_set_range(b->mask_words, bit, bit + n - 1);
  if (b->frame->outline) {
    const bool flat_piece = b->routines->kind == RASTER_SET_FLAT && b->wholly_drawn;
    // For a one-pixel span the second store overwrites this one.
    b->span_pixel[0] = flat_piece ? RASTER_OUTLINE_FLAT_FIRST : RASTER_OUTLINE_FIRST;
    b->span_pixel[n - 1] = flat_piece ? RASTER_OUTLINE_FIRST : RASTER_OUTLINE_LAST;
  }
}
