// Filling a polygon that is not convex: fill_poly scan-converts convex outlines only, so
// such a polygon is filled triangle by triangle through one fill record.
#pragma once
#include "render/raster/raster.h"

// Fills the projected polygon (`count` (sx, sy) pairs) as a fan of triangles from point
// `origin`. A fan covers the polygon exactly only when all its triangles turn the
// polygon's way; when one does not (the origin cannot see the whole polygon), the polygon
// is cut into triangles ear by ear instead. Each triangle goes through fill_poly with the
// record made for the whole polygon. 0, or -1 when a triangle fails.
int fill_poly_fan(const double* points, int count, int origin, fill_poly_bag* bag);
