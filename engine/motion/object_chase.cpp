// The chase steps of dynamic objects: CHASE_LOCATION, CHASE_PRECISE and the two track
// steps, and the dispatch of one step by chase type. Physics and the drop onto the ground
// are in object_physics.cpp.
#include <algorithm>
#include <cmath>

#include "core/math.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "motion/chase.h"
#include "motion/object.h"
#include "motion/object_advance.h"

namespace {

// Without a target location nothing happens. Otherwise the object sits at the target plus
// world_offset, and its axes are reset to the world axes on every step, so the target's turn is
// never copied.
void location_step(DynamicObject* o, const double world_offset[3]) {
  double at[3];
  if (!chase_target_location(o->motion, at)) return;
  vector_add(at, world_offset, at);
  static const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  matrix_set_location(o->total_move_matrix, at);
  object_set_axes(o, x, y, z);
}

// The chased axes and location come from chase_target_frame, and `group` only chooses whether the
// refusal is reported. The object's own axes come from scaled_matrix rows and are blended with the
// chased ones by chase_softness.
void precise_step(DynamicObject* o) {
  Motion& m = o->motion;
  double chased[3][3], at[3];
  bool group = false;
  if (!chase_target_frame(m, chased, at, &group)) {
    if (group) engine_report_error("dynamic_trace_precise: chasing a group is not supported yet !!\n");
    return;
  }
  double own[3][3], rows[3][3];
  for (int r = 0; r < 3; r++) matrix_get_row(o->scaled_matrix, r, own[r]);
  if (!chase_precise_blend(chased, own, m.chase_softness, rows)) return;
  // The object is placed chase_distance along the blended x axis, which is opposite the direction
  // that get_direction reports, and then shifted by chase_offset.
  vector_add_scaled(at, rows[0], m.chase_distance, at);
  vector_add(at, m.chase_offset, at);
  matrix_set_location(o->total_move_matrix, at);
  object_set_axes(o, rows[0], rows[1], rows[2]);
}

// Falling: the step starts from the on-track location.
void start_on_track(DynamicObject* o) {
  // This restores the on-track location saved by finish_on_track, so the track advance starts from
  // the track rather than from the dropped height.
  if (o->motion.falling == 1) object_place_at(o, o->motion.location_before_falling);
}

// Falling: the on-track location is kept and the object drops onto the ground below.
void finish_on_track(DynamicObject* o) {
  if (o->motion.falling != 1) return;
  matrix_get_location(o->total_move_matrix, o->motion.location_before_falling);
  object_fall_to_ground(o);
}

// The direction from before the advance and the location relative to track_offset let
// track_direction turn the object toward next_point_on_track, blended by chase_softness. If
// track_direction returns false, the old facing stays.
void track_step(DynamicObject* o) {
  Motion& m = o->motion;
  start_on_track(o);
  if (m.track) {
    double before[3], at[3];
    object_get_direction(o, before);
    matrix_get_location(o->total_move_matrix, at);
    track_advance(&m, at);
    object_place_at(o, at);
    double q[3], facing[3];
    vector_subtract(at, m.track_offset, q);
    if (track_direction(m.track, q, before, m.next_point_on_track, m.chase_softness, facing))
      object_set_direction(o, facing);
  }
  finish_on_track(o);
}

// Heading and bank of an object, degrees (the airplane step's terms).
double heading_of(const DynamicObject* o) {
  // acos gives 0 to 180 degrees, and the sign comes from m[1]. An x axis of (0,-1,0) gives acos(0)
  // = 90 and -m[1] = 1 > 0, so the heading is -90.
  const double* m = o->total_move_matrix;
  double h = radians_to_degrees(std::acos(std::clamp(m[0], -1.0, 1.0)));
  return -m[1] > 0 ? -h : h;  // the direction (-x axis) points to positive y
}

double phi_of(const DynamicObject* o) {
  // m[6] is the z of the y axis and m[10] the z of the z axis. A level object has m[6]=0 and
  // m[10]=1, which gives 90; b0 = phi - 90 is then 0, meaning no bank.
  const double* m = o->total_move_matrix;
  const double a = radians_to_degrees(std::acos(std::clamp(m[6], -1.0, 1.0)));
  return m[10] >= 0 ? a : 360 - a;
}

void airplane_step(DynamicObject* o) {
  Motion& m = o->motion;
  start_on_track(o);
  if (m.track) {
    double d0[3], before[3];
    object_get_direction(o, d0);
    const double h0 = heading_of(o);
    const double b0 = phi_of(o) - 90;
    matrix_get_location(o->total_move_matrix, before);
    double at[3];
    vector_copy(before, at);
    track_advance(&m, at);
    object_place_at(o, at);
    double q[3], facing[3];
    vector_subtract(before, m.track_offset, q);
    // The facing from track_direction, with full softness 1.0, is used only to measure the heading
    // change. The direction is reset to d0 below.
    if (track_direction(m.track, q, d0, m.next_point_on_track, 1.0, facing)) object_set_direction(o, facing);

    // The change is wrapped into [-180,180]. A turn of +2 degrees then asks for a target bank of
    // -20.
    double c = heading_of(o) - h0;
    if (c >= 360)
      c -= 360;
    else if (c < -360)
      c += 360;
    if (c > 180) c -= 360;
    if (c < -180) c += 360;
    double target = -10 * c;
    double bank;
    // If the bank already leans the same way and the target is 1 to 10 times it, the bank decays
    // to 90% (b0=-10, target=-20 gives -9). Otherwise it moves 10% toward the target clamped to
    // ±45 (b0=0, target=-20 gives -2).
    if (b0 * target >= 0 && std::fabs(b0) >= 1e-10 && target / b0 >= 1 && target / b0 < 10) {
      bank = 0.9 * b0;
    } else {
      target = std::clamp(target, -45.0, 45.0);
      bank = b0 + (target - b0) * 0.1;
    }
    bank = std::clamp(bank, -45.0, 45.0);

    // After the direction is restored, phi is read again to roll the object to the new bank about
    // its own x axis. The yaw then comes only from the bank, as -0.1 * bank degrees about world z.
    object_set_direction(o, d0);
    object_rotate(o, 0, degrees_to_radians(phi_of(o) - 90 - bank), OBJECT_SPACE);
    object_rotate(o, 2, degrees_to_radians(-0.1 * bank), WORLD_SPACE);
  }
  finish_on_track(o);
}

}  // namespace

// world_offset is used only by CHASE_LOCATION, and `time` only by CHASE_PHYSICS. A type with no
// case is logged on every step, with null names printed as empty strings.
void chase_step(DynamicObject* o, const StepTime& time, const double world_offset[3]) {
  switch (o->motion.chase_type) {
    case NO_CHASE:
      return;
    case CHASE_LOCATION:
      location_step(o, world_offset);
      return;
    case CHASE_PRECISE:
      precise_step(o);
      return;
    case CHASE_PHYSICS:
      object_physics_step(o, time);
      return;
    case CHASE_TRACK:
      track_step(o);
      return;
    case CHASE_TRACK_AIRPLANE:
      airplane_step(o);
      return;
    default:
      engine_log_printf(
          "engine_move_dynamic_objects: Chasing type %s (for object %s) is not supported yet\n\t\tCurrently "
          "available are: NO_CHASE, CHASE_TRACK, CHASE_TRACK_AIRPLANE, CHASE_LOCATION\n",
          o->motion.chase_type_name ? o->motion.chase_type_name : "", o->name ? o->name : "");
      return;
  }
}
