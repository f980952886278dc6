// Editing polygons and groups: transforms checked against matrix products done here, the
// mode rules, the locations of object polygons, duplicates and flips, the convexity test,
// group measurement, and deleting polygons and groups that other records point at.
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "core/bitmap_animation_record.h"
#include "core/dynamic_object_record.h"
#include "core/handles.h"
#include "core/light_record.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "support/world_fixture.h"

namespace {

using world_fixture::Corners;
using world_fixture::polygon_area;
using world_fixture::Vec3;
using Mat3 = std::array<std::array<double, 3>, 3>;
using PolygonEditingTest = WorldTest;

constexpr double kPi = 3.14159265358979323846;

// Walks the point list from the first point through each next point until a null handle, copying
// coordinates in list order; every comparison below depends on that order matching the outline's.
// A polygon with no points gives an empty vector.
std::vector<Vec3> points_of(KAVREL_HANDLE polygon) {
  std::vector<Vec3> out;
  for (KAVREL_HANDLE pt = Kavrel_polygon_get_first_point(polygon); pt; pt = Kavrel_point_get_next_point(pt)) {
    double v[3];
    Kavrel_point_get_xyz(pt, v);
    out.push_back({v[0], v[1], v[2]});
  }
  return out;
}

// Row vector times a 3 x 3 matrix, written out.
Vec3 times(const Vec3& v, const Mat3& m) {
  // Treats v as a row vector, so component j is the dot product of v with column j of m. For
  // example, (1, 0, 0) times turn_z(90) is the first row, (0, 1, 0): x turns onto y.
  return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
          v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

// Right-handed turns of row vectors (x towards y about z, and so on).
Mat3 turn_x(double deg) {
  // Degrees become radians. The rows are the images of the x, y and z axes, so the y row (0, c, s)
  // carries y towards z.
  double c = std::cos(deg * kPi / 180), s = std::sin(deg * kPi / 180);
  return {{{1, 0, 0}, {0, c, s}, {0, -s, c}}};
}
Mat3 turn_y(double deg) {
  double c = std::cos(deg * kPi / 180), s = std::sin(deg * kPi / 180);
  // At 90 degrees the z row (s, 0, c) becomes (1, 0, 0), so z turns onto x, the right-handed sense
  // about y.
  return {{{c, 0, -s}, {0, 1, 0}, {s, 0, c}}};
}
Mat3 turn_z(double deg) {
  double c = std::cos(deg * kPi / 180), s = std::sin(deg * kPi / 180);
  // At 90 degrees the x row becomes (0, 1, 0), matching the example under times().
  return {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
}

// The midpoint of the axis-aligned bounding box, not the mean of the points. For corners (0,0),
// (0,20) and (20,0) it is (10,10), where the mean would be about (6.7, 6.7). pts must not be empty
// because pts[0] is read first.
Vec3 box_centre(const std::vector<Vec3>& pts) {
  Vec3 lo = pts[0], hi = pts[0];
  for (const Vec3& p : pts) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  return {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
}

// The sizes are asserted first so the index loop cannot run past either vector. A failed ASSERT
// returns only from this helper and the test goes on. Points must match in order to 1e-9, so the
// same outline starting at another corner fails.
void expect_points(const std::vector<Vec3>& got, const std::vector<Vec3>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); i++) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << i;
    EXPECT_NEAR(got[i].z, want[i].z, 1e-9) << i;
  }
}

// Every point has its plane's value 0 and the plane's normal is the outline's.
void expect_plane_true(KAVREL_HANDLE polygon) {
  double plane[4];
  Kavrel_polygon_get_plane(polygon, plane);
  // The plane is (a, b, c, d) with a*x + b*y + c*z + d = 0 on it. A plane stale from before a
  // transform leaves a nonzero value at some point.
  for (const Vec3& p : points_of(polygon)) EXPECT_NEAR(plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3], 0, 1e-9);
}

