// The Kavrel_object_ exports of physics values: speed, force, maximum speed, friction,
// elasticity, the physics rotation, collision switches, the speed units and the distance
// counter.
#include "core/handles.h"
#include "core/math.h"
#include "core/world_state.h"
#include "kavrel_api.h"
#include "motion/object.h"

namespace {

// field points at a double member of Motion, so one routine serves max speed, friction and
// elasticity; the value is stored as given, and friction is clamped by its caller.
int set_double(KAVREL_HANDLE object, const char* caller, double Motion::*field, double value) {
  DynamicObject* o = handle_as<DynamicObject>(object, caller);
  if (!o) return -1;
  o->motion.*field = value;
  return 0;
}

double get_double(KAVREL_HANDLE object, const char* caller, double Motion::*field) {
  DynamicObject* o = handle_as<DynamicObject>(object, caller);
  // -1 for a bad handle; a stored value can also be -1, elasticity for one.
  return o ? o->motion.*field : -1;
}

int set_flag(KAVREL_HANDLE object, const char* caller, uint8_t DynamicObject::*field, uint8_t value) {
  DynamicObject* o = handle_as<DynamicObject>(object, caller);
  if (!o) return -1;
  o->*field = value;
  return 0;
}

}  // namespace

extern "C" {

KAVREL_API int Kavrel_object_set_speed(KAVREL_HANDLE object, const double speed[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !speed) return -1;
  vector_copy(speed, o->motion.speed);
  // absolute_speed must equal the vector's length, since object_step scales speed to
  // absolute_speed: (3, 4, 0) gives 5.
  o->motion.absolute_speed = vector_length(speed);
  return 0;
}

KAVREL_API int Kavrel_object_get_speed(KAVREL_HANDLE object, double speed[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !speed) return -1;
  vector_copy(o->motion.speed, speed);
  return 0;
}

KAVREL_API int Kavrel_object_set_absolute_speed(KAVREL_HANDLE object, double speed) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  motion_set_absolute_speed(&o->motion, speed);
  return 0;
}

KAVREL_API double Kavrel_object_get_absolute_speed(KAVREL_HANDLE object) {
  return get_double(object, __func__, &Motion::absolute_speed);
}

KAVREL_API int Kavrel_object_set_force(KAVREL_HANDLE object, const double force[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !force) return -1;
  vector_copy(force, o->motion.force);
  // force_size mirrors the force's length, since object_step scales force_size by the elapsed
  // seconds and sets the force to that length: (0, -9.8, 0) gives 9.8.
  o->force_size = vector_length(force);
  return 0;
}

KAVREL_API int Kavrel_object_get_force(KAVREL_HANDLE object, double force[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !force) return -1;
  vector_copy(o->motion.force, force);
  return 0;
}

KAVREL_API int Kavrel_object_set_max_speed(KAVREL_HANDLE object, double value) {
  return set_double(object, __func__, &Motion::max_speed, value);
}
KAVREL_API double Kavrel_object_get_max_speed(KAVREL_HANDLE object) {
  return get_double(object, __func__, &Motion::max_speed);
}

KAVREL_API int Kavrel_object_set_friction(KAVREL_HANDLE object, double value) {
  // Only the upper bound is clamped: 1.5 becomes 1, while negative values are kept.
  return set_double(object, __func__, &Motion::friction, value > 1 ? 1 : value);
}
KAVREL_API double Kavrel_object_get_friction(KAVREL_HANDLE object) {
  return get_double(object, __func__, &Motion::friction);
}

KAVREL_API int Kavrel_object_set_elasticity(KAVREL_HANDLE object, double value) {
  // Elasticity is stored without a range check, unlike friction.
  return set_double(object, __func__, &Motion::elasticity, value);
}
KAVREL_API double Kavrel_object_get_elasticity(KAVREL_HANDLE object) {
  return get_double(object, __func__, &Motion::elasticity);
}

KAVREL_API int Kavrel_object_set_physics_rotation(KAVREL_HANDLE object, int space_flag, double x, double y,
                                                  double z) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  // Degrees in, radians stored: 90 becomes about 1.5708.
  vector_set(o->motion.physics_rotation, degrees_to_radians(x), degrees_to_radians(y), degrees_to_radians(z));
  // space_flag is stored as given, with no check.
  o->motion.rotation_space = space_flag;
  return 0;
}

KAVREL_API int Kavrel_object_get_physics_rotation(KAVREL_HANDLE object, double rotation[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !rotation) return -1;
  for (int i = 0; i < 3; i++) rotation[i] = radians_to_degrees(o->motion.physics_rotation[i]);
  // Degrees again on the way out; the result is the stored space flag rather than 0, and -1 for a
  // bad handle or a NULL array.
  return o->motion.rotation_space;
}

KAVREL_API int Kavrel_object_cancel_collision_test_for_chase_physics(KAVREL_HANDLE object) {
  return set_flag(object, __func__, &DynamicObject::collision_test_for_chase_physics, 0);
}
KAVREL_API int Kavrel_object_enable_collision_test_for_chase_physics(KAVREL_HANDLE object) {
  // With this flag at 1, a CHASE_PHYSICS object skips object_step's per-second time scaling of
  // speed and force.
  return set_flag(object, __func__, &DynamicObject::collision_test_for_chase_physics, 1);
}
KAVREL_API int Kavrel_object_is_collision_test_for_chase_physics(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  return o ? o->collision_test_for_chase_physics : -1;
}

// The three collisional functions check their handle under one name.
KAVREL_API int Kavrel_object_make_collisional(KAVREL_HANDLE object) {
  return set_flag(object, "Kavrel_object_make_non_collisional", &DynamicObject::collisional, 1);
}
KAVREL_API int Kavrel_object_make_non_collisional(KAVREL_HANDLE object) {
  return set_flag(object, "Kavrel_object_make_non_collisional", &DynamicObject::collisional, 0);
}
KAVREL_API int Kavrel_object_is_collisional(KAVREL_HANDLE object) {
  // Gives the stored flag, -1 for a bad handle.
  DynamicObject* o = handle_as<DynamicObject>(object, "Kavrel_object_make_non_collisional");
  return o ? o->collisional : -1;
}

KAVREL_API int Kavrel_object_set_speed_units(int units) {
  // Any value other than 1 stores 2; with 1, object_step scales the speed and force of time-based
  // objects by the elapsed seconds.
  g_world.settings.object_speed_units = units == 1 ? 1 : 2;
  return g_world.settings.object_speed_units;
}

// Any stored value other than 1 reads as 2.
KAVREL_API int Kavrel_object_get_speed_units(void) { return g_world.settings.object_speed_units == 1 ? 1 : 2; }

KAVREL_API int Kavrel_object_reset_distance_counter(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  // object_step adds absolute_speed to the counter in every step, so it restarts from 0 here.
  o->distance_counter = 0;
  return 0;
}

KAVREL_API double Kavrel_object_get_distance_counter(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  // 0 for a bad handle, the same as a counter just reset.
  return o ? o->distance_counter : 0;
}

}  // extern "C"
