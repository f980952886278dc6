// Dynamic objects' own routines: making, duplicating and deleting objects with their
// modules, placement with the scaled matrix and world box kept in step, the track
// bookkeeping, the father/son tree and the chase type.
#include "motion/object.h"

#include <algorithm>
#include <cmath>

#include "core/animation3d_record.h"
#include "core/bsp_build.h"
#include "core/handles.h"
#include "core/light_record.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/module.h"
#include "core/motion_state.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/record_kinds.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "render/cameras/camera.h"
#include "render/cameras/camera_list.h"

namespace {

void for_each_module_polygon(Module* m, const auto& fn) {
  if (!m || !m->root) return;
  bsp_for_each_node(m->root, [&](BspNode* n) {
    for (Polygon* p = n->polygons; p; p = p->next) fn(p);
  });
}

// The polygons of a module take `owner` as their object.
void give_polygons_to(Module* m, DynamicObject* owner) {
  for_each_module_polygon(m, [&](Polygon* p) { p->dynamic_object = owner; });
}

// A copy of a module's polygons in a new module named after `name`; NULL when it cannot be
// made (nothing is left behind).
Module* duplicate_module(Module* source, const char* name, bool animated) {
  Module* m = module_create(name);
  if (!m) return nullptr;
  m->owned_by_object = 1;
  bool ok = true;
  for_each_module_polygon(source, [&](Polygon* p) {
    if (!ok) return;
    Polygon* copy = duplicate_polygon(p);
    if (!copy) {
      ok = false;
      return;
    }
    module_append_polygon(m, copy);
  });
  if (!ok) {
    g_world.modules = m->next;  // module_create put it at the head
    free_module(m);
    return nullptr;
  }
  // A 3D animation's triangles stay a plain list in triangle order: poses walk it.
  if (animated)
    bsp_compute_boxes_and_reach(m);
  else
    object_module_finish(m);
  return m;
}

// Unlinks a module from the modules list; false when it is not there.
bool extract_module(Module* m) {
  for (Module** slot = &g_world.modules; *slot; slot = &(*slot)->next)
    if (*slot == m) {
      *slot = m->next;
      m->next = nullptr;
      return true;
    }
  return false;
}

// The rotation about the x (0), y (1) or z (any other) axis.
void axis_rotation(int axis, double radians, double r[16]) {
  if (axis == 0)
    matrix_rotation_x(radians, r);
  else if (axis == 1)
    matrix_rotation_y(radians, r);
  else
    matrix_rotation_z(radians, r);
}

void turn_about(double* m, const double pivot[3], const double r[16], bool before) {
  double minus[3] = {-pivot[0], -pivot[1], -pivot[2]};
  double to[16], back[16], a[16], b[16];
  matrix_translation(minus, to);
  matrix_translation(pivot, back);
  matrix_multiply(to, r, a);
  matrix_multiply(a, back, b);  // T(-p) x R x T(p)
  double out[16];
  if (before)
    matrix_multiply(b, m, out);
  else
    matrix_multiply(m, b, out);
  matrix_copy(out, m);
}

}  // namespace

bool object_is_listed(const DynamicObject* o) {
  for (const DynamicObject* d = g_world.dynamic_objects; d; d = d->next)
    if (d == o) return true;
  return false;
}

DynamicObject* object_create(const char* name) {
  DynamicObject* o = init_dynamic(name);
  if (!o) return nullptr;
  Module* m = module_create(o->name);
  if (!m || mem_replace_text(&o->module_name, m->name) != 0) {
    if (m) {
      extract_module(m);
      free_module(m);
    }
    engine_report_error("init_dynamic: failed to alloc mem\n");
    handle_unregister(o);
    dynamic_free(o);
    return nullptr;
  }
  m->owned_by_object = 1;
  o->module = m;
  object_placement_changed(o);
  dynamic_push(o);
  return o;
}

