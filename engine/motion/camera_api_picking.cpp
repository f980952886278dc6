// Kavrel_camera_ exports that turn or move a camera toward what a window pixel shows: the
// world point under the pixel comes from the movement test along its viewing ray
// (motion/picking.h).
#include <cmath>
#include <cstdint>

#include "core/handles.h"
#include "core/math.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "motion/picking.h"
#include "render/cameras/screen_conversion.h"

namespace {

// Copies the world point the movement test meets along the pixel's viewing ray; when the pick
// fails it returns -1 and leaves point unwritten.
int point_under_pixel(Camera* c, int x, int y, double point[3]) {
  MovementHit hit;
  if (pick_point_under_pixel(c, x, y, &hit) != 0) return -1;
  vector_copy(hit.point, point);
  return 0;
}

// Adds in 64 bits so two large int coordinates cannot overflow; the division truncates toward
// zero, so middle(10, 31) = 20 and middle(-3, 0) = -1.
int middle(int low, int high) { return static_cast<int>((static_cast<int64_t>(low) + high) / 2); }

}  // namespace

extern "C" {

KAVREL_API int Kavrel_camera_point_at_2D(KAVREL_HANDLE camera, int x, int y) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  double point[3], location[3], direction[3];
  if (point_under_pixel(c, x, y, point) != 0) return -1;
  camera_get_location(c, location);
  // The direction runs from the camera to the picked point, and the setter's return value is
  // passed straight through.
  vector_subtract(point, location, direction);
  return camera_set_direction(c, direction);
}

KAVREL_API int Kavrel_camera_move_toward_point_2D(KAVREL_HANDLE camera, int x, int y, double fraction) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  // Infinity and NaN are rejected before any pick is made.
  if (!std::isfinite(fraction)) {
    engine_report_errorf("%s: the fraction is not a number\n", __func__);
    return -1;
  }
  double point[3], location[3], way[3];
  if (point_under_pixel(c, x, y, point) != 0) return -1;
  camera_get_location(c, location);
  vector_subtract(point, location, way);
  // The new location is location + fraction × (point − location): from (0,0,0) toward (10,0,0)
  // with fraction 0.3 it is (3,0,0); 1 lands on the point and negative values back away from it.
  vector_add_scaled(location, way, fraction, location);
  camera_set_location(c, location);
  return 0;
}

KAVREL_API int Kavrel_camera_get_location_to_fit_rectangle(KAVREL_HANDLE camera, int left, int top, int right,
                                                           int bottom, double location[3]) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  if (!location) {
    engine_report_errorf("%s: got a NULL pointer\n", __func__);
    return -1;
  }
  double point[3];
  // Only the point under the rectangle's centre pixel is picked; it and the window width go to the
  // fitting computation.
  if (point_under_pixel(c, middle(left, right), middle(top, bottom), point) != 0) return -1;
  int window_width, window_height;
  screen_get_window_size(c, &window_width, &window_height);
  return camera_location_to_fit_rectangle(c, point, left, top, right, bottom, window_width, location);
}

}  // extern "C"
