// The Kavrel_light_ exports of the light records: creation, the lights list and names,
// placement, colour, factors, type bits, reach, shadow rays, the lit entity, the save and
// disabled flags (applying lights: light_api_activate.cpp).
#include <strings.h>

#include <cmath>

#include "core/dynamic_object_record.h"
#include "core/guards.h"
#include "core/handles.h"
#include "core/light_record.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/report.h"
#include "kavrel_api.h"

namespace {

// Only YES or NO pass. For anything else the error is reported and the setter leaves the field
// unchanged.
bool yes_no_ok(int v, const char* fn) {
  if (v == YES || v == NO) return true;
  engine_report_errorf("%s: bad arguments\n", fn);
  return false;
}

// Walking through the link slots treats the head and the inner lights alike. The removed light's
// next is cleared. The result is false when the light is not in the world's list.
bool unlink_light(Light* l) {
  for (Light** slot = &g_world.lights; *slot; slot = &(*slot)->next)
    if (*slot == l) {
      *slot = l->next;
      l->next = nullptr;
      return true;
    }
  return false;
}

}  // namespace

extern "C" {

// The handle check of the family (core/handles.h).
KAVREL_API int Kavrel_light_is_light(KAVREL_HANDLE light, const char* caller_name) {
  return handle_check(light, ENTITY_TYPE_LIGHT, caller_name);
}

KAVREL_API KAVREL_HANDLE Kavrel_light_create(const char* name, const double location[3]) {
  // A world must be loaded. When init_light fails, nothing is appended.
  if (!require_world_loaded("Kavrel_light_create")) return nullptr;
  Light* l = init_light(name);
  if (!l) return nullptr;
  // The location is copied only when given.
  if (location) vector_copy(location, l->location);
  l->of_last_world = NO;
  // of_last_world is NO for a light made here, which Kavrel_light_is_part_of_the_last_world
  // reports.
  light_append(l);
  return handle_of(l);
}

KAVREL_API int Kavrel_light_set_location(KAVREL_HANDLE light, const double location[3]) {
  Light* l = handle_as<Light>(light, __func__);
  // A NULL location returns -1 and leaves the light unchanged.
  if (!l || !location) return -1;
  vector_copy(location, l->location);
  return 0;
}

KAVREL_API int Kavrel_light_get_location(KAVREL_HANDLE light, double location[3]) {
  Light* l = handle_as<Light>(light, __func__);
  if (!l || !location) return -1;
  vector_copy(l->location, location);
  return 0;
}

KAVREL_API int Kavrel_light_set_direction(KAVREL_HANDLE light, const double direction[3]) {
  Light* l = handle_as<Light>(light, __func__);
  if (!l || !direction) return -1;
  double d[3];
  vector_copy(direction, d);
  // A zero-length direction is reported and replaced by (1, 0, 0), and the call still returns 0.
  if (vector_normalize(d) != 0) {
    engine_report_error("light_set_direction: bad light direction\n");
    vector_set(d, 1, 0, 0);
  }
  vector_copy(d, l->direction);
  return 0;
}

KAVREL_API int Kavrel_light_get_direction(KAVREL_HANDLE light, double direction[3]) {
  Light* l = handle_as<Light>(light, __func__);
  if (!l || !direction) return -1;
  vector_copy(l->direction, direction);
  return 0;
}

KAVREL_API int Kavrel_light_point_at(KAVREL_HANDLE light, const double point[3]) {
  Light* l = handle_as<Light>(light, __func__);
  if (!l || !point) return -1;
  double d[3];
  // This goes through Kavrel_light_set_direction. A point at the light's own location therefore
  // stores (1, 0, 0) with a report.
  vector_subtract(point, l->location, d);
  return Kavrel_light_set_direction(light, d);
}

KAVREL_API int Kavrel_light_set_color(KAVREL_HANDLE light, unsigned char red, unsigned char green,
                                      unsigned char blue) {
  Light* l = handle_as<Light>(light, __func__);
  if (!l) return -1;
  l->red = red;
  l->green = green;
  l->blue = blue;
  return 0;
}

KAVREL_API int Kavrel_light_get_color(KAVREL_HANDLE light, unsigned char* red, unsigned char* green,
                                      unsigned char* blue) {
  Light* l = handle_as<Light>(light, __func__);
  if (!l) return -1;
  // Each output is optional; NULL ones are skipped.
  if (red) *red = l->red;
  if (green) *green = l->green;
  if (blue) *blue = l->blue;
  return 0;
}

// Makes a setter and a getter for each listed double field. The setter stores any value as given.
// The getter returns -1.0 for a bad handle.
#define KAVREL_LIGHT_FACTOR(field)                                                  \
  KAVREL_API int Kavrel_light_set_##field(KAVREL_HANDLE light, double value) {      \
    Light* l = handle_as<Light>(light, __func__);                                   \
    if (!l) return -1;                                                              \
    l->field = value;                                                               \
    return 0;                                                                       \
  }                                                                                 \
  KAVREL_API double Kavrel_light_get_##field(KAVREL_HANDLE light) {                 \
    Light* l = handle_as<Light>(light, __func__);                                   \
    return l ? l->field : -1.0;                                                     \
  }
