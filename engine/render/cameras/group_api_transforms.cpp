// The Kavrel_group_ exports that move, turn and scale a group's polygons (editor worlds;
// elsewhere "<function>:\nWorks only in editor mode !!\n"). Turns and scales are about the
// group's reference point; a NULL group is the whole world, turned about the centre of its
// box. They sit with the cameras because the camera space of a move is the current camera's.
#include <cmath>
#include <initializer_list>

#include "core/engine_state.h"
#include "core/group_edit.h"
#include "core/guards.h"
#include "core/handles.h"
#include "core/math.h"
#include "core/polygon_transform.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "render/cameras/camera.h"
#include "render/cameras/camera_list.h"

namespace {

// The group of an edit (NULL: the whole world); false after the check or the mode box.
bool editable(KAVREL_HANDLE group, const char* fn, Group** g) {
  if (!require_world_loaded(fn) || !require_editor_mode(fn)) return false;
  return handle_check_as(group, fn, g);
}

bool finite(const double* v, int n) {
  for (int i = 0; i < n; i++)
    if (!std::isfinite(v[i])) return false;
  return true;
}

bool vectors_ok(const char* fn, std::initializer_list<const double*> vectors) {
  for (const double* v : vectors)
    if (!v || !finite(v, 3)) {
      engine_report_errorf("%s: got a NULL pointer or a number that is not finite\n", fn);
      return false;
    }
  return true;
}

// m about the group's pivot.
void apply_about_pivot(Group* g, const double m[16]) {
  double pivot[3], about[16];
  group_pivot(g, pivot);
  matrix_about_pivot(m, pivot, about);
  group_apply_matrix(g, about);
}

void translate(Group* g, const double step[3]) {
  double m[16];
  matrix_translation(step, m);
  group_apply_matrix(g, m);
}

// The axes (rows 0..2) of a space: the group's own, the current camera's, or the world's.
// False for an unknown flag.
bool space_axes(const Group* g, int space_flag, double axes[16]) {
  matrix_identity(axes);
  if (space_flag == WORLD_SPACE) return true;
  if (space_flag == OBJECT_SPACE) {
    group_axes(g, axes);
    const double origin[3] = {0, 0, 0};
    matrix_set_location(axes, origin);
    return true;
  }
  if (space_flag == CAMERA_SPACE) {
    if (Camera* c = camera_get_current()) {
      matrix_copy(c->camera_to_world, axes);
      const double origin[3] = {0, 0, 0};
      matrix_set_location(axes, origin);
    }
    return true;
  }
  return false;
}

}  // namespace

extern "C" {

KAVREL_API int Kavrel_group_move(KAVREL_HANDLE group, int space_flag, double x, double y, double z) {
  const char* fn = "Kavrel_group_move";
  Group* g;
  if (!editable(group, fn, &g)) return -1;
  double axes[16];
  if (!space_axes(g, space_flag, axes)) {
    engine_message_box(nullptr, "Kavrel_group_move:\n Illegal space_flag!!\n");
    return -1;
  }
  double step[3] = {x, y, z};
  if (!vectors_ok(fn, {step})) return -1;
  matrix_transform_direction(axes, step, step);
  translate(g, step);
  return 0;
}

// Moves the group so that the centre of its box is at the location.
KAVREL_API int Kavrel_group_set_location(KAVREL_HANDLE group, double x, double y, double z) {
  const char* fn = "Kavrel_group_set_location";
  Group* g;
  if (!editable(group, fn, &g)) return -1;
  const double location[3] = {x, y, z};
  if (!vectors_ok(fn, {location})) return -1;
  double box[6];
  if (!group_edit_box(g, box)) {
    engine_report_errorf("%s: the group has no polygons\n", fn);
    return -1;
  }
  double step[3];
  for (int i = 0; i < 3; i++) step[i] = location[i] - (box[i] + box[i + 3]) * 0.5;
  translate(g, step);
  return 0;
}

KAVREL_API int Kavrel_group_move_to_match_point(KAVREL_HANDLE group, const double point1[3], const double point2[3]) {
  const char* fn = "Kavrel_group_move_to_match_point";
  Group* g;
  if (!editable(group, fn, &g) || !vectors_ok(fn, {point1, point2})) return -1;
  double step[3];
  vector_subtract(point2, point1, step);
  translate(g, step);
  return 0;
}

// Turns about x, then y, then z (degrees) of the space's axes through the reference point.
KAVREL_API int Kavrel_group_rotate(KAVREL_HANDLE group, double x_degrees, double y_degrees, double z_degrees,
                                   int space_flag) {
  const char* fn = "Kavrel_group_rotate";
  Group* g;
  if (!editable(group, fn, &g)) return -1;
  double axes[16];
  if (!space_axes(g, space_flag, axes)) {
    engine_message_box(nullptr, "Kavrel_group_rotate:\n Illegal space_flag!!\n");
    return -1;
  }
  const double angles[3] = {x_degrees, y_degrees, z_degrees};
  if (!vectors_ok(fn, {angles})) return -1;
  double m[16], turn[16];
  matrix_identity(m);
  for (int i = 0; i < 3; i++) {
    if (angles[i] == 0) continue;
    double axis[3];
    matrix_get_row(axes, i, axis);
    matrix_rotation_axis(axis, degrees_to_radians(angles[i]), turn);
    matrix_multiply(m, turn, m);
  }
  apply_about_pivot(g, m);
  return 0;
}

KAVREL_API int Kavrel_group_rotate_using_matrix(KAVREL_HANDLE group, const double matrix3x3[9]) {
  const char* fn = "Kavrel_group_rotate_using_matrix";
  Group* g;
  if (!editable(group, fn, &g)) return -1;
  if (!matrix3x3 || !finite(matrix3x3, 9)) {
    engine_report_errorf("%s: got a NULL pointer or a number that is not finite\n", fn);
    return -1;
  }
  double m[16];
  matrix_identity(m);
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) m[4 * r + c] = matrix3x3[3 * r + c];
  apply_about_pivot(g, m);
  return 0;
}

