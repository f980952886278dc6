// The dynamic object record: a movable, named piece of geometry (its own module of polygons
// in object space) with a placement, motion parameters and chase settings, kept in the
// world's objects list (newest first). World files create objects with every field they
// carry; motion, chasing and events act on these records.
#pragma once
#include <cstdint>

#include "core/motion_state.h"
#include "core/world_state.h"

constexpr int CONTROL_PLAYER = 1;
constexpr int CONTROL_COMPUTER = 2;

struct DynamicObject {
  int32_t tag;                    // ENTITY_TYPE_OBJECT
  DynamicObject* next;            // objects list, newest first
  char* name;                     // "No_name" by default; need not be unique
  char* type_name;
  char* module_name;
  Module* module;                 // its polygons, in object space
  DynamicObject* father_object;
  char* father_name;              // as read; "NONE" or NULL: none; dropped once resolved
  int32_t disabled;
  int32_t control;                // CONTROL_PLAYER (default) or CONTROL_COMPUTER
  int32_t object_type_number;
  Motion motion;                  // track, chase and physics
  double scaled_matrix[16];       // scale x total_move_matrix
  double total_move_matrix[16];   // unit axes (rows 0..2) and location (row 3)
  double scale[3];                // (1, 1, 1)
  double rotation_center[3];      // object space
  double world_box[6];
  double force_size;              // length of motion.force, kept with it
  uint8_t collision_test_for_chase_physics;  // 1: CHASE_PHYSICS movement is tested for collisions
  uint8_t collisional;            // 1
  double distance_counter;        // sum of the absolute speeds of the steps taken
  Group* group;                   // the world group that stands for the object
  uint32_t event_time;
  int32_t event_code;
  uint8_t shares_module;          // the module belongs to another object
  uint8_t manual_advance;
  double camera_location_in_object_space[3];
  // Sub-objects: the objects a world file placed inside this object's own module. They are
  // in the objects list like any other and carry their placement relative to the container,
  // so that they follow it (a car's wheels); not part of the father/son tree.
  DynamicObject* container;           // the object whose module placed this one
  DynamicObject* first_sub_object;
  DynamicObject* next_sub_object;     // among the container's sub-objects
  double matrix_in_container[16];     // total_move_matrix x inverse(container's scaled_matrix)
  // 3D animation: the model whose triangles the module's polygons are (in triangle order),
  // the sequence playing (a blend belongs to this object alone), the one to change to when
  // it has finished and the blend's length for that change, in milliseconds.
  Animation3D* animation3d;
  Sequence3D* sequence3d;
  Sequence3D* next_sequence3d;
  int32_t transition_duration;
};

// init_dynamic: a registered object with the defaults and copies of the name ("No_name"
// for NULL) as name and module name; no module, in no list. NULL after
// "init_dynamic: failed to alloc mem\n".
DynamicObject* init_dynamic(const char* name);
// Puts an object at the head of the objects list.
void dynamic_push(DynamicObject* o);
// Sets total_move_matrix from three rotation rows and a location, and scaled_matrix from it
// and the scale.
void dynamic_set_transform(DynamicObject* o, const double rows[3][3], const double location[3],
                           const double scale[3]);
// Makes sub a sub-object of container (at the head of its sub-objects) where it stands now.
// False, with nothing changed, when the container's matrix has no inverse.
bool dynamic_attach_sub_object(DynamicObject* container, DynamicObject* sub);
// Takes o out of its container's sub-objects, and its own sub-objects out of it.
void dynamic_detach_sub_objects(DynamicObject* o);
// Frees the texts and the record (its module belongs to the modules list); not unlinked.
void dynamic_free(DynamicObject* o);
// Frees every object of the world; the polygons of their modules forget them. Returns the
// bytes of engine memory given back.
int64_t dynamic_free_all();
