// Switching groups and objects by name, and dyx's own switches of one group, which switch
// the group's polygons one by one (the engine's switch the group itself).
#include "dyx_api.h"
#include "name_pattern.h"

namespace {

// What a walk over a group's polygons does with one polygon: go on, or end the operation.
enum class Walk { go_on, stop };

template <typename Step>
Walk walk_group_polygons(KAVREL_HANDLE group, Step step) {
  for (KAVREL_HANDLE p = Kavrel_group_get_first_polygon(group); p; p = Kavrel_group_get_next_polygon(group, p))
    if (step(p) == Walk::stop) return Walk::stop;
  return Walk::go_on;
}

// Every group whose name matches, in the groups list's order, until a step says stop.
template <typename Step>
void walk_named_groups(const char* pattern, Step step) {
  if (!pattern) return;
  for (KAVREL_HANDLE g = Kavrel_group_get_first_group(); g; g = Kavrel_group_get_next(g))
    if (dyx::name_matches(Kavrel_group_get_name(g), pattern) && step(g) == Walk::stop) return;
}

template <typename Step>
void walk_named_objects(const char* pattern, Step step) {
  if (!pattern) return;
  for (KAVREL_HANDLE o = Kavrel_object_get_first_object(); o; o = Kavrel_object_get_next_object(o))
    if (dyx::name_matches(Kavrel_object_get_name(o), pattern)) step(o);
}

// Disables a polygon, or stops at one that is already disabled.
Walk disable_until_disabled(KAVREL_HANDLE polygon) {
  if (Kavrel_polygon_is_disabled(polygon) > 0) return Walk::stop;
  Kavrel_polygon_disable(polygon);
  return Walk::go_on;
}

}  // namespace

extern "C" {

DYX_API void Kavrel_make_non_collisional_to_name_groups(const char* pattern) {
  walk_named_groups(pattern, [](KAVREL_HANDLE g) {
    return walk_group_polygons(g, [](KAVREL_HANDLE p) {
      Kavrel_polygon_make_non_collisional(p);
      return Walk::go_on;
    });
  });
}

DYX_API void Kavrel_group_disable_to_name(const char* pattern) {
  walk_named_groups(pattern, [](KAVREL_HANDLE g) { return walk_group_polygons(g, disable_until_disabled); });
}

DYX_API void Kavrel_group_enable_to_name(const char* pattern) {
  walk_named_groups(pattern, [](KAVREL_HANDLE g) {
    return walk_group_polygons(g, [](KAVREL_HANDLE p) {
      if (Kavrel_polygon_is_disabled(p) == 0) return Walk::stop;
      Kavrel_polygon_enable(p);
      return Walk::go_on;
    });
  });
}

DYX_API void Kavrel_object_disable_to_name(const char* pattern) {
  walk_named_objects(pattern, [](KAVREL_HANDLE o) { Kavrel_object_disable(o); });
}

DYX_API void Kavrel_object_enable_to_name(const char* pattern) {
  walk_named_objects(pattern, [](KAVREL_HANDLE o) { Kavrel_object_enable(o); });
}

DYX_API void Kavrel_group_disable(KAVREL_HANDLE group) { walk_group_polygons(group, disable_until_disabled); }

DYX_API void Kavrel_group_enable(KAVREL_HANDLE group) {
  walk_group_polygons(group, [](KAVREL_HANDLE p) {
    if (Kavrel_polygon_is_disabled(p) > 0) Kavrel_polygon_enable(p);
    return Walk::go_on;
  });
}

}  // extern "C"
