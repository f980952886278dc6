// Dynamic object records: creation with the defaults, the objects list, placement matrices
// and freeing.
#include "core/dynamic_object_record.h"

#include "core/animation3d_record.h"
#include "core/handles.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "kavrel_api.h"

// The copies, the motion defaults and the record are all made before any check, so a single
// failure path with one report covers all three.
DynamicObject* init_dynamic(const char* name) {
  auto* o = static_cast<DynamicObject*>(mem_alloc(sizeof(DynamicObject)));
  if (!o) {
    engine_report_error("init_dynamic: failed to alloc mem\n");
    return nullptr;
  }
  // A NULL name becomes "No_name". It is copied twice so that name and module name are separate
  // allocations, each freed on its own by dynamic_free.
  const char* n = name ? name : "No_name";
  o->name = mem_strdup(n);
  o->module_name = mem_strdup(n);
  int motion_failed = motion_init_defaults(&o->motion);
  if (!o->name || !o->module_name || motion_failed) {
    engine_report_error("init_dynamic: failed to alloc mem\n");
    // The half-built record is neither registered nor in the objects list, so freeing it is enough
    // to undo the creation.
    dynamic_free(o);
    return nullptr;
  }
  o->tag = ENTITY_TYPE_OBJECT;
  o->control = CONTROL_PLAYER;
  // With identity matrices and a scale of (1, 1, 1), scaled_matrix already equals scale x
  // total_move_matrix before any transform is set.
  matrix_identity(o->total_move_matrix);
  matrix_identity(o->scaled_matrix);
  o->scale[0] = o->scale[1] = o->scale[2] = 1.0;
  o->collision_test_for_chase_physics = 1;
  o->collisional = 1;
  // Registration comes last, so a failed creation leaves no handle behind.
  handle_register(o);
  return o;
}

void dynamic_push(DynamicObject* o) {
  o->next = g_world.dynamic_objects;
  g_world.dynamic_objects = o;
}

void dynamic_set_transform(DynamicObject* o, const double rows[3][3], const double location[3],
                           const double scale[3]) {
  // The identity is written first, so every entry that the three rows and the location do not set
  // keeps its identity value.
  matrix_identity(o->total_move_matrix);
  for (int r = 0; r < 3; r++) matrix_set_row(o->total_move_matrix, r, rows[r]);
  matrix_set_location(o->total_move_matrix, location);
  vector_copy(scale, o->scale);
  double s[16];
  matrix_scaling(scale, s);
  // The order matches the header: scaled_matrix = s x total_move_matrix.
  matrix_multiply(s, o->total_move_matrix, o->scaled_matrix);
}

bool dynamic_attach_sub_object(DynamicObject* container, DynamicObject* sub) {
  double inverse[16];
  // Null, self and a container whose scaled matrix has no inverse are refused before anything is
  // changed.
  if (!container || !sub || container == sub || matrix_invert(container->scaled_matrix, inverse) != 0) return false;
  // Takes sub out of any earlier container. It also releases sub's own sub-objects.
  dynamic_detach_sub_objects(sub);
  // Times the container's scaled_matrix, this gives back sub's current total_move_matrix, so sub
  // stays where it stands.
  matrix_multiply(sub->total_move_matrix, inverse, sub->matrix_in_container);
  sub->container = container;
  sub->next_sub_object = container->first_sub_object;
  container->first_sub_object = sub;
  return true;
}

void dynamic_detach_sub_objects(DynamicObject* o) {
  if (DynamicObject* c = o->container) {
    DynamicObject** slot = &c->first_sub_object;
    while (*slot && *slot != o) slot = &(*slot)->next_sub_object;
    // The slot walk handles the head and the middle of the list alike. When o is not found, the
    // list is left as it is.
    if (*slot) *slot = o->next_sub_object;
  }
  o->container = nullptr;
  o->next_sub_object = nullptr;
  // The sub-objects are only orphaned, not freed; they stay in the objects list.
  for (DynamicObject* s = o->first_sub_object; s;) {
    DynamicObject* next = s->next_sub_object;
    s->container = nullptr;
    s->next_sub_object = nullptr;
    s = next;
  }
  o->first_sub_object = nullptr;
}

void dynamic_free(DynamicObject* o) {
  if (!o) return;
  mem_free(o->name);
  mem_free(o->type_name);
  mem_free(o->module_name);
  mem_free(o->father_name);
  motion_free_texts(&o->motion);
  // A blend between two sequences is the object's own.
  if (o->sequence3d && o->sequence3d->temporary) sequence3d_free(o->sequence3d);
  mem_free(o);
}

int64_t dynamic_free_all() {
  int64_t before = mem_current_bytes();
  // Polygons drop their back pointers before the records go, so none points at freed memory.
  if (g_world.dynamic_objects)
    world_for_each_polygon([](Polygon* p) { p->dynamic_object = nullptr; });
  mem_free_list(g_world.dynamic_objects, dynamic_free);
  // The player object was one of the freed records.
  g_world.player_object = nullptr;
  return before - mem_current_bytes();
}
