// Reaches: the distance beyond which fog hides a polygon completely, and the largest reach
// under every BSP node, which lets the walk drop whole far subtrees. They depend on the
// atmospheric intensity, the culling depth and the brightness offset, and are recomputed for
// the whole world whenever one of these changes (or a world is loaded).
#pragma once
#include "core/world_state.h"

// The reach used when fog cannot hide anything.
constexpr double REACH_UNLIMITED = 1e150;
// What a node gets instead of a reach that makes no sense.
constexpr double REACH_FALLBACK = 1e50;

// (culling depth - level) / k with level = the polygon's brightest point + brightness offset
// limited to [0, 31] and k = atmospheric intensity x light diminution; REACH_UNLIMITED when
// |k| < 1e-150.
double polygon_reach(const Polygon* p);
void polygon_update_reach(Polygon* p);

// set_bsp_nodes_visibility: every polygon's reach (patches included) and every node's
// largest reach below it, in every module of the world.
void set_bsp_nodes_visibility();

// The reaches are recomputed before the next frame (a world was loaded or changed).
void pipeline_mark_reaches_stale();
// Recomputes them when they are stale or the settings they were made with have changed.
void pipeline_refresh_reaches();
