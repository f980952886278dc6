// Moving, turning and scaling polygons in place: the points and vertex normals go through a
// matrix, and the derived data (box, plane, convex mark, the tree's boxes) follow.
#pragma once
#include "core/world_state.h"

// Every point of p (and its vertex normal) times the 4 x 4 matrix m (row vectors); the box,
// plane and convex mark are recomputed. A matrix that mirrors (negative determinant) keeps
// the visible side: the plane follows the points as they now run.
void polygon_apply_matrix(Polygon* p, const double m[16]);
// m carried to a pivot: translate(-pivot) x m x translate(pivot).
void matrix_about_pivot(const double m[16], const double pivot[3], double out[16]);
// After polygons of a module were moved: the boxes and reach of its tree follow (a polygon
// keeps its node), and the world's and groups' boxes are recomputed.
void module_polygons_moved(Module* m);
// The world-space location of a point of p (object polygons go through their object's
// placement).
void polygon_point_to_world(const Polygon* p, const double v[3], double out[3]);
