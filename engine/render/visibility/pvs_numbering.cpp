// Node ids, visibility indices and the fingerprint of the main tree.
#include "render/visibility/pvs_numbering.h"

#include <climits>

#include "core/engine_state.h"
#include "core/polygon_lists.h"

std::vector<BspNode*> pvs_tree_nodes(BspNode* root) { return bsp_tree_nodes(root); }

// Returns null when there is no main module, no root or an unbuilt tree.
BspNode* pvs_main_tree_root() {
  const Module* m = g_world.main_module;
  if (!m || !m->root || !bsp_tree_is_built(m->root)) return nullptr;
  return m->root;
}

bool pvs_number_main_tree(PvsNumbering* out) {
  *out = PvsNumbering{};
  // Outputs and the fingerprint flag are cleared first, so any failure leaves them unset.
  g_world.main_tree_fingerprint_set = 0;
  BspNode* root = pvs_main_tree_root();
  if (!root) return false;
  const std::vector<BspNode*> nodes = pvs_tree_nodes(root);
  std::vector<const Polygon*> polygons;
  for (BspNode* n : nodes)
    for (const Polygon* p = n->polygons; p; p = p->next) polygons.push_back(p);
  if (nodes.size() > size_t(INT32_MAX) || polygons.size() > size_t(INT32_MAX - 7)) return false;
  // Ids follow the node order, and within a node its polygon list. For example, nodes holding 3
  // and 2 polygons get ids 0 and 1, their polygons get 0..2 and 3..4, and the counts become 2 and
  // 5.
  int32_t id = 0, index = 0;
  for (BspNode* n : nodes) {
    n->id = id++;
    for (Polygon* p = n->polygons; p; p = p->next) p->visibility_index = index++;
  }
  // A precision that is not positive falls back to 1.0.
  const double precision = g_engine.bsp_precision > 0 ? g_engine.bsp_precision : 1.0;
  out->nodes = id;
  out->polygons = index;
  out->fingerprint = bsp_polygons_fingerprint(polygons, precision);
  const BspFingerprint& f = out->fingerprint;
  g_world.main_tree_fingerprint[0] = f.polygons;
  g_world.main_tree_fingerprint[1] = f.points;
  g_world.main_tree_fingerprint[2] = f.coordinate_sum;
  g_world.main_tree_fingerprint[3] = f.weighted_sum;
  // The flag is set only after all four values are stored.
  g_world.main_tree_fingerprint_set = 1;
  return true;
}