// Every case is applied to the same wall in turn, so each starts from where the previous one left
// it. The expectation is rebuilt from the points before the call: subtract their box centre,
// multiply by the case matrix, add the centre back, then add the step.
TEST_F(PolygonEditingTest, TransformsEqualTheMatrixProducts) {
  auto w = load_small_world(EDITOR_MODE);
  KAVREL_HANDLE wall = handle_of(w.wall);
  const Mat3 identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  struct Case {
    const char* what;
    std::function<int()> apply;
    Mat3 m;           // about the box centre
    Vec3 step;        // then moved by
  };
  // This is the same matrix as the rotate case written row by row, equal to turn_z(90). So
  // Kavrel_polygon_rotate takes nine values in the row-vector layout used by times().
  const double m3[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  // Scaling is about the box centre, not the origin, which is why the case matrix is diagonal with
  // these factors and no step.
  const double scale[3] = {2, 0.5, 3};
  const double step[3] = {1.5, -2, 7};
  const Case cases[] = {
      {"rotate_x", [&] { return Kavrel_polygon_rotate_x(wall, 30); }, turn_x(30), {0, 0, 0}},
      {"rotate_y", [&] { return Kavrel_polygon_rotate_y(wall, -75); }, turn_y(-75), {0, 0, 0}},
      {"rotate_z", [&] { return Kavrel_polygon_rotate_z(wall, 50); }, turn_z(50), {0, 0, 0}},
      {"rotate", [&] { return Kavrel_polygon_rotate(wall, m3); }, {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, {0, 0, 0}},
      {"scale", [&] { return Kavrel_polygon_scale(wall, scale); }, {{{2, 0, 0}, {0, 0.5, 0}, {0, 0, 3}}}, {0, 0, 0}},
      {"move", [&] { return Kavrel_polygon_move(wall, step); }, identity, {1.5, -2, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Vec3> before = points_of(wall);
    // The pivot is taken afresh for each case from the current points, matching the engine turning
    // each time about the polygon's present box centre.
    Vec3 pivot = box_centre(before);
    ASSERT_EQ(c.apply(), 0);
    std::vector<Vec3> want;
    for (const Vec3& p : before) {
      Vec3 r = times({p.x - pivot.x, p.y - pivot.y, p.z - pivot.z}, c.m);
      // For the move case with the identity matrix this reduces to p plus the step; for the others
      // the step is zero.
      want.push_back({r.x + pivot.x + c.step.x, r.y + pivot.y + c.step.y, r.z + pivot.z + c.step.z});
    }
    expect_points(points_of(wall), want);
    expect_plane_true(wall);
    // The location is expected to be the box centre of the new points. After the scale the centre
    // stays where it was, because scaling happens about it.
    Vec3 centre = box_centre(want);
    double location[3];
    Kavrel_polygon_get_location(wall, location);
    EXPECT_NEAR(location[0], centre.x, 1e-9);
    EXPECT_NEAR(location[1], centre.y, 1e-9);
    EXPECT_NEAR(location[2], centre.z, 1e-9);
  }
  // set_location puts the box centre there; matching points moves by their difference.
  const double there[3] = {100, 200, 300};
  // Setting the location moves the whole polygon so that its box centre lands on (100, 200, 300).
  ASSERT_EQ(Kavrel_polygon_set_location(wall, there), 0);
  double location[3];
  Kavrel_polygon_get_location(wall, location);
  EXPECT_NEAR(location[0], 100, 1e-9);
  EXPECT_NEAR(location[1], 200, 1e-9);
  EXPECT_NEAR(location[2], 300, 1e-9);
  const double a[3] = {1, 1, 1}, b[3] = {4, 5, 6};
  // Matching a onto b moves by b - a = (3, 4, 5), so x becomes 100 + 3 = 103 and z becomes 300 + 5
  // = 305.
  ASSERT_EQ(Kavrel_polygon_move_to_match_point(wall, a, b), 0);
  Kavrel_polygon_get_location(wall, location);
  EXPECT_NEAR(location[0], 103, 1e-9);
  EXPECT_NEAR(location[2], 305, 1e-9);
  // The world's box follows the polygon.
  EXPECT_GE(g_world.world_box[5], 305);
}

TEST_F(PolygonEditingTest, TurningToMatchAnotherPolygonGivesItsNormal) {
  auto w = load_small_world(EDITOR_MODE);
  ASSERT_EQ(Kavrel_polygon_rotate_to_match_polygon(handle_of(w.wall), handle_of(w.floor)), 0);
  double a[4], b[4];
  Kavrel_polygon_get_plane(handle_of(w.wall), a);
  Kavrel_polygon_get_plane(handle_of(w.floor), b);
  // Only the normal's three components are compared. The fourth, the offset, differs because the
  // wall and floor stay in different places.
  for (int i = 0; i < 3; i++) EXPECT_NEAR(a[i], b[i], 1e-9);
}

// In VIEWER_MODE each transform of a world polygon returns -1 and raises a box naming a function.
// Move and set_location both report Kavrel_polygon_set_location, and duplicate gives a null
// handle, mapped to -1 here. The second half shows that object polygons are still allowed.
TEST_F(PolygonEditingTest, ViewerWorldsTransformOnlyObjectPolygons) {
  auto w = load_small_world(VIEWER_MODE);
  KAVREL_HANDLE wall = handle_of(w.wall);
  std::vector<Vec3> before = points_of(wall);
  const double step[3] = {1, 2, 3}, s[3] = {2, 2, 2};
  struct Refusal {
    // The function name the box text must contain, which is not always the called one.
    const char* box_fn;
    std::function<int()> call;
  };
  const Refusal refusals[] = {
      {"Kavrel_polygon_rotate_y", [&] { return Kavrel_polygon_rotate_y(wall, 10); }},
      {"Kavrel_polygon_rotate_z", [&] { return Kavrel_polygon_rotate_z(wall, 10); }},
      {"Kavrel_polygon_set_location", [&] { return Kavrel_polygon_move(wall, step); }},
      {"Kavrel_polygon_set_location", [&] { return Kavrel_polygon_set_location(wall, step); }},
      {"Kavrel_polygon_scale", [&] { return Kavrel_polygon_scale(wall, s); }},
      {"Kavrel_polygon_duplicate", [&] { return Kavrel_polygon_duplicate(wall) ? 0 : -1; }},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.box_fn);
    EXPECT_EQ(r.call(), -1);
    // A refusal must leave a box; the ASSERT stops before a null box is read.
    ASSERT_NE(last_box(), nullptr);
    EXPECT_EQ(last_box()->text, std::string(r.box_fn) + ":\nWorks only on object polygons or in editor mode !!\n");
  }
  // None of the refused calls may have moved any point of the wall.
  expect_points(points_of(wall), before);

  // A polygon of an object turns about its own box centre, in the object's space; its
  // location is told in the world's.
  KAVREL_HANDLE o = Kavrel_object_create("rotor");
  KAVREL_HANDLE blade = Kavrel_polygon_create();
  // A 20 by 2 strip centred on x = 5 in the object's own coordinates, so its box centre is (5, 0,
  // 0).
  for (Vec3 v : Corners{{-10, -1, 0}, {-10, 1, 0}, {10, 1, 0}, {10, -1, 0}}) {
    const double xyz[3] = {v.x + 5, v.y, v.z};
    Kavrel_polygon_add_point(blade, xyz, nullptr, 100);
  }
  ASSERT_EQ(Kavrel_object_add_polygon(o, blade), 0);
  ASSERT_EQ(Kavrel_object_set_location(o, 100, 200, 300), 0);
  // The turn is about the blade's box centre (5, 0, 0). Corner (-5, -1, 0) is (-10, -1, 0) from
  // it; times turn_z(90) gives (1, -10, 0), and adding the centre back gives (6, -10, 0), the
  // first expected point.
  ASSERT_EQ(Kavrel_polygon_rotate_z(blade, 90), 0);
  // Point coordinates come back in object space, without the object's (100, 200, 300).
  expect_points(points_of(blade), {{6, -10, 0}, {4, -10, 0}, {4, 10, 0}, {6, 10, 0}});
  double location[3], centre[3];
  ASSERT_EQ(Kavrel_polygon_get_location(blade, location), 0);
  // World location = object location + box centre offset: (100 + 5, 200 + 0, 300 + 0).
  EXPECT_NEAR(location[0], 105, 1e-9);
  EXPECT_NEAR(location[1], 200, 1e-9);
  EXPECT_NEAR(location[2], 300, 1e-9);
  ASSERT_EQ(Kavrel_polygon_get_center(blade, centre), 0);
  EXPECT_NEAR(centre[0], 105, 1e-9);
  ASSERT_EQ(Kavrel_object_rotate_z(o, 90, WORLD_SPACE), 0);
  ASSERT_EQ(Kavrel_polygon_get_location(blade, location), 0);
  // Turning the object 90 degrees about z carries the offset (5, 0, 0) to (0, 5, 0) about the
  // object's location, giving (100, 205).
  EXPECT_NEAR(location[0], 100, 1e-9);
  EXPECT_NEAR(location[1], 205, 1e-9);
}

TEST_F(PolygonEditingTest, DuplicateAndFlip) {
  auto w = load_small_world(EDITOR_MODE);
  // A null group handle counts every polygon, so the copy adds exactly one.
  int before = Kavrel_group_get_number_of_polygons(nullptr);
  KAVREL_HANDLE copy = Kavrel_polygon_duplicate(handle_of(w.roof_polygon));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Kavrel_group_get_number_of_polygons(nullptr), before + 1);
  // The copy is linked directly after the original, in the same group.
  EXPECT_EQ(Kavrel_polygon_get_next(handle_of(w.roof_polygon)), copy);
  EXPECT_STREQ(Kavrel_polygon_get_name(copy), "roof");
  // Equal text at different addresses: the copy holds its own name string, not the original's
  // pointer.
  EXPECT_NE(Kavrel_polygon_get_name(copy), Kavrel_polygon_get_name(handle_of(w.roof_polygon)));
  EXPECT_EQ(Kavrel_polygon_get_group(copy), handle_of(w.roof));
  expect_points(points_of(copy), points_of(handle_of(w.roof_polygon)));

  std::vector<Vec3> pts = points_of(copy);
  double plane[4];
  Kavrel_polygon_get_plane(copy, plane);
  // Flipping reverses the point order and negates all four plane values exactly. EXPECT_EQ, not
  // NEAR, shows the stored plane is negated rather than recomputed with rounding.
  ASSERT_EQ(Kavrel_polygon_flip_visible_side(copy), 0);
  std::vector<Vec3> reversed(pts.rbegin(), pts.rend());
  expect_points(points_of(copy), reversed);
  double flipped[4];
  Kavrel_polygon_get_plane(copy, flipped);
  for (int i = 0; i < 4; i++) EXPECT_EQ(flipped[i], -plane[i]);
  // The plane computed from the reversed outline agrees.
  Polygon* p = reinterpret_cast<Polygon*>(copy);
  ASSERT_EQ(polygon_calculate_plane(p), 0);
  for (int i = 0; i < 3; i++) EXPECT_NEAR(p->plane[i], -plane[i], 1e-12);
}

TEST_F(PolygonEditingTest, ConvexityTable) {
  auto w = load_small_world(EDITOR_MODE);
  (void)w;
  struct Shape {
    const char* what;
    std::vector<Vec3> outline;
    bool convex;
  };
  std::vector<Vec3> star, pentagon;
  for (int i = 0; i < 5; i++) {
    // Angles decrease, so corners run clockwise seen from +z, like the hand-written outlines.
    double a = -2 * kPi * i / 5;  // clockwise from above
    pentagon.push_back({std::cos(a), std::sin(a), 0});
    // 2 * i % 5 visits corners 0, 2, 4, 1, 3, so successive edges skip a corner and cross, drawing
    // a star.
    double b = -2 * kPi * (2 * i % 5) / 5;
    star.push_back({std::cos(b), std::sin(b), 0});
  }
  const Shape shapes[] = {
      {"square", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, true},
      {"pentagon", pentagon, true},
      {"star", star, false},
      {"dart", {{0, 0, 0}, {1, 3, 0}, {2, 0, 0}, {1, 1, 0}}, false},
      {"collinear point", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 1, 0}}, true},
      {"bow tie", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, false},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.what);
    // Built with the internal calls, without the handle API, and handed to the world with
    // world_keep_loose_polygon.
    Polygon* p = init_poly();
    world_keep_loose_polygon(p);
    for (const Vec3& v : s.outline) {
      const double xyz[3] = {v.x, v.y, v.z};
      polygon_add_point(p, xyz, nullptr, 0, nullptr, false);
    }
    // On a nonzero return only the normal's z is set by hand to 1, pointing it along +z like the
    // other flat outlines.
    if (polygon_calculate_plane(p) != 0) p->plane[2] = 1;  // the star's sum can cancel
    // The dart turns back at (1,1); the point (0,1) lies on the edge from (0,0) to (0,2) and still
    // counts as convex; the bow tie's edges cross.
    EXPECT_EQ(polygon_is_convex(p), s.convex);
  }
}

