// Picking through a camera: the viewing ray of a pixel (render/cameras/screen_conversion.h)
// handed to the movement test, or tested against the polygons as they are drawn. Objects
// keep their polygons in their own space, so the ray is carried into each object's space.
#include "motion/picking.h"

#include "core/math.h"
#include "core/membership.h"
#include "render/cameras/screen_conversion.h"

namespace {

// An object's polygon as the camera draws it: switched on, and its front toward the eye
// (camera-facing polygons turn to face it and are taken by their box).
bool drawn_toward(const Polygon* p, const double eye[3]) {
  if (p->disabled || p->point_count < 3 || p->patch_type != 0) return false;
  if (!polygon_is_switched_on(p)) return false;
  return p->rotated || plane_point_value(p->plane, eye) > 0.00001;
}

bool segment_box_entry(const double a[3], const double b[3], const double* box, double* t_out) {
  double t0 = 0.0, t1 = 1.0;
  for (int k = 0; k < 3; k++) {
    const double d = b[k] - a[k];
    if (d == 0.0) {
      if (a[k] < box[k] || a[k] > box[k + 3]) return false;
      continue;
    }
    double ta = (box[k] - a[k]) / d, tb = (box[k + 3] - a[k]) / d;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  *t_out = t0;
  return true;
}

void for_each_node_polygon(const BspNode* n, const auto& fn) {
  for (; n; n = n->front) {
    for (const Polygon* p = n->polygons; p; p = p->next) fn(p);
    for_each_node_polygon(n->back, fn);
  }
}

}  // namespace

int pick_point_under_pixel(Camera* c, int x, int y, MovementHit* hit) {
  int window_width, window_height;
  screen_get_window_size(c, &window_width, &window_height);
  double start[3], end[3];
  if (screen_window_to_world_segment(c, x, y, window_width, window_height, 0.0, start, end) != 0) return -1;
  return movement_test(nullptr, start, end, hit) == 0 ? 0 : -1;
}

Polygon* pick_drawn_polygon(Camera* c, int x, int y, DynamicObject** object) {
  *object = nullptr;
  int window_width, window_height;
  screen_get_window_size(c, &window_width, &window_height);
  double start[3], end[3], hit[3];
  // Nothing nearer than the near plane is drawn, so nothing there can be picked.
  if (screen_window_to_world_segment(c, x, y, window_width, window_height, c->near_distance, start, end) != 0)
    return nullptr;
  Polygon* best = screen_pick_polygon(c, x, y, window_width, window_height, hit);
  double v[3];
  vector_subtract(end, start, v);
  const double length_squared = vector_dot(v, v);
  double best_t = best ? vector_square_distance(hit, start) / length_squared : 2.0;
  double eye[3];
  camera_get_location(c, eye);
  for (DynamicObject* o = g_world.dynamic_objects; o; o = o->next) {
    if (o->disabled || !o->module || !o->module->root) continue;
    double entry;
    if (!segment_box_entry(start, end, o->world_box, &entry) || entry * entry > best_t) continue;
    double inverse[16], a[3], b[3], local_eye[3];
    if (matrix_invert(o->scaled_matrix, inverse) != 0) continue;
    matrix_transform_point(inverse, start, a);
    matrix_transform_point(inverse, end, b);
    matrix_transform_point(inverse, eye, local_eye);
    for_each_node_polygon(o->module->root, [&](const Polygon* p) {
      if (!drawn_toward(p, local_eye)) return;
      double t;
      const bool touched = p->rotated ? segment_box_entry(a, b, p->box, &t)
                                      : collision_segment_crosses_polygon(p, a, b, &t);
      if (touched && t * t < best_t) {
        best_t = t * t;
        best = const_cast<Polygon*>(p);
        *object = o;
      }
    });
  }
  return best;
}
