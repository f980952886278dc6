// The Kavrel_polygon_ exports that move, turn, scale, duplicate and flip a polygon. The
// transforms work in editor mode, or on polygons of dynamic objects (in their object's
// space): static polygons of a viewer world stay where their tree put them.
#include <cmath>

#include "core/dynamic_object_record.h"
#include "core/engine_state.h"
#include "core/guards.h"
#include "core/handles.h"
#include "core/math.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/polygon_transform.h"
#include "core/report.h"
#include "kavrel_api.h"

namespace {

// The polygon of a transform, or NULL after the check or the mode box.
Polygon* transformable(KAVREL_HANDLE polygon, const char* fn, const char* box_fn = nullptr) {
  Polygon* p = handle_as<Polygon>(polygon, fn);
  if (!p) return nullptr;
  if (!g_engine.editor_mode && !p->dynamic_object) {
    show_object_polygons_or_editor_box(box_fn ? box_fn : fn);
    return nullptr;
  }
  return p;
}

bool null_pointer(const char* fn, const void* v) {
  if (v) return false;
  engine_report_errorf("%s: got a NULL pointer\n", fn);
  return true;
}

bool finite3(const double* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// m applied about the centre of the polygon's box.
void transform_about_centre(Polygon* p, const double m[16]) {
  double centre[3], about[16];
  polygon_box_centre(p, centre);
  matrix_about_pivot(m, centre, about);
  polygon_apply_matrix(p, about);
  module_polygons_moved(p->module);
}

void translate(Polygon* p, const double step[3]) {
  double m[16];
  matrix_translation(step, m);
  polygon_apply_matrix(p, m);
  module_polygons_moved(p->module);
}

int rotate_axis(const char* fn, KAVREL_HANDLE polygon, double degrees, void (*rotation)(double, double*)) {
  Polygon* p = transformable(polygon, fn);
  if (!p) return -1;
  if (!std::isfinite(degrees)) {
    engine_report_errorf("%s: bad angle\n", fn);
    return -1;
  }
  double m[16];
  rotation(degrees_to_radians(degrees), m);
  transform_about_centre(p, m);
  return 0;
}

}  // namespace

extern "C" {

KAVREL_API int Kavrel_polygon_rotate_x(KAVREL_HANDLE polygon, double degrees) {
  return rotate_axis(__func__, polygon, degrees, matrix_rotation_x);
}

KAVREL_API int Kavrel_polygon_rotate_y(KAVREL_HANDLE polygon, double degrees) {
  return rotate_axis(__func__, polygon, degrees, matrix_rotation_y);
}

KAVREL_API int Kavrel_polygon_rotate_z(KAVREL_HANDLE polygon, double degrees) {
  return rotate_axis(__func__, polygon, degrees, matrix_rotation_z);
}

KAVREL_API int Kavrel_polygon_rotate(KAVREL_HANDLE polygon, const double matrix3x3[9]) {
  const char* fn = "Kavrel_polygon_rotate";
  Polygon* p = transformable(polygon, fn);
  if (!p || null_pointer(fn, matrix3x3)) return -1;
  double m[16];
  matrix_identity(m);
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) {
      if (!std::isfinite(matrix3x3[3 * r + c])) {
        engine_report_errorf("%s: bad matrix\n", fn);
        return -1;
      }
      m[4 * r + c] = matrix3x3[3 * r + c];
    }
  transform_about_centre(p, m);
  return 0;
}

KAVREL_API int Kavrel_polygon_move(KAVREL_HANDLE polygon, const double step[3]) {
  Polygon* p = transformable(polygon, __func__, "Kavrel_polygon_set_location");
  if (!p || null_pointer(__func__, step) || !finite3(step)) return -1;
  translate(p, step);
  return 0;
}

KAVREL_API int Kavrel_polygon_set_location(KAVREL_HANDLE polygon, const double location[3]) {
  Polygon* p = transformable(polygon, __func__);
  if (!p || null_pointer(__func__, location) || !finite3(location)) return -1;
  double centre[3], step[3];
  polygon_box_centre(p, centre);
  vector_subtract(location, centre, step);
  translate(p, step);
  return 0;
}

KAVREL_API int Kavrel_polygon_move_to_match_point(KAVREL_HANDLE polygon, const double point1[3],
                                                  const double point2[3]) {
  Polygon* p = transformable(polygon, __func__);
  if (!p || null_pointer(__func__, point1) || null_pointer(__func__, point2) || !finite3(point1) ||
      !finite3(point2))
    return -1;
  double step[3];
  vector_subtract(point2, point1, step);
  translate(p, step);
  return 0;
}

KAVREL_API int Kavrel_polygon_scale(KAVREL_HANDLE polygon, const double scale[3]) {
  const char* fn = "Kavrel_polygon_scale";
  Polygon* p = transformable(polygon, fn);
  if (!p || null_pointer(fn, scale)) return -1;
  if (!finite3(scale) || scale[0] == 0 || scale[1] == 0 || scale[2] == 0) {
    engine_report_errorf("%s: a scale factor of 0 flattens the polygon\n", fn);
    return -1;
  }
  double m[16];
  matrix_scaling(scale, m);
  transform_about_centre(p, m);
  return 0;
}

KAVREL_API int Kavrel_polygon_rotate_to_match_polygon(KAVREL_HANDLE polygon, KAVREL_HANDLE reference_polygon) {
  const char* fn = "Kavrel_polygon_rotate_to_match_polygon";
  Polygon* p = transformable(polygon, fn);
  if (!p) return -1;
  const Polygon* ref = handle_as<const Polygon>(reference_polygon, fn);
  if (!ref) return -1;
  // Both normals in the space of the polygon that turns.
  double to[3] = {ref->plane[0], ref->plane[1], ref->plane[2]};
  if (ref->dynamic_object) matrix_transform_direction(ref->dynamic_object->scaled_matrix, to, to);
  if (p->dynamic_object) {
    double inverse[16];
    if (matrix_invert(p->dynamic_object->scaled_matrix, inverse) == 0) matrix_transform_direction(inverse, to, to);
  }
  double m[16];
  if (matrix_rotation_between_directions(p->plane, to, m) != 0) {
    engine_report_errorf("%s: a polygon has no normal\n", fn);
    return -1;
  }
  transform_about_centre(p, m);
  return 0;
}

// The copy lies beside the original: in the same list (the editor world's, or the same node
// of its object's tree, whose plane it shares), or with the created polygons.
KAVREL_API KAVREL_HANDLE Kavrel_polygon_duplicate(KAVREL_HANDLE polygon) {
  const char* fn = "Kavrel_polygon_duplicate";
  Polygon* p = transformable(polygon, fn);
  if (!p) return nullptr;
  if (p->patch_type != 0) {
    engine_report_errorf("%s: a patch is duplicated with its polygon only\n", fn);
    return nullptr;
  }
  Polygon* copy = duplicate_polygon(p);
  if (!copy) {
    engine_report_errorf("%s: failed to alloc mem\n", fn);
    return nullptr;
  }
  if (!p->module) {
    copy->module = nullptr;
    world_keep_loose_polygon(copy);
    return handle_of(copy);
  }
  copy->next = p->next;
  p->next = copy;
  world_polygons_changed();
  return handle_of(copy);
}

// Reverses the outline: the other side becomes the visible one (plane and vertex normals
// turn round with it).
KAVREL_API int Kavrel_polygon_flip_visible_side(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  Point* reversed = nullptr;
  for (Point* pt = p->points; pt;) {
    Point* next = pt->next;
    pt->next = reversed;
    reversed = pt;
    for (int8_t& n : pt->normal) n = static_cast<int8_t>(-n);
    pt = next;
  }
  p->points = reversed;
  for (double& v : p->plane) v = -v;
  return 0;
}

}  // extern "C"
