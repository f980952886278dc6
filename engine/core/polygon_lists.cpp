// Polygon lists: the all-polygons order, polygon iteration and the walks over every
// polygon record of the world.
#include "core/polygon_lists.h"

#include <vector>

#include "core/bounding_boxes.h"
#include "core/engine_state.h"
#include "core/record_kinds.h"

// Pre-order: back is pushed after front, so each node is followed by its back subtree, then its
// front subtree.
void bsp_for_each_node(BspNode* root, const std::function<void(BspNode*)>& fn) {
  // Trees can be deep: an explicit stack.
  std::vector<BspNode*> stack;
  if (root) stack.push_back(root);
  while (!stack.empty()) {
    BspNode* n = stack.back();
    stack.pop_back();
    fn(n);
    if (n->front) stack.push_back(n->front);
    if (n->back) stack.push_back(n->back);
  }
}

std::vector<BspNode*> bsp_tree_nodes(BspNode* root, bool front_first) {
  std::vector<BspNode*> order, stack;
  if (root) stack.push_back(root);
  while (!stack.empty()) {
    BspNode* n = stack.back();
    stack.pop_back();
    order.push_back(n);
    // The child to visit next is pushed last so it is popped first. front_first true gives node,
    // then front subtree, then back subtree.
    BspNode* first = front_first ? n->front : n->back;
    BspNode* second = front_first ? n->back : n->front;
    if (second) stack.push_back(second);
    if (first) stack.push_back(first);
  }
  return order;
}

// Chains every node's polygons, one module after another, through next_in_world into
// g_world.all_polygons. Outside editor mode, world_first_polygon and world_next_polygon iterate in
// this order.
void world_rebuild_all_polygons() {
  Polygon* head = nullptr;
  Polygon* tail = nullptr;
  auto chain = [&](BspNode* n) {
    for (Polygon* p = n->polygons; p; p = p->next) {
      p->next_in_world = nullptr;
      if (tail)
        tail->next_in_world = p;
      else
        head = p;
      tail = p;
    }
  };
  for (Module* m = g_world.modules; m; m = m->next) {
    // Post-order (back, front, node) without recursion: a node is chained once both of its
    // subtrees are done.
    struct Step {
      BspNode* node;
      int stage;  // 0: back next, 1: front next, 2: own polygons
    };
    std::vector<Step> stack;
    if (m->root) stack.push_back({m->root, 0});
    while (!stack.empty()) {
      Step& s = stack.back();
      if (s.stage == 0) {
        // The stage is advanced before push_back, because the push can reallocate the stack and
        // leave s dangling.
        s.stage = 1;
        if (s.node->back) stack.push_back({s.node->back, 0});
      } else if (s.stage == 1) {
        s.stage = 2;
        if (s.node->front) stack.push_back({s.node->front, 0});
      } else {
        // The node is copied out before pop_back destroys the step that s refers to.
        BspNode* n = s.node;
        stack.pop_back();
        chain(n);
      }
    }
  }
  g_world.all_polygons = head;
}

Polygon* world_first_polygon() {
  if (!g_engine.editor_mode) return g_world.all_polygons;
  Module* main = g_world.main_module;
  // In editor mode, iteration covers only the main module's root list, walked through next.
  return main && main->root ? main->root->polygons : nullptr;
}

Polygon* world_next_polygon(const Polygon* p) {
  // A loose polygon has no module, so iteration stops when it reaches one.
  if (!p || !p->module) return nullptr;
  return g_engine.editor_mode ? p->next : p->next_in_world;
}

void world_for_each_polygon(const std::function<void(Polygon*)>& fn) {
  auto with_patches = [&](Polygon* p) {
    // The next links are read before fn runs, so fn may change p's links.
    while (p) {
      Polygon* next_patch = p->next_patch;
      fn(p);
      p = next_patch;
    }
  };
  for (Module* m = g_world.modules; m; m = m->next)
    bsp_for_each_node(m->root, [&](BspNode* n) {
      for (Polygon* p = n->polygons; p;) {
        Polygon* next = p->next;
        with_patches(p);
        p = next;
      }
    });
  // Loose polygons, which sit in no module, are visited after every module's tree.
  for (Polygon* p = g_world.loose_polygons; p;) {
    Polygon* next = p->next_loose;
    with_patches(p);
    p = next;
  }
}

void module_append_polygon(Module* m, Polygon* p) {
  p->next = nullptr;
  p->module = m;
  // Appends at the end of the root node's list, so m must have a root.
  Polygon** slot = &m->root->polygons;
  while (*slot) slot = &(*slot)->next;
  *slot = p;
  m->polygon_count++;
}

void world_keep_loose_polygon(Polygon* p) {
  p->next_loose = g_world.loose_polygons;
  g_world.loose_polygons = p;
}

namespace {

bool unlink_from_list(Polygon** head, Polygon* p) {
  for (Polygon** slot = head; *slot; slot = &(*slot)->next)
    if (*slot == p) {
      *slot = p->next;
      p->next = nullptr;
      return true;
    }
  return false;
}

bool unlink_from_module(Module* m, Polygon* p) {
  bool found = false;
  bsp_for_each_node(m->root, [&](BspNode* n) {
    // After the first match the walk still visits the remaining nodes but unlinks nothing more.
    if (!found && unlink_from_list(&n->polygons, p)) found = true;
  });
  // The count is never taken below zero.
  if (found && m->polygon_count > 0) m->polygon_count--;
  return found;
}

}  // namespace

bool world_unlink_polygon(Polygon* p) {
  // Loose polygons are searched first. After that, only the owning module is searched, or every
  // module when p has none.
  for (Polygon** slot = &g_world.loose_polygons; *slot; slot = &(*slot)->next_loose)
    if (*slot == p) {
      *slot = p->next_loose;
      p->next_loose = nullptr;
      return true;
    }
  if (p->module) {
    for (Module* m = g_world.modules; m; m = m->next)
      if (m == p->module) return unlink_from_module(m, p);
    return false;
  }
  for (Module* m = g_world.modules; m; m = m->next)
    if (unlink_from_module(m, p)) return true;
  return false;
}

void world_polygons_changed() {
  // In editor mode iteration goes through next, so the all-polygons chain is rebuilt only outside
  // it. Bounding boxes are recomputed in both modes.
  if (!g_engine.editor_mode) world_rebuild_all_polygons();
  world_compute_bounding_boxes();
}

void polygon_forget_references(const Polygon* p) {
  record_forget_references(ENTITY_TYPE_POLYGON, p);
  // Only a base polygon (patch_type 0) takes its patch chain along; a patch forgets only itself.
  if (p->patch_type == 0)
    for (const Polygon* patch = p->next_patch; patch; patch = patch->next_patch)
      record_forget_references(ENTITY_TYPE_POLYGON, patch);
}

void module_forget_references(Module* m) {
  if (!m || !m->root) return;
  bsp_for_each_node(m->root, [](BspNode* n) {
    for (const Polygon* p = n->polygons; p; p = p->next) polygon_forget_references(p);
  });
}
