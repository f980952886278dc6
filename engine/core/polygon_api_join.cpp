// Kavrel_polygon_join: two polygons of one plane that share an edge become one.
#include <cmath>
#include <vector>

#include "core/handles.h"
#include "core/math.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "kavrel_api.h"

namespace {

constexpr double kJoinTolerance = 0.001;

bool same_place(const Point* a, const Point* b) {
  return std::fabs(a->x - b->x) <= kJoinTolerance && std::fabs(a->y - b->y) <= kJoinTolerance &&
         std::fabs(a->z - b->z) <= kJoinTolerance;
}

std::vector<Point*> points_of(Polygon* p) {
  std::vector<Point*> out;
  for (Point* q = p->points; q; q = q->next) out.push_back(q);
  return out;
}

}  // namespace

extern "C" {

// The outline of `polygon` takes in the outline of `other` across the edge they share (the
// same two corners, within 0.001, run the opposite way), and `other` (with its patches) is
// deleted. Both must lie in one plane (within 0.001), face the same way and be in the same
// list. 0, or -1 with nothing changed.
KAVREL_API int Kavrel_polygon_join(KAVREL_HANDLE polygon, KAVREL_HANDLE other) {
  const char* fn = "Kavrel_polygon_join";
  Polygon* a = handle_as<Polygon>(polygon, fn);
  Polygon* b = a ? handle_as<Polygon>(other, fn) : nullptr;
  if (!b) return -1;
  if (a == b || a->patch_type != 0 || b->patch_type != 0 || a->module != b->module ||
      a->dynamic_object != b->dynamic_object) {
    engine_report_errorf("%s: the polygons are not two polygons of one list\n", fn);
    return -1;
  }
  if (vector_dot(a->plane, b->plane) < 1 - kJoinTolerance || std::fabs(a->plane[3] - b->plane[3]) > kJoinTolerance) {
    engine_report_errorf("%s: the polygons are not on one plane\n", fn);
    return -1;
  }
  std::vector<Point*> pa = points_of(a), pb = points_of(b);
  const size_t n = pa.size(), m = pb.size();
  if (n < 3 || m < 3) {
    engine_report_errorf("%s: a polygon has fewer than 3 points\n", fn);
    return -1;
  }
  for (size_t i = 0; i < n; i++)
    for (size_t j = 0; j < m; j++) {
      if (!same_place(pa[i], pb[(j + 1) % m]) || !same_place(pa[(i + 1) % n], pb[j])) continue;
      // a0..ai, then b's corners after the shared edge, then a(i+1)..: copied before the old
      // points go.
      std::vector<Point> outline;
      for (size_t k = 0; k <= i; k++) outline.push_back(*pa[k]);
      for (size_t k = 2; k < m; k++) outline.push_back(*pb[(j + k) % m]);
      for (size_t k = i + 1; k < n; k++) outline.push_back(*pa[k]);
      Polygon joined{};  // the new outline is built apart, so a failure loses nothing
      for (const Point& src : outline) {
        const double xyz[3] = {src.x, src.y, src.z}, bxy[2] = {src.bitmap_x, src.bitmap_y},
                     sxy[2] = {src.second_bitmap_x, src.second_bitmap_y};
        Point* q = polygon_add_point(&joined, xyz, bxy, src.brightness, sxy, false);
        if (!q) {
          free_point_list(joined.points);
          engine_report_errorf("%s: failed to alloc mem\n", fn);
          return -1;
        }
        q->red = src.red;
        q->green = src.green;
        q->blue = src.blue;
        for (int k = 0; k < 3; k++) q->normal[k] = src.normal[k];
      }
      free_point_list(a->points);
      a->points = joined.points;
      a->point_count = joined.point_count;
      polygon_compute_box(a);
      if (polygon_calculate_plane(a) == 0) a->concave = polygon_is_convex(a) ? 0 : 1;
      Kavrel_polygon_delete(handle_of(b));
      if (a->module) world_polygons_changed();
      return 0;
    }
  engine_report_errorf("%s: the polygons share no edge\n", fn);
  return -1;
}

}  // extern "C"
