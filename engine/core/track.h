// Track records: a named polyline of points, open or cyclic, in the world's tracks list
// (newest first), with a name unique among tracks.
#pragma once
#include "core/world_state.h"

// init_jtrack: a registered track with a unique form of the name, a copy of the points
// and save flag NO, put at the head of the tracks list. NULL after
// "init_jtrack: failed to alloc mem\n".
Track* init_jtrack(const char* name, int cyclic, const double* points, int count);
// Replaces the points by a copy of count points; -1 (points kept) when memory runs out.
int track_set_points(Track* t, const double* points, int count);
// Unlinks a track from the list; false when it is not there.
bool track_extract(Track* t);
// The first track whose name matches without case; NULL when none.
Track* track_find_by_name(const char* name);
