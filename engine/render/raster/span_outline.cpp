// The wire-frame span routine: only the span's ends are drawn, red first and blue last, and
// the span counts as drawn so that the interior keeps what was there.
#include "render/raster/span_routines.h"

namespace {

void outline_span(fill_poly_bag* b) {
  b->span_pixel[0] = RASTER_OUTLINE_FIRST;
  b->span_pixel[b->span_length - 1] = RASTER_OUTLINE_LAST;
  b->wholly_drawn = 1;
}

constexpr raster_routine_set outline_set{outline_span, outline_span, RASTER_SET_OUTLINE, 0};

}  // namespace

const raster_routine_set* span_outline_set() { return &outline_set; }
