// Digestion step 8: immersing static objects. Each static object of a module becomes a group
// and copies of its module's polygons, placed by the object's transform; the objects of
// its module join the list and are expanded in later rounds. A dynamic object's group lies
// in the group of the place it was found in and carries the object's description.
#include <strings.h>

#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/dynamic_object_record.h"
#include "core/group.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "render/cameras/camera.h"
#include "worldfiles/digest.h"

int digest_describe_dynamic_group(Group* g, const DynamicObject* d) {
  g->is_dynamic = 1;
  bool texts = mem_replace_text(&g->type_name, d->type_name) == 0 &&
               mem_replace_text(&g->track_name, d->motion.track_name) == 0 &&
               mem_replace_text(&g->chase_object_name, d->motion.chased_name) == 0 &&
               mem_replace_text(&g->chase_type_name, d->motion.chase_type_name) == 0;
  vector_copy(d->motion.track_offset, g->track_offset);
  g->chase_distance = d->motion.chase_distance;
  vector_copy(d->motion.chase_offset, g->chase_offset);
  g->chase_softness = d->motion.chase_softness;
  g->control = d->control;
  g->falling = d->motion.falling;
  g->falling_height = d->motion.height_above_ground;
  g->fall_through = d->motion.fall_through_objects;
  vector_copy(d->motion.speed, g->physics_speed);
  g->absolute_speed = d->motion.absolute_speed;
  vector_copy(d->motion.force, g->physics_force);
  vector_copy(d->motion.physics_rotation, g->physics_rotation);
  g->max_speed = d->motion.max_speed;
  g->friction = d->motion.friction;
  g->elasticity = d->motion.elasticity;
  g->rotation_space = d->motion.rotation_space;
  matrix_copy(d->total_move_matrix, g->axes);
  return texts ? 0 : -1;
}

namespace {

class Immerser {
 public:
  Immerser() = default;

  // Flattens the objects listed at the root of `target` into it; objects listed there from
  // the start were placed in `top_group`. `container` is the dynamic object whose module
  // `target` is (NULL for the main module).
  void immerse(Module* target, Group* top_group, const DynamicObject* container) {
    BspNode* root = target->root;
    if (!root) return;
    for (StaticObject* o = root->objects; o; o = o->next) {
      placed_in_[o] = top_group;
      // An editor stand-in is the object itself; any other object is a place in `target`.
      origin_[o] = editor_objects_.count(o) ? Place{o->dynamic_object, {}} : Place{container, {o}};
    }
    StaticObject** objects_tail = &root->objects;
    while (*objects_tail) objects_tail = &(*objects_tail)->next;
    while (root->objects) {
      StaticObject* o = root->objects;
      root->objects = o->next;
      if (!root->objects) objects_tail = &root->objects;
      o->next = nullptr;
      Group* father = placed_in_[o];
      placed_in_.erase(o);
      Place place = std::move(origin_[o]);
      origin_.erase(o);
      // A raw world's stand-in for a dynamic object is that object, not geometry; only
      // the editor's stand-ins are immersed.
      if (o->dynamic_object && !editor_objects_.count(o)) {
        free_static_object(o);
        continue;
      }
      immerse_one(target, o, father, place, objects_tail);
      editor_objects_.erase(o);
      free_static_object(o);
    }
    for (Polygon* p = root->polygons; p; p = p->next) p->module = target;
  }

  // Editor mode: marks the static objects made for dynamic objects.
  void mark_editor_object(StaticObject* o) { editor_objects_.insert(o); }

  // Every dynamic object's group goes under the group of the place it was found in: the
  // group made for the innermost static object around it, else the group of the object it
  // is a part of, else the top.
  void place_dynamic_groups(WorldState* w, const DynamicPlacements* placements) const {
    if (!placements) return;
    for (DynamicObject* d = w->dynamic_objects; d; d = d->next) {
      auto it = placements->find(d);
      if (!d->group || it == placements->end()) continue;
      const DynamicPlacement& at = it->second;
      Group* father = nullptr;
      if (!at.path.empty()) {
        auto g = groups_at_.find(Place{at.container, at.path});
        if (g != groups_at_.end()) father = g->second;
      }
      if (!father && at.container) father = at.container->group;
      if (father && father != d->group) group_set_father(d->group, father);
    }
  }

