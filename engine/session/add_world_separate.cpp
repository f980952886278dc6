// Adding a world that is not a text world: the file is loaded into a world of its own (its
// reader digests it there), then its polygons, moved by the location, join the main module,
// and its groups, tracks, cameras, lights, backgrounds and bitmap animations join the
// current world's lists under names unique there. The bitmaps table and the group-name
// dictionary are shared by both worlds, so bitmaps and group names are never doubled.
#include <strings.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/background_record.h"
#include "core/bitmap_animation_record.h"
#include "core/bounding_boxes.h"
#include "core/bsp_build.h"
#include "core/dynamic_object_record.h"
#include "core/engine_state.h"
#include "core/group.h"
#include "core/light_record.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/polygon_lists.h"
#include "core/record_kinds.h"
#include "core/report.h"
#include "core/unique_names.h"
#include "core/world_state.h"
#include "render/bitmaps/palette.h"
#include "render/cameras/camera_list.h"
#include "render/pipeline/general_settings_record.h"
#include "session/add_world.h"
#include "worldfiles/read_world.h"

namespace {

constexpr const char* kAdd = "engine_add_world";

// What a read changes outside the world state block.
struct OutsideState {
  GeneralSettings settings;
  Rgb8 atmosphere;
  Camera* current_camera;
  char* bitmaps_directory;

  static OutsideState take() { return {g_general_settings, palette_atmosphere(), camera_get_current(), nullptr}; }
  void restore_settings() const {
    g_general_settings = settings;
    palette_set_atmosphere(atmosphere);
  }
};

// Frees every list of the world in g_world, in the order closing uses; the bitmaps table
// and the dictionary stay.
void free_world_lists() {
  for (const RecordKind* k = record_kinds_begin(); k != record_kinds_end(); ++k)
    if (k->lifetime == RecordLifetime::world && k->free_all) k->free_all();
  mem_free(g_world.last_main_module_name);
  g_world.last_main_module_name = nullptr;
}

template <typename T>
T** list_tail(T** head) {
  while (*head) head = &(*head)->next;
  return head;
}

template <typename T>
void append_list(T** head, T* list) {
  *list_tail(head) = list;
}

void translate_polygon(Polygon* p, const double t[3]) {
  for (Point* pt = p->points; pt; pt = pt->next) {
    pt->x += t[0];
    pt->y += t[1];
    pt->z += t[2];
  }
  for (int i = 0; i < 3; i++) {
    p->box[i] += t[i];
    p->box[i + 3] += t[i];
    p->reference_point[i] += t[i];
  }
  p->plane[3] -= vector_dot(p->plane, t);
}

// A name clash with the current world: the added record takes a unique name, and the
// added records that named it follow.
void replace_name(char** slot, const char* old_name, const char* new_name) {
  if (*slot && strcasecmp(*slot, old_name) == 0) {
    char* copy = mem_strdup(new_name);
    if (!copy) return;  // the old name stays; the link it made is a pointer already
    mem_free(*slot);
    *slot = copy;
  }
}

void rename_record(char** name, char* unique) {
  if (!unique) return;
  mem_free(*name);
  *name = unique;
}

// The first record of a list whose name matches without case.
template <typename T>
T* find_named(T* list, const char* name) {
  for (; list && name; list = list->next)
    if (list->name && strcasecmp(list->name, name) == 0) return list;
  return nullptr;
}

// The added world, read with g_world standing for it, and its lists once it is detached.
class SeparateWorld {
 public:
  explicit SeparateWorld(const AddWorldRequest& r) : r_(r) {}

