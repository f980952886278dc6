// Group membership and switching groups off and on: the rule, the walks over a group's
// polygons and the exports built on them.
#include "core/membership.h"

#include "core/handles.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "kavrel_api.h"

bool group_included_in(const Group* a, const Group* b) {
  for (const Group* g = a; g; g = g->father) {
    if (g->disabled) return false;
    if (g == b) return true;
  }
  return b == nullptr;
}

bool polygon_in_group(const Polygon* p, const Group* g) { return group_included_in(p->group, g); }

Polygon* group_first_polygon(const Group* g) {
  Polygon* p = world_first_polygon();
  while (p && !polygon_shown_in_group(p, g)) p = world_next_polygon(p);
  return p;
}

Polygon* group_next_polygon(const Group* g, const Polygon* p) {
  Polygon* next = world_next_polygon(p);
  while (next && !polygon_shown_in_group(next, g)) next = world_next_polygon(next);
  return next;
}

namespace {

Group* as_group(KAVREL_HANDLE h) { return reinterpret_cast<Group*>(h); }
Polygon* as_polygon(KAVREL_HANDLE h) { return reinterpret_cast<Polygon*>(h); }
KAVREL_HANDLE as_handle(void* record) { return static_cast<KAVREL_HANDLE>(record); }

}  // namespace

extern "C" {

KAVREL_API int Kavrel_group_disable(KAVREL_HANDLE group, int yes_no) {
  if (!Kavrel_group_is_group(group, "Kavrel_group_disable")) return -1;
  if (!group) {
    engine_report_error("Kavrel_group_disable: got a NULL handle\n");
    return -1;
  }
  as_group(group)->disabled = static_cast<uint8_t>(yes_no);
  return yes_no;
}

KAVREL_API int Kavrel_group_enable(KAVREL_HANDLE group) {
  if (!Kavrel_group_is_group(group, "Kavrel_group_enable")) return -1;
  if (!group) {
    engine_report_error("Kavrel_group_enable: got a NULL handle\n");
    return -1;
  }
  as_group(group)->disabled = 0;
  return 0;
}

KAVREL_API int Kavrel_group_is_disable(KAVREL_HANDLE group) {
  if (!Kavrel_group_is_group(group, "Kavrel_group_is_disable")) return 1;
  return group ? as_group(group)->disabled : 0;
}

KAVREL_API KAVREL_HANDLE Kavrel_group_get_first_polygon(KAVREL_HANDLE group) {
  if (!Kavrel_group_is_group(group, "Kavrel_group_get_first_polygon")) return nullptr;
  return as_handle(group_first_polygon(as_group(group)));
}

KAVREL_API KAVREL_HANDLE Kavrel_group_get_next_polygon(KAVREL_HANDLE group, KAVREL_HANDLE polygon) {
  if (!Kavrel_group_is_group(group, "Kavrel_group_get_next_polygon")) return nullptr;
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_group_get_next_polygon")) return nullptr;
  return as_handle(group_next_polygon(as_group(group), as_polygon(polygon)));
}

KAVREL_API int Kavrel_group_get_number_of_polygons(KAVREL_HANDLE group) {
  if (!Kavrel_group_is_group(group, "Kavrel_group_get_number_of_polygons")) return 0;
  int count = 0;
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p))
    if (polygon_shown_in_group(p, as_group(group))) count++;
  return count;
}

KAVREL_API int Kavrel_group_is_groupA_included_in_groupB(KAVREL_HANDLE group_a, KAVREL_HANDLE group_b) {
  if (!Kavrel_group_is_group(group_a, "Kavrel_group_is_groupA_included_in_groupB")) return -1;
  if (!Kavrel_group_is_group(group_b, "Kavrel_group_is_groupA_included_in_groupB")) return -1;
  return group_included_in(as_group(group_a), as_group(group_b)) ? 1 : 0;
}

KAVREL_API int Kavrel_polygon_is_in_group(KAVREL_HANDLE polygon, KAVREL_HANDLE group) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_is_in_group")) return -1;
  if (!Kavrel_group_is_group(group, "Kavrel_polygon_is_in_group")) return -1;
  return polygon_in_group(as_polygon(polygon), as_group(group)) ? 1 : 0;
}

}  // extern "C"
