// Screen and world conversions for a camera: window pixels to viewing rays and world
// points, world points to window pixels (the Kavrel_engine_ exports for the current camera:
// engine_api_screen.cpp; picking along a pixel's ray: motion/picking.cpp).
#include "render/cameras/screen_conversion.h"

#include <cmath>

#include "core/engine_state.h"
#include "core/math.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "render/cameras/projection.h"

namespace {

int g_window_width = 0;
int g_window_height = 0;

// Long enough to leave any world the engine can hold, short enough to keep the hit point exact.
constexpr double kRayLength = 1e9;
// Window coordinates beyond this are not pixels of any window.
constexpr double kLargestPixel = 1e9;

bool to_pixel(double v, int* out) {
  if (!std::isfinite(v) || std::fabs(v) > kLargestPixel) return false;
  *out = static_cast<int>(v);  // truncation toward zero, as the picture-to-window rule says
  return true;
}

}  // namespace

void screen_set_window_size(int width, int height) {
  g_window_width = width > 0 ? width : 0;
  g_window_height = height > 0 ? height : 0;
}

void screen_get_window_size(const Camera* c, int* width, int* height) {
  if (g_window_width > 0 && g_window_height > 0) {
    *width = g_window_width;
    *height = g_window_height;
  } else {
    *width = c ? c->width : 0;
    *height = c ? c->height : 0;
  }
}

int screen_window_to_camera_ray(const Camera* c, double x, double y, int window_width, int window_height,
                                double origin[3], double direction[3]) {
  if (window_width <= 0 || window_height <= 0 || c->width <= 0 || c->height <= 0) return -1;
  double sx = std::round(c->width * x / window_width) - c->cx;
  double sy = c->cy - std::round(c->height * y / window_height);
  if (c->projection == CAMERA_PROJECTION_PARALLEL) {
    if (c->parallel_scale_x == 0.0 || c->parallel_scale_y == 0.0) return -1;
    vector_set(origin, 0.0, sx / c->parallel_scale_x, sy / c->parallel_scale_y);
    vector_set(direction, -1.0, 0.0, 0.0);
  } else {
    vector_set(origin, 0.0, 0.0, 0.0);
    vector_set(direction, c->focal_length, sx, sy);
  }
  return 0;
}

int screen_window_to_world_segment(Camera* c, double x, double y, int window_width, int window_height,
                                   double depth, double start[3], double end[3]) {
  double origin[3], direction[3];
  if (screen_window_to_camera_ray(c, x, y, window_width, window_height, origin, direction) != 0) return -1;
  if (vector_normalize(direction) != 0 || !(direction[0] < 0.0)) return -1;
  vector_add_scaled(origin, direction, depth / -direction[0], origin);
  double world_direction[3];
  camera_camera_to_world_point(c, origin, start);
  camera_camera_to_world_direction(c, direction, world_direction);
  vector_add_scaled(start, world_direction, kRayLength, end);
  return 0;
}

int screen_picture_to_window(const Camera* c, double column, double row, int window_width, int window_height,
                             int* x, int* y) {
  if (c->width <= 0 || c->height <= 0) return -1;
  double wx = column * window_width / c->width + 0.5;
  double wy = row * window_height / c->height + 0.5;
  if (!to_pixel(wx, x) || !to_pixel(wy, y)) return -1;
  return 0;
}

int screen_world_point_to_window(Camera* c, const double world[3], int window_width, int window_height, int* x,
                                 int* y) {
  double p[3];
  camera_world_to_camera_point(c, world, p);
  if (p[0] == 0.0) return -1;
  bool behind = p[0] > 0.0;
  double column, row;
  if (camera_project_to_picture(c, p, &column, &row) != 0) return -1;
  if (screen_picture_to_window(c, column, row, window_width, window_height, x, y) != 0) return -1;
  bool inside = column >= 0.0 && column < c->width && row >= 0.0 && row < c->height;
  return (behind ? 2 : 0) + (inside ? 0 : 1);
}

int camera_location_to_fit_rectangle(Camera* c, const double point[3], int left, int top, int right, int bottom,
                                     int window_width, double out[3]) {
  (void)top;
  (void)bottom;
  if (window_width <= 0) return -1;
  double p[3];
  camera_world_to_camera_point(c, point, p);
  double depth = -p[0];
  if (!(depth > 0.0)) return -1;
  // The rectangle spans (right - left) / Ww of the picture at this depth; the whole picture
  // spans that width at a depth smaller by the same factor.
  double distance = depth * std::fabs(static_cast<double>(right) - left) / window_width;
  double d[3];
  camera_get_direction(c, d);
  vector_add_scaled(point, d, -distance, out);
  return 0;
}
