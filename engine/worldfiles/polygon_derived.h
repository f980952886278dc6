// The values every world reader derives from a polygon's points once they are read: the
// flat polygon, redundant points removed, convexity, brightness data and box.
#pragma once
#include "core/world_state.h"

constexpr int POLYGON_MIN_POINTS = 3;

// set_derived_values: the polygon made coplanar, points closer than 1e-10 to the one before
// them removed (reported once on the log file), concavity reported, brightness data and box
// computed. False when the polygon has no normal left: the reader drops it.
bool polygon_set_derived_values(Polygon* p);