KAVREL_LIGHT_FACTOR(ambient)
KAVREL_LIGHT_FACTOR(diffuse)
KAVREL_LIGHT_FACTOR(specular)
KAVREL_LIGHT_FACTOR(specular_shining)
#undef KAVREL_LIGHT_FACTOR

KAVREL_API int Kavrel_light_set_type_of_light(KAVREL_HANDLE light, int type_bits) {
  Light* l = handle_as<Light>(light, __func__);
  if (!l) return -1;
  // The bits are stored unchecked.
  l->type = type_bits;
  return 0;
}

KAVREL_API int Kavrel_light_get_type_of_light(KAVREL_HANDLE light) {
  Light* l = handle_as<Light>(light, __func__);
  return l ? l->type : -1;
}

KAVREL_API int Kavrel_light_set_distance_reach(KAVREL_HANDLE light, double distance) {
  Light* l = handle_as<Light>(light, __func__);
  if (!l) return -1;
  // Any distance is stored unchecked.
  l->distance_reach = distance;
  return 0;
}

KAVREL_API double Kavrel_light_get_distance_reach(KAVREL_HANDLE light) {
  Light* l = handle_as<Light>(light, __func__);
  return l ? l->distance_reach : -1.0;
}

KAVREL_API int Kavrel_light_set_ray_tracing(KAVREL_HANDLE light, int yes_no) {
  Light* l = handle_as<Light>(light, __func__);
  if (!l || !yes_no_ok(yes_no, __func__)) return -1;
  l->ray_tracing = yes_no;
  return 0;
}

KAVREL_API int Kavrel_light_is_ray_tracing(KAVREL_HANDLE light) {
  Light* l = handle_as<Light>(light, __func__);
  return l ? l->ray_tracing : -1;
}

KAVREL_API int Kavrel_light_set_entity_to_light(KAVREL_HANDLE light, KAVREL_HANDLE entity) {
  Light* l = handle_as<Light>(light, __func__);
  if (!l) return -1;
  // A NULL entity counts as a group and is stored with ENTITY_TYPE_GROUP.
  const int kind = entity ? handle_kind(entity) : ENTITY_TYPE_GROUP;
  if (kind != ENTITY_TYPE_GROUP && kind != ENTITY_TYPE_OBJECT && kind != ENTITY_TYPE_POLYGON) {
    engine_report_error("light_set_entity_to_light: entity_to_light must be a group or an object or a polygon\n");
    engine_message_box(nullptr,
                       "Kavrel_light_set_entity_to_light: entity_to_light must be a group or an object or a polygon\n");
    return -1;
  }
  l->entity = entity;
  l->entity_type = kind;
  // The stored name of the entity is freed and cleared, so from now on only the handle names what
  // is lit.
  mem_free(l->entity_name);
  l->entity_name = nullptr;
  return 0;
}

