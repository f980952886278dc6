// Bounding boxes of the world (doubles) and of the groups (integers).
#include "core/bounding_boxes.h"

#include <climits>

#include "core/polygon_lists.h"
#include "core/world_state.h"

namespace {

// Group boxes are integers; coordinates beyond their range stop at its ends.
int32_t truncated(double v) {
  if (!(v > static_cast<double>(INT_MIN))) return INT_MIN;
  if (!(v < static_cast<double>(INT_MAX))) return INT_MAX;
  return static_cast<int32_t>(v);
}

}  // namespace

void world_compute_bounding_boxes() {
  for (Group* g = g_world.groups; g; g = g->next)
    for (int i = 0; i < 3; i++) {
      g->box[i] = INT_MAX;
      g->box[i + 3] = INT_MIN;
    }
  for (int i = 0; i < 3; i++) {
    g_world.world_box[i] = FLOAT_MAX_AS_DOUBLE;
    g_world.world_box[i + 3] = -FLOAT_MAX_AS_DOUBLE;
  }
  for (const Polygon* p = world_first_polygon(); p; p = world_next_polygon(p)) {
    for (int i = 0; i < 3; i++) {
      if (p->box[i] < g_world.world_box[i]) g_world.world_box[i] = p->box[i];
      if (p->box[i + 3] > g_world.world_box[i + 3]) g_world.world_box[i + 3] = p->box[i + 3];
    }
    for (Group* g = p->group; g; g = g->father)
      for (int i = 0; i < 3; i++) {
        if (p->box[i] < g->box[i]) g->box[i] = truncated(p->box[i]);
        if (p->box[i + 3] > g->box[i + 3]) g->box[i + 3] = truncated(p->box[i + 3]);
      }
  }
}
