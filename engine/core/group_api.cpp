// The group exports that check group handles, create, name, find and link groups, walk the
// groups list, and read or set whether a group stands for a dynamic object or loads
// disabled.
#include <strings.h>

#include <cctype>
#include <string>

#include "core/engine_state.h"
#include "core/group.h"
#include "core/handles.h"
#include "core/memory.h"
#include "core/report.h"
#include "kavrel_api.h"

namespace {

// Shows text through engine_message_box with a null first argument; the NULL-handle reports in
// this file go through here.
void box(const char* text) { engine_message_box(nullptr, text); }

}  // namespace

extern "C" {

// The handle check of the family (core/handles.h).
KAVREL_API int Kavrel_group_is_group(KAVREL_HANDLE group, const char* caller_name) {
  return handle_check(group, ENTITY_TYPE_GROUP, caller_name);
}

KAVREL_API KAVREL_HANDLE Kavrel_group_create(const char* name) {
  if (!name) {
    box("Kavrel_group_create: got a NULL string\n");
    return nullptr;
  }
  // When no world is loaded, one is loaded first in EDITOR_MODE with a null first argument and
  // empty strings; if that load returns nonzero, NULL comes back and no group is made.
  if (!g_engine.world_loaded && Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE) != 0) return nullptr;
  return handle_of(group_create(name));
}

KAVREL_API int Kavrel_group_ungroup(KAVREL_HANDLE group) {
  Group* g;
  // handle_check_as can succeed and leave g NULL, the whole world, so NULL is refused separately
  // with a box and -1.
  if (!handle_check_as(group, __func__, &g)) return -1;
  if (!g) {
    box("Kavrel_group_ungroup: got a NULL handle\n");
    return -1;
  }
  group_delete(g);
  return 0;
}

// A walk starts at the head of g_world.groups; Kavrel_group_get_next then follows each group's
// next link until it gives the handle of NULL.
KAVREL_API KAVREL_HANDLE Kavrel_group_get_first_group(void) { return handle_of(g_world.groups); }

KAVREL_API KAVREL_HANDLE Kavrel_group_get_next(KAVREL_HANDLE group) {
  Group* g;
  if (!handle_check_as(group, __func__, &g)) return nullptr;
  if (!g) {
    box("Kavrel_group_get_next_group: got a NULL handle\n");
    return nullptr;
  }
  return handle_of(g->next);
}

KAVREL_API KAVREL_HANDLE Kavrel_group_get_using_name(const char* name) { return handle_of(group_find_by_name(name)); }

KAVREL_API const char* Kavrel_group_get_name(KAVREL_HANDLE group) {
  const Group* g = handle_as<const Group>(group, __func__);
  return g ? g->name : nullptr;  // the NULL group, the whole world, has no name
}

KAVREL_API int Kavrel_group_set_name(KAVREL_HANDLE group, const char* name) {
  Group* g;
  if (!handle_check_as(group, __func__, &g)) return -1;
  // An empty name is refused the same way as a NULL one, with the same box.
  if (!g || !name || !*name) {
    box("Kavrel_group_set_name: got a NULL handle or null name\n");
    return -1;
  }
  return group_rename(g, name);
}

KAVREL_API KAVREL_HANDLE Kavrel_group_get_father_group(KAVREL_HANDLE group) {
  Group* g;
  if (!handle_check_as(group, __func__, &g)) return nullptr;
  if (!g) {
    box("Kavrel_group_get_father_group: got a NULL handle\n");
    return nullptr;
  }
  return handle_of(g->father);
}

KAVREL_API int Kavrel_group_set_father_group(KAVREL_HANDLE group, KAVREL_HANDLE father) {
  Group *g, *f;
  if (!handle_check_as(group, __func__, &g)) return -1;
  // Both handles are checked before g is tested, so a bad father is reported even when group is
  // NULL; a NULL father passes and reaches group_set_father as NULL.
  if (!handle_check_as(father, __func__, &f)) return -1;
  if (!g) {
    box("Kavrel_group_set_father_group: got a NULL handle\n");
    return -1;
  }
  return group_set_father(g, f);
}

KAVREL_API int Kavrel_group_is_static(KAVREL_HANDLE group) {
  const Group* g = handle_as<const Group>(group, __func__);
  // The whole world and a handle that fails handle_as both read as 1, so the result alone does not
  // tell a failed check from a static group.
  if (!g) return 1;
  return g->is_dynamic ? 0 : 1;
}

KAVREL_API int Kavrel_group_set_static(KAVREL_HANDLE group) {
  Group* g = handle_as<Group>(group, __func__);
  // Unlike Kavrel_group_set_dynamic, a NULL group gives -1 here without a box.
  if (!g) return -1;
  g->is_dynamic = 0;
  return 0;
}

KAVREL_API int Kavrel_group_set_dynamic(KAVREL_HANDLE group) {
  Group* g;
  if (!handle_check_as(group, __func__, &g)) return -1;
  if (!g) {
    box("Kavrel_group_set_dynamic: group_handle cant be NULL\n");
    return -1;
  }
  g->is_dynamic = 1;
  return 0;
}

KAVREL_API int Kavrel_group_load_as_disabled(KAVREL_HANDLE group, int yes_no) {
  Group* g;
  if (!handle_check_as(group, __func__, &g)) return -1;
  if (!g) {
    box("Kavrel_group_load_as_disabled: group_handle cant be NULL\n");
    return -1;
  }
  // Only 1 means disabled; any other value, such as 2, writes "enabled".
  std::string type = yes_no == 1 ? "disabled" : "enabled";
  // The turning marker travels with the state.
  std::string old = g->type_name ? g->type_name : "";
  // The old text is lowered first so "TURN2X" or "Turn2x" also match; for example
  // "Disabled_Turn2X" with yes_no 0 becomes "enabled_turn2x".
  for (char& c : old) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (old.find("turn2x") != std::string::npos) type += "_turn2x";
  // The new text is copied before the old one is freed, so a failed copy returns -1 and leaves
  // type_name as it was.
  char* copy = mem_strdup(type.c_str());
  if (!copy) return -1;
  mem_free(g->type_name);
  g->type_name = copy;
  return 0;
}

KAVREL_API int Kavrel_group_get_load_as_disabled_status(KAVREL_HANDLE group) {
  const Group* g;
  if (!handle_check_as(group, __func__, &g)) return 1;
  if (!g) {
    box("Kavrel_group_get_load_as_disabled_status: group_handle cant be NULL\n");
    return 1;
  }
  const char* type = g->type_name;
  // The comparison is case-insensitive over the whole text, so "DISABLED" gives 1 but any
  // type_name with more after "disabled" gives 0.
  return type && strcasecmp(type, "disabled") == 0 ? 1 : 0;
}

}  // extern "C"
