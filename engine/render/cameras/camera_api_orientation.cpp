// Kavrel_camera_ exports that place and turn a camera: location, direction, axes, moves,
// rotations, tilt, head angle and bank. Pointing at or moving toward what a pixel shows:
// motion/camera_api_picking.cpp.
#include <cmath>
#include <string>

#include "core/handles.h"
#include "core/math.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "render/cameras/camera.h"
#include "render/cameras/camera_list.h"
#include "render/cameras/projection.h"

namespace {

// Returns true after reporting when p is null. The callers chain it with ||, so the first null
// pointer stops the remaining checks.
bool null_pointer(const void* p, const char* fn) {
  if (p) return false;
  engine_report_errorf("%s: got a NULL pointer\n", fn);
  return true;
}

// A camera placed at no number could never be drawn from again.
bool finite_vector(double x, double y, double z, const char* fn) {
  // Rejects both NaN and infinities.
  if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) return true;
  engine_report_errorf("%s: got a value that is not a number\n", fn);
  return false;
}

// Turns the camera's axes about world axis `axis` (0 x, 1 y, 2 z) or about its own.
int rotate(KAVREL_HANDLE camera, int axis, double radians, int space_flag, const char* fn) {
  // The checks run in order: handle, space flag, zero angle, finite angle.
  Camera* c = handle_as<Camera>(camera, fn);
  if (!c) return -1;
  if (space_flag != WORLD_SPACE && space_flag != CAMERA_SPACE) {
    engine_message_box(nullptr, (std::string(fn) + ": invalid space_flag\n").c_str());
    return -1;
  }
  // A zero turn succeeds before the finiteness check and touches nothing, so the derived matrices
  // stay current.
  if (radians == 0.0) return 0;
  if (!std::isfinite(radians)) {
    engine_report_errorf("%s: the angle is not a number\n", fn);
    return -1;
  }
  // The axis number is not checked here; camera_rotate returns -1 when it cannot make the turn.
  return camera_rotate(c, axis, radians, space_flag);
}

// Limits a tilt to the range the camera can take.
double clamp_tilt(double degrees) { return degrees < -90.0 ? -90.0 : (degrees > 90.0 ? 90.0 : degrees); }

// A bad handle gives 0.0, which is also a valid tilt. For a relative change the current tilt is
// added first, then the result is clamped. For example, a tilt of 80 modified by 30 gives 110,
// which becomes 90.
double set_tilt(KAVREL_HANDLE camera, double degrees, bool relative, const char* fn) {
  Camera* c = handle_as<Camera>(camera, fn);
  if (!c) return 0.0;
  if (relative) degrees += camera_get_tilt(c);
  // A NaN request leaves the camera unchanged and reports the tilt it already has. Infinities are
  // not caught here; they are clamped to -90 or 90.
  if (std::isnan(degrees)) return camera_get_tilt(c);
  degrees = clamp_tilt(degrees);
  // The return of camera_set_tilt is ignored because the clamped value is always inside its
  // accepted range.
  camera_set_tilt(c, degrees);
  return degrees;
}

// Both forms turn by a difference about the world z axis. An absolute request subtracts the
// current angle: setting 45 from 30 turns by 15 degrees. A relative request uses degrees directly.
double set_head_angle(KAVREL_HANDLE camera, double degrees, bool relative, const char* fn) {
  Camera* c = handle_as<Camera>(camera, fn);
  if (!c) return 0.0;
  double current = camera_get_head_angle(c);
  double difference = relative ? degrees : degrees - current;
  // A NaN or infinite difference, or no change, leaves the axes untouched.
  if (difference != 0.0 && std::isfinite(difference)) {
    double m[16];
    matrix_rotation_z(degrees_to_radians(difference), m);  // a larger head angle turns toward -y
    camera_turn_axes(c, m);
  }
  // The result is read back from the axes rather than echoing the request.
  return camera_get_head_angle(c);
}

// Reduces an angle into (-90, 270], the range bank angles are given in.
double reduce_bank(double degrees) {
  // std::fmod keeps the sign of its first argument. For example, 270 becomes fmod(360, 360) = 0,
  // then 360, then 270. An input of -90 also ends at 270, 450 ends at 90, and -100 ends at 260.
  degrees = std::fmod(degrees + 90.0, 360.0);  // into (-360, 360)
  if (degrees <= 0.0) degrees += 360.0;
  return degrees - 90.0;
}