DynamicObject* object_duplicate(DynamicObject* source, int copy_geometry) {
  auto* d = static_cast<DynamicObject*>(mem_alloc(sizeof(DynamicObject)));
  if (!d) {
    engine_log_printf("Kavrel_object_duplicate: failed to alloc mem\n");
    return nullptr;
  }
  *d = *source;
  d->next = nullptr;
  d->disabled = 0;
  d->father_name = nullptr;  // resolved at load; a duplicate has its father as a link
  // A duplicate stands on its own: the source's sub-objects stay the source's.
  d->container = nullptr;
  d->first_sub_object = nullptr;
  d->next_sub_object = nullptr;
  // A blend belongs to its object: the duplicate plays the blend's target.
  if (d->sequence3d && d->sequence3d->temporary) {
    d->sequence3d = d->next_sequence3d;
    d->next_sequence3d = nullptr;
  }
  char** texts[] = {&d->name, &d->type_name, &d->module_name,
                    &d->motion.track_name, &d->motion.chased_name, &d->motion.chase_type_name};
  bool ok = true;
  for (char** t : texts)
    if (*t && !(*t = mem_strdup(*t))) ok = false;
  if (!ok) {
    // The texts copied are the duplicate's own; those that failed are NULL.
    dynamic_free(d);
    engine_log_printf("Kavrel_object_duplicate: failed to alloc mem\n");
    return nullptr;
  }
  if (copy_geometry && source->module) {
    Module* m = duplicate_module(source->module, d->module_name ? d->module_name : d->name,
                                 source->animation3d != nullptr);
    if (m && mem_replace_text(&d->module_name, m->name) == 0) {
      d->module = m;
      d->shares_module = 0;
      give_polygons_to(m, d);
      world_polygons_changed();
    } else {
      if (m) {
        extract_module(m);
        free_module(m);
      }
      engine_log_printf("Kavrel_object_duplicate: failed to duplicate module, recovering\n");
      d->shares_module = 1;
    }
  } else {
    d->shares_module = 1;
  }
  d->tag = ENTITY_TYPE_OBJECT;
  handle_register(d);
  dynamic_push(d);
  return d;
}

int object_delete(DynamicObject* o) {
  DynamicObject** slot = &g_world.dynamic_objects;
  while (*slot && *slot != o) slot = &(*slot)->next;
  if (!*slot) return -1;
  *slot = o->next;
  o->next = nullptr;

  for (Camera* c = camera_list_first(); c; c = c->next)
    if (c->motion.chased_object == o) c->motion.chased_object = nullptr;
  for (DynamicObject* d = g_world.dynamic_objects; d; d = d->next) {
    if (d->motion.chased_object == o) d->motion.chased_object = nullptr;
    // A son must not keep a father that is gone: the tree walks follow the links.
    if (d->father_object == o) d->father_object = o->father_object;
  }
  // The keyboard test control follows the next PLAYER object, if there is one.
  if (g_world.player_object == o) {
    g_world.player_object = nullptr;
    for (DynamicObject* d = g_world.dynamic_objects; d && !g_world.player_object; d = d->next)
      if (d->control == CONTROL_PLAYER) g_world.player_object = d;
  }
  // Its sub-objects stay where they are, on their own from now on.
  dynamic_detach_sub_objects(o);
  // A light that lit the object lights nothing now (NULL would be the whole world only for
  // a group).
  for (Light* l = g_world.lights; l; l = l->next)
    if (l->entity_type == ENTITY_TYPE_OBJECT && l->entity == o) l->entity = nullptr;
  record_forget_references(ENTITY_TYPE_OBJECT, o);  // the sounds attached to it

  Module* m = o->module;
  DynamicObject* sharer = nullptr;
  for (DynamicObject* d = g_world.dynamic_objects; d && m && !sharer; d = d->next)
    if (d->module == m) sharer = d;
  const bool own_module = m && !o->shares_module;
  if (m) give_polygons_to(m, sharer);
  handle_unregister(o);
  dynamic_free(o);
  if (!own_module) return 0;

  if (!extract_module(m)) engine_report_error("dynamic_delete: extract_module failed\n");
  for (DynamicObject* d = g_world.dynamic_objects; d; d = d->next)
    if (d->module == m) {
      d->module = nullptr;
      engine_log_printf("dynamic_delete: warning, there are other object that use the polygons of this deleted object\n");
    }
  module_forget_references(m);  // lights and sounds on its polygons
  free_module(m);
  world_polygons_changed();
  return 0;
}