  Group* add() {
    outside_ = OutsideState::take();
    current_ = g_world;
    // A fresh world with the current one's load settings; bitmaps, group names and polygon
    // ids go on from the current world.
    g_world = WorldState{};
    g_world.bitmaps = current_.bitmaps;
    g_world.dictionary = current_.dictionary;
    g_world.settings = current_.settings;
    g_world.polygons_created = current_.polygons_created;
    camera_make_current(nullptr);
    char* bitmaps = mem_strdup(r_.bitmaps_directory.c_str());
    outside_.bitmaps_directory = g_engine.bitmaps_directory;
    if (bitmaps) g_engine.bitmaps_directory = bitmaps;

    int digested = 0;
    bool ok = read_world_design1(r_.path.c_str(), "", &digested) == 0;
    if (!ok) engine_report_errorf("%s: read_world_design1 returned error\n", kAdd);
    if (ok && !digested && engine_digest_worlds(g_engine.bitmaps_directory, &g_world, 1) != 0) {
      engine_report_errorf("%s: digest worlds failed\n", kAdd);
      ok = false;
    }
    if (ok && !g_world.main_module) {
      engine_report_errorf("%s: The added world doesnt have a MAIN module\n", kAdd);
      ok = false;
    }
    if (!ok) free_world_lists();
    added_ = g_world;
    g_world = current_;
    g_world.bitmaps = added_.bitmaps;
    g_world.dictionary = added_.dictionary;
    g_world.polygons_created = added_.polygons_created;
    if (bitmaps) {
      mem_free(g_engine.bitmaps_directory);
      g_engine.bitmaps_directory = outside_.bitmaps_directory;
    }
    camera_make_current(outside_.current_camera);
    if (!ok || !r_.with_settings) outside_.restore_settings();
    if (!ok) return nullptr;
    if (r_.with_settings) {
      WorldSettings& s = g_world.settings;
      s.object_speed_units = added_.settings.object_speed_units;
      s.camera_speed_units = added_.settings.camera_speed_units;
      s.max_rendering_time = added_.settings.max_rendering_time;
      s.min_rendering_time = added_.settings.min_rendering_time;
    }
    return merge();
  }

 private:
  Group* merge() {
    Group* holder = holder_group();
    merge_polygons();
    merge_tracks();
    if (r_.into) {
      drop_cameras_and_backgrounds();
    } else {
      merge_cameras();
      merge_backgrounds();
    }
    merge_lights();
    merge_animations();
    append_list(&g_world.groups, added_.groups);
    if (r_.into) return holder;
    if (!g_world.main_module) return holder;
    bsp_compute_boxes_and_reach(g_world.main_module);
    world_rebuild_all_polygons();
    world_compute_bounding_boxes();
    if (!camera_get_current()) camera_finish_world_cameras();
    return holder;
  }

  // The added world's one top group when it holds everything; otherwise a new group made
  // the father of its top groups and the group of its polygons without one. Groups made
  // now go to the added list: g_world is the current world again.
  Group* holder_group() {
    std::vector<Group*> tops;
    for (Group* g = added_.groups; g; g = g->next)
      if (!g->father) tops.push_back(g);
    bool all_grouped = true;
    const std::vector<Polygon*> polygons = tree_polygons(added_.main_module);
    for (Polygon* p : polygons) all_grouped = all_grouped && p->group != nullptr;
    if (tops.size() == 1 && all_grouped) return tops[0];
    Group* holder = group_create("added_world");
    if (!holder) return nullptr;
    // group_create put it at the head of the current list; it belongs with the added ones.
    g_world.groups = holder->next;
    holder->next = added_.groups;
    added_.groups = holder;
    for (Group* g : tops) group_set_father(g, holder);
    for (Polygon* p : polygons)
      if (!p->group) p->group = holder;
    return holder;
  }

  // Every polygon of a module's tree (a viewer read builds it), each node's list in order.
  static std::vector<Polygon*> tree_polygons(Module* m) {
    std::vector<Polygon*> out;
    for (BspNode* n : bsp_tree_nodes(m->root))
      for (Polygon* p = n->polygons; p; p = p->next) out.push_back(p);
    return out;
  }

  void drop_cameras_and_backgrounds() {
    for (Camera* c = added_.cameras; c;) {
      Camera* next = c->next;
      c->next = nullptr;
      camera_free(c);
      c = next;
    }
    added_.cameras = nullptr;
    for (Background* b = added_.backgrounds; b;) {
      Background* next = b->next;
      b->next = nullptr;
      background_free(b);
      b = next;
    }
    added_.backgrounds = nullptr;
  }

