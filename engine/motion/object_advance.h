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
// Moves an object one step by its chase type; types this engine cannot move yet log the
// line "engine_move_dynamic_objects: Chasing type ... is not supported yet" and stay.
void chase_step(DynamicObject* o);
