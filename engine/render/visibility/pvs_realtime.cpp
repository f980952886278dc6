// Choosing the sample point for the camera and setting the hidden flags from its bits.
#include "render/visibility/pvs_realtime.h"

#include <vector>

#include "core/math.h"
#include "core/profile_scope.h"
#include "core/report.h"
#include "render/visibility/pvs_database.h"
#include "render/visibility/pvs_numbering.h"
#include "render/visibility/pvs_record.h"

namespace {

// The hidden flags from a sample's bits. False when the tree no longer is the one the
// database was numbered for (polygons added or removed since the load).
bool apply_sample(BspNode* root, const SpeedDatabaseSample& sample, int32_t polygon_count) {
  // The walk yields polygons in the pre-order the numbering used, so the running index must equal
  // each polygon's visibility_index; a mismatch, or more polygons than the database counts, means
  // the tree is not the numbered one.
  const std::vector<BspNode*> nodes = pvs_tree_nodes(root);
  int32_t index = 0;
  for (BspNode* n : nodes)
    for (Polygon* p = n->polygons; p; p = p->next, index++) {
      if (index >= polygon_count || p->visibility_index != index) return false;
      // A set bit means visible, so the flag is 1 only where the bit is clear; an index past the
      // end of the string reads as clear, so that polygon is hidden.
      p->pvs_hidden = speed_database_bit(sample.bits, index) ? 0 : 1;
    }
  // Fewer polygons than the database counted is a changed tree as well.
  if (index != polygon_count) return false;
  // Children come after their parents in the walk: backwards, every child is settled first.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    BspNode* n = *it;
    // A missing child counts as hidden, so a leaf whose own polygons are all hidden, or which has
    // none, is hidden.
    bool hidden = (!n->front || n->front->pvs_hidden) && (!n->back || n->back->pvs_hidden);
    for (const Polygon* p = n->polygons; p && hidden; p = p->next) hidden = p->pvs_hidden != 0;
    n->pvs_hidden = hidden ? 1 : 0;
  }
  return true;
}

void switch_off(PvsState& s) {
  // Flags are cleared only when a sample has set them, so repeated switch-offs while outside
  // sampled space do not walk the tree each frame.
  if (s.flags_set) pvs_clear_hidden_flags();
  s.flags_set = false;
  // Forgetting the current sample makes the next sample found apply in full, even when it is the
  // one that was applied before.
  s.current = nullptr;
}

}  // namespace

uint32_t pvs_leaf_side_key(const BspNode* root, const double point[3]) {
  const BspNode* n = root;
  for (;;) {
    const bool front = plane_point_value(n->plane, point) >= 0;
    const BspNode* child = front ? n->front : n->back;
    // The descent stops at the last node on the point's path; for example, leaving node 12 towards
    // its missing back child gives 12 | SPEED_DATABASE_BACK_SIDE. The root must not be null.
    if (!child) return uint32_t(n->id) | (front ? 0 : SPEED_DATABASE_BACK_SIDE);
    n = child;
  }
}

void pvs_clear_hidden_flags() {
  BspNode* root = pvs_main_tree_root();
  for (BspNode* n : pvs_tree_nodes(root)) {
    n->pvs_hidden = 0;
    for (Polygon* p = n->polygons; p; p = p->next) p->pvs_hidden = 0;
  }
}

void pvs_realtime_calculations(const double camera_location[3]) {
  PvsState& s = pvs_state();
  if (!s.active) return;
  BspNode* root = pvs_main_tree_root();
  if (!root) {
    s.active = false;
    return;
  }
  const SpeedDatabaseSample* nearest = nullptr;
  // Only the samples of the camera's own leaf side are searched; a side the database lacks leaves
  // nearest null.
  auto found = s.side_of_key.find(pvs_leaf_side_key(root, camera_location));
  if (found != s.side_of_key.end()) {
    double best = 0;
    for (const SpeedDatabaseSample& sample : s.db.sides[found->second].samples) {
      double d = 0;
      for (int i = 0; i < 3; i++) {
        const double delta = double(sample.location[i]) - camera_location[i];
        d += delta * delta;
      }
      // Squared distances order the same as distances; the strict < keeps the first of equally
      // near samples.
      if (!nearest || d < best) {
        nearest = &sample;
        best = d;
      }
    }
  }
  if (!nearest) {
    switch_off(s);
    return;
  }
  if (nearest == s.current) return;
  // Set before applying because apply_sample can fail after writing some flags, and switch_off
  // clears only when flags_set is true.
  s.flags_set = true;
  if (!apply_sample(root, *nearest, s.db.polygon_count)) {
    engine_log_printf("pvs realtime calculations: the world changed since its speed database was loaded, PVS is off\n");
    switch_off(s);
    // Unlike leaving sampled space, a changed world also turns active off, so later frames return
    // at once.
    s.active = false;
    return;
  }
  s.current = nearest;
}

void pvs_frame_step(const double camera_location[3]) {
  const PvsState& s = pvs_state();
  if (s.building) return;
  // While recording, locations are only written and the database is not applied.
  if (pvs_recording()) {
    pvs_record_location(camera_location);
    return;
  }
  if (!s.active) return;
  ProfileScope measure("pvs realtime calculations");
  pvs_realtime_calculations(camera_location);
}
