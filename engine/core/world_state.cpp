// The world state block and the records of the static world: creating the empty world and
// freeing a world's modules (with their BSP trees, polygons and static objects) and groups.
#include "core/world_state.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/dictionary.h"
#include "core/handles.h"
#include "core/memory.h"
#include "core/polygon_fragments.h"
#include "core/polygon_patches.h"
#include "core/report.h"
#include "kavrel_api.h"

WorldState g_world;

// The plane's D of FLOAT_MAX_AS_DOUBLE is the sentinel bsp_node_is_fresh tests, so this node
// counts as the root of an unbuilt tree.
BspNode* init_bsp_node() {
  auto* n = static_cast<BspNode*>(mem_alloc(sizeof(BspNode)));
  if (!n) {
    engine_report_error("init_bsp_node: failed to alloc mem\n");
    return nullptr;
  }
  n->plane[0] = 0;
  n->plane[1] = 0;
  n->plane[2] = 1;
  n->plane[3] = FLOAT_MAX_AS_DOUBLE;
  return n;
}

// Not linked into any list. On failure, free_module releases whatever part of the record was made.
Module* init_module(const char* name) {
  auto* m = static_cast<Module*>(mem_alloc(sizeof(Module)));
  if (m) {
    m->name = mem_strdup(name ? name : "");
    m->root = init_bsp_node();
  }
  if (!m || !m->name || !m->root) {
    engine_report_error("init_module: failed to alloc mem\n");
    free_module(m);
    return nullptr;
  }
  return m;
}

StaticObject* init_object(const char* module_name) {
  auto* o = static_cast<StaticObject*>(mem_alloc(sizeof(StaticObject)));
  if (o) o->module_name = mem_strdup(module_name ? module_name : "");
  if (!o || !o->module_name) {
    engine_report_error("init_object: failed to alloc mem\n");
    free_static_object(o);
    return nullptr;
  }
  // Elements 0, 5, 10 and 15 are the diagonal of the row-major 4x4 matrix, giving the identity
  // diagonal.
  for (int i = 0; i < 4; i++) o->transform[i * 5] = 1.0;
  return o;
}

void free_point_list(Point* head) {
  while (head) {
    Point* next = head->next;
    mem_free(head);
    head = next;
  }
}

namespace {

void release_polygon(Polygon* p) {
  free_point_list(p->points);
  mem_free(p->name);
  mem_free(p->bitmap_name);
  mem_free(p->second_bitmap_name);
  mem_free(p);
}

}  // namespace

void free_polygon(Polygon* p) {
  if (!p) return;
  if (p->patch_type != 0) {
    // A patch leaves its chain (a broken chain is reported and left alone).
    patch_unlink(p);
  } else {
    // An ordinary polygon takes its whole patch chain with it.
    Polygon* patch = p->next_patch;
    // The chain's members are released directly with release_polygon, since the whole chain goes
    // with its owner.
    while (patch) {
      Polygon* next = patch->next_patch;
      release_polygon(patch);
      patch = next;
    }
  }
  // Runs while p's fields are still readable, just before its memory is released.
  fragment_family_remove(p);
  release_polygon(p);
}

// The next link is read before the polygon is freed.
void free_polygon_list(Polygon* head) {
  while (head) {
    Polygon* next = head->next;
    free_polygon(head);
    head = next;
  }
}

void free_static_object(StaticObject* o) {
  if (!o) return;
  mem_free(o->module_name);
  mem_free(o);
}

// Each node's children are pushed before the node is freed, so no freed node is ever read.
void free_bsp_tree(BspNode* root) {
  // Trees can be deep: walk them with an explicit stack.
  std::vector<BspNode*> stack;
  if (root) stack.push_back(root);
  while (!stack.empty()) {
    BspNode* n = stack.back();
    stack.pop_back();
    if (n->front) stack.push_back(n->front);
    if (n->back) stack.push_back(n->back);
    // Only the object records are freed; the modules they point to are not.
    free_polygon_list(n->polygons);
    for (StaticObject* o = n->objects; o;) {
      StaticObject* next = o->next;
      free_static_object(o);
      o = next;
    }
    mem_free(n);
  }
}

void free_module(Module* m) {
  if (!m) return;
  free_bsp_tree(m->root);
  mem_free(m->name);
  mem_free(m);
}

void free_group(Group* g) {
  if (!g) return;
  // Removing the word from the dictionary lets a later group take the name again.
  if (g->name && g_world.dictionary) dictionary_delete_a_word(g_world.dictionary, g->name);
  mem_free(g->name);
  mem_free(g->model_name);
  mem_free(g->type_name);
  mem_free(g->track_name);
  mem_free(g->chase_object_name);
  mem_free(g->chase_type_name);
  mem_free(g);
}

// On failure nothing is linked, and g_world is left as it was.
int world_create_empty(const char* caller) {
  auto* m = static_cast<Module*>(mem_alloc(sizeof(Module)));
  if (m) m->name = mem_strdup("MAIN");
  if (!m || !m->name) {
    if (m) mem_free(m);
    engine_report_errorf("%s: init_object failed\n", caller ? caller : "");
    return -1;
  }
  m->root = init_bsp_node();
  if (!m->root) {
    free_module(m);
    engine_report_errorf("%s: faild init bsp_node\n", caller ? caller : "");
    return -1;
  }
  // The module becomes both the head of the modules list and the main module.
  m->next = g_world.modules;
  g_world.modules = m;
  g_world.main_module = m;
  return 0;
}

// The first match in list order, which is newest first.
Module* world_find_main_module() {
  for (Module* m = g_world.modules; m; m = m->next)
    if (m->name && strcasecmp(m->name, "MAIN") == 0) return m;
  return nullptr;
}

// Loose polygons belong to no module, so they are freed here separately.
int64_t world_free_modules() {
  int64_t before = mem_current_bytes();
  while (g_world.loose_polygons) {
    Polygon* p = g_world.loose_polygons;
    g_world.loose_polygons = p->next_loose;
    free_polygon(p);
  }
  while (g_world.modules) {
    Module* m = g_world.modules;
    g_world.modules = m->next;
    free_module(m);
  }
  // Both pointers referred into the freed records, so they are cleared. The result is the drop in
  // engine memory in use across the call.
  g_world.main_module = nullptr;
  g_world.all_polygons = nullptr;
  return before - mem_current_bytes();
}

void free_track(Track* t) {
  if (!t) return;
  mem_free(t->points);
  mem_free(t->name);
  mem_free(t);
}

int64_t world_free_tracks() { return mem_free_list(g_world.tracks, free_track); }

int64_t world_free_groups() { return mem_free_list(g_world.groups, free_group); }

namespace {
// Held as a std::string, so the pointer world_file_path returns stays valid until the next set or
// forget.
std::string g_world_file_path;
}

void world_set_file_path(const char* path) { g_world_file_path = path ? path : ""; }
const char* world_file_path() { return g_world_file_path.c_str(); }
void world_forget_file_path() { g_world_file_path.clear(); }
