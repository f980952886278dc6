// The Kavrel_object_ exports of placement: location, moves, direction and axes, rotations
// about the rotation centre, scale, conversions between object and world space, boxes.
#include "core/handles.h"
#include "core/math.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "motion/object.h"

namespace {

// Shared by the six rotate exports. The axis is 0, 1 or 2 for x, y or z, and the angle is already
// in radians. It returns -1 only when the handle does not resolve to a DynamicObject; otherwise it
// returns 0, because nothing from object_rotate is passed back.
int rotate(KAVREL_HANDLE object, const char* caller, int axis, double radians, int space) {
  DynamicObject* o = handle_as<DynamicObject>(object, caller);
  if (!o) return -1;
  object_rotate(o, axis, radians, space);
  return 0;
}

// Shared by the three single-axis getters. It copies row `row` of total_move_matrix into `out`,
// and a null `out` gives -1 just as a bad handle does.
int get_row(KAVREL_HANDLE object, const char* caller, int row, double* out) {
  DynamicObject* o = handle_as<DynamicObject>(object, caller);
  if (!o || !out) return -1;
  matrix_get_row(o->total_move_matrix, row, out);
  return 0;
}

}  // namespace

extern "C" {

// The three coordinates are packed into an array for object_set_location. Once the handle
// resolves, the call always returns 0.
KAVREL_API int Kavrel_object_set_location(KAVREL_HANDLE object, double x, double y, double z) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  const double at[3] = {x, y, z};
  object_set_location(o, at);
  return 0;
}

// The location is the translation held in elements 12, 13 and 14 of the 16-element matrix. Each
// output pointer is optional: a null one is skipped and the call still returns 0.
KAVREL_API int Kavrel_object_get_location(KAVREL_HANDLE object, double* x, double* y, double* z) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  if (x) *x = o->total_move_matrix[12];
  if (y) *y = o->total_move_matrix[13];
  if (z) *z = o->total_move_matrix[14];
  return 0;
}

// The code from object_move is passed back unchanged. space_flag picks the space the vector is
// read in, such as WORLD_SPACE or OBJECT_SPACE.
KAVREL_API int Kavrel_object_move(KAVREL_HANDLE object, int space_flag, double x, double y, double z) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  const double v[3] = {x, y, z};
  return object_move(o, space_flag, v);
}

KAVREL_API int Kavrel_object_set_direction(KAVREL_HANDLE object, double x, double y, double z) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  const double direction[3] = {x, y, z};
  return object_set_direction(o, direction);
}

// The direction is the first matrix row, the x axis, negated. An x axis of (1,0,0) therefore gives
// a direction of (-1,0,0).
KAVREL_API int Kavrel_object_get_direction(KAVREL_HANDLE object, double direction[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !direction) return -1;
  vector_scale(o->total_move_matrix, -1.0, direction);
  return 0;
}

// The inputs are copied first because axes_orthonormalize works in place, so the caller's arrays
// are never changed. If orthonormalizing fails, the call returns -1 and the object keeps its old
// axes.
KAVREL_API int Kavrel_object_set_axis_system(KAVREL_HANDLE object, const double x_axis[3], const double y_axis[3],
                                             const double z_axis[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !x_axis || !y_axis || !z_axis) return -1;
  double x[3], y[3], z[3];
  vector_copy(x_axis, x);
  vector_copy(y_axis, y);
  vector_copy(z_axis, z);
  if (axes_orthonormalize(x, y, z) != 0) return -1;
  object_set_axes(o, x, y, z);
  return 0;
}

// Matrix rows 0, 1 and 2 are the x, y and z axes. Unlike get_location, all three pointers are
// required here.
KAVREL_API int Kavrel_object_get_axis_system(KAVREL_HANDLE object, double x_axis[3], double y_axis[3],
                                             double z_axis[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !x_axis || !y_axis || !z_axis) return -1;
  matrix_get_row(o->total_move_matrix, 0, x_axis);
  matrix_get_row(o->total_move_matrix, 1, y_axis);
  matrix_get_row(o->total_move_matrix, 2, z_axis);
  return 0;
}

// __func__ gives each getter its own name in error reports, while the row index picks the axis.
KAVREL_API int Kavrel_object_get_x_axis(KAVREL_HANDLE object, double axis[3]) { return get_row(object, __func__, 0, axis); }
KAVREL_API int Kavrel_object_get_y_axis(KAVREL_HANDLE object, double axis[3]) { return get_row(object, __func__, 1, axis); }
KAVREL_API int Kavrel_object_get_z_axis(KAVREL_HANDLE object, double axis[3]) { return get_row(object, __func__, 2, axis); }

// The degree variants convert the angle to radians before calling the shared rotate.
KAVREL_API int Kavrel_object_rotate_x(KAVREL_HANDLE object, double degrees, int space_flag) {
  return rotate(object, __func__, 0, degrees_to_radians(degrees), space_flag);
}
KAVREL_API int Kavrel_object_rotate_y(KAVREL_HANDLE object, double degrees, int space_flag) {
  return rotate(object, __func__, 1, degrees_to_radians(degrees), space_flag);
}
KAVREL_API int Kavrel_object_rotate_z(KAVREL_HANDLE object, double degrees, int space_flag) {
  return rotate(object, __func__, 2, degrees_to_radians(degrees), space_flag);
}
// The radian variants pass the angle through unchanged.
KAVREL_API int Kavrel_object_rotate_x_radians(KAVREL_HANDLE object, double radians, int space_flag) {
  return rotate(object, __func__, 0, radians, space_flag);
}
KAVREL_API int Kavrel_object_rotate_y_radians(KAVREL_HANDLE object, double radians, int space_flag) {
  return rotate(object, __func__, 1, radians, space_flag);
}
KAVREL_API int Kavrel_object_rotate_z_radians(KAVREL_HANDLE object, double radians, int space_flag) {
  return rotate(object, __func__, 2, radians, space_flag);
}