KAVREL_API KAVREL_HANDLE Kavrel_light_get_entity_to_light(KAVREL_HANDLE light) {
  Light* l = handle_as<Light>(light, __func__);
  return l ? static_cast<KAVREL_HANDLE>(l->entity) : nullptr;
}

KAVREL_API int Kavrel_light_disable(KAVREL_HANDLE light, int yes_no) {
  Light* l = handle_as<Light>(light, __func__);
  if (!l || !yes_no_ok(yes_no, __func__)) return -1;
  l->disabled = yes_no;
  return 0;
}

KAVREL_API int Kavrel_light_is_disabled(KAVREL_HANDLE light) {
  Light* l = handle_as<Light>(light, __func__);
  return l ? l->disabled : -1;
}

KAVREL_API KAVREL_HANDLE Kavrel_light_get_using_name(const char* name) {
  if (!name) {
    engine_message_box(nullptr, "Kavrel_light_get_using_name: got a NULL string\n");
    return nullptr;
  }
  for (Light* l = g_world.lights; l; l = l->next)
    if (l->name && strcasecmp(l->name, name) == 0) return handle_of(l);
  return nullptr;
}

KAVREL_API KAVREL_HANDLE Kavrel_light_get_first_light(void) { return handle_of(g_world.lights); }

KAVREL_API KAVREL_HANDLE Kavrel_light_get_next_light(KAVREL_HANDLE light) {
  Light* l = handle_as<Light>(light, __func__);
  return l ? handle_of(l->next) : nullptr;
}

KAVREL_API const char* Kavrel_light_get_name(KAVREL_HANDLE light) {
  Light* l = handle_as<Light>(light, __func__);
  // Returns the light's own name pointer, which is NULL for a light without a name.
  return l ? l->name : nullptr;
}

KAVREL_API int Kavrel_light_set_name(KAVREL_HANDLE light, const char* name) {
  Light* l = handle_as<Light>(light, __func__);
  if (!l) return -1;
  // A NULL or empty name is refused, and the old name stays.
  if (!name || !*name) {
    engine_report_error("Kavrel_light_set_name: can set an empty name\n");
    return -1;
  }
  if (mem_replace_text(&l->name, name) != 0) {
    engine_report_error("Kavrel_light_set_name: cant alloc mem\n");
    return -1;
  }
  return 0;
}

KAVREL_API int Kavrel_light_delete(KAVREL_HANDLE light) {
  Light* l = handle_as<Light>(light, __func__);
  if (!l) return -1;
  // A light that cannot be found in the list is reported and not freed.
  if (!unlink_light(l)) {
    engine_report_error("Kavrel_light_delete: failed to extract light\n");
    return -1;
  }
  light_free(l);
  return 0;
}

KAVREL_API void Kavrel_light_delete_all(void) { light_free_all(); }

KAVREL_API int Kavrel_light_set_save_flag(KAVREL_HANDLE light, int yes_no) {
  Light* l = handle_as<Light>(light, __func__);
  if (!l || !yes_no_ok(yes_no, __func__)) return -1;
  l->save_flag = yes_no;
  return 0;
}

KAVREL_API int Kavrel_light_get_save_flag(KAVREL_HANDLE light) {
  Light* l = handle_as<Light>(light, __func__);
  return l ? l->save_flag : -1;
}

KAVREL_API int Kavrel_light_is_part_of_the_last_world(KAVREL_HANDLE light) {
  Light* l = handle_as<Light>(light, __func__);
  // Any nonzero of_last_world reads as YES.
  return l ? (l->of_last_world ? YES : NO) : -1;
}

}  // extern "C"
