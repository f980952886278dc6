// The light record: a named light that colours the points of one entity (a group or the
// whole world, a dynamic object or a polygon), kept in the world's lights list. World files
// create lights with every field they carry; lighting itself acts on these records.
#pragma once
#include <cstdint>

#include "core/world_state.h"
#include "kavrel_api.h"

// Type bits and operations: LIGHT_DIRECTIONAL ... and LIGHT_SET ... of kavrel_api.h.

struct Light {
  int32_t tag;                    // ENTITY_TYPE_LIGHT
  Light* next;                    // lights list
  char* name;                     // unique among lights
  void* entity;                   // Group*, DynamicObject* or Polygon*; NULL group = whole world
  int32_t entity_type;            // ENTITY_TYPE_GROUP (default), _OBJECT or _POLYGON
  char* entity_name;              // as read from a text world, resolved after loading
  double location[3];             // default (0, 0, 1000000)
  double direction[3];            // unit; default normalised (-1, -1, -1)
  uint8_t red, green, blue;       // default white
  double distance_reach;          // -1 (default) or 0: no limit
  Camera* camera;                 // viewing direction for specular light; NULL: current camera
  int32_t activate_before_render; // applied before every render (3D card)
  int32_t operation;              // LIGHT_SET / _ADD / _SUBTRACT for that
  int32_t ray_tracing;            // shadow rays
  int32_t disabled;
  double ambient, diffuse, specular, specular_shining;  // 1 each by default
  int32_t type;                   // type bits, LIGHT_DEFAULT
  int32_t save_flag;              // written when the world is saved (YES by default)
  int32_t of_last_world;          // came with the last load or add
  // Editor worlds: the entity whose vertex normals were last made for this light and the
  // centre of its polygons then (compared only, never followed).
  const void* normals_entity;
  int32_t normals_entity_type;
  double normals_centre[3];
};

// init_light: a registered light with the defaults and a name unique among lights, in no
// list. NULL after "init_light: failed to alloc mem\n".
Light* init_light(const char* name);
// Appends a light at the tail of the lights list.
void light_append(Light* l);
// Frees a light's texts and record (unregistering it); not unlinked.
void light_free(Light* l);
// Frees every light of the world; returns the bytes of engine memory given back.
int64_t light_free_all();
// A taken name gets "_k" appended whole (lamp_2 -> lamp_2_2); engine memory, or NULL after
// "light_find_unique_name: very strange indeed !\n".
char* light_find_unique_name(const char* name);
