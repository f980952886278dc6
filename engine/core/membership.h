// Group membership: a polygon belongs to group G when the walk from its own group up
// through the fathers reaches G before any disabled group (G itself included). NULL as G
// is the whole world: the walk then has to reach the top. A polygon whose walk to the top
// meets a disabled group is switched off: the walks over a group's polygons skip it, so a
// group under a disabled father shows no polygons. Every query applies the rule when it
// looks, so switching a group off or on takes effect at once.
#pragma once
#include "core/world_state.h"

// The rule for one polygon.
bool polygon_in_group(const Polygon* p, const Group* g);
// The rule for a group: b is found walking up from a (a included) before a disabled group.
bool group_included_in(const Group* a, const Group* b);
// A polygon that no disabled group hides (its own disabled flag is not looked at).
inline bool polygon_is_switched_on(const Polygon* p) { return polygon_in_group(p, nullptr); }

// True when p belongs to g and is switched on: what the walks over g's polygons take.
inline bool polygon_shown_in_group(const Polygon* p, const Group* g) {
  return polygon_is_switched_on(p) && polygon_in_group(p, g);
}
// The first polygon in iteration order shown in g, and the next one after p.
Polygon* group_first_polygon(const Group* g);
Polygon* group_next_polygon(const Group* g, const Polygon* p);
// The world-space box (min x, y, z, max x, y, z) of the polygons shown in g (NULL: the
// whole world); false when there are none.
bool group_bounding_box(const Group* g, double box[6]);
