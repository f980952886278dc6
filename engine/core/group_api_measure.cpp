// The Kavrel_group_ exports that measure a group: its box, location, dimensions, the points
// of its own space, the polygons marked as its sides and the axis system they give. A NULL
// group is the whole world. The box is over the polygons the group shows (a disabled group
// shows none), in world space (polygons of dynamic objects are carried by their objects).
#include <cmath>
#include <vector>

#include "core/engine_state.h"
#include "core/group_edit.h"
#include "core/handles.h"
#include "core/math.h"
#include "core/membership.h"
#include "core/report.h"
#include "kavrel_api.h"

namespace {

bool measured_box(KAVREL_HANDLE group, const char* fn, void* out, double box[6]) {
  const Group* g;
  if (!handle_check_as(group, fn, &g)) return false;
  if (!out) {
    engine_report_errorf("%s: got a NULL pointer\n", fn);
    return false;
  }
  if (!group_bounding_box(g, box)) {
    engine_report_errorf("%s: the group has no polygons\n", fn);
    return false;
  }
  return true;
}

int box_centre(KAVREL_HANDLE group, const char* fn, double location[3]) {
  double box[6];
  if (!measured_box(group, fn, location, box)) return -1;
  for (int i = 0; i < 3; i++) location[i] = (box[i] + box[i + 3]) * 0.5;
  return 0;
}

KAVREL_HANDLE marked_polygon(KAVREL_HANDLE group, const char* fn, int mark) {
  const Group* g;
  if (!handle_check_as(group, fn, &g)) return nullptr;
  for (Polygon* p = group_first_polygon(g); p; p = group_next_polygon(g, p))
    if (p->orientation & mark) return handle_of(p);
  return nullptr;
}

// Crossing tests that ignore touching: faces of one solid meet along edges and corners, and
// those meetings are not intersections.
constexpr double kCrossEps = 1e-6;

// Whether `point` (on the polygon's plane) lies inside the polygon and further than the
// tolerance from its outline, in the projection that drops the plane's largest axis.
bool strictly_inside(const Polygon* p, const double point[3]) {
  int a, b;
  plane_projection_axes(p->plane, &a, &b);
  const double px = point[a], py = point[b];
  bool inside = false;
  for (const Point* q = p->points; q; q = q->next) {
    const Point* r = q->next ? q->next : p->points;
    const double x1 = (&q->x)[a], y1 = (&q->x)[b], x2 = (&r->x)[a], y2 = (&r->x)[b];
    const double ex = x2 - x1, ey = y2 - y1, len2 = ex * ex + ey * ey;
    double t = len2 > 0 ? ((px - x1) * ex + (py - y1) * ey) / len2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double dx = px - (x1 + t * ex), dy = py - (y1 + t * ey);
    if (dx * dx + dy * dy <= kCrossEps * kCrossEps) return false;
    if ((y1 > py) != (y2 > py) && px < x1 + (py - y1) * ex / ey) inside = !inside;
  }
  return inside;
}

// An edge of `edges_of` passes through the inside of `other`: its ends lie clearly on the
// two sides of other's plane and the crossing is clearly inside.
bool edge_pierces(const Polygon* edges_of, const Polygon* other) {
  for (const Point* q = edges_of->points; q; q = q->next) {
    const Point* r = q->next ? q->next : edges_of->points;
    const double a[3] = {q->x, q->y, q->z}, b[3] = {r->x, r->y, r->z};
    const double da = vector_dot(other->plane, a) + other->plane[3];
    const double db = vector_dot(other->plane, b) + other->plane[3];
    if (!((da > kCrossEps && db < -kCrossEps) || (da < -kCrossEps && db > kCrossEps))) continue;
    const double t = da / (da - db);
    const double hit[3] = {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
    if (strictly_inside(other, hit)) return true;
  }
  return false;
}

bool boxes_overlap(const Polygon* p, const Polygon* q) {
  for (int i = 0; i < 3; i++)
    if (p->box[i] > q->box[i + 3] + kCrossEps || q->box[i] > p->box[i + 3] + kCrossEps) return false;
  return true;
}

}  // namespace

extern "C" {

KAVREL_API int Kavrel_group_get_location(KAVREL_HANDLE group, double location[3]) {
  return box_centre(group, "Kavrel_group_get_location", location);
}

// The same point as the location: the centre of the box.
KAVREL_API int Kavrel_group_get_center_of_mass(KAVREL_HANDLE group, double center[3]) {
  return box_centre(group, "Kavrel_group_get_center_of_mass", center);
}

KAVREL_API int Kavrel_group_get_bounding_box(KAVREL_HANDLE group, double box[6]) {
  double b[6];
  if (!measured_box(group, "Kavrel_group_get_bounding_box", box, b)) return -1;
  for (int i = 0; i < 6; i++) box[i] = b[i];
  return 0;
}

KAVREL_API int Kavrel_group_get_dimensions(KAVREL_HANDLE group, double dimensions[3]) {
  double box[6];
  if (!measured_box(group, "Kavrel_group_get_dimensions", dimensions, box)) return -1;
  for (int i = 0; i < 3; i++) dimensions[i] = box[i + 3] - box[i];
  return 0;
}

// A point of the group's space (its axes, from its reference point) in world space.
KAVREL_API int Kavrel_group_convert_point_to_world_space(KAVREL_HANDLE group, const double point[3],
                                                         double result[3]) {
  const Group* g;
  if (!handle_check_as(group, __func__, &g)) return -1;
  if (!point || !result) {
    engine_report_errorf("%s: got a NULL pointer\n", __func__);
    return -1;
  }
  double m[16];
  group_axes(g, m);
  matrix_transform_point(m, point, result);
  return 0;
}

KAVREL_API int Kavrel_group_convert_point_to_group_space(KAVREL_HANDLE group, const double point[3],
                                                         double result[3]) {
  const Group* g;
  if (!handle_check_as(group, __func__, &g)) return -1;
  if (!point || !result) {
    engine_report_errorf("%s: got a NULL pointer\n", __func__);
    return -1;
  }
  double m[16], inverse[16];
  group_axes(g, m);
  if (matrix_invert(m, inverse) != 0) {
    engine_report_errorf("%s: the group's axes are not a frame\n", __func__);
    return -1;
  }
  matrix_transform_point(inverse, point, result);
  return 0;
}

// The first polygon of the group marked as that side (Kavrel_group_set_orientation), or NULL.
KAVREL_API KAVREL_HANDLE Kavrel_group_get_top_polygon(KAVREL_HANDLE group) {
  return marked_polygon(group, __func__, 1);
}
KAVREL_API KAVREL_HANDLE Kavrel_group_get_bottom_polygon(KAVREL_HANDLE group) {
  return marked_polygon(group, __func__, 2);
}
KAVREL_API KAVREL_HANDLE Kavrel_group_get_front_polygon(KAVREL_HANDLE group) {
  return marked_polygon(group, __func__, 4);
}
KAVREL_API KAVREL_HANDLE Kavrel_group_get_back_polygon(KAVREL_HANDLE group) {
  return marked_polygon(group, __func__, 8);
}

// The group's axes from its marked sides: z up along the top polygon's normal (or against
// the bottom's), x backward along the back polygon's normal (or against the front's: a
// thing faces along its own -x), y = z x x. -1 (axes kept) without an up and a back side.
KAVREL_API int Kavrel_group_calculate_axis_system(KAVREL_HANDLE group) {
  const char* fn = "Kavrel_group_calculate_axis_system";
  Group* g;
  if (!handle_check_as(group, fn, &g)) return -1;
  if (!g) {
    engine_message_box(nullptr, "Kavrel_group_calculate_axis_system: got a NULL handle\n");
    return -1;
  }
  auto normal = [&](int mark, int opposite, double out[3]) {
    for (Polygon* p = group_first_polygon(g); p; p = group_next_polygon(g, p))
      if (p->orientation & (mark | opposite)) {
        double sign = (p->orientation & mark) ? 1.0 : -1.0;
        vector_scale(p->plane, sign, out);
        return true;
      }
    return false;
  };
  double x[3], y[3], z[3];
  if (!normal(1, 2, z) || !normal(8, 4, x)) {
    engine_report_errorf("%s: the group needs a top or bottom and a front or back polygon\n", fn);
    return -1;
  }
  vector_cross(z, x, y);
  if (axes_orthonormalize(x, y, z) != 0) {
    engine_report_errorf("%s: the marked sides are parallel\n", fn);
    return -1;
  }
  matrix_set_row(g->axes, 0, x);
  matrix_set_row(g->axes, 1, y);
  matrix_set_row(g->axes, 2, z);
  return 0;
}

// How many pairs of the polygons the group shows cut through each other: an edge of one
// passes through the inside of the other. Polygons that only touch (along an edge, at a
// corner, or lying in one plane) do not count; polygons of different dynamic objects are in
// different spaces and are not compared.
KAVREL_API int Kavrel_group_count_intersections(KAVREL_HANDLE group) {
  const Group* g;
  if (!handle_check_as(group, __func__, &g)) return -1;
  std::vector<const Polygon*> polygons;
  for (const Polygon* p = group_first_polygon(g); p; p = group_next_polygon(g, p))
    if (p->point_count >= 3) polygons.push_back(p);
  int count = 0;
  for (size_t i = 0; i < polygons.size(); i++)
    for (size_t k = i + 1; k < polygons.size(); k++) {
      const Polygon* p = polygons[i];
      const Polygon* q = polygons[k];
      if (p->dynamic_object != q->dynamic_object || !boxes_overlap(p, q)) continue;
      if (edge_pierces(p, q) || edge_pierces(q, p)) count++;
    }
  return count;
}

// YES when the group's geometry may be turned now (the group operations that rotate work
// in editor mode only), NO otherwise.
KAVREL_API int Kavrel_group_is_rotation_enabled(KAVREL_HANDLE group) {
  const Group* g;
  if (!handle_check_as(group, __func__, &g)) return -1;
  return g_engine.editor_mode ? YES : NO;
}

}  // extern "C"
