// Vertex normals of a set of polygons: each vertex gets the normalised sum of the plane
// normals of every polygon of the set that has a vertex at the same position (each
// coordinate within VERTEX_NORMAL_TOLERANCE), stored as round(component * 127).
#pragma once
#include <cstddef>

#include "core/world_state.h"

constexpr double VERTEX_NORMAL_TOLERANCE = 1e-10;

// Computes the vertex normals of `count` polygons. Points of polygons of different dynamic
// objects (or of an object and the static world) are in different spaces and never share
// a position. A vertex whose sum has no length (a wall seen from both sides) gets no
// normal (all zero). Positions are bucketed in a grid, so the work grows with the points,
// not with their square.
void compute_vertex_normals(Polygon* const* polygons, size_t count);

// The polygons a save of `group` writes normals for: every polygon of every module's tree
// (with the patches chained after it) whose group is `group` or lies below it; every
// polygon for NULL.
void compute_group_vertex_normals(const Group* group);
