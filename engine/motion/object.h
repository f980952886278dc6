// Dynamic objects' own routines behind the object exports: making, duplicating and deleting
// objects with their modules, keeping the scaled matrix and the world box in step with the
// placement, the track bookkeeping, the father/son tree and the chase type.
#pragma once
#include "core/dynamic_object_record.h"

// A new object with the defaults and an empty module named after it (unique among modules,
// flagged as an object's), at the head of the objects list. NULL after a report.
DynamicObject* object_create(const char* name);
// A copy of every field, enabled, with its own texts, at the head of the list; its own copy
// of the module when copy_geometry is set (sharing the source's when that fails), else
// sharing it. NULL after "Kavrel_object_duplicate: failed to alloc mem\n".
DynamicObject* object_duplicate(DynamicObject* source, int copy_geometry);
// Takes an object out of the world: chasers forget it, sons lose their father, its
// polygons pass to another object using the module or, when the module is its own, the
// module goes with them. -1 when the object is not in the list.
int object_delete(DynamicObject* o);

// A module just filled for an object gets what any object's module has after a load: its
// tree when the load rules give object modules trees (CREATE_BSP_FOR_DYNAMIC_OBJECTS, or
// the z-buffer off), else the root's box and reach.
void object_module_finish(Module* m);
// scaled_matrix := scale x total_move_matrix, and the world box after it. Every change of
// the placement ends here, so collision tests see a true box also for objects never drawn.
void object_placement_changed(DynamicObject* o);
// Sub-objects follow their container: each one's matrices from its matrix in the container
// and the container's scaled matrix, and so on down.
void object_place_sub_objects(DynamicObject* o);
// The world box from the scaled matrix and the polygons (every corner of their box).
void object_refresh_world_box(DynamicObject* o);
// The box of the object's polygons in object space (min x, y, z, max x, y, z); false when it
// has none.
bool object_module_box(const DynamicObject* o, double box[6]);
// The track bookkeeping of the motion state at the object's location, for track chase types.
void object_track_bookkeeping_if_tracking(DynamicObject* o);
// The location (translation row of both matrices) and the track bookkeeping.
void object_set_location(DynamicObject* o, const double location[3]);
// The location alone, as the chase steps set it (no track bookkeeping).
void object_place_at(DynamicObject* o, const double location[3]);
// The axes (rows 0..2 of the placement); the location stays.
void object_set_axes(DynamicObject* o, const double x[3], const double y[3], const double z[3]);
// Faces along a direction: x axis = -direction, y axis level (horizontal) unless the object
// faces straight up or down, z = x cross y. -1 for a zero direction (nothing changes).
int object_set_direction(DynamicObject* o, const double direction[3]);
// The direction the object faces: its negated x axis.
void object_get_direction(const DynamicObject* o, double out[3]);
// A move in WORLD_SPACE, OBJECT_SPACE or CAMERA_SPACE; -1 (after the box) for another space.
int object_move(DynamicObject* o, int space, const double v[3]);
// A turn about the object's x (0), y (1) or z (2) axis by radians, about the rotation
// centre, in OBJECT_SPACE or (any other space) world space. 0 radians does nothing.
void object_rotate(DynamicObject* o, int axis, double radians, int space);
// A sub-object's turn about its container's x (0), y (1) or z (2) axis through its rotation
// centre: the world-space turn, with the container's space in place of the world. Nothing
// for an object that is no sub-object.
void object_rotate_in_container(DynamicObject* o, int axis, double radians);
// A new chase type: last_tick restarts when leaving NO_CHASE; the name follows (with the
// falling suffix); track types redo the bookkeeping. -1 when the name cannot be kept.
int object_set_chase_type(DynamicObject* o, int type);

// True when ancestor is o itself or one of o's fathers up the tree.
bool object_has_ancestor(const DynamicObject* o, const DynamicObject* ancestor);
// The next object of the list after `after` (from the head for NULL), other than o, that
// has o among its ancestors (direct_only: whose father is o). NULL at the end.
DynamicObject* object_next_descendant(const DynamicObject* o, const DynamicObject* after, bool direct_only);
// True when o is in the objects list.
bool object_is_listed(const DynamicObject* o);
