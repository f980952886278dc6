// Textured span routines: a texel of the bitmap level through one of its 32 shaded
// palettes per pixel, with texture perspective corrected every P pixels and stepped in 16.16
// fixed point in between. One template serves the three depth-buffer states, opaque bitmaps
// and bitmaps with holes, with and without fog.
#include <climits>

#include "render/raster/span_mask.h"
#include "render/raster/span_routines.h"
#include "render/raster/span_setup.h"

namespace {

// The palette of a segment's pixels. The shade level runs monotonically from the segment's
// first pixel to its last (the increment never overshoots the exact end), so when both lie
// on one level every pixel does, and the level need not be looked up per pixel.
struct level_steps {
  const uint16_t* fixed;  // the palette of every pixel, or NULL: look it up per pixel
  const uint16_t* palette(const uint16_t* const* palettes, uint32_t s) const {
    return fixed ? fixed : palettes[s >> 16];
  }
};

template <bool Fog>
level_steps segment_levels(const uint16_t* const* palettes, const uint16_t* flat_palette, int64_t s, int64_t ds,
                           int seg) {
  if constexpr (!Fog) return {flat_palette};
  const int64_t last = s + int64_t(seg - 1) * ds;
  if ((s >> 16) == (last >> 16)) return {palettes[s >> 16]};
  return {nullptr};
}

// Linear draws the whole span as one segment; otherwise segments of P pixels with the
// remainder (or a full P) last. MaskTest is off only for an opaque span that the coverage
// mask shows wholly uncovered: the span entry then marks it in one piece.
template <int State, bool Transparent, bool Fog, bool MaskTest, bool Linear>
void textured_span(fill_poly_bag* b) {
  const int n = b->span_length;
  const span_row r = span_row_of(*b);
  const uint8_t* const tex = b->texels;
  // Row offset straight from v: ((v >> 16) & (H - 1)) * W, as one shift and one mask.
  const uint32_t wmask = uint32_t(b->tex_width - 1);
  const int vshift = 16 - b->tex_width_log2;
  const uint32_t vmask = uint32_t(b->tex_height - 1) << b->tex_width_log2;
  const uint16_t* const* const palettes = b->palettes;
  const uint16_t* const flat_palette =
      palettes[int(span_shade(*b, 0.0))];  // without fog the level is L0 everywhere
  uint16_t* dst = b->span_pixel;
  uint32_t* zdst = b->span_depth;
  uint32_t z = 0, dz = 0;
  if constexpr (State != RASTER_DEPTH_OFF) {
    span_depth_steps d = span_depth_of(*b, r, n);
    z = d.z;
    dz = d.dz;
  }
  uint32_t* mw = b->span_mask_word;
  uint32_t mword = 0, mbit = b->span_mask_bit;
  if constexpr (MaskTest) mword = *mw;

  const int p = Linear ? 0 : b->step_log2;
  const int step = Linear ? INT_MAX : b->step;
  span_exact cur = span_exact_at<Fog>(*b, r, 0);
  int j = 0;
  while (j < n) {
    const int remaining = n - j;
    int seg;
    span_exact end = cur;
    int64_t du = 0, dv = 0, ds = 0;
    if (remaining > step) {
      seg = step;
      end = span_exact_at<Fog>(*b, r, j + step);
      du = span_shift_toward_zero(end.u - cur.u, p);
      dv = span_shift_toward_zero(end.v - cur.v, p);
      if constexpr (Fog) ds = span_shift_toward_zero(end.s - cur.s, p);
    } else {
      seg = remaining;
      if (seg > 1) {
        end = span_exact_at<Fog>(*b, r, n - 1);
        du = (end.u - cur.u) / (seg - 1);
        dv = (end.v - cur.v) / (seg - 1);
        if constexpr (Fog) ds = (end.s - cur.s) / (seg - 1);
      }
    }
    // Coordinates wrap modulo 2^32 in 16.16, which is a whole number of bitmap widths.
    uint32_t u = uint32_t(cur.u), v = uint32_t(cur.v), s = uint32_t(cur.s);
    const uint32_t idu = uint32_t(du), idv = uint32_t(dv), ids = uint32_t(ds);
    const level_steps levels = segment_levels<Fog>(palettes, flat_palette, cur.s, ds, seg);
    for (int t = 0; t < seg; ++t) {
      if constexpr (State == RASTER_DEPTH_TEST) {
        if (zdst[t] < z) {
          const uint32_t texel = tex[((v >> vshift) & vmask) | ((u >> 16) & wmask)];
          if (!Transparent || texel != 255) {
            dst[t] = levels.palette(palettes, s)[texel];
            zdst[t] = z;
          }
        }
      } else {
        if constexpr (MaskTest) {
          if (!mbit) {
            *mw++ = mword;
            mword = *mw;
            mbit = 1;
          }
        }
        if (!MaskTest || !(mword & mbit)) {
          const uint32_t texel = tex[((v >> vshift) & vmask) | ((u >> 16) & wmask)];
          if (!Transparent || texel != 255) {
            dst[t] = levels.palette(palettes, s)[texel];
            if constexpr (MaskTest) mword |= mbit;
            if constexpr (State == RASTER_DEPTH_WRITE) zdst[t] = z;
          }
        }
        if constexpr (MaskTest) mbit <<= 1;
      }
      u += idu;
      v += idv;
      if constexpr (Fog) s += ids;
      if constexpr (State != RASTER_DEPTH_OFF) z += dz;
    }
    dst += seg;
    if constexpr (State != RASTER_DEPTH_OFF) zdst += seg;
    cur = end;
    j += seg;
  }
  if constexpr (MaskTest) *mw = mword;
}

// An opaque span with covered pixels inside it (states 0 and 1): the same pixels as the
// pixel-by-pixel mask test, drawn as runs of uncovered pixels. A pixel t of a segment has
// the values start + t * increment (the per-pixel additions, modulo 2^32), so a run starts
// anywhere; a segment that is wholly covered needs no exact values at all, and the next one
// works its start out afresh (the same exact values the segment's end would have given).
template <int State, bool Fog, bool Linear>
void textured_span_runs(fill_poly_bag* b) {
  const int n = b->span_length;
  const span_row r = span_row_of(*b);
  const uint8_t* const tex = b->texels;
  const uint32_t wmask = uint32_t(b->tex_width - 1);
  const int vshift = 16 - b->tex_width_log2;
  const uint32_t vmask = uint32_t(b->tex_height - 1) << b->tex_width_log2;
  const uint16_t* const* const palettes = b->palettes;
  const uint16_t* const flat_palette = palettes[int(span_shade(*b, 0.0))];
  uint16_t* const dst = b->span_pixel;
  uint32_t* const zdst = b->span_depth;
  uint32_t z0 = 0, dz = 0;
  if constexpr (State != RASTER_DEPTH_OFF) {
    span_depth_steps d = span_depth_of(*b, r, n);
    z0 = d.z;
    dz = d.dz;
  }
  uint32_t* const words = b->span_mask_word;
  const int64_t first_bit = __builtin_ctz(b->span_mask_bit);  // bit of pixel 0 in words[0]

  const int p = Linear ? 0 : b->step_log2;
  const int step = Linear ? INT_MAX : b->step;
  span_exact cur{};
  bool have_cur = false;
  int j = 0;
  while (j < n) {
    const int remaining = n - j;
    const int seg = remaining > step ? step : remaining;
    const int64_t base = first_bit + j;  // bit of the segment's first pixel
    int64_t t = mask_first_clear(words, base, base + seg - 1) - base;
    if (t >= seg) {
      have_cur = false;
      j += seg;
      continue;
    }
    if (!have_cur) cur = span_exact_at<Fog>(*b, r, j);
    span_exact end = cur;
    int64_t du = 0, dv = 0, ds = 0;
    if (remaining > step) {
      end = span_exact_at<Fog>(*b, r, j + step);
      du = span_shift_toward_zero(end.u - cur.u, p);
      dv = span_shift_toward_zero(end.v - cur.v, p);
      if constexpr (Fog) ds = span_shift_toward_zero(end.s - cur.s, p);
    } else if (seg > 1) {
      end = span_exact_at<Fog>(*b, r, n - 1);
      du = (end.u - cur.u) / (seg - 1);
      dv = (end.v - cur.v) / (seg - 1);
      if constexpr (Fog) ds = (end.s - cur.s) / (seg - 1);
    }
    const uint32_t idu = uint32_t(du), idv = uint32_t(dv), ids = uint32_t(ds);
    const level_steps levels = segment_levels<Fog>(palettes, flat_palette, cur.s, ds, seg);
    uint16_t* const seg_dst = dst + j;
    while (t < seg) {
      const int64_t e = mask_first_set(words, base + t, base + seg - 1) - base;
      const uint32_t k = uint32_t(t);
      uint32_t u = uint32_t(cur.u) + k * idu, v = uint32_t(cur.v) + k * idv, s = uint32_t(cur.s) + k * ids;
      uint32_t z = z0 + uint32_t(j + t) * dz;
      for (int64_t q = t; q < e; ++q) {
        const uint32_t texel = tex[((v >> vshift) & vmask) | ((u >> 16) & wmask)];
        seg_dst[q] = levels.palette(palettes, s)[texel];
        if constexpr (State == RASTER_DEPTH_WRITE) zdst[j + q] = z;
        u += idu;
        v += idv;
        if constexpr (Fog) s += ids;
        if constexpr (State != RASTER_DEPTH_OFF) z += dz;
      }
      mask_set_range(words, base + t, base + e - 1);
      if (e >= seg) break;
      t = mask_first_clear(words, base + e, base + seg - 1) - base;
    }
    cur = end;
    have_cur = true;
    j += seg;
  }
}

// Opaque spans in states 0 and 1 skip the mask tests when nothing of the span is covered,
// and go by runs of uncovered pixels otherwise.
template <int State, bool Transparent, bool Fog, bool Linear>
void textured_entry(fill_poly_bag* b) {
  if constexpr (State != RASTER_DEPTH_TEST && !Transparent) {
    if (b->wholly_uncovered) {
      textured_span<State, Transparent, Fog, false, Linear>(b);
      b->wholly_drawn = 1;
      return;
    }
    textured_span_runs<State, Fog, Linear>(b);
    return;
  }
  textured_span<State, Transparent, Fog, State != RASTER_DEPTH_TEST, Linear>(b);
}

template <int State, bool Transparent, bool Fog>
constexpr raster_routine_set textured_set{textured_entry<State, Transparent, Fog, false>,
                                          textured_entry<State, Transparent, Fog, true>,
                                          RASTER_SET_TEXTURED, 1};

template <bool Transparent, bool Fog>
const raster_routine_set* textured_by_state(int state) {
  switch (state) {
    case RASTER_DEPTH_WRITE: return &textured_set<RASTER_DEPTH_WRITE, Transparent, Fog>;
    case RASTER_DEPTH_TEST: return &textured_set<RASTER_DEPTH_TEST, Transparent, Fog>;
    default: return &textured_set<RASTER_DEPTH_OFF, Transparent, Fog>;
  }
}

}  // namespace

const raster_routine_set* span_textured_set(bool transparent, int depth_state, bool fog) {
  if (transparent)
    return fog ? textured_by_state<true, true>(depth_state)
               : textured_by_state<true, false>(depth_state);
  return fog ? textured_by_state<false, true>(depth_state)
             : textured_by_state<false, false>(depth_state);
}
