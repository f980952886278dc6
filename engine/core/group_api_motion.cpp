// The Kavrel_group_ exports of the motion description a group carries for the dynamic
// object it stands for (chase, track, falling, speed, physics, control), and the
// group-wide settings of member polygons (lighting values, orientation marks). The whole
// world (a NULL group) has no description: every description function refuses it.
#include <cstdio>

#include "core/group.h"
#include "core/handles.h"
#include "core/math.h"
#include "core/membership.h"
#include "core/memory.h"
#include "core/motion_state.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "kavrel_api.h"

namespace {

// The group behind a handle; NULL after the handle check's report or, for the whole world,
// after the box "<caller>: got a NULL handle\n" (quiet when `quiet`).
Group* described(KAVREL_HANDLE group, const char* caller, bool quiet = false) {
  Group* g;
  if (!handle_check_as(group, caller, &g)) return nullptr;
  // quiet only silences this box; a failed handle check still makes its own report.
  if (!g && !quiet) {
    char text[160];
    // snprintf cuts the text to fit 160 bytes, so a very long caller name loses the end of the
    // message.
    std::snprintf(text, sizeof text, "%s: got a NULL handle\n", caller);
    engine_message_box(nullptr, text);
  }
  return g;
}

// Unlike described, a NULL handle is not refused here: g goes to polygon_shown_in_group as is. The
// result is 0 even when no polygon matched.
template <class Fn>
int for_members(KAVREL_HANDLE group, const char* caller, Fn fn) {
  Group* g;
  if (!handle_check_as(group, caller, &g)) return -1;
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p))
    if (polygon_shown_in_group(p, g)) fn(p);
  return 0;
}

}  // namespace

