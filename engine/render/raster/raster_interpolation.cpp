// Screen-space planes of 1/x, u/x and v/x: over a projected planar polygon these three are
// exactly linear in (sx, sy), so three points fix them and every pixel can be interpolated.
#include <cmath>

#include "render/raster/raster.h"
#include "render/raster/raster_level.h"

namespace {

// The plane through (sx_i, sy_i, f_i), i = 0..2, given the determinant of the three points.
raster_plane plane_through(const double* p, const double f[3], double det) {
  const double ax = p[2] - p[0], ay = p[3] - p[1], bx = p[4] - p[0], by = p[5] - p[1];
  const double fa = f[1] - f[0], fb = f[2] - f[0];
  raster_plane q;
  q.a = (fa * by - fb * ay) / det;
  q.b = (ax * fb - bx * fa) / det;
  q.c = f[0] - q.a * p[0] - q.b * p[1];
  return q;
}

}  // namespace

int prepare_for_interpolation(fill_poly_bag* bag, const double* camera, const double* texture,
                              const double* projected) {
  const double* p = projected;
  const double det = (p[2] - p[0]) * (p[5] - p[1]) - (p[4] - p[0]) * (p[3] - p[1]);
  // Nearly in one line (or not numbers at all): the polygon is not drawn.
  if (!(std::fabs(det) >= 0.00001)) return -1;
  double w[3], u[3], v[3];
  for (int i = 0; i < 3; i++) {
    const double x = camera[3 * i];
    if (!(x < 0) || !std::isfinite(x)) return -1;
    w[i] = 1.0 / x;
    u[i] = texture ? texture[2 * i] * w[i] : 0;
    v[i] = texture ? texture[2 * i + 1] * w[i] : 0;
  }
  bag->inv_x = plane_through(p, w, det);
  bag->tex_u = plane_through(p, u, det);
  bag->tex_v = plane_through(p, v, det);
  const bool finite =
      std::isfinite(bag->inv_x.a) && std::isfinite(bag->inv_x.b) && std::isfinite(bag->inv_x.c) &&
      std::isfinite(bag->tex_u.a) && std::isfinite(bag->tex_u.b) && std::isfinite(bag->tex_u.c) &&
      std::isfinite(bag->tex_v.a) && std::isfinite(bag->tex_v.b) && std::isfinite(bag->tex_v.c);
  if (!finite) return -1;
  // Without levels the scaling to texels is done once here; with levels per span.
  bag->level_in_use = nullptr;
  if (bag->routines->textured && bag->bitmap->count == 1)
    raster_use_level(bag, &bag->bitmap->levels[0]);
  return 0;
}
