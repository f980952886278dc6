// The Kavrel_object_ exports of chasing and tracks: the chase type and the chased entity,
// chase offset, softness and distance, the followed track, its next point and falling from
// it.
#include "core/handles.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/motion_state.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "motion/object.h"
#include "render/cameras/camera.h"

extern "C" {

// The further effects of a new chase type (last_tick, the name with the falling suffix, the track
// bookkeeping) and the -1 when the name cannot be kept come from object_set_chase_type.
KAVREL_API int Kavrel_object_set_chase_type(KAVREL_HANDLE object, int chase_type) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  return object_set_chase_type(o, chase_type);
}

KAVREL_API int Kavrel_object_get_chase_type(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  // -1 for a bad handle.
  return o ? o->motion.chase_type : -1;
}

KAVREL_API int Kavrel_object_set_object_to_chase(KAVREL_HANDLE object, KAVREL_HANDLE object_to_chase) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  DynamicObject* other = handle_as<DynamicObject>(object_to_chase, __func__);
  if (!other) return -1;
  // Both handles are checked under this export's name; only the object slot is filled, camera and
  // group are NULL, and the chased object's name goes with it.
  return motion_chase(&o->motion, nullptr, other, nullptr, other->name);
}

KAVREL_API int Kavrel_object_set_camera_to_chase(KAVREL_HANDLE object, KAVREL_HANDLE camera) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  // The same call with only the camera slot filled and the camera's name.
  return motion_chase(&o->motion, c, nullptr, nullptr, c->name);
}

KAVREL_API int Kavrel_object_set_group_to_chase(KAVREL_HANDLE object, KAVREL_HANDLE group) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  Group* g;
  if (!handle_check_as(group, __func__, &g)) return -1;
  // A handle that passes the check can still leave g NULL, which gets its own message box.
  if (!g) {
    engine_message_box(nullptr, "Kavrel_object_set_group_to_chase: got a NULL handle\n");
    return -1;
  }
  return motion_chase(&o->motion, nullptr, nullptr, g, g->name);
}

KAVREL_API KAVREL_HANDLE Kavrel_object_get_chased_object(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  return o ? handle_of(o->motion.chased_object) : nullptr;
}

KAVREL_API KAVREL_HANDLE Kavrel_object_get_chased_camera(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  return o ? handle_of(o->motion.chased_camera) : nullptr;
}

KAVREL_API KAVREL_HANDLE Kavrel_object_get_chased_group(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  return o ? handle_of(o->motion.chased_group) : nullptr;
}

KAVREL_API int Kavrel_object_set_chase_offset(KAVREL_HANDLE object, const double offset[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !offset) return -1;
  // The offset is stored as given; object_step turns it into the object's frame only during a step
  // and restores it after, and CHASE_LOCATION uses the stored value.
  vector_copy(offset, o->motion.chase_offset);
  return 0;
}

KAVREL_API int Kavrel_object_get_chase_offset(KAVREL_HANDLE object, double offset[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !offset) return -1;
  vector_copy(o->motion.chase_offset, offset);
  return 0;
}

KAVREL_API int Kavrel_object_set_chase_softness(KAVREL_HANDLE object, double softness) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  // Clamped to 0..1: -0.5 becomes 0 and 1.7 becomes 1.
  o->motion.chase_softness = softness < 0 ? 0 : softness > 1 ? 1 : softness;
  return 0;
}

KAVREL_API double Kavrel_object_get_chase_softness(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  // -1 for a bad handle lies outside the clamped range, so it cannot be taken for a softness.
  return o ? o->motion.chase_softness : -1;
}

KAVREL_API int Kavrel_object_set_chase_distance(KAVREL_HANDLE object, double distance) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  // Stored without any range check.
  o->motion.chase_distance = distance;
  return 0;
}

KAVREL_API double Kavrel_object_get_chase_distance(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  // A bad handle gives 0, the same as a distance of 0.
  return o ? o->motion.chase_distance : 0;
}

KAVREL_API int Kavrel_object_set_track(KAVREL_HANDLE object, KAVREL_HANDLE track) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  Track* t = nullptr;
  // A NULL track handle passes with t NULL; a non-NULL handle that fails its check gives -1.
  if (track && !(t = handle_as<Track>(track, __func__))) return -1;
  // total_move_matrix + 12 is the translation row, the object's location, handed over with
  // TrackNextPoint::set.
  return motion_set_track(&o->motion, t, o->total_move_matrix + 12, TrackNextPoint::set);
}

KAVREL_API KAVREL_HANDLE Kavrel_object_get_track_handle(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  return o ? handle_of(o->motion.track) : nullptr;
}

KAVREL_API const char* Kavrel_object_get_track_name(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  return o ? o->motion.track_name : nullptr;
}

KAVREL_API int Kavrel_object_set_track_offset(KAVREL_HANDLE object, const double offset[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !offset) return -1;
  vector_copy(offset, o->motion.track_offset);
  return 0;
}

KAVREL_API int Kavrel_object_get_track_offset(KAVREL_HANDLE object, double offset[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !offset) return -1;
  vector_copy(o->motion.track_offset, offset);
  return 0;
}

KAVREL_API int Kavrel_object_get_next_point_on_track(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  return o ? o->motion.next_point_on_track : -1;
}

KAVREL_API int Kavrel_object_set_next_point_on_track(KAVREL_HANDLE object, int index) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  // Whether the index is accepted, and the result, come from motion_set_next_point.
  return motion_set_next_point(&o->motion, index);
}

KAVREL_API int Kavrel_object_set_falling_from_track(KAVREL_HANDLE object, double height_above_ground,
                                                   int fall_through_objects) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  // Switches falling on and stores its parameters unchecked; object_fall_to_ground then drops the
  // object onto what lies below or above it, height_above_ground over it.
  o->motion.falling = 1;
  o->motion.height_above_ground = height_above_ground;
  o->motion.fall_through_objects = fall_through_objects;
  return 0;
}

KAVREL_API int Kavrel_object_unset_falling_from_track(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  // Clears only the flag; the height and fall-through values stay and are still read back by
  // get_falling_from_track_params.
  o->motion.falling = 0;
  return 0;
}

KAVREL_API int Kavrel_object_get_falling_from_track_params(KAVREL_HANDLE object, int* falling,
                                                          double* height_above_ground, int* fall_through_objects) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  // Each out pointer is optional; a NULL one is skipped, so a caller can ask for one value alone.
  if (falling) *falling = o->motion.falling;
  if (height_above_ground) *height_above_ground = o->motion.height_above_ground;
  if (fall_through_objects) *fall_through_objects = o->motion.fall_through_objects;
  return 0;
}

KAVREL_API int Kavrel_object_get_location_on_track_before_falling(KAVREL_HANDLE object, double location[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !location) return -1;
  // Copies the stored location as it stands, whether or not the object is falling now.
  vector_copy(o->motion.location_before_falling, location);
  return 0;
}

}  // extern "C"
