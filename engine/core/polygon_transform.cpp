// Polygons moved, turned and scaled in place.
#include "core/polygon_transform.h"

#include <algorithm>
#include <cmath>

#include "core/bounding_boxes.h"
#include "core/bsp_build.h"
#include "core/dynamic_object_record.h"
#include "core/math.h"
#include "core/polygon.h"

void polygon_apply_matrix(Polygon* p, const double m[16]) {
  // Points form a singly linked list, and each is transformed in place (v is both input and
  // output).
  for (Point* pt = p->points; pt; pt = pt->next) {
    double v[3] = {pt->x, pt->y, pt->z};
    matrix_transform_point(m, v, v);
    pt->x = v[0];
    pt->y = v[1];
    pt->z = v[2];
    // An all-zero stored normal is left as it is.
    if (pt->normal[0] || pt->normal[1] || pt->normal[2]) {
      // Stored normals are bytes scaled by 127, so 127 decodes to 1.0 and -64 to about -0.504.
      double n[3] = {pt->normal[0] / 127.0, pt->normal[1] / 127.0, pt->normal[2] / 127.0};
      // Normals go through the inverse transpose, so a scale that is not uniform keeps them
      // perpendicular to the surface.
      double inverse[16], it[16];
      // When matrix_invert returns nonzero, the normal goes through m itself.
      if (matrix_invert(m, inverse) == 0) {
        matrix_transpose(inverse, it);
        matrix_transform_direction(it, n, n);
      } else {
        matrix_transform_direction(m, n, n);
      }
      // The normal is written back only when normalising returns 0; otherwise the old bytes stay.
      // Encoding rounds the clamped value times 127, so 0.7071 becomes 90.
      if (vector_normalize(n) == 0)
        for (int i = 0; i < 3; i++)
          pt->normal[i] = static_cast<int8_t>(std::round(std::clamp(n[i], -1.0, 1.0) * 127.0));
    }
  }
  // The box comes first. The convex mark is refreshed only when the plane computation returns 0.
  polygon_compute_box(p);
  if (polygon_calculate_plane(p) == 0) p->concave = polygon_is_convex(p) ? 0 : 1;
}

// With row vectors, `to` is applied first, then m, then `back`. Pivot (1,0,0) thus stays where it
// is under any m that keeps the origin fixed.
void matrix_about_pivot(const double m[16], const double pivot[3], double out[16]) {
  double to[16], back[16], tmp[16];
  const double minus[3] = {-pivot[0], -pivot[1], -pivot[2]};
  matrix_translation(minus, to);
  matrix_translation(pivot, back);
  matrix_multiply(to, m, tmp);
  matrix_multiply(tmp, back, out);
}

void module_polygons_moved(Module* m) {
  // m may be null, and an unbuilt tree has no boxes to update; the world boxes are recomputed
  // either way.
  if (m && bsp_tree_is_built(m->root)) bsp_compute_boxes_and_reach(m);
  world_compute_bounding_boxes();
}

void polygon_point_to_world(const Polygon* p, const double v[3], double out[3]) {
  // Other polygons already have world coordinates and are copied unchanged.
  if (p->dynamic_object)
    matrix_transform_point(p->dynamic_object->scaled_matrix, v, out);
  else
    vector_copy(v, out);
}
