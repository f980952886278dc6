// Applying lights: the ambient, diffuse and specular terms of one light added to (or taken
// from) the colour bytes of the points of its entity, with distance fall-off and shadow
// rays through the movement test; the lights applied before each render; a light's entity
// set back to the default point colour. Lighting is computed only while the 3D card is in
// use: its vertex colours are the only thing that shows it.
#pragma once
#include "core/light_record.h"

// light_activate: applies `l` to its entity with the operation (LIGHT_SET, LIGHT_ADD,
// LIGHT_SUBTRACT). Nothing when the 3D card is not in use.
void light_activate(Light* l, int operation);
// The same light applied to another entity (a group, NULL meaning the whole world, an object
// or a polygon, by kind), whatever the light's own. Returns the polygons lit.
int light_activate_on(Light* l, void* entity, int entity_type, int operation);
// The terms of one point (exposed for tests): position and unit normal in the space of the
// light's location and direction, the polygon's factors, the viewing direction. Adds (or
// subtracts) into rgb, limited to 0..255.
void light_calculate_rgb_for_point(const Light* l, const double location[3], const double direction[3],
                                   const double view[3], const Polygon* p, const Point* pt,
                                   const DynamicObject* object, int operation);
// The lights marked to be applied before each render (3D card only).
void lights_apply_before_render();
// Every point of the light's entity back to the default point colour.
void light_remove_light(Light* l);
// Every point of a polygon (with its patches) to a colour, or to the default point colour.
void polygon_set_point_colours(Polygon* p, int red, int green, int blue);
void polygon_set_default_point_colours(Polygon* p);