// Three lights point at the wall, at the house group and at a patch on the wall, and an object
// chases the house. Deleting the wall must clear the two polygon lights and remove the patch with
// it. Ungrouping the house must clear the group light and the chase.
TEST_F(PolygonEditingTest, DeletingWhatOthersPointAtLeavesNoDanglingReference) {
  auto w = load_small_world(VIEWER_MODE);
  Light* on_wall = init_light("on_wall");
  on_wall->entity = w.wall;
  on_wall->entity_type = ENTITY_TYPE_POLYGON;
  light_append(on_wall);
  Light* on_house = init_light("on_house");
  on_house->entity = w.house;
  on_house->entity_type = ENTITY_TYPE_GROUP;
  light_append(on_house);
  KAVREL_HANDLE o = Kavrel_object_create("chaser");
  // The engine's last error is streamed only to explain a failure.
  ASSERT_EQ(Kavrel_object_set_group_to_chase(o, handle_of(w.house)), 0) << Kavrel_engine_get_last_error();
  KAVREL_HANDLE patch = Kavrel_polygon_add_patch_easy(handle_of(w.wall), nullptr, 2, nullptr, nullptr, 0, 0, 0);
  ASSERT_NE(patch, nullptr);
  Light* on_patch = init_light("on_patch");
  on_patch->entity = patch;
  on_patch->entity_type = ENTITY_TYPE_POLYGON;
  light_append(on_patch);

  ASSERT_EQ(Kavrel_polygon_delete(handle_of(w.wall)), 0);
  EXPECT_EQ(on_wall->entity, nullptr);
  EXPECT_EQ(on_patch->entity, nullptr);
  // The patch went with its polygon: its handle is no longer recognised as a polygon.
  EXPECT_EQ(Kavrel_polygon_is_polygon(patch, nullptr), 0);
  ASSERT_EQ(Kavrel_group_ungroup(handle_of(w.house)), 0);
  EXPECT_EQ(on_house->entity, nullptr);
  EXPECT_NE(on_house->entity_type, ENTITY_TYPE_GROUP);  // lights nothing, not the whole world
  EXPECT_EQ(Kavrel_object_get_chased_group(o), nullptr);
  // The chase step and a frame walk what is left.
  Kavrel_object_advance_all();
}

