// A group's geometry edited as a whole.
#include "core/group_edit.h"

#include "core/bounding_boxes.h"
#include "core/math.h"
#include "core/polygon_lists.h"
#include "core/polygon_transform.h"

// Walks from p's group up through each father. A polygon with no group is under nothing but the
// whole world (NULL g).
bool polygon_under_group(const Polygon* p, const Group* g) {
  if (!g) return true;
  for (const Group* it = p->group; it; it = it->father)
    if (it == g) return true;
  return false;
}

void group_for_each_world_polygon(const Group* g, const std::function<void(Polygon*)>& fn) {
  world_for_each_polygon([&](Polygon* p) {
    // A polygon is visited only when it belongs to a module and to no dynamic object, so fn sees
    // world-space geometry alone.
    if (p->module && !p->dynamic_object && polygon_under_group(p, g)) fn(p);
  });
}

namespace {

// This is the same father walk as polygon_under_group, but it starts at a group. A group counts as
// under itself.
bool group_under(const Group* a, const Group* g) {
  if (!g) return true;
  for (const Group* it = a; it; it = it->father)
    if (it == g) return true;
  return false;
}

}  // namespace

int group_apply_matrix(Group* g, const double m[16]) {
  int count = 0;
  group_for_each_world_polygon(g, [&](Polygon* p) {
    polygon_apply_matrix(p, m);
    count++;
  });
  for (Group* it = g_world.groups; it; it = it->next) {
    if (!group_under(it, g)) continue;
    // The reference point moves as a point, so m's translation applies. The axes below move as
    // directions, so they only turn or scale.
    matrix_transform_point(m, it->reference_point, it->reference_point);
    double x[3], y[3], z[3];
    matrix_get_row(it->axes, 0, x);
    matrix_get_row(it->axes, 1, y);
    matrix_get_row(it->axes, 2, z);
    matrix_transform_direction(m, x, x);
    matrix_transform_direction(m, y, y);
    matrix_transform_direction(m, z, z);
    // When the transformed x or y axis collapses and orthonormalising fails, the group keeps its
    // previous axes unchanged.
    if (axes_orthonormalize(x, y, z) == 0) {
      matrix_set_row(it->axes, 0, x);
      matrix_set_row(it->axes, 1, y);
      matrix_set_row(it->axes, 2, z);
    }
  }
  // Boxes are rebuilt once, after every polygon has moved. This lets later box queries and
  // group_pivot's world centre see the new extents.
  world_compute_bounding_boxes();
  return count;
}

void group_pivot(const Group* g, double out[3]) {
  if (g) {
    vector_copy(g->reference_point, out);
    return;
  }
  for (int i = 0; i < 3; i++) {
    double lo = g_world.world_box[i], hi = g_world.world_box[i + 3];
    // An inverted box (lo above hi) gives 0 on that axis. For example, lo 4 and hi 10 give 7.
    out[i] = lo <= hi ? (lo + hi) * 0.5 : 0.0;
  }
}

void group_axes(const Group* g, double out[16]) {
  if (g) {
    matrix_copy(g->axes, out);
    matrix_set_location(out, g->reference_point);
    // Clears the last column so the result is a plain affine frame, with the axes as rows and the
    // reference point as its location.
    out[3] = out[7] = out[11] = 0;
    out[15] = 1;
  } else {
    matrix_identity(out);
  }
}

bool group_edit_box(const Group* g, double box[6]) {
  bool any = false;
  group_for_each_world_polygon(g, [&](Polygon* p) {
    for (int i = 0; i < 3; i++) {
      // The first polygon seeds both the minimum and the maximum; later ones can only widen them.
      // With no polygons, box is left untouched.
      if (!any || p->box[i] < box[i]) box[i] = p->box[i];
      if (!any || p->box[i + 3] > box[i + 3]) box[i + 3] = p->box[i + 3];
    }
    any = true;
  });
  return any;
}
