// The movement test over the whole world: the main module's tree, then every dynamic object
// in list order (carried into the object's own space), the nearest hit winning; and the
// combined normal of a segment, found by switching off each polygon hit in turn.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/engine_state.h"
#include "core/math.h"
#include "core/report.h"
#include "motion/collision.h"
#include "motion/object.h"
#include "render/cameras/camera.h"
#include "render/cameras/camera_list.h"

namespace {

constexpr double kNothingYet = 1e150;  // squared distance
constexpr int kMostPolygonsInCombinedNormal = 1000;

// The object's polygons in object space lie in this box; false when it has none.
bool object_space_box(const DynamicObject* o, double box[6]) {
  const BspNode* root = o->module ? o->module->root : nullptr;
  if (bsp_tree_is_built(root)) {
    for (int i = 0; i < 3; i++) {
      box[i] = root->box[0][i];
      box[i + 3] = root->box[1][i];
    }
    return true;
  }
  return object_module_box(o, box);
}

// Far from the segment: outside the sphere around the object's location whose radius is
// the full diagonal of its world box - or, for an object whose location lies away from its
// polygons, the distance to the box's farthest corner, so that no part of it is outside.
bool object_out_of_reach(const DynamicObject* o, const double a[3], const double b[3], double length) {
  const double* box = o->world_box;
  const double diagonal[3] = {box[3] - box[0], box[4] - box[1], box[5] - box[2]};
  const double* location = o->scaled_matrix + 12;
  double farthest[3];
  for (int i = 0; i < 3; i++) farthest[i] = std::max(std::fabs(location[i] - box[i]), std::fabs(box[i + 3] - location[i]));
  const double radius = std::max(vector_length(diagonal), vector_length(farthest));
  double to_a[3], to_b[3];
  vector_subtract(location, a, to_a);
  vector_subtract(location, b, to_b);
  return length + radius < vector_length(to_a) || vector_length(to_b) - length - radius > 0.0;
}

}  // namespace

int movement_test(const DynamicObject* excluded, const double a[3], const double b[3], MovementHit* hit) {
  double best = kNothingYet;
  int result = 1;
  vector_set(hit->point, 0, 0, 0);
  hit->polygon = nullptr;
  hit->object = nullptr;

  CollisionView world_view{};
  world_view.render_group = collision_render_group();
  world_view.editor_mode = g_engine.editor_mode != 0;
  Camera* camera = camera_get_current();
  if (camera) {
    camera_get_location(camera, world_view.camera);
    world_view.has_camera = true;
  }

  double v[3];
  vector_subtract(b, a, v);
  Polygon* polygon = nullptr;
  double t = 0;
  if (collision_test_module(g_world.main_module, true, world_view, a, b, &polygon, &t)) {
    result = 0;
    double point[3];
    vector_add_scaled(a, v, t, point);
    const double d = vector_square_distance(point, a);
    if (d < best) {
      best = d;
      vector_copy(point, hit->point);
      hit->polygon = polygon;
    }
  }

  const double length = vector_length(v);
  const bool object_trees = g_world.settings.create_bsp_for_dynamic_objects != 0;
  for (DynamicObject* o = g_world.dynamic_objects; o; o = o->next) {
    if (o == excluded || o->disabled || !o->collisional || !o->module) continue;
    // The world box refuses most objects before the sphere's square roots.
    if (!collision_segment_may_touch_box(a, b, o->world_box)) continue;
    if (object_out_of_reach(o, a, b, length)) continue;
    double inverse[16];
    if (matrix_invert(o->scaled_matrix, inverse) != 0) {
      engine_log_printf("is_movement_possible: failed inverting mat\n");
      continue;
    }
    double oa[3], ob[3], box[6];
    matrix_transform_point(inverse, a, oa);
    matrix_transform_point(inverse, b, ob);
    if (!object_space_box(o, box) || !collision_segment_may_touch_box(oa, ob, box)) continue;
    CollisionView view = world_view;
    if (view.has_camera) matrix_transform_point(inverse, world_view.camera, view.camera);
    if (!collision_test_module(o->module, object_trees, view, oa, ob, &polygon, &t)) continue;
    result = 0;
    double local[3], point[3], w[3];
    vector_subtract(ob, oa, w);
    vector_add_scaled(oa, w, t, local);
    matrix_transform_point(o->scaled_matrix, local, point);
    const double d = vector_square_distance(point, a);
    if (d < best) {
      best = d;
      vector_copy(point, hit->point);
      hit->polygon = polygon;
      hit->object = o;
    }
  }
  return result;
}

int calculate_combined_normal(const double a[3], const double b[3], double normal[3]) {
  struct Mark {
    Polygon* polygon;
    uint8_t disabled;
  };
  std::vector<Mark> marks;
  double sum[3] = {0, 0, 0};
  MovementHit hit;
  while (movement_test(nullptr, a, b, &hit) == 0 && hit.polygon) {
    if (static_cast<int>(marks.size()) >= kMostPolygonsInCombinedNormal) {
      engine_log_printf("calculate_combined_normal: the given point is included in to many polygons !!!\n");
      break;
    }
    marks.push_back({hit.polygon, hit.polygon->disabled});
    hit.polygon->disabled = 1;
    double n[3];
    vector_copy(hit.polygon->plane, n);
    // An object's polygon keeps its plane in object space: its normal turns (and, under a
    // scale, bends) with the object's matrix.
    if (hit.object) {
      double inverse[16];
      if (matrix_invert(hit.object->scaled_matrix, inverse) == 0) {
        const double d[3] = {n[0], n[1], n[2]};
        for (int i = 0; i < 3; i++) n[i] = vector_dot(inverse + 4 * i, d);
        if (vector_normalize(n) != 0) vector_set(n, 0, 0, 0);
      }
    }
    vector_add(sum, n, sum);
  }
  // Restored newest first, so a polygon met twice would get its own mark back last.
  for (auto it = marks.rbegin(); it != marks.rend(); ++it) it->polygon->disabled = it->disabled;
  vector_copy(sum, normal);
  if (vector_normalize(normal) != 0) vector_set(normal, 0, 0, 0);
  return static_cast<int>(marks.size());
}
