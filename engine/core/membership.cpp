// Group membership: the rule (a group switched off hides everything under it) and the
// walks over a group's polygons.
#include "core/membership.h"

#include "core/dynamic_object_record.h"
#include "core/math.h"
#include "core/polygon_lists.h"

bool group_included_in(const Group* a, const Group* b) {
  // g == b is tested after the disabled flag, so a disabled b is never reached.
  for (const Group* g = a; g; g = g->father) {
    if (g->disabled) return false;
    if (g == b) return true;
  }
  // Reaching the top counts only when b is NULL (the whole world); a named b that was not met
  // gives false.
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

bool group_bounding_box(const Group* g, double box[6]) {
  bool any = false;
  // any starts false, so the first point sets both the minimum and the maximum before comparisons
  // begin.
  auto take = [&](const double v[3]) {
    for (int i = 0; i < 3; i++) {
      if (!any || v[i] < box[i]) box[i] = v[i];
      if (!any || v[i] > box[3 + i]) box[3 + i] = v[i];
    }
    any = true;
  };
  for (Polygon* p = group_first_polygon(g); p; p = group_next_polygon(g, p)) {
    if (!p->dynamic_object) {
      // A static polygon gives its stored min and max corners.
      take(p->box);
      take(p->box + 3);
      continue;
    }
    // An object's polygon lies in its object's space.
    for (const Point* q = p->points; q; q = q->next) {
      const double v[3] = {q->x, q->y, q->z};
      double w[3];
      // Each point of an object's polygon is carried into world space with the object's scaled
      // matrix before it widens the box.
      matrix_transform_point(p->dynamic_object->scaled_matrix, v, w);
      take(w);
    }
  }
  return any;
}
