// Flat span routines: one colour per span, the polygon's colour (or its bitmap's average
// colour) at the shade level of the span's first pixel. A span with nothing covered is filled
// in one piece; otherwise pixel by pixel through the coverage mask or the depth test.
#include "render/raster/span_routines.h"
#include "render/raster/span_setup.h"

namespace {

template <int State>
void flat_span(fill_poly_bag* b) {
  const int n = b->span_length;
  const span_row r = span_row_of(*b);
  const uint16_t colour = b->flat_shades[int(span_shade(*b, span_depth_x(*b, r, 0)))];
  uint16_t* dst = b->span_pixel;
  uint32_t* zdst = b->span_depth;
  uint32_t z = 0, dz = 0;
  if constexpr (State != RASTER_DEPTH_OFF) {
    span_depth_steps d = span_depth_of(*b, r, n);
    z = d.z;
    dz = d.dz;
  }
  if constexpr (State == RASTER_DEPTH_TEST) {
    for (int t = 0; t < n; ++t, z += dz)
      if (zdst[t] < z) {
        dst[t] = colour;
        zdst[t] = z;
      }
    return;
  }
  if (b->wholly_uncovered) {
    for (int t = 0; t < n; ++t) dst[t] = colour;
    if constexpr (State == RASTER_DEPTH_WRITE)
      for (int t = 0; t < n; ++t, z += dz) zdst[t] = z;
    b->wholly_drawn = 1;
    return;
  }
  uint32_t* mw = b->span_mask_word;
  uint32_t mword = *mw, mbit = b->span_mask_bit;
  for (int t = 0; t < n; ++t) {
    if (!mbit) {
      *mw++ = mword;
      mword = *mw;
      mbit = 1;
    }
    if (!(mword & mbit)) {
      dst[t] = colour;
      mword |= mbit;
      if constexpr (State == RASTER_DEPTH_WRITE) zdst[t] = z;
    }
    mbit <<= 1;
    if constexpr (State == RASTER_DEPTH_WRITE) z += dz;
  }
  *mw = mword;
}

template <int State>
constexpr raster_routine_set flat_set{flat_span<State>, flat_span<State>, RASTER_SET_FLAT, 0};

}  // namespace

const raster_routine_set* span_flat_set(int depth_state) {
  switch (depth_state) {
    case RASTER_DEPTH_WRITE: return &flat_set<RASTER_DEPTH_WRITE>;
    case RASTER_DEPTH_TEST: return &flat_set<RASTER_DEPTH_TEST>;
    default: return &flat_set<RASTER_DEPTH_OFF>;
  }
}
