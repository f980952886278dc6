// Cameras that move by themselves, and the moves of a camera that ask the movement test.
#pragma once
#include "core/world_state.h"

// One camera step: nothing for NO_CHASE; else the chase offset turned by the camera's axes,
// the cameras' time step (the absolute speed becomes this step's distance, nothing when no
// time can be measured, and is put back afterwards) and the step of its chase type.
// CHASE_PHYSICS and CHASE_TRACK_AIRPLANE log "engine_move_cameras: Chasing type ... is not
// supported yet".
void camera_step(Camera* c);
// Every camera, in list order.
void cameras_advance_all();

// Moves camera c towards target (world space) keeping a square of side `size` clear of
// walls: straight there, sliding along what blocks the way, or pushed out of a wall it
// stands in. 1 when the camera moved, 0 when it stayed. c becomes the current camera.
int camera_move_with_collision_detection(Camera* c, const double target[3], double size);
// Keeps the camera `height` above the ground straight below it, sinking at most fall_step
// per call while it is higher. The polygon below (its hit point in intersection, may be
// NULL), or NULL when there is nothing below (no change).
Polygon* camera_set_height_above_ground(Camera* c, double height, double fall_step, double intersection[3]);
