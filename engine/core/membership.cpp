// Group membership: the rule (a group switched off hides everything under it) and the
// walks over a group's polygons.
#include "core/membership.h"

#include "core/polygon_lists.h"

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