bool object_module_box(const DynamicObject* o, double box[6]) {
  bool any = false;
  for_each_module_polygon(o->module, [&](Polygon* p) {
    for (Point* q = p->points; q; q = q->next) {
      const double v[3] = {q->x, q->y, q->z};
      for (int i = 0; i < 3; i++) {
        if (!any || v[i] < box[i]) box[i] = v[i];
        if (!any || v[i] > box[3 + i]) box[3 + i] = v[i];
      }
      any = true;
    }
  });
  return any;
}

void object_module_finish(Module* m) {
  if (!m || !m->root) return;
  if (bsp_module_gets_tree(m, g_world.main_module))
    bsp_build_module_tree(m);
  else
    bsp_compute_boxes_and_reach(m);
}

void object_placement_changed(DynamicObject* o) {
  double s[16];
  matrix_scaling(o->scale, s);
  matrix_multiply(s, o->total_move_matrix, o->scaled_matrix);
  object_refresh_world_box(o);
  // A sub-object moved on its own keeps its new place relative to its container.
  double inverse[16];
  if (o->container && matrix_invert(o->container->scaled_matrix, inverse) == 0)
    matrix_multiply(o->total_move_matrix, inverse, o->matrix_in_container);
  object_place_sub_objects(o);
}

namespace {

// A sub-object where its matrix in its container puts it, and its own sub-objects after it.
void place_in_container(DynamicObject* sub, const DynamicObject* container) {
  matrix_multiply(sub->matrix_in_container, container->scaled_matrix, sub->total_move_matrix);
  double s[16];
  matrix_scaling(sub->scale, s);
  matrix_multiply(s, sub->total_move_matrix, sub->scaled_matrix);
  object_refresh_world_box(sub);
  object_place_sub_objects(sub);  // sub-objects come from nested modules, never circular
}

}  // namespace

void object_place_sub_objects(DynamicObject* o) {
  for (DynamicObject* sub = o->first_sub_object; sub; sub = sub->next_sub_object) place_in_container(sub, o);
}

void object_refresh_world_box(DynamicObject* o) {
  double b[6];
  if (!object_module_box(o, b)) {
    for (int i = 0; i < 3; i++) o->world_box[i] = o->world_box[3 + i] = o->scaled_matrix[12 + i];
    return;
  }
  // Every corner, so that a turned object's box still holds all of it.
  for (int c = 0; c < 8; c++) {
    const double corner[3] = {b[(c & 1) ? 3 : 0], b[(c & 2) ? 4 : 1], b[(c & 4) ? 5 : 2]};
    double w[3];
    matrix_transform_point(o->scaled_matrix, corner, w);
    for (int i = 0; i < 3; i++) {
      if (c == 0 || w[i] < o->world_box[i]) o->world_box[i] = w[i];
      if (c == 0 || w[i] > o->world_box[3 + i]) o->world_box[3 + i] = w[i];
    }
  }
}

void object_track_bookkeeping_if_tracking(DynamicObject* o) {
  if (chase_type_is_track(o->motion.chase_type)) motion_track_bookkeeping(&o->motion, o->total_move_matrix + 12);
}

void object_set_location(DynamicObject* o, const double location[3]) {
  matrix_set_location(o->total_move_matrix, location);
  object_placement_changed(o);
  object_track_bookkeeping_if_tracking(o);
}

void object_place_at(DynamicObject* o, const double location[3]) {
  matrix_set_location(o->total_move_matrix, location);
  object_placement_changed(o);
}

void object_set_axes(DynamicObject* o, const double x[3], const double y[3], const double z[3]) {
  matrix_set_row(o->total_move_matrix, 0, x);
  matrix_set_row(o->total_move_matrix, 1, y);
  matrix_set_row(o->total_move_matrix, 2, z);
  object_placement_changed(o);
}