extern "C" {

KAVREL_API int Kavrel_group_set_name_to_chase(KAVREL_HANDLE group, const char* name) {
  Group* g = described(group, __func__);
  if (!g) return -1;
  return mem_replace_text(&g->chase_object_name, name);
}

KAVREL_API const char* Kavrel_group_get_chased_name(KAVREL_HANDLE group) {
  Group* g = described(group, __func__);
  return g ? g->chase_object_name : nullptr;
}

KAVREL_API int Kavrel_group_set_chase_offset(KAVREL_HANDLE group, const double offset[3]) {
  Group* g = described(group, __func__);
  if (!g || !offset) return -1;
  vector_copy(offset, g->chase_offset);
  return 0;
}

KAVREL_API int Kavrel_group_get_chase_offset(KAVREL_HANDLE group, double offset[3]) {
  Group* g = described(group, __func__);
  if (!g || !offset) return -1;
  vector_copy(g->chase_offset, offset);
  return 0;
}

KAVREL_API int Kavrel_group_set_chase_softness(KAVREL_HANDLE group, double softness) {
  Group* g = described(group, __func__);
  if (!g) return -1;
  // Clamped to the range 0 to 1, so 1.7 stores 1 and -0.2 stores 0; a NaN fails both tests and is
  // stored as given.
  g->chase_softness = softness < 0 ? 0 : softness > 1 ? 1 : softness;
  return 0;
}

KAVREL_API double Kavrel_group_get_chase_softness(KAVREL_HANDLE group) {
  Group* g = described(group, __func__);
  // -1 lies outside the range the setter stores, so it marks a failure.
  return g ? g->chase_softness : -1;
}

KAVREL_API int Kavrel_group_set_chase_type(KAVREL_HANDLE group, int chase_type) {
  Group* g = described(group, __func__);
  if (!g) return -1;
  char name[96];
  // The name is built from the group's current falling and falling_height too; changing those
  // later leaves chase_type_name as it was.
  chase_type_to_name(chase_type, g->falling, g->falling_height, name, sizeof name);
  // An empty name means chase_type_to_name knew no such type; the old name is kept and -1
  // returned.
  if (!name[0]) return -1;  // no such type
  return mem_replace_text(&g->chase_type_name, name);
}

KAVREL_API int Kavrel_group_get_chase_type(KAVREL_HANDLE group) {
  Group* g = described(group, __func__);
  if (!g) return -1;
  int falling = 0;
  double height = g->falling_height;
  // A group with no chase_type_name is read as "NO_CHASE". This getter also writes state: falling
  // is taken from the parsed name, and the height only when falling is set, otherwise the old
  // height stays.
  const int code = chase_type_from_name(g->chase_type_name ? g->chase_type_name : "NO_CHASE", &falling, &height);
  g->falling = falling;
  if (falling) g->falling_height = height;
  return code;
}

KAVREL_API const char* Kavrel_group_get_chase_type_name(KAVREL_HANDLE group) {
  Group* g = described(group, __func__);
  return g ? g->chase_type_name : nullptr;
}

KAVREL_API int Kavrel_group_set_chase_distance(KAVREL_HANDLE group, double distance) {
  // Quiet, so the whole world gives -1 here and 0 in the getter, with no box.
  Group* g = described(group, __func__, true);
  if (!g) return -1;
  g->chase_distance = distance;
  return 0;
}

KAVREL_API double Kavrel_group_get_chase_distance(KAVREL_HANDLE group) {
  Group* g = described(group, __func__, true);
  // 0 is returned both on failure and for a stored distance of zero.
  return g ? g->chase_distance : 0;
}

KAVREL_API int Kavrel_group_set_track_name(KAVREL_HANDLE group, const char* name) {
  Group* g = described(group, __func__);
  if (!g) return -1;
  return mem_replace_text(&g->track_name, name);
}

KAVREL_API const char* Kavrel_group_get_track_name(KAVREL_HANDLE group) {
  Group* g = described(group, __func__);
  return g ? g->track_name : nullptr;
}

KAVREL_API int Kavrel_group_set_track_offset(KAVREL_HANDLE group, const double offset[3]) {
  Group* g = described(group, __func__);
  if (!g || !offset) return -1;
  vector_copy(offset, g->track_offset);
  return 0;
}

KAVREL_API int Kavrel_group_get_track_offset(KAVREL_HANDLE group, double offset[3]) {
  // The offset is zeroed before any check, so each failure after that leaves zeros in it.
  if (offset) vector_set(offset, 0, 0, 0);
  Group* g = described(group, __func__);
  if (!g || !offset) return -1;
  vector_copy(g->track_offset, offset);
  return 0;
}

KAVREL_API int Kavrel_group_set_falling_from_track(KAVREL_HANDLE group, double height_above_ground,
                                                  int fall_through_objects) {
  Group* g = described(group, __func__);
  if (!g) return -1;
  // Kavrel_group_unset_falling_from_track clears only falling, so the height and fall_through set
  // here stay readable through the params getter.
  g->falling = 1;
  g->falling_height = height_above_ground;
  g->fall_through = fall_through_objects;
  return 0;
}

KAVREL_API int Kavrel_group_unset_falling_from_track(KAVREL_HANDLE group) {
  Group* g = described(group, __func__);
  if (!g) return -1;
  g->falling = 0;
  return 0;
}

KAVREL_API int Kavrel_group_get_falling_from_track_params(KAVREL_HANDLE group, int* falling,
                                                         double* height_above_ground, int* fall_through_objects) {
  Group* g = described(group, __func__);
  if (!g) return -1;
  // Each out pointer is optional; a NULL one is skipped.
  if (falling) *falling = g->falling;
  if (height_above_ground) *height_above_ground = g->falling_height;
  if (fall_through_objects) *fall_through_objects = g->fall_through;
  return 0;
}

KAVREL_API int Kavrel_group_set_speed(KAVREL_HANDLE group, const double speed[3]) {
  Group* g = described(group, __func__);
  if (!g || !speed) return -1;
  vector_copy(speed, g->physics_speed);
  // absolute_speed is kept equal to the vector's length: (3, 4, 0) stores 5.
  g->absolute_speed = vector_length(speed);
  return 0;
}

KAVREL_API int Kavrel_group_get_speed(KAVREL_HANDLE group, double speed[3]) {
  Group* g = described(group, __func__);
  if (!g || !speed) return -1;
  vector_copy(g->physics_speed, speed);
  return 0;
}

KAVREL_API int Kavrel_group_set_absolute_speed(KAVREL_HANDLE group, double speed) {
  Group* g = described(group, __func__);
  if (!g) return -1;
  double direction[3];
  vector_copy(g->physics_speed, direction);
  // The direction comes from the current speed vector; when it cannot be normalized (a zero
  // vector), +x is used. For example (0, 3, 4) with 10 becomes (0, 6, 8), and (0, 0, 0) with 2
  // becomes (2, 0, 0). A negative speed reverses the vector and is stored as given.
  if (vector_normalize(direction) != 0) vector_set(direction, 1, 0, 0);
  vector_scale(direction, speed, g->physics_speed);
  g->absolute_speed = speed;
  return 0;
}

KAVREL_API double Kavrel_group_get_absolute_speed(KAVREL_HANDLE group) {
  Group* g = described(group, __func__);
  return g ? g->absolute_speed : -1;
}

KAVREL_API int Kavrel_group_set_physics_force(KAVREL_HANDLE group, const double force[3]) {
  Group* g = described(group, __func__);
  if (!g || !force) return -1;
  vector_copy(force, g->physics_force);
  return 0;
}

KAVREL_API int Kavrel_group_get_physics_force(KAVREL_HANDLE group, double force[3]) {
  Group* g = described(group, __func__);
  if (!g || !force) return -1;
  vector_copy(g->physics_force, force);
  return 0;
}

KAVREL_API int Kavrel_group_set_physics_maxspeed(KAVREL_HANDLE group, double value) {
  Group* g = described(group, __func__);
  if (!g) return -1;
  g->max_speed = value;
  return 0;
}

KAVREL_API double Kavrel_group_get_physics_maxspeed(KAVREL_HANDLE group) {
  Group* g = described(group, __func__);
  return g ? g->max_speed : -1;
}

KAVREL_API int Kavrel_group_set_physics_friction(KAVREL_HANDLE group, double value) {
  Group* g = described(group, __func__);
  if (!g) return -1;
  g->friction = value;
  return 0;
}

KAVREL_API double Kavrel_group_get_physics_friction(KAVREL_HANDLE group) {
  Group* g = described(group, __func__);
  return g ? g->friction : -1;
}

KAVREL_API int Kavrel_group_set_physics_elasticity(KAVREL_HANDLE group, double value) {
  Group* g = described(group, __func__);
  if (!g) return -1;
  g->elasticity = value;
  return 0;
}

KAVREL_API double Kavrel_group_get_physics_elasticity(KAVREL_HANDLE group) {
  Group* g = described(group, __func__);
  return g ? g->elasticity : -1;
}

KAVREL_API int Kavrel_group_set_physics_rotation(KAVREL_HANDLE group, int space_flag, double x, double y, double z) {
  Group* g = described(group, __func__);
  if (!g) return -1;
  // The angles arrive in degrees and are stored in radians; Kavrel_group_get_physics_rotation
  // converts them back.
  vector_set(g->physics_rotation, degrees_to_radians(x), degrees_to_radians(y), degrees_to_radians(z));
  g->rotation_space = space_flag;
  return 0;
}

KAVREL_API int Kavrel_group_get_physics_rotation(KAVREL_HANDLE group, double rotation[3]) {
  Group* g = described(group, __func__);
  if (!g || !rotation) return -1;
  for (int i = 0; i < 3; i++) rotation[i] = radians_to_degrees(g->physics_rotation[i]);
  // The return on success is rotation_space, not 0.
  return g->rotation_space;
}

KAVREL_API int Kavrel_group_set_control_number(KAVREL_HANDLE group, int control) {
  Group* g = described(group, __func__);
  if (!g) return -1;
  g->control = control;
  return 0;
}

KAVREL_API int Kavrel_group_get_control_number(KAVREL_HANDLE group) {
  Group* g = described(group, __func__);
  return g ? g->control : -1;
}

KAVREL_API int Kavrel_group_set_ambient(KAVREL_HANDLE group, int value) {
  // The value is written to each polygon the group shows now, not kept on the group, so polygons
  // that join later do not get it.
  return for_members(group, __func__, [&](Polygon* p) { p->ambient = value; });
}

KAVREL_API int Kavrel_group_set_diffuse(KAVREL_HANDLE group, int value) {
  return for_members(group, __func__, [&](Polygon* p) { p->diffuse = value; });
}

KAVREL_API int Kavrel_group_set_specular(KAVREL_HANDLE group, int value) {
  return for_members(group, __func__, [&](Polygon* p) { p->specular = value; });
}

KAVREL_API int Kavrel_group_set_orientation(KAVREL_HANDLE group, KAVREL_HANDLE polygon, int orientation) {
  Polygon* marked = handle_as<Polygon>(polygon, __func__);
  if (!marked) return -1;
  // TOP and BOTTOM are one pair, FRONT and BACK the other.
  const int pair = orientation == 1 || orientation == 2 ? 3 : orientation == 4 || orientation == 8 ? 12 : 0;
  if (!pair) return -1;
  // The pair's bits are cleared on every shown member before the marked polygon is set. With
  // orientation 8, bits 4 and 8 go from all members and 8 is then set on marked. That order keeps
  // the mark when marked is a member. marked itself is not required to be in the group.
  if (for_members(group, __func__, [&](Polygon* p) { p->orientation &= ~pair; }) != 0) return -1;
  marked->orientation = (marked->orientation & ~pair) | orientation;
  return 0;
}

}  // extern "C"
