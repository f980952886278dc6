// The Kavrel_group_ exports of membership (core/membership.h): switching a group and
// everything under it off and on, the walks over a group's polygons and group inclusion.
#include "core/handles.h"
#include "core/membership.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "kavrel_api.h"

extern "C" {

KAVREL_API int Kavrel_group_disable(KAVREL_HANDLE group, int yes_no) {
  Group* g;
  if (!handle_check_as(group, __func__, &g)) return -1;
  if (!g) {
    engine_report_error("Kavrel_group_disable: got a NULL handle\n");
    return -1;
  }
  // The value is stored narrowed to uint8_t, but the return is yes_no as passed, not the stored
  // value.
  g->disabled = static_cast<uint8_t>(yes_no);
  return yes_no;
}

KAVREL_API int Kavrel_group_enable(KAVREL_HANDLE group) {
  Group* g;
  if (!handle_check_as(group, __func__, &g)) return -1;
  if (!g) {
    engine_report_error("Kavrel_group_enable: got a NULL handle\n");
    return -1;
  }
  g->disabled = 0;
  return 0;
}

KAVREL_API int Kavrel_group_is_disable(KAVREL_HANDLE group) {
  const Group* g;
  // A failed handle check reads as 1 (disabled), while the whole world, a NULL group, reads as 0.
  if (!handle_check_as(group, __func__, &g)) return 1;
  return g ? g->disabled : 0;
}

KAVREL_API KAVREL_HANDLE Kavrel_group_get_first_polygon(KAVREL_HANDLE group) {
  const Group* g;
  if (!handle_check_as(group, __func__, &g)) return nullptr;
  return handle_of(group_first_polygon(g));
}

KAVREL_API KAVREL_HANDLE Kavrel_group_get_next_polygon(KAVREL_HANDLE group, KAVREL_HANDLE polygon) {
  const Group* g;
  if (!handle_check_as(group, __func__, &g)) return nullptr;
  // A NULL or failing polygon handle gives NULL, which ends a walk begun with
  // Kavrel_group_get_first_polygon and fed each result back in.
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p) return nullptr;
  return handle_of(group_next_polygon(g, p));
}

KAVREL_API int Kavrel_group_get_number_of_polygons(KAVREL_HANDLE group) {
  const Group* g;
  if (!handle_check_as(group, __func__, &g)) return 0;
  int count = 0;
  // The count walks every world polygon and tests it with polygon_shown_in_group; a failed handle
  // check also gives 0, the same as a group showing nothing.
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p))
    if (polygon_shown_in_group(p, g)) count++;
  return count;
}

KAVREL_API int Kavrel_group_is_groupA_included_in_groupB(KAVREL_HANDLE group_a, KAVREL_HANDLE group_b) {
  const Group *a, *b;
  if (!handle_check_as(group_a, __func__, &a)) return -1;
  if (!handle_check_as(group_b, __func__, &b)) return -1;
  // Only a failed handle check gives -1; NULL handles pass on to group_included_in as NULL.
  return group_included_in(a, b) ? 1 : 0;
}

}  // extern "C"