double set_bank(KAVREL_HANDLE camera, double degrees, bool relative, const char* fn) {
  Camera* c = handle_as<Camera>(camera, fn);
  if (!c) return 0.0;
  double current = camera_get_bank(c);
  if (relative) degrees += current;
  // A NaN or infinite target leaves the camera unchanged and returns the current bank.
  if (!std::isfinite(degrees)) return current;
  // Example: with a current bank of 10, setting 40 gives a difference of 30, so the camera turns
  // by -30 degrees about the backward axis.
  double difference = reduce_bank(degrees) - current;
  if (difference != 0.0) {
    // Rolling about the viewing direction (the negated backward axis) raises the bank.
    double m[16];
    // If matrix_rotation_axis returns nonzero, the axes are not turned and the bank read back
    // below is unchanged.
    if (matrix_rotation_axis(camera_axis(c, 0), degrees_to_radians(-difference), m) == 0) camera_turn_axes(c, m);
  }
  return camera_get_bank(c);
}

}  // namespace

extern "C" {

KAVREL_API int Kavrel_camera_set_location(KAVREL_HANDLE camera, double x, double y, double z) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  // Only finite coordinates are accepted, so a NaN location never reaches the camera.
  if (!finite_vector(x, y, z, "Kavrel_camera_set_location")) return -1;
  const double location[3] = {x, y, z};
  camera_set_location(c, location);
  return 0;
}

KAVREL_API int Kavrel_camera_get_location(KAVREL_HANDLE camera, double location[3]) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c || null_pointer(location, "Kavrel_camera_get_location")) return -1;
  camera_get_location(c, location);
  return 0;
}

KAVREL_API int Kavrel_camera_set_direction(KAVREL_HANDLE camera, double x, double y, double z) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  const double direction[3] = {x, y, z};
  // The direction is not checked for finiteness here. A zero vector makes camera_set_direction
  // return -1.
  return camera_set_direction(c, direction);
}

KAVREL_API int Kavrel_camera_get_direction(KAVREL_HANDLE camera, double direction[3]) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c || null_pointer(direction, "Kavrel_camera_get_direction")) return -1;
  camera_get_direction(c, direction);
  return 0;
}

KAVREL_API int Kavrel_camera_set_axis_system(KAVREL_HANDLE camera, const double x_axis[3], const double y_axis[3],
                                             const double z_axis[3]) {
  Camera* c = handle_as<Camera>(camera, __func__);
  // Each null pointer is reported on its own, and the first one stops the check.
  if (!c || null_pointer(x_axis, "Kavrel_camera_set_axis_system") ||
      null_pointer(y_axis, "Kavrel_camera_set_axis_system") || null_pointer(z_axis, "Kavrel_camera_set_axis_system"))
    return -1;
  if (camera_set_axes(c, x_axis, y_axis, z_axis) != 0) {
    engine_report_error("Kavrel_camera_set_axis_system: the axes are not a valid axis system\n");
    return -1;
  }
  return 0;
}

KAVREL_API int Kavrel_camera_get_axis_system(KAVREL_HANDLE camera, double x_axis[3], double y_axis[3],
                                             double z_axis[3]) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c || null_pointer(x_axis, "Kavrel_camera_get_axis_system") ||
      null_pointer(y_axis, "Kavrel_camera_get_axis_system") || null_pointer(z_axis, "Kavrel_camera_get_axis_system"))
    return -1;
  // Rows 0, 1 and 2 of camera_to_world are the backward, right and up axes, in that order.
  vector_copy(camera_axis(c, 0), x_axis);
  vector_copy(camera_axis(c, 1), y_axis);
  vector_copy(camera_axis(c, 2), z_axis);
  return 0;
}

KAVREL_API int Kavrel_camera_point_at(KAVREL_HANDLE camera, double x, double y, double z) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  double location[3], direction[3];
  const double target[3] = {x, y, z};
  camera_get_location(c, location);
  // The direction runs from the camera to the target. A target equal to the location gives a zero
  // direction, and camera_set_direction returns -1.
  vector_subtract(target, location, direction);
  return camera_set_direction(c, direction);
}