  void merge_polygons() {
    Module* main = r_.into ? r_.into : g_world.main_module;
    Module* from = added_.main_module;
    // One plain list, taken out of the added tree's nodes.
    Polygon* list = nullptr;
    Polygon** tail = &list;
    for (BspNode* n : bsp_tree_nodes(from->root)) {
      *tail = n->polygons;
      while (*tail) tail = &(*tail)->next;
      n->polygons = nullptr;
    }
    int count = 0;
    for (Polygon* p = list; p; p = p->next) {
      for (Polygon* q = p; q; q = q->next_patch) {
        translate_polygon(q, r_.location);
        q->module = main;
      }
      count++;
    }
    for (Group* g = added_.groups; g; g = g->next) {
      for (int i = 0; i < 3; i++) g->reference_point[i] += r_.location[i];
      if (g->is_dynamic)
        for (int i = 0; i < 3; i++) g->axes[12 + i] += r_.location[i];
    }
    append_list(&main->root->polygons, list);
    main->polygon_count += count;
    // Polygons made and never added stay loose in the current world.
    for (Polygon* p = added_.loose_polygons; p;) {
      Polygon* next = p->next_loose;
      p->next_loose = nullptr;
      world_keep_loose_polygon(p);
      p = next;
    }
    // The added world's modules are empty of polygons now; the dynamic objects of an
    // editor world were turned into groups by its reader.
    WorldState current = g_world;
    g_world = added_;
    g_world.loose_polygons = nullptr;
    world_free_modules();
    dynamic_free_all();
    mem_free(g_world.last_main_module_name);
    added_.modules = nullptr;
    added_.main_module = nullptr;
    added_.dynamic_objects = nullptr;
    g_world = current;
  }

  void merge_tracks() {
    for (Track* t = added_.tracks; t; t = t->next) {
      if (!find_named(g_world.tracks, t->name)) continue;
      const std::string old = t->name;
      rename_record(&t->name, trk_find_unique_name(t->name));
      for (Camera* c = added_.cameras; c; c = c->next) replace_name(&c->motion.track_name, old.c_str(), t->name);
      for (Group* g = added_.groups; g; g = g->next) replace_name(&g->track_name, old.c_str(), t->name);
    }
    append_list(&g_world.tracks, added_.tracks);
  }

  void merge_cameras() {
    // A camera the reader made because the file had none is not part of the added world.
    for (Camera** slot = &added_.cameras; *slot;) {
      Camera* c = *slot;
      if (c->of_last_world) {
        slot = &c->next;
        continue;
      }
      *slot = c->next;
      c->next = nullptr;
      camera_free(c);
    }
    for (Camera* c = added_.cameras; c; c = c->next) {
      if (!find_named(g_world.cameras, c->name)) continue;
      const std::string old = c->name;
      rename_record(&c->name, camera_find_unique_name(c->name));
      for (Camera* k = added_.cameras; k; k = k->next) replace_name(&k->motion.chased_name, old.c_str(), c->name);
      for (Group* g = added_.groups; g; g = g->next) replace_name(&g->chase_object_name, old.c_str(), c->name);
    }
    append_list(&g_world.cameras, added_.cameras);
  }

  void merge_lights() {
    for (Light* l = added_.lights; l; l = l->next)
      if (find_named(g_world.lights, l->name)) rename_record(&l->name, light_find_unique_name(l->name));
    append_list(&g_world.lights, added_.lights);
  }

  void merge_backgrounds() {
    bool has_current = false;
    for (const Background* b = g_world.backgrounds; b; b = b->next) has_current = has_current || b->current;
    for (Background* b = added_.backgrounds; b; b = b->next) {
      if (has_current) b->current = 0;  // the current world keeps its background
      if (find_named(g_world.backgrounds, b->name)) rename_record(&b->name, background_find_unique_name(b->name));
    }
    append_list(&g_world.backgrounds, added_.backgrounds);
  }

  // Animations of a name the current world has are the same animation: the added
  // polygons draw the current one.
  void merge_animations() {
    std::unordered_map<const BitmapAnimation*, BitmapAnimation*> same;
    for (BitmapAnimation** slot = &added_.bitmap_animations; *slot;) {
      BitmapAnimation* a = *slot;
      BitmapAnimation* existing = find_named(g_world.bitmap_animations, a->name);
      if (!existing) {
        slot = &a->next;
        continue;
      }
      *slot = a->next;
      a->next = nullptr;
      same[a] = existing;
      dropped_animations_.push_back(a);
    }
    if (!same.empty())
      world_for_each_polygon([&](Polygon* p) {
        auto it = same.find(p->animation);
        if (it != same.end()) p->animation = it->second;
      });
    for (BitmapAnimation* a : dropped_animations_) animation_free(a);
    dropped_animations_.clear();
    append_list(&g_world.bitmap_animations, added_.bitmap_animations);
  }

  const AddWorldRequest& r_;
  OutsideState outside_{};
  WorldState current_{};
  WorldState added_{};
  std::vector<BitmapAnimation*> dropped_animations_;
};

}  // namespace

Group* add_world_separate(const AddWorldRequest& request) {
  SeparateWorld world(request);
  return world.add();
}
