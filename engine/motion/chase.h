// What objects and cameras share when they move by themselves: where the chased entity is
// and how it is turned, the blend of CHASE_PRECISE, and walking along a track.
#pragma once
#include "core/motion_state.h"
#include "core/world_state.h"

// The chased entity's location: its object's, camera's or group's (the centre of the
// group's box). False when nothing is chased (or the group shows no polygons).
bool chase_target_location(const Motion& m, double out[3]);

// The chased object's or camera's axis rows and location for CHASE_PRECISE. False when
// nothing is chased or a group is (*group is then true).
bool chase_target_frame(const Motion& m, double rows[3][3], double location[3], bool* group);

// CHASE_PRECISE's blend: each row s x chased + (1 - s) x own, orthonormalised. False when
// the rows cannot be made orthonormal.
bool chase_precise_blend(const double chased[3][3], const double own[3][3], double softness, double out[3][3]);

// Walks from p (relative to the track) by `distance` along the track from segment start
// `segment`; p becomes where the walk ends and the index of the segment it ends on is
// returned. An open track ends at its last point; a cyclic track goes on from its first.
// Whole laps of a cyclic track are skipped at once, and a cyclic track whose points all
// coincide ends the walk after one lap (it would never use up the distance).
int track_walk(const Track* t, double p[3], double distance, int segment);

// The track advance of a motion state at `location` (world space, changed in place): the
// walk by the absolute speed from the segment before the next point, and the next point
// after it. Nothing without a track with points.
void track_advance(Motion* m, double location[3]);

// The direction towards track point k from q (relative to the track), blended with the
// previous direction by weight w and normalised. False when the blend has no length (the
// mover then keeps its axes).
bool track_direction(const Track* t, const double q[3], const double previous[3], int k, double w, double out[3]);

// Falling from a track: where a mover at `from` lands, `height` above what the movement test
// meets straight below it (or, with nothing below, above it); `self` (may be NULL) is never
// met. With fall_through 1 dynamic objects are passed through to what lies under them.
// False when nothing is met: the mover stays on its track.
bool motion_drop_to_ground(const double from[3], const DynamicObject* self, int fall_through, double height,
                           double out[3]);