// A loose polygon with these corners (uv = the corner's x and y over 10, brightness 100 %).
KAVREL_HANDLE outline(const std::vector<Vec3>& corners) {
  // Points are added one by one and the plane is computed once at the end; its return value is not
  // checked. Corner (10, 10, 0) gets uv (1, 1).
  KAVREL_HANDLE p = Kavrel_polygon_create();
  for (const Vec3& v : corners) {
    const double xyz[3] = {v.x, v.y, v.z}, uv[2] = {v.x / 10, v.y / 10};
    Kavrel_polygon_add_point(p, xyz, uv, 100);
  }
  polygon_calculate_plane(reinterpret_cast<Polygon*>(p));
  return p;
}

TEST_F(PolygonEditingTest, ShapeChecks) {
  auto w = load_small_world(EDITOR_MODE);
  (void)w;
  // An L, clockwise from above, with a repeated corner and a point on an edge.
  KAVREL_HANDLE l = outline({{0, 0, 0}, {0, 20, 0}, {10, 20, 0}, {10, 10, 0}, {20, 10, 0}, {20, 0, 0}});
  // Six corners with the notch at x 10..20, y 10..20. The reflex corner at (10, 10) makes the L
  // concave, yet it is valid, planar, has consistent coordinates and has no redundant points.
  EXPECT_EQ(Kavrel_polygon_is_convex(l), NO);
  EXPECT_EQ(Kavrel_polygon_is_valid(l), YES);
  EXPECT_EQ(Kavrel_polygon_are_all_points_on_one_plane(l), YES);
  EXPECT_EQ(Kavrel_polygon_are_bitmap_x_cords_ok(l), YES);
  EXPECT_EQ(Kavrel_polygon_are_bitmap_y_cords_ok(l), YES);
  EXPECT_EQ(Kavrel_polygon_are_brightness_cords_ok(l), YES);
  EXPECT_EQ(Kavrel_polygon_count_redundant_points(l), 0);
  struct Inside {
    Vec3 at;
    int convex_test, any_test;
  };
  const Inside probes[] = {{{5, 5, 3}, YES, YES},      // above the L: taken onto its plane
                           {{15, 15, 0}, NO, NO},      // in the notch
                           {{15, 5, 0}, NO, YES},      // inside, but the L is not convex
                           {{-1, 5, 0}, NO, NO}};
  for (const Inside& in : probes) {
    const double at[3] = {in.at.x, in.at.y, in.at.z};
    // The concave test copes with the reflex corner: (15, 5) in the lower arm is inside, (15, 15)
    // in the notch is not. (5, 5, 3) counts as inside although it sits 3 above the plane.
    EXPECT_EQ(Kavrel_polygon_is_point_inside_polygon_concave(l, at), in.any_test) << in.at.x << " " << in.at.y;
  }
  KAVREL_HANDLE square = outline({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}});
  const double in_sq[3] = {5, 5, 0}, out_sq[3] = {11, 5, 0};
  EXPECT_EQ(Kavrel_polygon_is_point_inside_polygon(square, in_sq), YES);
  // (11, 5) lies 1 beyond the square's right edge.
  EXPECT_EQ(Kavrel_polygon_is_point_inside_polygon(square, out_sq), NO);

  // Segments and polygons crossing it.
  const double a[3] = {5, 15, -5}, b[3] = {5, 15, 5}, notch_a[3] = {15, 15, -5}, notch_b[3] = {15, 15, 5};
  double hit[3];
  // The segment runs from z = -5 to 5 at (5, 15), inside the upper arm, so it meets the plane z =
  // 0 there. The hit point is written, and its z must be 0.
  EXPECT_EQ(Kavrel_polygon_check_intersection_with_line_segment(l, a, b, hit), YES);
  EXPECT_NEAR(hit[2], 0, 1e-12);
  // The same segment moved into the notch misses, and a null hit pointer is accepted.
  EXPECT_EQ(Kavrel_polygon_check_intersection_with_line_segment(l, notch_a, notch_b, nullptr), NO);
  KAVREL_HANDLE wall = outline({{5, 5, -5}, {5, 5, 5}, {5, 15, 5}, {5, 15, -5}});
  KAVREL_HANDLE far_wall = outline({{50, 5, -5}, {50, 5, 5}, {50, 15, 5}, {50, 15, -5}});
  // The wall at x = 5 spans y 5..15 and z -5..5, crossing z = 0 inside the L. far_wall at x = 50
  // is beyond the L's x range of 0..20.
  EXPECT_EQ(Kavrel_polygon_check_intersection_with_another_polygon(l, wall), YES);
  EXPECT_EQ(Kavrel_polygon_check_intersection_with_another_polygon(l, far_wall), NO);

  // Bent outlines, bad coordinates, redundant points.
  Polygon* bent = reinterpret_cast<Polygon*>(outline({{0, 0, 0}, {0, 10, 0}, {10, 10, 1}, {10, 0, 0}}));
  // Only the third corner is lifted, to z = 1, which is enough to make the outline non-planar and
  // invalid.
  EXPECT_EQ(Kavrel_polygon_are_all_points_on_one_plane(handle_of(bent)), NO);
  EXPECT_EQ(Kavrel_polygon_is_valid(handle_of(bent)), NO);
  Polygon* sq = reinterpret_cast<Polygon*>(square);
  // Only the second point's bitmap x changes, from 0 to 0.5. The x check then fails while the y
  // check, with untouched values, passes.
  sq->points->next->bitmap_x += 0.5;
  EXPECT_EQ(Kavrel_polygon_are_bitmap_x_cords_ok(square), NO);
  EXPECT_EQ(Kavrel_polygon_are_bitmap_y_cords_ok(square), YES);
  KAVREL_HANDLE messy =
      outline({{0, 0, 0}, {0, 0, 0}, {0, 5, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}});
  // The repeated (0,0) and the point (0,5) midway along the edge from (0,0) to (0,10) are the two
  // redundant points.
  EXPECT_EQ(Kavrel_polygon_count_redundant_points(messy), 2);
  EXPECT_EQ(Kavrel_polygon_is_valid(messy), NO);
  // Removal returns how many points went: six minus two leaves the four corners, and the outline
  // becomes valid.
  EXPECT_EQ(Kavrel_polygon_remove_redundant_points(messy), 2);
  EXPECT_EQ(Kavrel_polygon_get_num_of_points(messy), 4);
  EXPECT_EQ(Kavrel_polygon_is_valid(messy), YES);
}