// The centre is stored in object space: the world point is mapped through the inverse of
// total_move_matrix, so afterwards the centre travels with the object. If the matrix cannot be
// inverted, the call returns -1 and the old centre stays.
KAVREL_API int Kavrel_object_set_rotation_center(KAVREL_HANDLE object, const double world_point[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !world_point) return -1;
  double inverse[16];
  if (matrix_invert(o->total_move_matrix, inverse) != 0) return -1;
  matrix_transform_point(inverse, world_point, o->rotation_center);
  return 0;
}

// This maps the stored object-space centre back through the current matrix. After the object moves
// by (5,0,0), the returned world centre has moved by (5,0,0) as well.
KAVREL_API int Kavrel_object_get_rotation_center(KAVREL_HANDLE object, double world_point[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !world_point) return -1;
  matrix_transform_point(o->total_move_matrix, o->rotation_center, world_point);
  return 0;
}

// Element 2 is the z component of the x-axis row. -9999 is the value returned for a bad handle.
KAVREL_API double Kavrel_object_get_cos_pitch(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  return o ? o->total_move_matrix[2] : -9999;
}

// Element 6 is the z component of the y-axis row, with -9999 returned for a bad handle.
KAVREL_API double Kavrel_object_get_cos_bank(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  return o ? o->total_move_matrix[6] : -9999;
}

// Element 0 is the x component of the x-axis row, with -9999 returned for a bad handle.
KAVREL_API double Kavrel_object_get_cos_head(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  return o ? o->total_move_matrix[0] : -9999;
}

// All 16 values are copied, so the caller's array must hold 16 doubles.
KAVREL_API int Kavrel_object_get_total_move_mat(KAVREL_HANDLE object, double matrix[16]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !matrix) return -1;
  matrix_copy(o->total_move_matrix, matrix);
  return 0;
}

KAVREL_API int Kavrel_object_convert_point_to_world_space(KAVREL_HANDLE object, const double point[3],
                                                          double result[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !point || !result) return -1;
  matrix_transform_point(o->total_move_matrix, point, result);
  return 0;
}

// The inverse is computed on every call. A matrix that cannot be inverted gives -1 and leaves
// `result` unwritten.
KAVREL_API int Kavrel_object_convert_point_to_object_space(KAVREL_HANDLE object, const double point[3],
                                                           double result[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !point || !result) return -1;
  double inverse[16];
  if (matrix_invert(o->total_move_matrix, inverse) != 0) return -1;
  matrix_transform_point(inverse, point, result);
  return 0;
}

// A null vector is only logged, but a zero component also raises a message box. Both cases return
// -1 and leave the old scale in place. Negative components are accepted.
KAVREL_API int Kavrel_object_set_scale(KAVREL_HANDLE object, const double scale[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  if (!scale) {
    engine_log_printf("Kavrel_object_set_scale: got NULL instead of a scale vector\n");
    return -1;
  }
  if (scale[0] == 0 || scale[1] == 0 || scale[2] == 0) {
    engine_message_box("Warning", "Kavrel_object_set_scale: cant scale by zero");
    return -1;
  }
  vector_copy(scale, o->scale);
  // The new scale is reported through object_placement_changed, as adding and deleting a polygon
  // also do.
  object_placement_changed(o);
  return 0;
}

KAVREL_API int Kavrel_object_get_scale(KAVREL_HANDLE object, double scale[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  if (!scale) {
    engine_log_printf("Kavrel_object_get_scale: got NULL instead of a vector\n");
    return -1;
  }
  vector_copy(o->scale, scale);
  return 0;
}

// box[0..2] receives the minimum and box[3..5] the maximum, in world coordinates through
// scaled_matrix. When object_module_box gives no box, both corners collapse onto the translation
// of scaled_matrix, so the minimum equals the maximum.
KAVREL_API int Kavrel_object_get_bounding_box(KAVREL_HANDLE object, double box[6]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !box) return -1;
  double b[6];
  if (!object_module_box(o, b)) {
    for (int i = 0; i < 3; i++) box[i] = box[3 + i] = o->scaled_matrix[12 + i];
    return 0;
  }
  // The two corners only: for a turned object this is not the tight box.
  double lo[3], hi[3];
  // Transforming can swap coordinates. After a half-turn about z, the corners (-1,-1,-1) and
  // (1,1,1) become (1,1,-1) and (-1,-1,1), so the loop below sorts each axis again.
  matrix_transform_point(o->scaled_matrix, b, lo);
  matrix_transform_point(o->scaled_matrix, b + 3, hi);
  for (int i = 0; i < 3; i++) {
    box[i] = lo[i] < hi[i] ? lo[i] : hi[i];
    box[3 + i] = lo[i] < hi[i] ? hi[i] : lo[i];
  }
  return 0;
}

}  // extern "C"
