// The binary world reader's links between polygons: patch chains, fragment families, the
// main tree and the viewer-mode lists, each checked as a whole before any link is made.
#include <strings.h>

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/dynamic_object_record.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "worldfiles/binary_format.h"
#include "worldfiles/binary_reader.h"

namespace bfl {

// Patch chains: each ordinary polygon's chain must run through patches not yet claimed,
// each naming the one before it; every patch must be on exactly one chain.
bool BinaryReader::link_patches() {
  const size_t n = polygons_.size();
  std::vector<char> claimed(n, 0);
  for (size_t k = 0; k < n; k++) {
    const PolygonLinks& l = links_[k];
    if (l.patch_type != 0) continue;
    if (l.previous_patch) return false;
    uint32_t prev = static_cast<uint32_t>(k + 1);
    for (uint32_t cur = l.next_patch; cur; cur = links_[cur - 1].next_patch) {
      const PolygonLinks& q = links_[cur - 1];
      if (q.patch_type == 0 || claimed[cur - 1] || q.previous_patch != prev) return false;
      claimed[cur - 1] = 1;
      prev = cur;
    }
  }
  for (size_t k = 0; k < n; k++)
    if (links_[k].patch_type != 0 && !claimed[k]) return false;
  // Checked: make the chains. A patch hangs on its chain only, never in a list as well
  // (freeing its polygon frees it).
  Polygon** tail = &main_->root->polygons;
  for (size_t k = 0; k < n; k++) {
    Polygon* p = polygons_[k];
    p->patch_type = links_[k].patch_type;
    p->next_patch = links_[k].next_patch ? polygon(links_[k].next_patch) : nullptr;
    p->previous_patch = links_[k].previous_patch ? polygon(links_[k].previous_patch) : nullptr;
    if (p->patch_type != 0) {
      p->next = nullptr;
      continue;
    }
    *tail = p;
    tail = &p->next;
  }
  *tail = nullptr;
  return true;
}

// Fragment families: the first piece names itself, every piece of its chain names it, and
// every piece that names a first piece is on that piece's chain.
bool BinaryReader::link_fragments() {
  const size_t n = polygons_.size();
  std::vector<char> visited(n, 0);
  for (size_t k = 0; k < n; k++) {
    if (links_[k].first_fragment != k + 1) continue;
    for (uint32_t cur = static_cast<uint32_t>(k + 1); cur; cur = links_[cur - 1].next_fragment) {
      if (visited[cur - 1] || links_[cur - 1].first_fragment != k + 1) return false;
      visited[cur - 1] = 1;
    }
  }
  for (size_t k = 0; k < n; k++)
    if ((links_[k].first_fragment || links_[k].next_fragment) && !visited[k]) return false;
  for (size_t k = 0; k < n; k++) {
    Polygon* p = polygons_[k];
    p->first_fragment = links_[k].first_fragment ? polygon(links_[k].first_fragment) : nullptr;
    p->next_fragment = links_[k].next_fragment ? polygon(links_[k].next_fragment) : nullptr;
  }
  return true;
}

// The main module's tree from the BSP section: node 1 is the root; each node is someone's
// child at most once, so the records make a tree. Each node's polygons follow the polygons'
// next links; a polygon is in one list at most, and never a patch or an object's polygon.
bool BinaryReader::place_bsp_tree(std::vector<char>* placed) {
  const int64_t n = bsp_.count;
  log_window_set_stage("BSP Tree");
  Kavrel_engine_set_log_window_target(static_cast<int>(n));
  std::vector<BspNode*> nodes(static_cast<size_t>(n), nullptr);
  nodes[0] = main_->root;
  std::vector<int64_t> stack{1};
  int64_t done = 0;
  while (!stack.empty()) {
    int64_t i = stack.back();
    stack.pop_back();
    BspNode* node = nodes[static_cast<size_t>(i - 1)];
    Cursor c(r_, bsp_.offset + (i - 1) * bfl::kBspNodeSize);
    for (double& v : node->plane) v = c.f32();
    uint32_t first = c.u32();
    uint32_t back = c.u32();
    uint32_t front = c.u32();
    if (r_.failed() || first > polygons_.size()) return false;
    Polygon** tail = &node->polygons;
    for (uint32_t cur = first; cur; cur = links_[cur - 1].next) {
      if ((*placed)[cur - 1] || links_[cur - 1].patch_type != 0 || owner_[cur - 1] >= 0) return false;
      (*placed)[cur - 1] = 1;
      Polygon* p = polygon(cur);
      *tail = p;
      tail = &p->next;
    }
    *tail = nullptr;
    for (auto [child, slot] : {std::pair{back, &node->back}, std::pair{front, &node->front}}) {
      if (!child) continue;
      if (child > static_cast<uint64_t>(n) || child == 1 || nodes[child - 1]) return false;
      BspNode* made = init_bsp_node();
      if (!made) return false;
      made->parent = node;
      *slot = made;
      nodes[child - 1] = made;
      stack.push_back(child);
    }
    Kavrel_engine_set_log_window_progress(static_cast<int>(++done));
  }
  return true;
}

void BinaryReader::place_polygons_viewer(const std::vector<char>& placed) {
  // Polygons in no node list yet stay at the root, in file order; objects' polygons go to
  // their modules; patches hang on their chains only.
  Polygon** root_tail = &main_->root->polygons;
  while (*root_tail) root_tail = &(*root_tail)->next;
  std::vector<Polygon**> object_tails(objects_.size(), nullptr);
  for (size_t k = 0; k < polygons_.size(); k++) {
    Polygon* p = polygons_[k];
    if (placed[k] || links_[k].patch_type != 0) continue;
    p->next = nullptr;
    int o = owner_[k];
    if (o >= 0 && objects_[static_cast<size_t>(o)]->module) {
      Module* m = objects_[static_cast<size_t>(o)]->module;
      if (!object_tails[static_cast<size_t>(o)]) object_tails[static_cast<size_t>(o)] = &m->root->polygons;
      *object_tails[static_cast<size_t>(o)] = p;
      object_tails[static_cast<size_t>(o)] = &p->next;
      p->module = m;
      p->dynamic_object = objects_[static_cast<size_t>(o)];
      m->polygon_count++;
      main_->polygon_count--;
    } else {
      *root_tail = p;
      root_tail = &p->next;
    }
  }
  // Patches go with the polygon they lie on.
  for (Polygon* p : polygons_)
    if (p->patch_type == 0)
      for (Polygon* q = p->next_patch; q; q = q->next_patch) {
        q->next = nullptr;
        q->module = p->module;
        q->dynamic_object = p->dynamic_object;
        main_->polygon_count--;
      }
}

}  // namespace bfl
