// Light records: creation with the defaults, the lights list and freeing.
#include "core/light_record.h"

#include <strings.h>

#include <cmath>

#include "core/handles.h"
#include "core/memory.h"
#include "core/report.h"
#include "core/unique_names.h"
#include "kavrel_api.h"

char* light_find_unique_name(const char* name) {
  // A NULL name is treated as empty. Names compare case-insensitively, so "Lamp" is taken when
  // "lamp" exists.
  return unique_name_appending_suffix("light_find_unique_name", name ? name : "", [](const char* n) {
    for (const Light* l = g_world.lights; l; l = l->next)
      if (l->name && strcasecmp(l->name, n) == 0) return true;
    return false;
  });
}

Light* init_light(const char* name) {
  auto* l = static_cast<Light*>(mem_alloc(sizeof(Light)));
  if (l) l->name = light_find_unique_name(name ? name : "no_name");
  // Covers both a failed record allocation and a failed name. The record is given back before NULL
  // is returned.
  if (!l || !l->name) {
    engine_report_error("init_light: failed to alloc mem\n");
    if (l) mem_free(l);
    return nullptr;
  }
  l->tag = ENTITY_TYPE_LIGHT;
  l->entity_type = ENTITY_TYPE_GROUP;
  l->location[2] = 1000000.0;
  // Each component is -1/√3, about -0.577, which makes (-1, -1, -1) unit length.
  const double d = -1.0 / std::sqrt(3.0);
  l->direction[0] = l->direction[1] = l->direction[2] = d;
  l->red = l->green = l->blue = 255;
  l->distance_reach = -1.0;
  l->ambient = l->diffuse = l->specular = l->specular_shining = 1.0;
  l->type = LIGHT_DEFAULT;
  l->save_flag = YES;
  // Registered only after every default is set, so a handle check never sees a half-built light.
  handle_register(l);
  return l;
}

void light_append(Light* l) {
  l->next = nullptr;
  // Walks a pointer to each next field, so an empty list and a non-empty one end the same way.
  // Every append walks the whole list.
  Light** slot = &g_world.lights;
  while (*slot) slot = &(*slot)->next;
  *slot = l;
}

void light_free(Light* l) {
  // A NULL light is ignored, so callers may pass an empty slot.
  if (!l) return;
  mem_free(l->name);
  mem_free(l->entity_name);
  mem_free(l);
}

int64_t light_free_all() { return mem_free_list(g_world.lights, light_free); }
