// Effects made of object copies (a burst of debris, a rising bubble) and translucency over
// a whole object.
#include <vector>

#include "dyx_api.h"
#include "kplatform/random.h"
#include "name_pattern.h"
#include "object_polygons.h"

namespace {

// The name every piece of debris carries.
constexpr const char* kDebrisName = "tmpdup_1";

void launch_debris(KAVREL_HANDLE piece, const double point[3], int lifetime_ms, double max_speed) {
  Kavrel_object_enable(piece);
  Kavrel_object_set_name(piece, kDebrisName);
  Kavrel_object_set_location(piece, point[0], point[1], point[2]);
  Kavrel_object_set_chase_type(piece, CHASE_PHYSICS);
  double speed[3];
  for (double& s : speed) s = kp::random_next();
  Kavrel_object_set_speed(piece, speed);
  Kavrel_object_set_absolute_speed(piece, kp::random_next() / 100);
  Kavrel_object_set_max_speed(piece, max_speed);
  Kavrel_object_set_friction(piece, 0);
  Kavrel_object_set_elasticity(piece, 0.3);
  const double force[3] = {0, 0, -1};
  Kavrel_object_set_force(piece, force);
  Kavrel_object_set_physics_rotation(piece, OBJECT_SPACE, 0, 0, 0);
  Kavrel_object_set_event(piece, lifetime_ms, EVENT_DELETE);
}

}  // namespace

extern "C" {

DYX_API void Kavrel_effect_boom_object(const char* pattern, const double point[3], int lifetime_ms,
                                       double max_speed) {
  if (!point) return;
  // The objects to copy are chosen first: copies are named "tmpdup_1", and a pattern that
  // selects that name would otherwise select each new copy in turn.
  std::vector<KAVREL_HANDLE> chosen;
  for (KAVREL_HANDLE o = Kavrel_object_get_first_object(); o; o = Kavrel_object_get_next_object(o))
    if (dyx::name_matches(Kavrel_object_get_name(o), pattern)) chosen.push_back(o);
  for (KAVREL_HANDLE source : chosen) {
    KAVREL_HANDLE piece = Kavrel_object_duplicate(source, NO);
    if (piece) launch_debris(piece, point, lifetime_ms, max_speed);
  }
}

DYX_API void Kavrel_effect_go_bubbles(KAVREL_HANDLE template_object, KAVREL_HANDLE source_object, int lifetime_ms,
                                      int timed) {
  KAVREL_HANDLE bubble = Kavrel_object_duplicate(template_object, YES);
  Kavrel_object_set_chase_type(template_object, NO_CHASE);
  if (!bubble) return;
  const dyx::Vec at = dyx::object_location(source_object);
  Kavrel_object_set_location(bubble, at[0], at[1], at[2]);
  Kavrel_object_set_chase_type(bubble, CHASE_PHYSICS);
  Kavrel_object_make_non_collisional(bubble);
  Kavrel_object_cancel_collision_test_for_chase_physics(bubble);
  const double force[3] = {0, 0, 0.6};
  Kavrel_object_set_force(bubble, force);
  Kavrel_object_set_elasticity(bubble, 0.5);
  if (timed) {
    Kavrel_object_set_event(bubble, lifetime_ms, EVENT_DELETE);
    return;
  }
  // Gone when its animation has shown its last picture.
  KAVREL_HANDLE face = nullptr;
  Kavrel_object_get_all_polygons_n(bubble, &face, 1);
  Kavrel_polygon_set_animation_frame(face, 0);
  Kavrel_object_enable(bubble);
  Kavrel_object_set_event_on_animation_frame(bubble, face, -1, EVENT_DELETE);
}

DYX_API void Kavrel_effect_set_transcluen_to_object(KAVREL_HANDLE object, unsigned char translucency) {
  for (KAVREL_HANDLE polygon : dyx::object_polygons(object)) Kavrel_polygon_set_translucent(polygon, translucency);
}

}  // extern "C"
