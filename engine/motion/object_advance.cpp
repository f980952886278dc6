// The advance of dynamic objects: the loop over all objects and one object step with the
// time step that turns per-second speeds and forces into per-step values and back.
#include "motion/object_advance.h"

#include "core/math.h"
#include "core/report.h"
#include "core/world_state.h"
#include "kavrel_api.h"
#include "kplatform/clock.h"

namespace {

// v takes the length `length` in its own direction; a zero vector stays zero.
void set_length(double v[3], double length) {
  const double l = vector_length(v);
  if (l == 0) return;
  vector_scale(v, length / l, v);
}

}  // namespace

void object_step(DynamicObject* o) {
  Motion& m = o->motion;
  if (m.chase_type == NO_CHASE) return;

  double saved_offset[3];
  vector_copy(m.chase_offset, saved_offset);
  matrix_transform_direction(o->scaled_matrix, saved_offset, m.chase_offset);

  bool scaled = false;
  double elapsed = 0;
  StepTime time;
  const bool physics_tested = m.chase_type == CHASE_PHYSICS && o->collision_test_for_chase_physics == 1;
  if (g_world.settings.object_speed_units == 1 && m.time_based == 1 && !physics_tested) {
    const uint32_t now = kp::ticks_ms();
    elapsed = static_cast<uint32_t>(now - m.last_tick) * 0.001;
    time.measured = m.last_tick != 0;
    time.elapsed = elapsed;
    const double s = m.last_tick != 0 && m.last_tick < now ? elapsed * m.absolute_speed : 0;
    m.last_tick = now;
    if (s != 0) {
      set_length(m.speed, s);
      m.absolute_speed = s;
      o->force_size *= elapsed;
      set_length(m.force, o->force_size);
      scaled = true;
    }
  }
  o->distance_counter += m.absolute_speed;

  // The chase steps switch the object off while they test its movement; an object that was
  // off before the step stays off.
  const int32_t disabled = o->disabled;
  chase_step(o, time, saved_offset);
  o->disabled = disabled;

  vector_copy(saved_offset, m.chase_offset);
  if (scaled && elapsed > 1e-6) {
    m.absolute_speed /= elapsed;
    set_length(m.speed, m.absolute_speed);
    o->force_size /= elapsed;
    set_length(m.force, o->force_size);
  }
}

void objects_advance_all() {
  for (DynamicObject* o = g_world.dynamic_objects; o;) {
    DynamicObject* next = o->next;
    if (!o->disabled && !o->manual_advance) object_step(o);
    o = next;
  }
}
