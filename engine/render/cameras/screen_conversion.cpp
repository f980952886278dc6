// Screen and world conversions for a camera: window pixels to viewing rays and world
// points, world points to window pixels, and picking in the static world (the Kavrel_engine_
// exports for the current camera: engine_api_screen.cpp; picking: motion/engine_api_picking.cpp).
#include "render/cameras/screen_conversion.h"

#include <strings.h>

#include <cmath>

#include "core/engine_state.h"
#include "core/math.h"
#include "core/membership.h"
#include "core/polygon_lists.h"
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

// The box test of a segment: it misses when, on some axis, both ends lie beyond one side.
bool segment_may_touch_box(const double a[3], const double b[3], const double* box_min, const double* box_max) {
  for (int k = 0; k < 3; k++) {
    if (a[k] < box_min[k] && b[k] < box_min[k]) return false;
    if (a[k] > box_max[k] && b[k] > box_max[k]) return false;
  }
  return true;
}

// Where the segment a-b first enters the box, as a fraction of the segment; false when it
// does not cross it.
bool segment_box_entry(const double a[3], const double b[3], const double* box_min, const double* box_max,
                       double* t_out) {
  double t0 = 0.0, t1 = 1.0;
  for (int k = 0; k < 3; k++) {
    double d = b[k] - a[k];
    if (d == 0.0) {
      if (a[k] < box_min[k] || a[k] > box_max[k]) return false;
      continue;
    }
    double ta = (box_min[k] - a[k]) / d, tb = (box_max[k] - a[k]) / d;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  *t_out = t0;
  return true;
}

// Segment against a polygon's plane and edges; the fraction of the segment at the crossing.
bool segment_hits_polygon(const Polygon* p, const double a[3], const double b[3], double* t_out) {
  double v[3];
  vector_subtract(b, a, v);
  double along = vector_dot(p->plane, v);
  if (std::fabs(along) < 1e-35) return false;
  double t = (-vector_dot(p->plane, a) - p->plane[3]) / along;
  if (!(t >= 0.0 && t <= 1.0)) return false;
  double hit[3];
  vector_add_scaled(a, v, t, hit);
  // Inside when on the inner side of every edge plane (edge x normal), within 0.001.
  for (const Point* q = p->points; q; q = q->next) {
    const Point* r = q->next ? q->next : p->points;
    double from[3] = {q->x, q->y, q->z}, to[3] = {r->x, r->y, r->z};
    double edge[3], normal[3];
    vector_subtract(to, from, edge);
    vector_cross(edge, p->plane, normal);
    if (vector_normalize(normal) != 0) continue;  // repeated point
    double rel[3];
    vector_subtract(hit, to, rel);
    if (vector_dot(normal, rel) < -0.001) return false;
  }
  *t_out = t;
  return true;
}

// Whether the camera draws the polygon at all (its front faces the camera, it is switched on).
bool polygon_pickable(Camera* c, const Polygon* p) {
  if (p->disabled || p->point_count < 3 || p->patch_type != 0) return false;
  // Object polygons are kept in their object's space; only the static world is here.
  if (p->dynamic_object) return false;
  if (p->module && g_world.main_module && p->module != g_world.main_module) return false;
  if (p->name && strcasecmp(p->name, "$$TRANSPARENT") == 0) return false;
  if (!polygon_is_switched_on(p)) return false;
  if (p->rotated) return true;  // turns to face the camera when drawn
  if (c->projection == CAMERA_PROJECTION_PARALLEL) return vector_dot(p->plane, camera_axis(c, 0)) >= 0.0;
  double location[3];
  camera_get_location(c, location);
  return plane_point_value(p->plane, location) > 0.00001;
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

Polygon* screen_pick_polygon(Camera* c, double x, double y, int window_width, int window_height, double hit[3]) {
  double start[3], end[3];
  // Nothing nearer than the near plane is drawn, so nothing there can be picked.
  if (screen_window_to_world_segment(c, x, y, window_width, window_height, c->near_distance, start, end) != 0)
    return nullptr;
  Polygon* best = nullptr;
  double best_t = 2.0;
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p)) {
    if (!polygon_pickable(c, p)) continue;
    if (!segment_may_touch_box(start, end, p->box, p->box + 3)) continue;
    double t;
    bool touched = p->rotated ? segment_box_entry(start, end, p->box, p->box + 3, &t)
                              : segment_hits_polygon(p, start, end, &t);
    if (touched && t < best_t) {
      best = p;
      best_t = t;
    }
  }
  if (best && hit) {
    double v[3];
    vector_subtract(end, start, v);
    vector_add_scaled(start, v, best_t, hit);
  }
  return best;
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
