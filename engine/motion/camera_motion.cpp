// Cameras that move by themselves: one camera step by chase type (location, precise,
// flexible, track) with the cameras' own time step, and the advance of all cameras.
#include "motion/camera_motion.h"

#include "core/math.h"
#include "core/report.h"
#include "core/world_state.h"
#include "kavrel_api.h"
#include "kplatform/clock.h"
#include "motion/chase.h"
#include "render/cameras/camera.h"
#include "render/cameras/camera_list.h"

namespace {

// Puts the camera on the chased entity's location plus the given world offset; the camera stays
// put when nothing can be located.
void location_step(Camera* c, const double world_offset[3]) {
  double at[3];
  if (!chase_target_location(c->motion, at)) return;
  vector_add(at, world_offset, at);
  camera_set_location(c, at);
}

void axis_rows(const Camera* c, double rows[3][3]) {
  for (int r = 0; r < 3; r++) matrix_get_row(c->camera_to_world, r, rows[r]);
}

// Blends the camera's axes toward the chased entity's by chase_softness, then stands
// chase_distance along the blended first row from the target, plus the turned offset; a failed
// blend or axis set returns without moving it.
void precise_step(Camera* c) {
  Motion& m = c->motion;
  double chased[3][3], at[3];
  bool group = false;
  if (!chase_target_frame(m, chased, at, &group)) {
    if (group) engine_report_error("camera_trace_precise: chasing a group is not supported yet !!\n");
    return;
  }
  double own[3][3], rows[3][3];
  axis_rows(c, own);
  if (!chase_precise_blend(chased, own, m.chase_softness, rows)) return;
  if (camera_set_axes(c, rows[0], rows[1], rows[2]) != 0) return;
  vector_add_scaled(at, rows[0], m.chase_distance, at);
  vector_add(at, m.chase_offset, at);
  camera_set_location(c, at);
}

// Keeps its distance from the chased entity and swings towards the spot behind it, turning
// to look the way it faces.
void flexible_step(Camera* c) {
  Motion& m = c->motion;
  double chased[3][3], target[3];
  bool group = false;
  if (!chase_target_frame(m, chased, target, &group)) {
    if (group) engine_report_error("camera_trace_flexible: chasing a group is not supported yet !!\n");
    return;
  }
  const double s = m.chase_softness, d = m.chase_distance;
  const double* x = chased[0];
  double current[3], direction[3];
  camera_get_direction(c, current);
  // When it is already looking almost along the chased x axis, the new direction is the current
  // one with x and y swapped and the new y negated, a quarter turn about the vertical.
  if (vector_dot(current, x) > 0.999) {
    vector_set(direction, current[1], -current[0], current[2]);
  } else {
    // Otherwise it is a blend toward looking against x: s = 1 looks straight against it, and s = 0
    // keeps the current direction.
    for (int i = 0; i < 3; i++) direction[i] = -s * x[i] + (1 - s) * current[i];
  }
  if (vector_length(direction) == 0) vector_scale(x, -1.0, direction);

  double at[3], u[3], r[3], behind[3];
  camera_get_location(c, at);
  vector_subtract(at, m.chase_offset, u);
  vector_subtract(u, target, u);
  vector_normalize(u);  // the camera on the chased entity: no way to swing from
  vector_add_scaled(target, u, d, r);
  vector_add_scaled(target, x, d, behind);
  double location[3];
  // Moves from r, the point at distance d on the line from the target through the camera, toward
  // behind = target + d·x by s: s = 0 keeps that line, s = 1 jumps behind, and 0.5 lands halfway;
  // the offset is added last.
  for (int i = 0; i < 3; i++) location[i] = r[i] + s * (behind[i] - r[i]) + m.chase_offset[i];
  camera_set_direction(c, direction);
  camera_set_location(c, location);
}

void track_step(Camera* c) {
  Motion& m = c->motion;
  // A falling camera restarts from the location it had on the track, not from where the last drop
  // put it.
  if (m.falling == 1) camera_set_location(c, m.location_before_falling);
  if (m.track) {
    double before[3], at[3], previous[3];
    camera_get_location(c, before);
    camera_get_direction(c, previous);
    vector_copy(before, at);
    track_advance(&m, at);
    double q[3], facing[3];
    vector_subtract(before, m.track_offset, q);
    camera_set_location(c, at);
    if (track_direction(m.track, q, previous, m.next_point_on_track, m.chase_softness, facing))
      camera_set_direction(c, facing);
  }
  if (m.falling == 1) {
    double at[3], dropped[3];
    camera_get_location(c, at);
    // The track location is stored before the drop so the next step can restore it.
    vector_copy(at, m.location_before_falling);
    if (motion_drop_to_ground(at, nullptr, m.fall_through_objects, m.height_above_ground, dropped))
      camera_set_location(c, dropped);
  }
}

}  // namespace

void camera_step(Camera* c) {
  Motion& m = c->motion;
  if (m.chase_type == NO_CHASE) return;
  camera_update(c);

  double saved_offset[3];
  vector_copy(m.chase_offset, saved_offset);
  // The step functions read m.chase_offset in world space; it is turned here and put back after
  // the step.
  matrix_transform_direction(c->camera_to_world, saved_offset, m.chase_offset);
  const double saved_speed = m.absolute_speed;
  if (g_world.settings.camera_speed_units == 1 && m.time_based == 1) {
    // A step without a measurable time moves the camera by nothing.
    const uint32_t now = kp::ticks_ms();
    // Example: 50 units per second and 20 ms since the last tick give 50 × 20 × 0.001 = 1 unit
    // this step; a first step (last_tick 0) or a tick not later than the last gives 0.
    m.absolute_speed =
        m.last_tick != 0 && m.last_tick < now ? static_cast<uint32_t>(now - m.last_tick) * m.absolute_speed * 0.001 : 0;
    m.last_tick = now;
  }

  switch (m.chase_type) {
    case CHASE_LOCATION:
      // Location chasing gets the offset as stored, untransformed.
      location_step(c, saved_offset);
      break;
    case CHASE_PRECISE:
      precise_step(c);
      break;
    case CHASE_FLEXIBLE:
      flexible_step(c);
      break;
    case CHASE_TRACK:
      track_step(c);
      break;
    default:
      engine_log_printf(
          "engine_move_cameras: Chasing type %s (for camera %s) is not supported yet\n\t\tCurrently available are: "
          "CHASE_TRACK, NO_CHASE, CHASE_LOCATION, CHASE_PRECISE, CHASE_FLEXIBLE\n",
          m.chase_type_name ? m.chase_type_name : "", c->name ? c->name : "");
      break;
  }

  vector_copy(saved_offset, m.chase_offset);
  m.absolute_speed = saved_speed;
  camera_update(c);
}

void cameras_advance_all() {
  for (Camera* c = camera_list_first(); c; c = c->next) camera_step(c);
}
