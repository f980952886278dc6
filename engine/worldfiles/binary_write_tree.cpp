// The binary world writer's tree for save flag 8 in editor mode: built from copies of the
// saved static polygons in a module of its own, so the editor's polygons are never cut.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/bsp_build.h"
#include "core/math.h"
#include "core/polygon.h"
#include "core/polygon_fragments.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "worldfiles/binary_world.h"
#include "worldfiles/binary_writer.h"

namespace bfl {

// A tree's polygons in the order of the all-polygons list: back subtree, front subtree,
// then the node's own polygons. That is the reverse of a walk that visits a node, then its
// front subtree, then its back subtree.
std::vector<Polygon*> tree_polygons(BspNode* root) {
  const std::vector<BspNode*> nodes = bsp_tree_nodes(root, true);
  std::vector<Polygon*> out;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    for (Polygon* p = (*it)->polygons; p; p = p->next) out.push_back(p);
  return out;
}

bool BinaryWriter::build_tree() {
  log_window_set_stage("BSP Tree");
  polygons_created_ = g_world.polygons_created;
  tree_module_ = init_module("MAIN");
  if (!tree_module_) return false;
  std::vector<Polygon*> sources;
  std::unordered_map<const Polygon*, Polygon*> copy_of;
  Polygon** tail = &tree_module_->root->polygons;
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p)) {
    if (!saved_static(p)) continue;
    // The editor's polygons are moved by whole bitmaps as an ordinary save moves them.
    normalise_texture_coordinates_of(p);
    Polygon* copy = duplicate_polygon(p);
    if (!copy) return false;
    *tail = copy;
    tail = &copy->next;
    copy->reference_point[0] = static_cast<double>(sources.size());
    sources.push_back(p);
    copy_of[p] = copy;
    Polygon* last = copy;
    int guard = 0;
    for (Polygon* q = p->next_patch; q && guard < 10000000; q = q->next_patch, guard++) {
      if (q->release_save) normalise_texture_coordinates_of(q);
      Polygon* patch = duplicate_polygon(q);
      if (!patch) return false;
      last->next_patch = patch;
      patch->previous_patch = last;
      last = patch;
      tree_piece_of_[q] = patch;
    }
  }
  // Polygons that were pieces of one polygon stay one family; the build adds its own pieces.
  for (Polygon* p : sources)
    if (p->first_fragment && p->first_fragment != p) {
      auto first = copy_of.find(p->first_fragment);
      if (first != copy_of.end()) fragment_family_add(first->second, copy_of[p]);
    }

  // No partition file is read or written for a save, and the build's reports stay quiet.
  std::string world_path = world_file_path();
  world_forget_file_path();
  int reporting = engine_set_reporting(0);
  build_modules_bsp_trees(tree_module_, tree_module_);
  engine_set_reporting(reporting);
  if (!world_path.empty()) world_set_file_path(world_path.c_str());

  // Each piece gets its polygon's reference point back; the first piece stands for the
  // polygon (a light on it lights that piece in the file).
  for (Polygon* piece : tree_polygons(tree_module_->root)) {
    double k = piece->reference_point[0];
    if (!(k >= 0 && k < static_cast<double>(sources.size()))) continue;
    const Polygon* source = sources[static_cast<size_t>(k)];
    vector_copy(source->reference_point, piece->reference_point);
    tree_piece_of_.emplace(source, piece);
  }
  return true;
}

}  // namespace bfl
