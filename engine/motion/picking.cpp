// Picking through a camera: the viewing ray of a pixel (render/cameras/screen_conversion.h)
// handed to the movement test, or tested against the polygons as they are drawn. Objects
// keep their polygons in their own space, so the ray and the camera are carried into it.
#include "motion/picking.h"

#include <strings.h>

#include <algorithm>

#include "core/dynamic_object_record.h"
#include "core/math.h"
#include "core/membership.h"
#include "core/polygon_lists.h"
#include "render/cameras/screen_conversion.h"

namespace {

// The camera as the polygons of one space see it.
struct PickView {
  bool parallel;
  double eye[3];       // perspective: the eye
  double backward[3];  // parallel: the direction toward the camera
};

// A polygon the camera draws: switched on, and its front toward the camera (camera-facing
// polygons turn to face it and are taken by their box).
bool drawn_toward(const Polygon* p, const PickView& view) {
  if (p->disabled || p->point_count < 3 || p->patch_type != 0) return false;
  if (p->name && strcasecmp(p->name, "$$TRANSPARENT") == 0) return false;  // collision only
  if (!polygon_is_switched_on(p)) return false;
  if (p->rotated) return true;
  if (view.parallel) return vector_dot(p->plane, view.backward) >= 0.0;
  return plane_point_value(p->plane, view.eye) > 0.00001;
}

// Where the segment a-b first enters the box (min x, y, z, max x, y, z), as a fraction of
// the segment; false when it does not cross it.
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

// The nearest drawn polygon of one space along a-b, if nearer than *best_t.
template <class Each>
bool pick_in(const Each& for_each_polygon, const PickView& view, const double a[3], const double b[3],
             double* best_t, Polygon** best) {
  bool found = false;
  for_each_polygon([&](Polygon* p) {
    if (!drawn_toward(p, view) || !collision_segment_may_touch_box(a, b, p->box)) return;
    double t;
    const bool touched = p->rotated ? segment_box_entry(a, b, p->box, &t) : collision_segment_crosses_polygon(p, a, b, &t);
    if (touched && t < *best_t) {
      *best_t = t;
      *best = p;
      found = true;
    }
  });
  return found;
}

}  // namespace

int pick_point_under_pixel(Camera* c, int x, int y, MovementHit* hit) {
  int window_width, window_height;
  screen_get_window_size(c, &window_width, &window_height);
  double start[3], end[3];
  if (screen_window_to_world_segment(c, x, y, window_width, window_height, 0.0, start, end) != 0) return -1;
  return movement_test(nullptr, start, end, hit) == 0 ? 0 : -1;
}

Polygon* pick_drawn_polygon(Camera* c, int x, int y, DynamicObject** object, double hit[3]) {
  *object = nullptr;
  int window_width, window_height;
  screen_get_window_size(c, &window_width, &window_height);
  double start[3], end[3];
  // Nothing nearer than the near plane is drawn, so nothing there can be picked.
  if (screen_window_to_world_segment(c, x, y, window_width, window_height, c->near_distance, start, end) != 0)
    return nullptr;
  PickView view{};
  view.parallel = c->projection == CAMERA_PROJECTION_PARALLEL;
  camera_get_location(c, view.eye);
  vector_copy(camera_axis(c, 0), view.backward);

  // The static world: the polygons of the main module.
  Polygon* best = nullptr;
  double best_t = 2.0;
  auto static_polygons = [](const auto& fn) {
    for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p))
      if (!p->dynamic_object && (!p->module || p->module == g_world.main_module)) fn(p);
  };
  pick_in(static_polygons, view, start, end, &best_t, &best);

  // Each enabled object in its own space; the fraction of the segment is the same there.
  for (DynamicObject* o = g_world.dynamic_objects; o; o = o->next) {
    if (o->disabled || !o->module || !o->module->root) continue;
    double entry;
    if (!segment_box_entry(start, end, o->world_box, &entry) || entry > best_t) continue;
    double inverse[16], a[3], b[3];
    if (matrix_invert(o->scaled_matrix, inverse) != 0) continue;
    matrix_transform_point(inverse, start, a);
    matrix_transform_point(inverse, end, b);
    PickView local = view;
    matrix_transform_point(inverse, view.eye, local.eye);
    matrix_transform_direction(inverse, view.backward, local.backward);
    auto object_polygons = [o](const auto& fn) {
      bsp_for_each_node(o->module->root, [&](BspNode* n) {
        for (Polygon* p = n->polygons; p; p = p->next) fn(p);
      });
    };
    if (pick_in(object_polygons, local, a, b, &best_t, &best)) *object = o;
  }
  if (best && hit) {
    double v[3];
    vector_subtract(end, start, v);
    vector_add_scaled(start, v, best_t, hit);
  }
  return best;
}