 private:
  // A place as digestion's step 3 names it: the module of `container` (NULL: the main
  // module) and the static objects that lead there.
  struct Place {
    const DynamicObject* container = nullptr;
    std::vector<const StaticObject*> path;
    bool operator<(const Place& o) const {
      return container != o.container ? std::less<const DynamicObject*>()(container, o.container) : path < o.path;
    }
  };

  // The group of an editor stand-in is named after the object (its module stays the model
  // name): the group is all that is left of the object, and the savers write the object
  // under the group's name, so chasers and sons still find it after a save.
  static Group* group_for_editor_object(const StaticObject* o) {
    const DynamicObject* d = o->dynamic_object;
    Group* g = group_create_from_static_object(o);
    if (g && d->name && d->name[0] && group_rename(g, d->name) == 0) group_set_model_name(g, o->module_name);
    return g;
  }

  void immerse_one(Module* target, StaticObject* o, Group* father, const Place& place,
                   StaticObject**& objects_tail) {
    DynamicObject* d = o->dynamic_object;
    Group* g = d ? group_for_editor_object(o) : group_create_from_static_object(o);
    if (!g) return;
    if (father) group_set_father(g, father);
    if (d) {
      digest_describe_dynamic_group(g, d);
      d->group = g;
    }
    groups_at_[place] = g;
    Module* m = o->module;
    if (!m || !m->root) return;
    for (const StaticObject* child = m->root->objects; child; child = child->next) {
      if (child->dynamic_object) continue;  // a dynamic object, collected on its own
      StaticObject* copy = init_object(child->module_name);
      if (!copy) continue;
      matrix_multiply(child->transform, o->transform, copy->transform);
      copy->module = child->module;
      copy->dynamic_object = child->dynamic_object;
      *objects_tail = copy;
      objects_tail = &copy->next;
      placed_in_[copy] = g;
      Place inner = place;
      inner.path.push_back(child);
      origin_[copy] = std::move(inner);
    }
    for (const Polygon* p = m->root->polygons; p; p = p->next) {
      Polygon* copy = duplicate_polygon_transformed(p, o->transform);
      if (!copy) {
        engine_report_error("immerse_a_module: failed to copy a polygon\n");
        continue;
      }
      copy->group = g;
      copy->dynamic_object = nullptr;
      module_append_polygon(target, copy);
    }
  }

  std::unordered_set<const StaticObject*> editor_objects_;
  std::unordered_map<const StaticObject*, Group*> placed_in_;
  std::unordered_map<const StaticObject*, Place> origin_;
  std::map<Place, Group*> groups_at_;
};

}  // namespace

// Frees the stand-ins' records that no object list took over (their modules are going).
void digest_free_unadopted_objects(WorldState* w, Module* m) {
  if (!m || !m->root) return;
  std::unordered_set<const DynamicObject*> adopted;
  for (const DynamicObject* d = w->dynamic_objects; d; d = d->next) adopted.insert(d);
  for (StaticObject* o = m->root->objects; o; o = o->next)
    if (o->dynamic_object && !adopted.count(o->dynamic_object)) {
      // One record may stand in several lists; it is freed once.
      DynamicObject* d = o->dynamic_object;
      for (Module* other = w->modules; other; other = other->next)
        if (other->root)
          for (StaticObject* x = other->root->objects; x; x = x->next)
            if (x->dynamic_object == d) x->dynamic_object = nullptr;
      dynamic_free(d);
    }
}

