// Mipmap level choice per span: the screen pixels per bitmap height along the span decide
// how far down the chain the rasteriser may go (the level factor of the load flags moves it).
#include "render/raster/raster_level.h"

#include <cmath>
#include <cstdint>

void raster_use_level(fill_poly_bag* b, const raster_texture_level* level) {
  if (b->level_in_use == level) return;
  b->level_in_use = level;
  b->texels = level->pixels;
  b->palettes = level->palettes;
  b->tex_width = level->width;
  b->tex_height = level->height;
  b->tex_colours = level->colours;
  int log2 = 0;
  while ((1 << log2) < level->width) log2++;
  b->tex_width_log2 = log2;
  const double w = level->width, h = level->height;
  b->u_x = {b->tex_u.a * w, b->tex_u.b * w, b->tex_u.c * w};
  b->v_x = {b->tex_v.a * h, b->tex_v.b * h, b->tex_v.c * h};
}

void raster_select_level(fill_poly_bag* b) {
  const raster_mip_chain* chain = b->bitmap;
  const int n = b->span_length;
  int chosen = 0;
  if (n > 1) {
    // Texture coordinates (bitmap sizes) at the centres of the span's first and last pixels.
    const double sy = (b->cy - b->span_y) - 0.5;
    const double sx0 = (b->span_x - b->cx) + 0.5, sx1 = sx0 + (n - 1);
    const double x0 = 1.0 / (b->inv_x.a * sx0 + b->inv_x.b * sy + b->inv_x.c);
    const double x1 = 1.0 / (b->inv_x.a * sx1 + b->inv_x.b * sy + b->inv_x.c);
    const double du = (b->tex_u.a * sx1 + b->tex_u.b * sy + b->tex_u.c) * x1 -
                      (b->tex_u.a * sx0 + b->tex_u.b * sy + b->tex_u.c) * x0;
    const double dv = (b->tex_v.a * sx1 + b->tex_v.b * sy + b->tex_v.c) * x1 -
                      (b->tex_v.a * sx0 + b->tex_v.b * sy + b->tex_v.c) * x0;
    const double m = du * du * b->bitmap_ratio * b->bitmap_ratio + dv * dv;
    if (m >= 1e-10) {
      // Screen pixels per bitmap height along the span.
      // Rounded by truncation (the value is positive and far inside the int64 range): the
      // same as floor, without a call to it.
      const double pixels = double(int64_t(std::sqrt(double(n - 1) * (n - 1) / m) + 0.5));
      while (chosen + 1 < chain->count &&
             pixels * chain->level_factor <= chain->levels[chosen + 1].height)
        chosen++;
    }
  }
  raster_use_level(b, &chain->levels[chosen]);
}
