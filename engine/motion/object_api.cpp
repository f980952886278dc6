// The Kavrel_object_ exports of lifetime and identity: the handle check, creating,
// duplicating, deleting, switching objects on and off, the objects list, names, numbers.
// (The records: core/dynamic_object_record.h; their routines: motion/object.h.)
#include <strings.h>

#include "core/engine_state.h"
#include "core/handles.h"
#include "core/memory.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "motion/object.h"

namespace {

// A name setter's work: empty names refused, the copy replaces the old text.
int set_text(KAVREL_HANDLE object, const char* caller, char* DynamicObject::*field, const char* name,
             const char* failed) {
  // field points at a char* member of DynamicObject, so one routine sets either the name or the
  // type name; a bad handle is reported under caller and gives -1 before the name is examined.
  DynamicObject* o = handle_as<DynamicObject>(object, caller);
  if (!o) return -1;
  // Both a NULL pointer and a name whose first character is the terminator are refused with -1,
  // and the field is not touched.
  if (!name || !name[0]) {
    engine_log_printf("%s: can set an empty name\n", caller);
    return -1;
  }
  // mem_replace_text gets the address of the field so it can put the new copy in place; on any
  // nonzero result the caller's own failure text is logged.
  if (mem_replace_text(&(o->*field), name) != 0) {
    engine_log_printf("%s", failed);
    return -1;
  }
  return 0;
}

}  // namespace

extern "C" {

// The handle check of the family (core/handles.h).
KAVREL_API int Kavrel_object_is_object(KAVREL_HANDLE object, const char* caller_name) {
  // Gives handle_check's answer as it stands rather than converting the handle, so the report
  // carries the caller_name given.
  return handle_check(object, ENTITY_TYPE_OBJECT, caller_name);
}

KAVREL_API KAVREL_HANDLE Kavrel_object_create(const char* name) {
  // With a world loaded in editor mode, creation is refused with a message box and NULL; without a
  // world, the next line loads one in viewer mode.
  if (g_engine.world_loaded && g_engine.editor_mode) {
    engine_message_box(nullptr, "Kavrel_object_create:\nWorks only in VIEWER_MODE !!\n");
    return nullptr;
  }
  // An object needs a world to hold its module.
  if (!g_engine.world_loaded && Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE) != 0) return nullptr;
  // object_create gives NULL after its own report; a new object goes to the head of the objects
  // list.
  return handle_of(object_create(name));
}

KAVREL_API KAVREL_HANDLE Kavrel_object_duplicate(KAVREL_HANDLE object, int copy_geometry) {
  // copy_geometry is passed on unchanged, so object_duplicate alone decides between its own copy
  // of the module and sharing the source's.
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return nullptr;
  return handle_of(object_duplicate(o, copy_geometry));
}

KAVREL_API int Kavrel_object_delete(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  return object_delete(o);
}

KAVREL_API int Kavrel_object_disable(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  // The flag keeps objects_advance_all from stepping the object, but Kavrel_object_advance still
  // steps it, since object_step does not read the flag.
  o->disabled = 1;
  return 0;
}

KAVREL_API int Kavrel_object_enable(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  o->disabled = 0;
  return 0;
}

KAVREL_API int Kavrel_object_is_enabled(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  // A bad handle gives 0, the same answer as a disabled object.
  return o && !o->disabled ? 1 : 0;
}

// Create and duplicate insert at the head, so the walk starts at the newest object.
KAVREL_API KAVREL_HANDLE Kavrel_object_get_first_object(void) { return handle_of(g_world.dynamic_objects); }

KAVREL_API KAVREL_HANDLE Kavrel_object_get_next_object(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  return o ? handle_of(o->next) : nullptr;
}

KAVREL_API KAVREL_HANDLE Kavrel_object_get_object_using_name(const char* name) {
  // strcasecmp makes the match case-insensitive, objects with no name are skipped, and among
  // same-named objects the one nearest the head, the newest, wins.
  if (!name) return nullptr;
  for (DynamicObject* o = g_world.dynamic_objects; o; o = o->next)
    if (o->name && strcasecmp(o->name, name) == 0) return handle_of(o);
  return nullptr;
}

KAVREL_API const char* Kavrel_object_get_name(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  return o ? o->name : nullptr;
}

KAVREL_API int Kavrel_object_set_name(KAVREL_HANDLE object, const char* name) {
  return set_text(object, __func__, &DynamicObject::name, name, "Kavrel_object_set_name: failed allocating new name\n");
}

KAVREL_API const char* Kavrel_object_get_type_name(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  return o ? o->type_name : nullptr;
}

KAVREL_API int Kavrel_object_set_type_name(KAVREL_HANDLE object, const char* name) {
  return set_text(object, __func__, &DynamicObject::type_name, name,
                  "Kavrel_object_set_type_name: failed allocating new name\n");
}

KAVREL_API int Kavrel_object_get_object_type_number(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  // -1 for a bad handle; set_object_type_number also stores -1, so the value alone does not prove
  // a bad handle.
  return o ? o->object_type_number : -1;
}

KAVREL_API int Kavrel_object_set_object_type_number(KAVREL_HANDLE object, int number) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  o->object_type_number = number;
  return 0;
}

KAVREL_API int Kavrel_object_get_control_type_number(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  return o ? o->control : -1;
}

KAVREL_API int Kavrel_object_set_control_type_number(KAVREL_HANDLE object, int number) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  o->control = number;
  return 0;
}

KAVREL_API KAVREL_HANDLE Kavrel_object_get_group_handle(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  // A group deleted since keeps no handle here.
  return o && handle_kind(o->group) == ENTITY_TYPE_GROUP ? handle_of(o->group) : nullptr;
}

}  // extern "C"
