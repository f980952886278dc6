// Modules: creating them under a unique name and finding them by name.
#include "core/module.h"

#include <strings.h>

#include "core/memory.h"
#include "core/unique_names.h"

Module* module_create(const char* name) {
  char* unique = module_find_unique_name(name);
  if (!unique) return nullptr;
  Module* m = init_module(unique);
  mem_free(unique);
  if (!m) return nullptr;
  m->next = g_world.modules;
  g_world.modules = m;
  return m;
}

Module* module_find_by_name(const char* name) {
  if (!name) return nullptr;
  for (Module* m = g_world.modules; m; m = m->next)
    if (m->name && strcasecmp(m->name, name) == 0) return m;
  return nullptr;
}
