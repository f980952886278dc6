// What every span routine works out once per span: the planes along its row, the depth
// start and step, and the exact texture and shade values at a pixel centre in 16.16.
#pragma once
#include <cmath>
#include <cstdint>

#include "render/raster/raster.h"

// The planes reduced to the span's row: value(j) = a*(sx0 + j) + row, pixel j of the span.
struct span_row {
  double sx0;  // screen offset of the first pixel's centre
  double w, u, v;
};

inline span_row span_row_of(const fill_poly_bag& b) {
  span_row r;
  r.sx0 = (b.span_x - b.cx) + 0.5;
  double sy = (b.cy - b.span_y) - 0.5;
  r.w = b.inv_x.b * sy + b.inv_x.c;
  r.u = b.u_x.b * sy + b.u_x.c;
  r.v = b.v_x.b * sy + b.v_x.c;
  return r;
}

// Camera depth x at pixel j (negative in front of the camera).
inline double span_depth_x(const fill_poly_bag& b, const span_row& r, int j) {
  return 1.0 / (b.inv_x.a * (r.sx0 + j) + r.w);
}

// floor(v * 65536), kept within +-4e18 so that differences of two values stay inside the
// int64 range (0 for a value that is not a number). Truncation and one correction: cheaper
// than floor on plain x86-64.
inline int64_t span_fixed(double v) {
  constexpr double LIMIT = 4.0e18;
  const double f = v * 65536.0;
  if (!(f < LIMIT && f > -LIMIT))
    return f >= LIMIT ? int64_t(LIMIT) : f <= -LIMIT ? -int64_t(LIMIT) : 0;
  const int64_t t = int64_t(f);
  return t - (double(t) > f);
}

// Shade level at depth x: L0 + k*|x|, limited to [0, 31].
inline double span_shade(const fill_poly_bag& b, double x) {
  double s = b.base_level - b.fog_factor * x;
  if (!(s > 0)) return 0;
  if (s > NUMBER_OF_PALETTES - 1) return NUMBER_OF_PALETTES - 1;
  return s;
}

// Texture coordinates (16.16 texels of the level in use) and shade level (16.16) at pixel j.
struct span_exact {
  int64_t u, v, s;
};

template <bool Fog>
inline span_exact span_exact_at(const fill_poly_bag& b, const span_row& r, int j) {
  double sx = r.sx0 + j;
  double x = 1.0 / (b.inv_x.a * sx + r.w);
  span_exact e;
  e.u = span_fixed((b.u_x.a * sx + r.u) * x);
  e.v = span_fixed((b.v_x.a * sx + r.v) * x);
  e.s = Fog ? int64_t(span_shade(b, x) * 65536.0) : 0;
  return e;
}

// Depth values along the span: start floor(d/|x| * scale) and the per-pixel step of 1/x
// times d times the scale, truncated. The step is pulled in so that no value along the span
// leaves 0..scale (a point within the clip tolerance of the near plane).
struct span_depth_steps {
  uint32_t z;
  uint32_t dz;
};

inline span_depth_steps span_depth_of(const fill_poly_bag& b, const span_row& r, int n) {
  const double k = b.near_distance * RASTER_DEPTH_SCALE;
  double z = -(b.inv_x.a * r.sx0 + r.w) * k;
  if (!(z > 0)) z = 0;
  if (z > RASTER_DEPTH_SCALE) z = RASTER_DEPTH_SCALE;
  int64_t z0 = int64_t(z);
  double dzf = -b.inv_x.a * k;
  if (dzf > RASTER_DEPTH_SCALE) dzf = RASTER_DEPTH_SCALE;
  if (dzf < -RASTER_DEPTH_SCALE) dzf = -RASTER_DEPTH_SCALE;
  if (dzf != dzf) dzf = 0;
  int64_t dz = int64_t(dzf);
  if (n > 1) {
    int64_t last = z0 + dz * (n - 1);
    if (last > int64_t(4294967295LL)) dz = (int64_t(4294967295LL) - z0) / (n - 1);
    if (last < 0) dz = -(z0 / (n - 1));
  }
  return {uint32_t(z0), uint32_t(dz)};
}

// A difference divided by 2^p, rounding toward zero.
inline int64_t span_shift_toward_zero(int64_t d, int p) { return d >= 0 ? (d >> p) : -((-d) >> p); }
