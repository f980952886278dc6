// Digestion steps 2-6: the names of a raw world become links - modules of objects, the
// dynamic objects and their fathers, tracks, and chased entities - with the fatal cases
// that fail a load.
#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/dynamic_object_record.h"
#include "core/group.h"
#include "core/handles.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/motion_state.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "render/cameras/camera_list.h"
#include "worldfiles/digest.h"

namespace {

constexpr int kMaxModuleNesting = 1000;

Module* module_named(WorldState* w, const char* name) {
  if (!name) return nullptr;
  for (Module* m = w->modules; m; m = m->next)
    if (m->name && std::strcmp(m->name, name) == 0) return m;
  return nullptr;
}

// The module an object names: its dynamic object's module name when it stands for one.
const char* object_module_name(const StaticObject* o) {
  return o->dynamic_object ? o->dynamic_object->module_name : o->module_name;
}

// Longest chain of modules below `from` through their objects; -1 when it is deeper than
// the limit or circular.
int module_nesting_depth(Module* from) {
  std::unordered_map<const Module*, int> height;   // finished modules
  std::unordered_set<const Module*> open;           // modules on the current path
  struct Frame {
    Module* module;
    StaticObject* next;
    int best;
  };
  std::vector<Frame> stack{{from, from->root ? from->root->objects : nullptr, 0}};
  open.insert(from);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (!f.next) {
      height[f.module] = f.best;
      open.erase(f.module);
      int h = f.best;
      stack.pop_back();
      if (!stack.empty()) stack.back().best = std::max(stack.back().best, h + 1);
      continue;
    }
    Module* m = f.next->module;
    f.next = f.next->next;
    if (!m) continue;
    if (open.count(m)) return -1;  // circular: it would nest without end
    auto done = height.find(m);
    if (done != height.end()) {
      f.best = std::max(f.best, done->second + 1);
      if (f.best > kMaxModuleNesting) return -1;
      continue;
    }
    if (static_cast<int>(stack.size()) >= kMaxModuleNesting) return -1;
    open.insert(m);
    stack.push_back({m, m->root ? m->root->objects : nullptr, 0});  // f is not used after this
  }
  int h = height[from];
  return h > kMaxModuleNesting ? -1 : h;
}

// A second record for a dynamic object that a module places more than once.
DynamicObject* copy_dynamic_record(const DynamicObject* src) {
  auto* c = static_cast<DynamicObject*>(mem_alloc(sizeof(DynamicObject)));
  if (!c) {
    engine_report_error("init_dynamic: failed to alloc mem\n");
    return nullptr;
  }
  *c = *src;
  c->next = nullptr;
  c->group = nullptr;
  c->container = nullptr;
  c->first_sub_object = nullptr;
  c->next_sub_object = nullptr;
  char** texts[] = {&c->name, &c->type_name, &c->module_name, &c->father_name,
                    &c->motion.track_name, &c->motion.chased_name, &c->motion.chase_type_name};
  bool ok = true;
  for (char** t : texts)
    if (*t) ok = (*t = mem_strdup(*t)) != nullptr && ok;
  if (!ok) {
    dynamic_free(c);
    engine_report_error("init_dynamic: failed to alloc mem\n");
    return nullptr;
  }
  handle_register(c);
  return c;
}

struct Collector {
  WorldState* w;
  DynamicPlacements* placements;  // may be NULL
  // Adopted records with their placement as read (a second placement starts from it).
  std::unordered_map<const DynamicObject*, std::array<double, 32>> adopted;
  bool ok = true;

  using Path = std::vector<const StaticObject*>;

  // `container` is the object whose module holds d (NULL: the main module), `path` the
  // static objects it lies in there.
  void adopt(DynamicObject* d, const double* placement, DynamicObject* container, const Path& path) {
    auto seen = adopted.find(d);
    if (seen != adopted.end()) {
      d = copy_dynamic_record(d);
      if (!d) {
        ok = false;
        return;
      }
      matrix_copy(seen->second.data(), d->total_move_matrix);
      matrix_copy(seen->second.data() + 16, d->scaled_matrix);
    }
    std::array<double, 32> as_read;
    matrix_copy(d->total_move_matrix, as_read.data());
    matrix_copy(d->scaled_matrix, as_read.data() + 16);
    adopted.emplace(d, as_read);
    if (placement) {
      matrix_multiply(d->total_move_matrix, placement, d->total_move_matrix);
      matrix_multiply(d->scaled_matrix, placement, d->scaled_matrix);
    }
    dynamic_push(d);
    if (container) dynamic_attach_sub_object(container, d);
    if (placements) (*placements)[d] = DynamicPlacement{container, path};
    // Objects placed inside the object's own module come along, placed by it.
    if (d->module) walk(d->module, d->scaled_matrix, d, Path());
  }

