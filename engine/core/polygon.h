// Polygon and point records: creating a polygon with its defaults, adding points,
// duplicating, and the derived data kept in the record (box, plane, colour index).
// Freeing is free_polygon (world_state.h), which also looks after the patch chain.
#pragma once
#include "core/world_state.h"

// Defaults of a new polygon.
constexpr int POLYGON_DEFAULT_RED = 128;
constexpr int POLYGON_DEFAULT_GREEN = 150;
constexpr int POLYGON_DEFAULT_BLUE = 128;
constexpr double POLYGON_DEFAULT_LIGHT_DIMINUTION = 0.0096;  // internal form
constexpr int POLYGON_DEFAULT_AMBIENT = 86;
constexpr int POLYGON_DEFAULT_DIFFUSE = 85;
constexpr int POLYGON_DEFAULT_SPECULAR = 85;
// Light diminution at the interface and in text worlds is the internal value / this factor.
constexpr double LIGHT_DIMINUTION_INTERNAL_FACTOR = 0.00024;

// init_poly: a registered polygon with the next serial id and every default; in no list.
// NULL after "init_poly: failed to alloc mem\n".
Polygon* init_poly();

// Adds a vertex (appended, or put first with at_head) with position, bitmap coordinates,
// internal brightness and second bitmap coordinates (NULL: 0, 0); the vertex colour is the
// world's new-point colour. Widens the polygon's box. NULL when memory runs out.
Point* polygon_add_point(Polygon* p, const double xyz[3], const double bitmap_xy[2], double brightness,
                         const double second_bitmap_xy[2], bool at_head);
// Unlinks and frees one vertex of p; false when it is not one of p's vertices.
bool polygon_delete_point(Polygon* p, Point* point);

// A copy with a new serial id, its own texts and points (with colours and normals); list,
// fragment and patch links cleared. NULL when memory runs out.
Polygon* duplicate_polygon(const Polygon* p);
// The same with every point and vertex normal multiplied by the 4 x 4 matrix m; the plane
// and box are recomputed.
Polygon* duplicate_polygon_transformed(const Polygon* p, const double m[16]);

// The box over the points (all zero for a polygon without points).
void polygon_compute_box(Polygon* p);
// The plane from the points (front side: the one from which they run clockwise), unit
// normal, through their average. -1 (plane kept) when the points give no normal.
int polygon_calculate_plane(Polygon* p);
// True unless the outline turns both ways about the plane's normal (the plane must be set).
// A polygon that is not convex is drawn as triangles.
bool polygon_is_convex(const Polygon* p);
// Replaces the second bitmap's name with a copy (NULL clears it); the handle is left alone.
// -1 when memory runs out (the old name is kept).
int polygon_set_second_bitmap_name(Polygon* p, const char* name);
// Sets the fill colour (each channel limited to 0..255) and its 16-bit pixel value.
void polygon_set_colour(Polygon* p, int red, int green, int blue);
// The centre of the box.
void polygon_box_centre(const Polygon* p, double out[3]);