// The matrix as it is (row vectors, location in elements 12..14), in world space.
KAVREL_API int Kavrel_group_transform_using_matrix4x4(KAVREL_HANDLE group, const double matrix4x4[16]) {
  const char* fn = "Kavrel_group_transform_using_matrix4x4";
  Group* g;
  if (!editable(group, fn, &g)) return -1;
  if (!matrix4x4 || !finite(matrix4x4, 16)) {
    engine_report_errorf("%s: got a NULL pointer or a number that is not finite\n", fn);
    return -1;
  }
  double m[16];
  matrix_copy(matrix4x4, m);
  m[3] = m[7] = m[11] = 0;  // affine: the last column is not used
  m[15] = 1;
  if (matrix_determinant3(m) == 0) {
    engine_report_errorf("%s: the matrix flattens the group\n", fn);
    return -1;
  }
  group_apply_matrix(g, m);
  return 0;
}

KAVREL_API int Kavrel_group_scale(KAVREL_HANDLE group, double x, double y, double z) {
  const char* fn = "Kavrel_group_scale";
  Group* g;
  if (!editable(group, fn, &g)) return -1;
  const double scale[3] = {x, y, z};
  if (!vectors_ok(fn, {scale})) return -1;
  if (x == 0 || y == 0 || z == 0) {
    engine_report_errorf("%s: a scale factor of 0 flattens the group\n", fn);
    return -1;
  }
  double m[16];
  matrix_scaling(scale, m);
  apply_about_pivot(g, m);
  return 0;
}

// Turns about the line through point1 and point2 (right-handed about point2 - point1).
KAVREL_API int Kavrel_group_rotate_around_line(KAVREL_HANDLE group, const double point1[3], const double point2[3],
                                               double degrees) {
  const char* fn = "Kavrel_group_rotate_around_line";
  Group* g;
  if (!editable(group, fn, &g) || !vectors_ok(fn, {point1, point2})) return -1;
  double m[16];
  if (!std::isfinite(degrees) || matrix_rotation_around_line(point1, point2, degrees_to_radians(degrees), m) != 0) {
    engine_report_errorf("%s: the two points of the line coincide\n", fn);
    return -1;
  }
  group_apply_matrix(g, m);
  return 0;
}

// The shortest turn about the reference point that carries direction `from` onto `to`.
KAVREL_API int Kavrel_group_rotate_to_match_direction(KAVREL_HANDLE group, const double from[3], const double to[3]) {
  const char* fn = "Kavrel_group_rotate_to_match_direction";
  Group* g;
  if (!editable(group, fn, &g) || !vectors_ok(fn, {from, to})) return -1;
  double m[16];
  if (matrix_rotation_between_directions(from, to, m) != 0) {
    engine_report_errorf("%s: a direction has no length\n", fn);
    return -1;
  }
  apply_about_pivot(g, m);
  return 0;
}