TEST_F(PolygonEditingTest, BitmapPlacementAndBrightness) {
  auto w = load_small_world(EDITOR_MODE);
  (void)w;
  KAVREL_HANDLE sq = outline({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}});
  auto uvs = [](KAVREL_HANDLE p) {
    std::vector<std::pair<double, double>> out;
    for (KAVREL_HANDLE pt = Kavrel_polygon_get_first_point(p); pt; pt = Kavrel_point_get_next_point(pt)) {
      double uv[2];
      Kavrel_point_get_bitmap_xy(pt, uv);
      out.push_back({uv[0], uv[1]});
    }
    return out;
  };
  using UV = std::vector<std::pair<double, double>>;
  auto expect_uv = [](const UV& got, const UV& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++) {
      EXPECT_NEAR(got[i].first, want[i].first, 1e-12) << i;
      EXPECT_NEAR(got[i].second, want[i].second, 1e-12) << i;
    }
  };
  expect_uv(uvs(sq), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  // Each uv (u, v) becomes (1 - v, u). For example, (0, 1) becomes (0, 0) and (1, 1) becomes (0,
  // 1).
  ASSERT_EQ(Kavrel_polygon_rotate_bitmap(sq, 90), 0);  // about (0.5, 0.5)
  expect_uv(uvs(sq), {{1, 0}, {0, 0}, {0, 1}, {1, 1}});
  // Horizontal mirroring maps u to 1 - u; vertical mirroring next maps v to 1 - v.
  ASSERT_EQ(Kavrel_polygon_mirror_horizontal_bitmap(sq), 0);
  expect_uv(uvs(sq), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  ASSERT_EQ(Kavrel_polygon_mirror_vertical_bitmap(sq), 0);
  expect_uv(uvs(sq), {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
  // The neighbour to the right continues the bitmap: on the square u = y / 10 and
  // v = 1 - x / 10 now.
  KAVREL_HANDLE right = outline({{10, 0, 0}, {10, 10, 0}, {20, 10, 0}, {20, 0, 0}});
  ASSERT_EQ(Kavrel_polygon_match_bitmap_cords(right, sq), 0);
  // With u = y / 10 and v = 1 - x / 10 carried over: (10,0) gives (0, 0), (10,10) gives (1, 0),
  // and (20,10) gives (1, -1).
  expect_uv(uvs(right), {{0, 0}, {1, 0}, {1, -1}, {0, -1}});
  KAVREL_HANDLE two = Kavrel_polygon_create();
  // A polygon with no points has nothing to match and gives -1.
  EXPECT_EQ(Kavrel_polygon_match_bitmap_cords(two, sq), -1);
  // A fixed wrap of a level polygon: x / 5 across, -y / 2 down.
  ASSERT_EQ(Kavrel_polygon_wrap_a_bitmap_fixed(right, 5, 2), 0);
  // For corner (20, 10): 20 / 5 = 4 across and -10 / 2 = -5 down, giving (4, -5).
  expect_uv(uvs(right), {{2, 0}, {2, -5}, {4, -5}, {4, 0}});
  EXPECT_EQ(Kavrel_polygon_are_bitmap_x_cords_ok(right), YES);

  EXPECT_EQ(Kavrel_polygon_is_uniform_brightness(sq), YES);
  EXPECT_NEAR(Kavrel_polygon_get_brightness(sq), 100, 1e-9);
  // Raising one point to 200 makes the polygon non-uniform. set_brightness then writes 50 to every
  // point, restoring uniformity.
  Kavrel_point_set_brightness(Kavrel_polygon_get_first_point(sq), 200);
  EXPECT_EQ(Kavrel_polygon_is_uniform_brightness(sq), NO);
  ASSERT_EQ(Kavrel_polygon_set_brightness(sq, 50), 0);
  EXPECT_EQ(Kavrel_polygon_is_uniform_brightness(sq), YES);
  for (KAVREL_HANDLE pt = Kavrel_polygon_get_first_point(sq); pt; pt = Kavrel_point_get_next_point(pt))
    EXPECT_NEAR(Kavrel_point_get_brightness(pt), 50, 1e-9);
  EXPECT_NEAR(Kavrel_polygon_get_brightness(sq), 50, 1e-9);
}

// The bitmap's turn on a slanted polygon, measured here: the direction in which its x grows,
// as an angle from the plane's level direction toward its slope.
TEST_F(PolygonEditingTest, SettingTheBitmapsTurn) {
  auto w = load_small_world(EDITOR_MODE);
  (void)w;
  // A quad on the plane x + 2z = 10 (slanted about the world's y), with a skewed placement.
  KAVREL_HANDLE p = outline({{0, 0, 5}, {0, 8, 5}, {6, 8, 2}, {6, 0, 2}});
  // The skewed uvs give a placement that is not a plain scale of the outline, so a turn is visible
  // in both directions.
  const double skew[4][2] = {{0.1, 0.2}, {0.9, -0.3}, {1.7, 0.6}, {0.6, 1.4}};
  int i = 0;
  for (KAVREL_HANDLE pt = Kavrel_polygon_get_first_point(p); pt; pt = Kavrel_point_get_next_point(pt), i++)
    Kavrel_point_set_bitmap_xy(pt, p, skew[i]);
  double plane[4];
  Kavrel_polygon_get_plane(p, plane);
  const Vec3 n{plane[0], plane[1], plane[2]};
  // u = (0, 0, 1) x n, normalised; v = n x u.
  Vec3 u{-n.y, n.x, 0};
  const double ul = std::sqrt(u.x * u.x + u.y * u.y);
  u = {u.x / ul, u.y / ul, 0};
  // v = n x u lies in the plane, perpendicular to u, pointing along the slope.
  const Vec3 v{n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x};
  struct Sample { double a, b, x, y; };
  auto samples = [&] {
    std::vector<Sample> out;
    for (KAVREL_HANDLE pt = Kavrel_polygon_get_first_point(p); pt; pt = Kavrel_point_get_next_point(pt)) {
      double xyz[3], uv[2];
      Kavrel_point_get_xyz(pt, xyz);
      Kavrel_point_get_bitmap_xy(pt, uv);
      // a and b are the point's coordinates along u and v within the plane, paired with its bitmap
      // x and y.
      out.push_back({xyz[0] * u.x + xyz[1] * u.y + xyz[2] * u.z, xyz[0] * v.x + xyz[1] * v.y + xyz[2] * v.z,
                     uv[0], uv[1]});
    }
    return out;
  };
  // x = alpha a + beta b + gamma through the first three points; its gradient's angle.
  auto x_angle = [&] {
    auto s = samples();
    const double a1 = s[1].a - s[0].a, b1 = s[1].b - s[0].b, a2 = s[2].a - s[0].a, b2 = s[2].b - s[0].b;
    const double d1 = s[1].x - s[0].x, d2 = s[2].x - s[0].x, det = a1 * b2 - a2 * b1;
    // Cramer's rule on the first three points gives alpha = (d1 b2 - d2 b1) / det and beta = (a1
    // d2 - a2 d1) / det. atan2(beta, alpha) is the gradient's direction in degrees; det is not
    // zero while those points are not collinear.
    return std::atan2((a1 * d2 - a2 * d1) / det, (d1 * b2 - d2 * b1) / det) * 180 / kPi;
  };
  // Four points give six pairwise uv distances; a pure turn must keep every one of them.
  auto uv_distances = [&] {
    auto s = samples();
    std::vector<double> out;
    for (size_t a = 0; a < s.size(); a++)
      for (size_t b = a + 1; b < s.size(); b++) out.push_back(std::hypot(s[a].x - s[b].x, s[a].y - s[b].y));
    return out;
  };
  const auto shape = uv_distances();
  for (double angle : {0.0, 30.0, 90.0, 179.0, -45.0, -120.0, 400.0}) {
    SCOPED_TRACE(angle);
    ASSERT_EQ(Kavrel_polygon_set_bitmap_rotation(p, angle), 0);
    // std::remainder brings 400 to 40 and leaves 179 and -120 as they are.
    double got = x_angle(), want = std::remainder(angle, 360.0);
    // The difference is reduced modulo 360, so 180 and -180 count as equal.
    EXPECT_NEAR(std::remainder(got - want, 360.0), 0, 1e-7);
    const auto now = uv_distances();  // a turn: the bitmap keeps its size and shape
    for (size_t k = 0; k < now.size(); k++) EXPECT_NEAR(now[k], shape[k], 1e-9);
  }
  // Setting again is a no-op; a flat wrap is angle 0.
  ASSERT_EQ(Kavrel_polygon_wrap_a_bitmap_fixed(p, 4, 4), 0);
  // After a fixed wrap the bitmap's x grows along the level direction u.
  EXPECT_NEAR(x_angle(), 0, 1e-9);
  EXPECT_EQ(Kavrel_polygon_set_bitmap_rotation(nullptr, 10), -1);
  EXPECT_EQ(Kavrel_polygon_set_bitmap_rotation(p, NAN), -1);
  // A null handle, a NaN angle, and a new polygon with no points each give -1.
  EXPECT_EQ(Kavrel_polygon_set_bitmap_rotation(Kavrel_polygon_create(), 10), -1);
}

// Faces of a box meet along edges and are not counted; a blade through the box crosses the
// faces it passes through; a face lying in another's plane only touches it.
TEST_F(PolygonEditingTest, CountingPolygonsThatCutThroughEachOther) {
  auto w = load_small_world(EDITOR_MODE);
  (void)w;
  KAVREL_HANDLE g = Kavrel_group_create("crossings");
  auto add = [&](const std::vector<Vec3>& corners) {
    KAVREL_HANDLE p = outline(corners);
    // The polygon must enter the world (return 0) before it is put in the group.
    EXPECT_EQ(Kavrel_engine_add_polygon(p), 0);
    Kavrel_polygon_set_group(p, g);
    return p;
  };
  // Four sides of a 10-unit box standing on z = 0.
  add({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
  add({{10, 0, 0}, {10, 10, 0}, {10, 10, 10}, {10, 0, 10}});
  add({{10, 10, 0}, {0, 10, 0}, {0, 10, 10}, {10, 10, 10}});
  add({{0, 10, 0}, {0, 0, 0}, {0, 0, 10}, {0, 10, 10}});
  // Neighbouring sides meet only along the box's vertical edges, which are not counted as
  // crossings.
  EXPECT_EQ(Kavrel_group_count_intersections(g), 0);
  // A face beside the first, in its plane and sharing an edge: still touching only.
  add({{10, 0, 0}, {20, 0, 0}, {20, 0, 10}, {10, 0, 10}});
  EXPECT_EQ(Kavrel_group_count_intersections(g), 0);
  // A blade at x = 5 reaching out through the y = 0 and y = 10 sides.
  KAVREL_HANDLE blade = add({{5, -5, 2}, {5, 15, 2}, {5, 15, 8}, {5, -5, 8}});
  // The blade in the plane x = 5 spans y -5..15 and z 2..8. It passes through the y = 0 and y = 10
  // sides and reaches neither x = 0 nor x = 10, nor the added face at x 10..20.
  EXPECT_EQ(Kavrel_group_count_intersections(g), 2);
  // A blade that stops on a side (its edge lies in the side) touches it only.
  KAVREL_HANDLE stub = add({{2, 0, 4}, {2, -6, 4}, {2, -6, 6}, {2, 0, 6}});
  // The stub runs from y = 0 to -6 at x = 2, so its edge at y = 0 lies in the first side.
  EXPECT_EQ(Kavrel_group_count_intersections(g), 2);
  // Elsewhere in the world nothing crosses the group's polygons; the whole world sees them.
  EXPECT_GE(Kavrel_group_count_intersections(nullptr), 2);
  ASSERT_EQ(Kavrel_polygon_delete(blade), 0);
  EXPECT_EQ(Kavrel_group_count_intersections(g), 0);
  // stub is a polygon handle, not a group, so the count gives -1.
  EXPECT_EQ(Kavrel_group_count_intersections(stub), -1);  // not a group
}

TEST_F(PolygonEditingTest, JoiningAlongASharedEdge) {
  auto w = load_small_world(EDITOR_MODE);
  (void)w;
  KAVREL_HANDLE left = outline({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}});
  KAVREL_HANDLE right = outline({{10, 0, 0}, {10, 10, 0}, {25, 10, 0}, {25, 0, 0}});
  KAVREL_HANDLE tilted = outline({{0, 0, 1}, {0, 10, 0}, {10, 10, 0}, {10, 0, 1}});
  // right shares the edge at x = 10 with left. tilted shares the edge from (0,10) to (10,10) but
  // rises to z = 1, so it is not coplanar. apart shares no edge.
  KAVREL_HANDLE apart = outline({{30, 0, 0}, {30, 10, 0}, {40, 10, 0}, {40, 0, 0}});
  const double whole = polygon_area(left) + polygon_area(right);
  EXPECT_EQ(Kavrel_polygon_join(left, apart), -1);
  EXPECT_EQ(Kavrel_polygon_join(left, tilted), -1);
  EXPECT_EQ(Kavrel_polygon_join(left, left), -1);
  // The failed joins, including joining left to itself, leave left's four points unchanged.
  EXPECT_EQ(Kavrel_polygon_get_num_of_points(left), 4);
  ASSERT_EQ(Kavrel_polygon_join(left, right), 0);
  EXPECT_EQ(Kavrel_polygon_is_polygon(right, nullptr), 0);
  // left's corners are followed by right's far corners. (10,10) and (10,0) stay in the outline,
  // now midway along straight edges. The area is 100 + 150 = 250.
  expect_points(points_of(left), {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {25, 10, 0}, {25, 0, 0}, {10, 0, 0}});
  EXPECT_NEAR(polygon_area(left), whole, 1e-9);
  EXPECT_EQ(Kavrel_polygon_is_convex(left), YES);
  // Exactly those two collinear points go, leaving the 25 by 10 rectangle.
  EXPECT_EQ(Kavrel_polygon_remove_redundant_points(left), 2);
  EXPECT_NEAR(polygon_area(left), whole, 1e-9);
}

// Cutting by planes at random: the pieces cover the whole and each lies on its side.
TEST_F(PolygonEditingTest, SplitPiecesAddUpAndKeepToTheirSides) {
  auto w = load_small_world(EDITOR_MODE);
  (void)w;
  // A fixed seed gives the same forty planes on every run.
  std::mt19937 random(21);
  std::uniform_real_distribution<double> angle(0, 2 * kPi), offset(-4, 4);
  KAVREL_HANDLE hexagon = Kavrel_polygon_create();
  for (int i = 0; i < 6; i++) {
    const double a = -2 * kPi * i / 6;
    // With x = 5 cos a, z = 2 + 0.1 x: the hexagon lies on one plane, tilted along x, with corners
    // clockwise from above.
    const double xyz[3] = {5 * std::cos(a), 5 * std::sin(a), 2 + 0.5 * std::cos(a)};  // a tilted plane
    Kavrel_polygon_add_point(hexagon, xyz, nullptr, 100);
  }
  polygon_calculate_plane(reinterpret_cast<Polygon*>(hexagon));
  const double whole = polygon_area(hexagon);
  int cuts = 0;
  for (int trial = 0; trial < 40; trial++) {
    const double t = angle(random);
    // The normal (cos t, sin t, 0) is a unit vector with no z part, so the plane is vertical.
    // |offset| <= 4 is below the hexagon's inner radius 5 * cos 30 (about 4.33), so each of these
    // lines passes through the hexagon.
    const double plane[4] = {std::cos(t), std::sin(t), 0, offset(random)};
    KAVREL_HANDLE front = nullptr, back = nullptr;
    if (Kavrel_polygon_split(hexagon, plane, &front, &back) != 0) continue;
    cuts++;
    EXPECT_NEAR(polygon_area(front) + polygon_area(back), whole, 1e-9);
    // Each front point may lie at most 0.1 behind the plane (plus rounding), and each back point
    // at most 0.1 in front.
    for (const Vec3& p : points_of(front)) EXPECT_GE(plane[0] * p.x + plane[1] * p.y + plane[3], -0.1 - 1e-9);
    for (const Vec3& p : points_of(back)) EXPECT_LE(plane[0] * p.x + plane[1] * p.y + plane[3], 0.1 + 1e-9);
    // Both pieces are deleted every trial, so the world does not gather eighty polygons.
    Kavrel_polygon_delete(front);
    Kavrel_polygon_delete(back);
  }
  // Some splits may return nonzero and be skipped, but more than twenty of the forty must succeed.
  EXPECT_GT(cuts, 20);
}

TEST_F(PolygonEditingTest, AnimationFramesAndBitmapSwaps) {
  auto w = load_small_world(EDITOR_MODE);
  KAVREL_HANDLE wall = handle_of(w.wall);
  EXPECT_EQ(Kavrel_polygon_set_animation_frame(wall, 3), -1);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->caption, "Error");
  // A polygon without an animation refuses a frame with an Error box whose text names the call.
  EXPECT_EQ(last_box()->text, "Kavrel_polygon_set_animation_frame: polygon has no animation");
  BitmapAnimation* a = init_animation("blink");
  ASSERT_NE(a, nullptr);
  // Ten frames with no pictures given; the animation is then pushed into the engine's list so its
  // handle can be used.
  ASSERT_EQ(animation_set_frame_count(a, 10, nullptr), 0);
  animation_push(a);
  // An animation without pictures: -1 and no bitmap, but the polygon carries it.
  EXPECT_EQ(Kavrel_polygon_set_animation(wall, handle_of(a)), -1);
  EXPECT_EQ(w.wall->bitmap, nullptr);
  EXPECT_EQ(Kavrel_polygon_get_animation(wall), handle_of(a));
  ASSERT_EQ(Kavrel_polygon_set_animation_frame(wall, 99), 0);
  // Frame 99 is clamped to the last frame, 10 - 1 = 9.
  EXPECT_EQ(Kavrel_polygon_get_animation_frame(wall), 9);
  ASSERT_EQ(Kavrel_polygon_set_animation_frame(wall, 4), 0);
  EXPECT_EQ(Kavrel_polygon_get_animation_frame(wall), 4);
  // A group handle is not an animation and is refused.
  EXPECT_EQ(Kavrel_polygon_set_animation(wall, handle_of(w.house)), -1);

  int r, g, b;
  // The roof polygon has no transparent colour. The call gives -1, and the outputs are written
  // with values that sum to 0.
  EXPECT_EQ(Kavrel_polygon_get_transparent_rgb(handle_of(w.roof_polygon), &r, &g, &b), -1);
  EXPECT_EQ(r + g + b, 0);
  // Swapping the two bitmaps twice gives back the first names.
  Polygon* floor = w.floor;
  // The second name must be set first; each switch exchanges the two names, so grass.bmp and
  // light.bmp trade places and two switches restore them.
  ASSERT_EQ(polygon_set_second_bitmap_name(floor, "light.bmp"), 0);
  ASSERT_EQ(Kavrel_polygon_switch_between_primary_and_secondary_bitmaps(handle_of(floor)), 0);
  EXPECT_STREQ(floor->bitmap_name, "light.bmp");
  EXPECT_STREQ(floor->second_bitmap_name, "grass.bmp");
  ASSERT_EQ(Kavrel_polygon_switch_between_primary_and_secondary_bitmaps(handle_of(floor)), 0);
  EXPECT_STREQ(floor->bitmap_name, "grass.bmp");
}

}  // namespace