int object_set_direction(DynamicObject* o, const double direction[3]) {
  double ax[3];
  vector_scale(direction, -1.0, ax);
  if (vector_normalize(ax) != 0) return -1;  // no direction to face
  double ay[3] = {0, 1, 0};
  if (ax[2] != 1 && ax[2] != -1) {
    vector_set(ay, -ax[1], ax[0], 0);
    vector_normalize(ay);
  }
  double az[3];
  vector_cross(ax, ay, az);
  object_set_axes(o, ax, ay, az);
  return 0;
}

void object_get_direction(const DynamicObject* o, double out[3]) { vector_scale(o->total_move_matrix, -1.0, out); }

int object_move(DynamicObject* o, int space, const double v[3]) {
  double at[3];
  matrix_get_location(o->total_move_matrix, at);
  switch (space) {
    case WORLD_SPACE:
      vector_add(at, v, at);
      matrix_set_location(o->total_move_matrix, at);
      break;
    case OBJECT_SPACE: {
      double t[16], out[16];
      matrix_translation(v, t);
      matrix_multiply(t, o->total_move_matrix, out);
      matrix_copy(out, o->total_move_matrix);
      break;
    }
    case CAMERA_SPACE: {
      const Camera* c = camera_get_current();
      double turned[3];
      if (c)
        matrix_transform_direction(c->camera_to_world, v, turned);
      else
        vector_copy(v, turned);  // no camera: its axes are the world's
      vector_add(at, turned, at);
      matrix_set_location(o->total_move_matrix, at);
      break;
    }
    default:
      engine_message_box(nullptr, "Kavrel_object_move: invalid space_flag\n");
      return -1;
  }
  object_placement_changed(o);
  object_track_bookkeeping_if_tracking(o);
  return 0;
}

void object_rotate(DynamicObject* o, int axis, double radians, int space) {
  if (radians == 0) return;
  double r[16];
  axis_rotation(axis, radians, r);
  if (space == OBJECT_SPACE) {
    turn_about(o->total_move_matrix, o->rotation_center, r, true);
  } else {
    double pivot[3];
    matrix_transform_point(o->scaled_matrix, o->rotation_center, pivot);
    turn_about(o->total_move_matrix, pivot, r, false);
  }
  object_placement_changed(o);
}

void object_rotate_in_container(DynamicObject* o, int axis, double radians) {
  DynamicObject* c = o->container;
  if (radians == 0 || !c) return;
  double r[16];
  axis_rotation(axis, radians, r);
  // The rotation centre carried into the container's space as the world-space turn carries
  // it into the world.
  double s[16], scaled[16], pivot[3];
  matrix_scaling(o->scale, s);
  matrix_multiply(s, o->matrix_in_container, scaled);
  matrix_transform_point(scaled, o->rotation_center, pivot);
  turn_about(o->matrix_in_container, pivot, r, false);
  place_in_container(o, c);
}

int object_set_chase_type(DynamicObject* o, int type) {
  Motion& m = o->motion;
  if (type == m.chase_type) return 0;
  char name[96];
  chase_type_to_name(type, m.falling, m.height_above_ground, name, sizeof name);
  if (mem_replace_text(&m.chase_type_name, name) != 0) return -1;
  if (m.chase_type == NO_CHASE) m.last_tick = 0;
  m.chase_type = type;
  object_track_bookkeeping_if_tracking(o);
  return 0;
}

bool object_has_ancestor(const DynamicObject* o, const DynamicObject* ancestor) {
  // The tree is kept without cycles (set_father refuses them); the bound guards the walk.
  int steps = 0;
  for (const DynamicObject* a = o; a && steps < 1000000; a = a->father_object, steps++)
    if (a == ancestor) return true;
  return false;
}

DynamicObject* object_next_descendant(const DynamicObject* o, const DynamicObject* after, bool direct_only) {
  DynamicObject* d = after ? after->next : g_world.dynamic_objects;
  for (; d; d = d->next) {
    if (d == o) continue;
    if (direct_only ? d->father_object == o : object_has_ancestor(d, o)) return d;
  }
  return nullptr;
}
