// Cutting a polygon by a plane into a front piece and a back piece (split_polygon), and
// making a polygon flat on its own plane. The BSP build cuts the polygons that span its
// partition planes with these; Kavrel_polygon_split offers the cut to applications.
#pragma once
#include "core/world_state.h"

// The fixed tolerance of split_polygon: a point this close to the plane goes to both pieces.
constexpr double SPLIT_POLYGON_EPSILON = 0.1;

// split_polygon: both pieces start as copies of p's fields (their own texts, new serial ids,
// in no list, without fragment or patch links) and get the points on their side. Points
// within epsilon of the plane go to both; where an edge runs from one side to the other
// (the closing edge included) the crossing point goes to both, with position, bitmap
// coordinates, brightness, colour and normal interpolated along the edge. Each piece's plane
// is then recomputed and its points moved onto it. A piece with 1 or 2 points is reported
// ("split_poly: illegal front_piece was created\n" / back_piece); the caller gets every
// piece and frees those below 3 points. Returns 0, or -1 without pieces when p has fewer
// than 3 points ("split_polygon: less then 3 points in input poly\n") or memory runs out.
int split_polygon(const Polygon* p, const double plane[4], double epsilon, Polygon** front, Polygon** back);

// Recomputes p's plane from its points and moves the points onto it. Points that give no
// plane (fewer than 3, or all on one line) get a plane through them anyway, so that the
// polygon lies on its own plane, and the polygon is disabled as an illegal one. The box is
// recomputed. Returns 0, or -1 for such an illegal polygon.
int polygon_make_coplanar(Polygon* p);
