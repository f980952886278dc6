// Editing a group's geometry as a whole: every polygon of the group and of the groups under
// it (disabled ones too: switching a group off hides it, it does not take it out of the
// group) goes through one matrix, with the groups' reference points and axes.
#pragma once
#include <functional>

#include "core/world_state.h"

// True when p's group is g or lies under it (NULL g: every polygon), whatever is disabled.
bool polygon_under_group(const Polygon* p, const Group* g);
// The polygons of the world's modules (patches included) under g, in world space: polygons
// of dynamic objects keep their own space and are left out.
void group_for_each_world_polygon(const Group* g, const std::function<void(Polygon*)>& fn);
// Applies m (row vectors) to the polygons under g and to the reference points and axes of g
// and of the groups under it (axes turn and stay unit length). The boxes follow. Returns
// the number of polygons changed.
int group_apply_matrix(Group* g, const double m[16]);
// The pivot of g's turns and scales: its reference point; the centre of the world's box for
// the whole world (NULL).
void group_pivot(const Group* g, double out[3]);
// The axes the group's object-space operations use (identity for the whole world).
void group_axes(const Group* g, double out[16]);
// The box (min x, y, z, max x, y, z) over the world-space polygons under g; false when
// there are none.
bool group_edit_box(const Group* g, double box[6]);