KAVREL_API int Kavrel_camera_move(KAVREL_HANDLE camera, int space_flag, double dx, double dy, double dz) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  if (space_flag != WORLD_SPACE && space_flag != CAMERA_SPACE) {
    engine_message_box(nullptr, "Kavrel_camera_move: invalid space_flag\n");
    return -1;
  }
  // A zero move returns success before the finiteness check and leaves the camera untouched.
  if (dx == 0.0 && dy == 0.0 && dz == 0.0) return 0;
  if (!finite_vector(dx, dy, dz, "Kavrel_camera_move")) return -1;
  double v[3] = {dx, dy, dz}, location[3];
  // In camera space x is backward. So a move of (1, 0, 0) shifts the camera away from where it
  // looks, and (-1, 0, 0) moves it forward.
  if (space_flag == CAMERA_SPACE) camera_camera_to_world_direction(c, v, v);
  camera_get_location(c, location);
  vector_add(location, v, location);
  camera_set_location(c, location);
  return 0;
}

KAVREL_API int Kavrel_camera_rotate_x(KAVREL_HANDLE camera, double degrees, int space_flag) {
  // The degrees are converted before rotate runs, so its zero and finiteness checks apply to the
  // radian value.
  return rotate(camera, 0, degrees_to_radians(degrees), space_flag, "Kavrel_camera_rotate_x");
}
KAVREL_API int Kavrel_camera_rotate_y(KAVREL_HANDLE camera, double degrees, int space_flag) {
  return rotate(camera, 1, degrees_to_radians(degrees), space_flag, "Kavrel_camera_rotate_y");
}
KAVREL_API int Kavrel_camera_rotate_z(KAVREL_HANDLE camera, double degrees, int space_flag) {
  return rotate(camera, 2, degrees_to_radians(degrees), space_flag, "Kavrel_camera_rotate_z");
}
KAVREL_API int Kavrel_camera_rotate_x_radians(KAVREL_HANDLE camera, double radians, int space_flag) {
  return rotate(camera, 0, radians, space_flag, "Kavrel_camera_rotate_x_radians");
}
KAVREL_API int Kavrel_camera_rotate_y_radians(KAVREL_HANDLE camera, double radians, int space_flag) {
  return rotate(camera, 1, radians, space_flag, "Kavrel_camera_rotate_y_radians");
}
KAVREL_API int Kavrel_camera_rotate_z_radians(KAVREL_HANDLE camera, double radians, int space_flag) {
  return rotate(camera, 2, radians, space_flag, "Kavrel_camera_rotate_z_radians");
}

KAVREL_API double Kavrel_camera_set_tilt(KAVREL_HANDLE camera, double degrees) {
  return set_tilt(camera, degrees, false, "Kavrel_camera_set_tilt");
}
KAVREL_API double Kavrel_camera_modify_tilt(KAVREL_HANDLE camera, double degrees) {
  return set_tilt(camera, degrees, true, "Kavrel_camera_modify_tilt");
}
KAVREL_API double Kavrel_camera_get_tilt(KAVREL_HANDLE camera) {
  Camera* c = handle_as<Camera>(camera, __func__);
  return c ? camera_get_tilt(c) : 0.0;
}

KAVREL_API double Kavrel_camera_set_head_angle(KAVREL_HANDLE camera, double degrees) {
  return set_head_angle(camera, degrees, false, "Kavrel_camera_set_head_angle");
}
KAVREL_API double Kavrel_camera_modify_head_angle(KAVREL_HANDLE camera, double degrees) {
  return set_head_angle(camera, degrees, true, "Kavrel_camera_modify_head_angle");
}
KAVREL_API double Kavrel_camera_get_head_angle(KAVREL_HANDLE camera) {
  Camera* c = handle_as<Camera>(camera, __func__);
  return c ? camera_get_head_angle(c) : 0.0;
}

KAVREL_API double Kavrel_camera_set_bank(KAVREL_HANDLE camera, double degrees) {
  return set_bank(camera, degrees, false, "Kavrel_camera_set_bank");
}
KAVREL_API double Kavrel_camera_modify_bank(KAVREL_HANDLE camera, double degrees) {
  return set_bank(camera, degrees, true, "Kavrel_camera_modify_bank");
}
KAVREL_API double Kavrel_camera_get_bank(KAVREL_HANDLE camera) {
  Camera* c = handle_as<Camera>(camera, __func__);
  return c ? camera_get_bank(c) : 0.0;
}

}  // extern "C"