namespace {

// Unlinks and frees every module but the main module and those in `keep`.
void free_other_modules(WorldState* w, const std::unordered_set<const Module*>& keep) {
  for (Module** slot = &w->modules; *slot;) {
    Module* m = *slot;
    if (m == w->main_module || keep.count(m)) {
      slot = &m->next;
      continue;
    }
    *slot = m->next;
    digest_free_unadopted_objects(w, m);
    free_module(m);
  }
}

// Stand-ins of objects in the objects list stop pointing at them (the list owns them).
void forget_adopted_stand_ins(WorldState* w) {
  std::unordered_set<const DynamicObject*> adopted;
  for (const DynamicObject* d = w->dynamic_objects; d; d = d->next) adopted.insert(d);
  for (Module* m = w->modules; m; m = m->next)
    if (m->root)
      for (StaticObject* o = m->root->objects; o; o = o->next)
        if (adopted.count(o->dynamic_object)) o->dynamic_object = nullptr;
}

// The viewer mode's group for a dynamic object: named after its module, at its location.
Group* group_for_dynamic(DynamicObject* d) {
  StaticObject stand_in{};
  stand_in.module_name = d->module_name ? d->module_name : d->name;
  matrix_copy(d->total_move_matrix, stand_in.transform);
  Group* g = group_create_from_static_object(&stand_in);
  if (g) {
    digest_describe_dynamic_group(g, d);
    d->group = g;
  }
  return g;
}

// Left open by the rules: a dynamic group that lies inside another dynamic group is not
// an object of its own.
void settle_dynamic_groups(WorldState* w) {
  for (Group* g = w->groups; g; g = g->next) {
    if (!g->is_dynamic) continue;
    for (const Group* f = g->father; f; f = f->father)
      if (f->is_dynamic) {
        g->is_dynamic = 0;
        break;
      }
  }
}

}  // namespace

void immerse_all_modules_objects(WorldState* w, const DynamicPlacements* placements) {
  Module* main = w->main_module;
  if (!main || !main->root) return;
  Immerser immerser;
  if (g_engine.editor_mode) {
    // The dynamic objects go back to being static objects of the world, oldest first.
    std::vector<DynamicObject*> objects;
    for (DynamicObject* d = w->dynamic_objects; d; d = d->next) objects.push_back(d);
    StaticObject** tail = &main->root->objects;
    while (*tail) tail = &(*tail)->next;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      DynamicObject* d = *it;
      StaticObject* o = init_object(d->module_name);
      if (!o) continue;
      matrix_copy(d->scaled_matrix, o->transform);
      o->module = d->module;
      o->dynamic_object = d;
      immerser.mark_editor_object(o);
      *tail = o;
      tail = &o->next;
    }
    immerser.immerse(main, nullptr, nullptr);
    immerser.place_dynamic_groups(w, placements);
    for (Camera* c = w->cameras; c; c = c->next) c->motion.chased_object = nullptr;
    forget_adopted_stand_ins(w);
    dynamic_free_all();
    free_other_modules(w, {});
    return;
  }
  immerser.immerse(main, nullptr, nullptr);
  std::unordered_set<const Module*> dynamic_modules;
  std::vector<DynamicObject*> objects;
  for (DynamicObject* d = w->dynamic_objects; d; d = d->next) objects.push_back(d);
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    DynamicObject* d = *it;
    Group* g = group_for_dynamic(d);
    if (!d->module || !dynamic_modules.insert(d->module).second) continue;
    d->module->owned_by_object = 1;
    immerser.immerse(d->module, g, d);
    for (Polygon* p = d->module->root ? d->module->root->polygons : nullptr; p; p = p->next)
      if (!p->group) p->group = g;
  }
  immerser.place_dynamic_groups(w, placements);
  free_other_modules(w, dynamic_modules);
  settle_dynamic_groups(w);
}

void digest_drop_raw_modules(WorldState* w) {
  free_other_modules(w, {});
  Module* main = w->main_module;
  if (main && main->root) {
    digest_free_unadopted_objects(w, main);
    while (main->root->objects) {
      StaticObject* o = main->root->objects;
      main->root->objects = o->next;
      free_static_object(o);
    }
  }
}
