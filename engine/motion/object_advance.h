// The advance of dynamic objects: one object step with its time step, the loop over all
// objects, and the chase dispatch point that moves an object by its chase type.
#pragma once
#include "core/dynamic_object_record.h"

// One object step: nothing for NO_CHASE; else the chase offset seen in the object's own
// frame, the time step (speeds and forces per second become per step), the distance count,
// the chase step, and speeds and forces back to per second. The disabled flag is the same
// after the step as before it.
void object_step(DynamicObject* o);
// Every enabled object, newest first, takes its step unless it is advanced by hand.
void objects_advance_all();
// What the time step of one object step measured: whether it was taken with a known
// previous tick, and the seconds since that tick.
struct StepTime {
  bool measured = false;
  double elapsed = 0;
};

// Moves an object one step by its chase type. The chase offset is in the object's own frame
// for the step; CHASE_LOCATION uses world_offset, the offset as set. Other types
// (CHASE_FLEXIBLE is for cameras) log "engine_move_dynamic_objects: Chasing type ... is not
// supported yet" and stay.
void chase_step(DynamicObject* o, const StepTime& time, const double world_offset[3]);

// CHASE_PHYSICS: speed, force, friction and the maximum speed, the turns (per second scaled
// by the measured time), and the move, bouncing off what it meets when tested.
void object_physics_step(DynamicObject* o, const StepTime& time);
// Falling from a track: the object drops onto what lies below (or above) its location,
// height_above_ground over it; it stays when nothing is there.
void object_fall_to_ground(DynamicObject* o);
