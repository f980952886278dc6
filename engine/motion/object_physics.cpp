// CHASE_PHYSICS and the drop of a falling object onto the ground: the moves that ask the
// movement test where they hit.
#include <cmath>

#include "core/math.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "motion/collision.h"
#include "motion/chase.h"
#include "motion/object.h"
#include "motion/object_advance.h"

namespace {

constexpr int kMaxBounces = 1000;
constexpr int kMaxFallThrough = 1000;

// The bounce walk: from `from` towards `to`, off every surface met on the way, each bounce
// keeping the elasticity's share of the distance and of the speed. `to` ends where the
// object stops.
void bounce_walk(DynamicObject* o, double from[3], double to[3]) {
  Motion& m = o->motion;
  double remaining = m.absolute_speed;
  for (int depth = 0;; depth++) {
    if (remaining <= 0) return;
    if (depth > kMaxBounces) {
      engine_report_error("dynamic_move_according_to_physics_recursive: Warning recurursion is too deep. Exiting.\n");
      return;
    }
    MovementHit hit;
    if (movement_test(o, from, to, &hit)) return;
    double travelled[3], wanted[3];
    vector_subtract(hit.point, from, travelled);
    vector_subtract(to, from, wanted);

    // The surfaces met a little beyond the hit give the normal; the hit polygon's own plane
    // when there are none.
    double along[3], beyond[3], normal[3];
    vector_copy(wanted, along);
    if (vector_normalize(along) != 0) vector_set(along, 0, 0, 0);
    vector_add_scaled(to, along, 0.1, beyond);
    if (calculate_combined_normal(from, beyond, normal) == 0) vector_copy(hit.polygon->plane, normal);

    double direction[3];
    if (vector_dot(normal, wanted) >= 0) {
      vector_copy(wanted, direction);
      if (vector_normalize(direction) != 0) vector_set(direction, 0, 0, 0);
    } else if (Kavrel_math_get_reflected_direction(wanted, normal, direction) != 0) {
      engine_report_error("dynamic_move_according_to_physics_recursive: plane_get_reflected_direction failed\n");
      return;
    }

    remaining -= vector_length(travelled);
    if (remaining > -1e-8 && remaining < 0) remaining = 0;
    if (remaining <= -1e-8) {
      engine_report_error("dynamic_move_according_to_physics_recursive: internal error\n");
      return;
    }
    vector_copy(hit.point, from);
    vector_copy(hit.point, to);
    remaining *= m.elasticity;
    m.absolute_speed *= m.elasticity;
    vector_scale(direction, m.absolute_speed, m.speed);
    vector_add_scaled(to, direction, remaining, to);
    vector_add_scaled(from, direction, 1e-8, from);
    if (remaining <= 1e-8) vector_add_scaled(to, direction, 1e-8, to);
  }
}

}  // namespace

void object_physics_step(DynamicObject* o, const StepTime& time) {
  Motion& m = o->motion;
  double v[3];
  vector_add(m.speed, m.force, v);
  vector_scale(v, 1 - m.friction, m.speed);
  m.absolute_speed = vector_length(m.speed);
  if (!(m.max_speed >= m.absolute_speed)) {
    const double length = m.absolute_speed;
    m.absolute_speed = m.max_speed;
    if (length > 0) vector_scale(m.speed, m.max_speed / length, m.speed);
  }

  const double factor =
      g_world.settings.object_speed_units == 1 ? (time.measured ? time.elapsed : 1.0) : 1.0;
  for (int axis = 0; axis < 3; axis++)
    if (m.physics_rotation[axis] != 0) object_rotate(o, axis, m.physics_rotation[axis] * factor, m.rotation_space);

  double from[3], to[3];
  matrix_get_location(o->total_move_matrix, from);
  vector_add(from, m.speed, to);
  if (o->collision_test_for_chase_physics == 1) {
    // It cannot hit itself; the object step puts the flag back as it was.
    o->disabled = 1;
    bounce_walk(o, from, to);
    o->disabled = 0;
  }
  object_place_at(o, to);
}

bool motion_drop_to_ground(const double from[3], const DynamicObject* self, int fall_through, double height,
                           double out[3]) {
  double far[3] = {from[0], from[1], -FLOAT_MAX_AS_DOUBLE};
  MovementHit hit;
  if (movement_test(self, from, far, &hit)) {
    far[2] = FLOAT_MAX_AS_DOUBLE;
    if (movement_test(self, from, far, &hit)) return false;
  }
  if (fall_through == 1) {
    int tries = 0;
    while (hit.object) {
      if (++tries > kMaxFallThrough) {
        engine_report_error("dynamic_fall_down: very strange !\n");
        break;
      }
      // Tested again from the object below, which is thereby left out.
      const DynamicObject* below = hit.object;
      double start[3];
      matrix_get_location(below->total_move_matrix, start);
      if (movement_test(below, start, far, &hit)) return false;
    }
  }
  vector_copy(hit.point, out);
  out[2] += height;
  return true;
}

void object_fall_to_ground(DynamicObject* o) {
  double from[3], at[3];
  matrix_get_location(o->total_move_matrix, from);
  if (motion_drop_to_ground(from, o, o->motion.fall_through_objects, o->motion.height_above_ground, at))
    object_place_at(o, at);
}
