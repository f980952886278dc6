// The Kavrel_group_ exports that measure a group: its box, location, dimensions, the points
// of its own space, the polygons marked as its sides and the axis system they give. A NULL
// group is the whole world. The box is over the polygons the group shows (a disabled group
// shows none), in world space (polygons of dynamic objects are carried by their objects).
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

}  // extern "C"