// Turns about the reference point until the normal of `polygon` is the normal of
// `target_polygon`.
KAVREL_API int Kavrel_group_rotate_to_match_polygon(KAVREL_HANDLE group, KAVREL_HANDLE polygon,
                                                    KAVREL_HANDLE target_polygon) {
  const char* fn = "Kavrel_group_rotate_to_match_polygon";
  Group* g;
  if (!editable(group, fn, &g)) return -1;
  const Polygon* p = handle_as<const Polygon>(polygon, fn);
  const Polygon* t = p ? handle_as<const Polygon>(target_polygon, fn) : nullptr;
  if (!t) return -1;
  double m[16];
  if (matrix_rotation_between_directions(p->plane, t->plane, m) != 0) {
    engine_report_errorf("%s: a polygon has no normal\n", fn);
    return -1;
  }
  apply_about_pivot(g, m);
  return 0;
}

// Turns about the reference point until the group's axes are the given three (rows x, y, z;
// made orthonormal first).
KAVREL_API int Kavrel_group_rotate_to_match_axis_system(KAVREL_HANDLE group, const double axis_x[3],
                                                        const double axis_y[3], const double axis_z[3]) {
  const char* fn = "Kavrel_group_rotate_to_match_axis_system";
  Group* g;
  if (!editable(group, fn, &g) || !vectors_ok(fn, {axis_x, axis_y, axis_z})) return -1;
  double x[3], y[3], z[3];
  vector_copy(axis_x, x);
  vector_copy(axis_y, y);
  vector_copy(axis_z, z);
  if (axes_orthonormalize(x, y, z) != 0) {
    engine_report_errorf("%s: the axes are not a frame\n", fn);
    return -1;
  }
  double current[16], inverse[16], target[16], m[16];
  group_axes(g, current);
  const double origin[3] = {0, 0, 0};
  matrix_set_location(current, origin);
  matrix_from_axes(x, y, z, nullptr, target);
  matrix_invert_rigid(current, inverse);
  matrix_multiply(inverse, target, m);  // group axes -> identity -> the new axes
  apply_about_pivot(g, m);
  return 0;
}

KAVREL_API int Kavrel_group_set_rotate_reference_point(KAVREL_HANDLE group, const double point[3]) {
  const char* fn = "Kavrel_group_set_rotate_reference_point";
  Group* g;
  if (!handle_check_as(group, fn, &g) || !vectors_ok(fn, {point})) return -1;
  if (!g) {
    engine_message_box(nullptr, "Kavrel_group_set_rotate_reference_point: got a NULL handle\n");
    return -1;
  }
  vector_copy(point, g->reference_point);
  return 0;
}

KAVREL_API int Kavrel_group_get_rotate_reference_point(KAVREL_HANDLE group, double point[3]) {
  const char* fn = "Kavrel_group_get_rotate_reference_point";
  Group* g;
  if (!handle_check_as(group, fn, &g) || !point) return -1;
  group_pivot(g, point);
  return 0;
}

// Turns about the line through point1 and point2 by the angle that brings the normal of
// `polygon` nearest to the normal of `target_polygon` (exactly onto it when both normals make
// the same angle with the line).
KAVREL_API int Kavrel_group_rotate_around_line_to_match_polygon(KAVREL_HANDLE group, const double point1[3],
                                                               const double point2[3], KAVREL_HANDLE polygon,
                                                               KAVREL_HANDLE target_polygon) {
  const char* fn = "Kavrel_group_rotate_around_line_to_match_polygon";
  Group* g;
  if (!editable(group, fn, &g) || !vectors_ok(fn, {point1, point2})) return -1;
  const Polygon* p = handle_as<const Polygon>(polygon, fn);
  const Polygon* t = p ? handle_as<const Polygon>(target_polygon, fn) : nullptr;
  if (!t) return -1;
  double axis[3];
  vector_subtract(point2, point1, axis);
  if (vector_normalize(axis) != 0) {
    engine_report_errorf("%s: the two points of the line coincide\n", fn);
    return -1;
  }
  // Both normals without their part along the axis; the signed angle between them.
  double from[3], to[3];
  vector_add_scaled(p->plane, axis, -vector_dot(p->plane, axis), from);
  vector_add_scaled(t->plane, axis, -vector_dot(t->plane, axis), to);
  if (vector_normalize(from) != 0 || vector_normalize(to) != 0) {
    engine_report_errorf("%s: a normal lies along the line\n", fn);
    return -1;
  }
  double c[3];
  vector_cross(from, to, c);
  const double radians = std::atan2(vector_dot(c, axis), vector_dot(from, to));
  double m[16];
  matrix_rotation_around_line(point1, point2, radians, m);
  group_apply_matrix(g, m);
  return 0;
}

}  // extern "C"