  // The objects of a module placed with `placement` (NULL: as they are).
  void walk(Module* m, const double* placement, DynamicObject* container, const Path& path) {
    if (!m->root) return;
    for (StaticObject* o = m->root->objects; o; o = o->next) {
      if (o->dynamic_object) {
        adopt(o->dynamic_object, placement, container, path);
      } else if (o->module) {
        double combined[16];
        if (placement)
          matrix_multiply(o->transform, placement, combined);
        else
          matrix_copy(o->transform, combined);
        Path inner = path;
        inner.push_back(o);
        walk(o->module, combined, container, inner);
      }
    }
  }
};

void resolve_fathers(WorldState* w) {
  for (DynamicObject* d = w->dynamic_objects; d; d = d->next) {
    if (!d->father_name) continue;
    if (strcasecmp(d->father_name, "NONE") != 0) {
      DynamicObject* father = nullptr;
      for (DynamicObject* f = w->dynamic_objects; f && !father; f = f->next)
        if (f->name && strcasecmp(f->name, d->father_name) == 0) father = f;
      // A father inside the object itself would make the object its own ancestor.
      bool circular = false;
      for (DynamicObject* a = father; a && !circular; a = a->father_object) circular = a == d;
      if (!father || circular)
        engine_log_printf("connect_fathers: object %s cant have %s as its father\n", d->name ? d->name : "",
                          d->father_name);
      else
        d->father_object = father;
    }
    mem_free(d->father_name);
    d->father_name = nullptr;
  }
}

Track* track_named_exactly(WorldState* w, const char* name) {
  for (Track* t = w->tracks; t; t = t->next)
    if (t->name && std::strcmp(t->name, name) == 0) return t;
  return nullptr;
}

bool is_no(const char* name, const char* none, bool ignore_case) {
  if (!name || !name[0]) return true;
  return ignore_case ? strcasecmp(name, none) == 0 : std::strcmp(name, none) == 0;
}

}  // namespace

int connect_modules_to_objects(WorldState* w) {
  int result = 0;
  for (Module* m = w->modules; m; m = m->next) {
    if (!m->root) {
      engine_report_error("connect_modules_to_objects: mdl->tree==NULL !\n");
      result = -1;
      continue;
    }
    if (m->root->front || m->root->back) {
      engine_report_error("connect_modules_to_objects: bsp tree was already built !!!!\n");
      result = -1;
      continue;
    }
    for (StaticObject* o = m->root->objects; o; o = o->next) {
      const char* name = object_module_name(o);
      Module* found = module_named(w, name);
      if (!found) {
        engine_report_errorf("connect_modules_to_objects: couldnt match object %s\n", name ? name : "");
        result = -1;
        continue;
      }
      o->module = found;
      if (o->dynamic_object) {
        o->dynamic_object->module = found;
        found->owned_by_object = 1;
      }
    }
  }
  if (result == 0 && w->main_module && module_nesting_depth(w->main_module) < 0) {
    engine_report_error(
        "connect_modules_to_objects: World file tree structure is too deep\n\tprobably a circular defination (i.e "
        "module A includes an object B that uses module A ...\n");
    result = -1;
  }
  return result;
}

int collect_dynamic_objects(WorldState* w, DynamicPlacements* placements) {
  Module* main = w->main_module;
  if (!main || !main->root) return -1;
  if (placements) placements->clear();
  Collector c{w, placements, {}, true};
  // Objects placed directly in the world leave the main module's object list.
  for (StaticObject** slot = &main->root->objects; *slot;) {
    StaticObject* o = *slot;
    if (o->dynamic_object) {
      *slot = o->next;
      DynamicObject* d = o->dynamic_object;
      free_static_object(o);
      c.adopt(d, nullptr, nullptr, {});
    } else {
      if (o->module) {
        double placement[16];
        matrix_copy(o->transform, placement);
        c.walk(o->module, placement, nullptr, {o});
      }
      slot = &o->next;
    }
  }
  // Objects sharing one module: the first one owns it.
  std::unordered_set<const Module*> owned;
  std::vector<DynamicObject*> in_order;
  for (DynamicObject* d = w->dynamic_objects; d; d = d->next) in_order.push_back(d);
  for (auto it = in_order.rbegin(); it != in_order.rend(); ++it)
    if ((*it)->module && !owned.insert((*it)->module).second) (*it)->shares_module = 1;
  resolve_fathers(w);
  return c.ok ? 0 : -1;
}

