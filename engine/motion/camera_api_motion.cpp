// The Kavrel_camera_ exports of camera motion: the followed track, the chased entity and the
// chase values, speeds and the physics values cameras keep, the camera steps, and the moves
// that keep a camera out of walls and above the ground.
#include <string>

#include "core/dynamic_object_record.h"
#include "core/engine_state.h"
#include "core/group.h"
#include "core/handles.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/motion_state.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "motion/camera_motion.h"
#include "render/cameras/camera.h"

namespace {

// Gives NULL when the handle is not a camera; fn names the calling export.
Camera* camera_of(KAVREL_HANDLE h, const char* fn) { return handle_as<Camera>(h, fn); }

// Elements 12, 13 and 14 of camera_to_world, used as the camera's location.
const double* location_of(const Camera* c) { return c->camera_to_world + 12; }

// Editor mode names chased entities only (they are found at the next digestion).
bool refused_in_editor_mode(const char* fn) {
  // Outside editor mode nothing is shown and the call goes on.
  if (!g_engine.editor_mode) return false;
  // Each refused caller returns -1 or NULL after this box.
  const std::string text = std::string(fn) + ": In editor mode use\nKavrel_camera_(s/g)et_name_to_chase() instead\n";
  engine_message_box(nullptr, text.c_str());
  return true;
}

}  // namespace

