// The movement test: can a point go in a straight line from A to B, and if not, where does
// the segment first meet the world or a dynamic object, on which polygon, of which object.
// Everything that moves asks it (the movement exports, camera moves, physics, picking).
// Each call keeps its state on its own stack; nothing is shared between calls except the
// temporary polygon marks of the combined normal.
#pragma once
#include "core/dynamic_object_record.h"
#include "core/world_state.h"

struct MovementHit {
  double point[3];         // world space; (0, 0, 0) when nothing is hit
  Polygon* polygon;        // NULL when nothing is hit
  DynamicObject* object;   // NULL for the static world
};

// The movement test from a to b (world space) with `excluded` (may be NULL) never hit:
// 1 when the way is free, 0 when it is blocked (hit filled with the nearest hit).
int movement_test(const DynamicObject* excluded, const double a[3], const double b[3], MovementHit* hit);

// The combined normal of the segment a..b: the test is repeated with each polygon hit
// switched off in turn (at most 1000), every mark restored afterwards. Returns the number
// of polygons found; `normal` gets the normalised sum of their world-space normals
// ((0, 0, 0) when the sum is zero or nothing is hit).
int calculate_combined_normal(const double a[3], const double b[3], double normal[3]);

// ---- the pieces (collision.cpp), in the space of the tree tested ----

// What a tree test needs besides the segment: the camera location in the tree's space (for
// the camera-facing rules of the list test; has_camera false when there is no camera).
struct CollisionView {
  bool has_camera;
  double camera[3];
  const Group* render_group;  // polygons outside it never block (NULL: every group)
  bool editor_mode;
};

// The test of the segment a..b against a module's polygons: through its BSP tree when
// use_tree is set (and not in an editor world); otherwise the polygon list test, which takes
// polygons as the camera sees them. A tree that is wanted but was never built is read
// polygon by polygon, both faces blocking. On a hit: true, with the polygon and the fraction
// t of the segment at the hit.
bool collision_test_module(const Module* m, bool use_tree, const CollisionView& view, const double a[3],
                           const double b[3], Polygon** polygon, double* t);

// The segment-polygon test (plane crossing within 0 <= t <= 1, point inside within 0.001,
// transparent texels let the segment through). The fraction on a hit.
bool collision_segment_crosses_polygon(const Polygon* p, const double a[3], const double b[3], double* t);

// The box test: false when, on some axis, both ends lie beyond one side of the box (min x,
// y, z, max x, y, z), the sides moved out by a rounding.
bool collision_segment_may_touch_box(const double a[3], const double b[3], const double box[6]);

// Whether a polygon may block at all: not disabled, collisional, no disabled group above
// it, and inside the group to render when one is set.
bool collision_polygon_is_live(const Polygon* p, const Group* render_group);

// The group to render when it is still a live group; NULL otherwise.
const Group* collision_render_group();