int connect_tracks_to_dynamic_objects(WorldState* w) {
  for (DynamicObject* d = w->dynamic_objects; d; d = d->next) {
    d->motion.track = nullptr;
    if (is_no(d->motion.track_name, "NO_TRACK", false)) continue;
    d->motion.track = track_named_exactly(w, d->motion.track_name);
    if (!d->motion.track) {
      engine_report_error("connect_tracks_to_dynamic_objects: couldnt find track\n");
      engine_log_printf("\tThe dynamic object name is %s (module=%s). His track is %s\n", d->name ? d->name : "",
                        d->module_name ? d->module_name : "", d->motion.track_name);
      return -1;
    }
  }
  for (DynamicObject* d = w->dynamic_objects; d; d = d->next)
    motion_track_bookkeeping(&d->motion, d->total_move_matrix + 12);
  return 0;
}

int connect_tracks_to_cameras(WorldState* w) {
  for (Camera* c = w->cameras; c; c = c->next) {
    c->motion.track = nullptr;
    if (is_no(c->motion.track_name, "NO_TRACK", true)) continue;
    c->motion.track = track_named_exactly(w, c->motion.track_name);
    if (!c->motion.track) {
      engine_report_error("connect_tracks_to_cameras: couldnt find track\n");
      engine_log_printf("\tThe camera name is %s . His track is %s\n", c->name ? c->name : "", c->motion.track_name);
      return -1;
    }
  }
  for (Camera* c = w->cameras; c; c = c->next)
    motion_track_bookkeeping(&c->motion, c->camera_to_world + 12);
  return 0;
}

int connect_chase_objects(WorldState* w) {
  int result = 0;
  auto object_named = [&](const char* name, bool by_module) -> DynamicObject* {
    for (DynamicObject* d = w->dynamic_objects; d; d = d->next)
      if (d->name && strcasecmp(d->name, name) == 0) return d;
    if (by_module)
      for (DynamicObject* d = w->dynamic_objects; d; d = d->next)
        if (d->module_name && strcasecmp(d->module_name, name) == 0) return d;
    return nullptr;
  };
  // The chase type code (a "_FALL<height>" suffix makes the state fall from its track) and
  // the chased entity: an object (by module name too when asked), a camera or a group.
  // False when a chased name is given and nothing carries it.
  auto link_chase = [&](Motion* m, bool by_module) -> bool {
    int falling = 0;
    double height = m->height_above_ground;
    m->chase_type = chase_type_from_name(m->chase_type_name, &falling, &height);
    if (falling) {
      m->falling = 1;
      m->height_above_ground = height;
    }
    m->chased_object = nullptr;
    m->chased_camera = nullptr;
    m->chased_group = nullptr;
    if (is_no(m->chased_name, "NO_CHASE", false)) return true;
    if ((m->chased_object = object_named(m->chased_name, by_module))) return true;
    if ((m->chased_camera = camera_find_by_name(m->chased_name))) return true;
    return (m->chased_group = group_find_by_name(m->chased_name)) != nullptr;
  };
  for (DynamicObject* d = w->dynamic_objects; d; d = d->next) {
    if (link_chase(&d->motion, true)) continue;
    engine_report_errorf("connect_chase_objects: dynamic object %s couldnt find object %s (for chasing)\n",
                         d->name ? d->name : "", d->motion.chased_name);
    result = -1;
  }
  for (Camera* c = w->cameras; c; c = c->next) {
    if (link_chase(&c->motion, false)) continue;
    engine_report_errorf("connect_chase_objects: camera %s couldnt find object %s (for chasing)\n",
                         c->name ? c->name : "", c->motion.chased_name);
    result = -1;
  }
  return result;
}