extern "C" {

KAVREL_API int Kavrel_camera_set_track(KAVREL_HANDLE camera, KAVREL_HANDLE track) {
  Camera* c = camera_of(camera, __func__);
  if (!c) return -1;
  Track* t = nullptr;
  // A null track handle is passed on as no track, but a non-null handle that is not a track fails
  // with -1.
  if (track && !(t = handle_as<Track>(track, __func__))) return -1;
  // The location handed over is read from camera_to_world at the moment of this call.
  return motion_set_track(&c->motion, t, location_of(c), TrackNextPoint::set_if_cyclic);
}

KAVREL_API KAVREL_HANDLE Kavrel_camera_get_track_handle(KAVREL_HANDLE camera) {
  Camera* c = camera_of(camera, __func__);
  // A bad camera gives NULL, and so does a camera whose motion holds no track.
  return c ? handle_of(c->motion.track) : nullptr;
}

KAVREL_API const char* Kavrel_camera_get_track_name(KAVREL_HANDLE camera) {
  Camera* c = camera_of(camera, __func__);
  // Returns the motion's stored pointer itself, not a copy.
  return c ? c->motion.track_name : nullptr;
}

KAVREL_API int Kavrel_camera_set_track_offset(KAVREL_HANDLE camera, const double offset[3]) {
  Camera* c = camera_of(camera, __func__);
  if (!c || !offset) return -1;
  // Copies the three values in; the caller's array is not kept.
  vector_copy(offset, c->motion.track_offset);
  return 0;
}

KAVREL_API int Kavrel_camera_get_track_offset(KAVREL_HANDLE camera, double offset[3]) {
  Camera* c = camera_of(camera, __func__);
  if (!c || !offset) return -1;
  vector_copy(c->motion.track_offset, offset);
  return 0;
}

KAVREL_API int Kavrel_camera_get_next_point_on_track(KAVREL_HANDLE camera) {
  Camera* c = camera_of(camera, __func__);
  return c ? c->motion.next_point_on_track : -1;
}

KAVREL_API int Kavrel_camera_set_next_point_on_track(KAVREL_HANDLE camera, int index) {
  Camera* c = camera_of(camera, __func__);
  if (!c) return -1;
  // Whatever checks apply to index are made by motion_set_next_point, and its result is returned
  // unchanged.
  return motion_set_next_point(&c->motion, index);
}

KAVREL_API int Kavrel_camera_set_object_to_chase(KAVREL_HANDLE camera, KAVREL_HANDLE object) {
  // The editor check runs before the handle checks, so in editor mode even a bad handle gets the
  // message box.
  if (refused_in_editor_mode(__func__)) return -1;
  Camera* c = camera_of(camera, __func__);
  if (!c) return -1;
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  // Each chase setter passes exactly one of camera, object or group, together with that entity's
  // own name.
  return motion_chase(&c->motion, nullptr, o, nullptr, o->name);
}

KAVREL_API int Kavrel_camera_set_camera_to_chase(KAVREL_HANDLE camera, KAVREL_HANDLE camera_to_chase) {
  if (refused_in_editor_mode(__func__)) return -1;
  Camera* c = camera_of(camera, __func__);
  if (!c) return -1;
  Camera* other = camera_of(camera_to_chase, __func__);
  if (!other) return -1;
  return motion_chase(&c->motion, other, nullptr, nullptr, other->name);
}

KAVREL_API int Kavrel_camera_set_group_to_chase(KAVREL_HANDLE camera, KAVREL_HANDLE group) {
  if (refused_in_editor_mode(__func__)) return -1;
  Camera* c = camera_of(camera, __func__);
  if (!c) return -1;
  Group* g = handle_as<Group>(group, __func__);
  if (!g) return -1;
  return motion_chase(&c->motion, nullptr, nullptr, g, g->name);
}

KAVREL_API KAVREL_HANDLE Kavrel_camera_get_chased_object(KAVREL_HANDLE camera) {
  // The getters are refused in editor mode too and return NULL there.
  if (refused_in_editor_mode(__func__)) return nullptr;
  Camera* c = camera_of(camera, __func__);
  return c ? handle_of(c->motion.chased_object) : nullptr;
}

KAVREL_API KAVREL_HANDLE Kavrel_camera_get_chased_camera(KAVREL_HANDLE camera) {
  if (refused_in_editor_mode(__func__)) return nullptr;
  Camera* c = camera_of(camera, __func__);
  return c ? handle_of(c->motion.chased_camera) : nullptr;
}

KAVREL_API KAVREL_HANDLE Kavrel_camera_get_chased_group(KAVREL_HANDLE camera) {
  if (refused_in_editor_mode(__func__)) return nullptr;
  Camera* c = camera_of(camera, __func__);
  return c ? handle_of(c->motion.chased_group) : nullptr;
}

KAVREL_API int Kavrel_camera_set_name_to_chase(KAVREL_HANDLE camera, const char* name) {
  Camera* c = camera_of(camera, __func__);
  if (!c) return -1;
  // Not refused in editor mode: only the name is stored here, and the chased entity is found from
  // it later.
  return mem_replace_text(&c->motion.chased_name, name);
}

KAVREL_API const char* Kavrel_camera_get_name_to_chase(KAVREL_HANDLE camera) {
  Camera* c = camera_of(camera, __func__);
  return c ? c->motion.chased_name : nullptr;
}

KAVREL_API int Kavrel_camera_set_chase_offset(KAVREL_HANDLE camera, const double offset[3]) {
  Camera* c = camera_of(camera, __func__);
  if (!c || !offset) return -1;
  vector_copy(offset, c->motion.chase_offset);
  return 0;
}

KAVREL_API int Kavrel_camera_get_chase_offset(KAVREL_HANDLE camera, double offset[3]) {
  Camera* c = camera_of(camera, __func__);
  if (!c || !offset) return -1;
  vector_copy(c->motion.chase_offset, offset);
  return 0;
}

KAVREL_API int Kavrel_camera_set_chase_softness(KAVREL_HANDLE camera, double softness) {
  Camera* c = camera_of(camera, __func__);
  if (!c) return -1;
  // Clamped to 0..1, so 1.5 becomes 1 and -0.2 becomes 0.
  c->motion.chase_softness = softness < 0 ? 0 : softness > 1 ? 1 : softness;
  return 0;
}

KAVREL_API double Kavrel_camera_get_chase_softness(KAVREL_HANDLE camera) {
  Camera* c = camera_of(camera, __func__);
  // A bad handle gives 0, the same value as a real softness of 0.
  return c ? c->motion.chase_softness : 0;
}

KAVREL_API int Kavrel_camera_set_chase_type(KAVREL_HANDLE camera, int chase_type) {
  Camera* c = camera_of(camera, "Kavrel_camera_get_chase_type");
  if (!c) return -1;
  Motion& m = c->motion;
  // Setting the current type again returns before the name is rebuilt or the bookkeeping runs.
  if (chase_type == m.chase_type) return 0;
  char name[96];
  // The name depends on the type and also on the motion's falling and height_above_ground values,
  // and it is written into a 96-byte buffer.
  chase_type_to_name(chase_type, m.falling, m.height_above_ground, name, sizeof name);
  // The name is replaced before the type changes, so a failed copy returns -1 with the old type
  // and name left in place.
  if (mem_replace_text(&m.chase_type_name, name) != 0) return -1;
  m.chase_type = chase_type;
  // Reruns the track bookkeeping for the new type at the camera's current location, passing keep
  // for the next point.
  motion_track_bookkeeping(&m, location_of(c), TrackNextPoint::keep);
  return 0;
}

KAVREL_API int Kavrel_camera_get_chase_type(KAVREL_HANDLE camera) {
  Camera* c = camera_of(camera, __func__);
  return c ? c->motion.chase_type : -1;
}

KAVREL_API int Kavrel_camera_set_chase_distance(KAVREL_HANDLE camera, double distance) {
  Camera* c = camera_of(camera, __func__);
  if (!c) return -1;
  c->motion.chase_distance = distance;
  return 0;
}

KAVREL_API double Kavrel_camera_get_chase_distance(KAVREL_HANDLE camera) {
  Camera* c = camera_of(camera, __func__);
  // A bad handle gives 0, the same value as a real distance of 0.
  return c ? c->motion.chase_distance : 0;
}

KAVREL_API int Kavrel_camera_set_speed(KAVREL_HANDLE camera, const double speed[3]) {
  Camera* c = camera_of(camera, __func__);
  if (!c || !speed) return -1;
  vector_copy(speed, c->motion.speed);
  // The absolute speed is kept in step with the vector; (3, 4, 0) gives 5.
  c->motion.absolute_speed = vector_length(speed);
  return 0;
}

KAVREL_API int Kavrel_camera_get_speed(KAVREL_HANDLE camera, double speed[3]) {
  Camera* c = camera_of(camera, __func__);
  if (!c || !speed) return -1;
  vector_copy(c->motion.speed, speed);
  return 0;
}

KAVREL_API int Kavrel_camera_set_absolute_speed(KAVREL_HANDLE camera, double speed) {
  Camera* c = camera_of(camera, __func__);
  if (!c) return -1;
  // Unlike Kavrel_camera_set_speed, this leaves the speed vector to motion_set_absolute_speed.
  motion_set_absolute_speed(&c->motion, speed);
  return 0;
}

KAVREL_API double Kavrel_camera_get_absolute_speed(KAVREL_HANDLE camera) {
  Camera* c = camera_of(camera, __func__);
  // -1 marks a bad handle here and in the max speed, friction and elasticity getters.
  return c ? c->motion.absolute_speed : -1;
}

KAVREL_API int Kavrel_camera_set_force(KAVREL_HANDLE camera, const double force[3]) {
  Camera* c = camera_of(camera, __func__);
  if (!c || !force) return -1;
  vector_copy(force, c->motion.force);
  return 0;
}

KAVREL_API int Kavrel_camera_get_force(KAVREL_HANDLE camera, double force[3]) {
  Camera* c = camera_of(camera, __func__);
  if (!c || !force) return -1;
  vector_copy(c->motion.force, force);
  return 0;
}

KAVREL_API int Kavrel_camera_set_max_speed(KAVREL_HANDLE camera, double value) {
  Camera* c = camera_of(camera, __func__);
  if (!c) return -1;
  c->motion.max_speed = value;
  return 0;
}

KAVREL_API double Kavrel_camera_get_max_speed(KAVREL_HANDLE camera) {
  Camera* c = camera_of(camera, __func__);
  return c ? c->motion.max_speed : -1;
}

KAVREL_API int Kavrel_camera_set_friction(KAVREL_HANDLE camera, double value) {
  Camera* c = camera_of(camera, __func__);
  if (!c) return -1;
  // Only the top is clamped: values above 1 become 1, and negative values are stored as given.
  c->motion.friction = value > 1 ? 1 : value;
  return 0;
}

KAVREL_API double Kavrel_camera_get_friction(KAVREL_HANDLE camera) {
  Camera* c = camera_of(camera, __func__);
  return c ? c->motion.friction : -1;
}

KAVREL_API int Kavrel_camera_set_elasticity(KAVREL_HANDLE camera, double value) {
  Camera* c = camera_of(camera, __func__);
  if (!c) return -1;
  // Stored without any bounds.
  c->motion.elasticity = value;
  return 0;
}

KAVREL_API double Kavrel_camera_get_elasticity(KAVREL_HANDLE camera) {
  Camera* c = camera_of(camera, __func__);
  return c ? c->motion.elasticity : -1;
}

KAVREL_API int Kavrel_camera_advance(KAVREL_HANDLE camera) {
  Camera* c = camera_of(camera, "Kavrel_camera_advance_on_track");
  if (!c) return -1;
  // Steps this camera alone; Kavrel_camera_advance_all steps every camera through
  // cameras_advance_all.
  camera_step(c);
  return 0;
}

KAVREL_API void Kavrel_camera_advance_all(void) { cameras_advance_all(); }

KAVREL_API int Kavrel_camera_move_with_collision_detection(KAVREL_HANDLE camera, const double target[3],
                                                           double size) {
  Camera* c = camera_of(camera, __func__);
  // A bad camera or a NULL target gives 0 without any move.
  if (!c || !target) return 0;
  return camera_move_with_collision_detection(c, target, size);
}

KAVREL_API KAVREL_HANDLE Kavrel_camera_set_height_above_ground(KAVREL_HANDLE camera, double height,
                                                              double fall_step, double intersection[3]) {
  Camera* c = camera_of(camera, __func__);
  if (!c) return nullptr;
  // Turns the pointer that camera_set_height_above_ground returns into a handle; a bad camera
  // gives NULL.
  return handle_of(camera_set_height_above_ground(c, height, fall_step, intersection));
}

}  // extern "C"
