// Editing groups and patches: group transforms against matrix products done here, the
// spaces of a move, measurement, patches pasted and deleted, edits that survive a text and
// a binary save and load, and a table of refusals.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/handles.h"
#include "core/polygon.h"
#include "kplatform/bmp.h"
#include "support/world_fixture.h"

namespace {

using world_fixture::polygon_area;
using world_fixture::Vec3;
using GroupEditingTest = WorldTest;

constexpr double kPi = 3.14159265358979323846;

// Every point of every polygon of the world, by polygon name (names of the small world are
// unique).
std::map<std::string, std::vector<Vec3>> world_points() {
  std::map<std::string, std::vector<Vec3>> out;
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p)) {
    auto& pts = out[Kavrel_polygon_get_name(p) ? Kavrel_polygon_get_name(p) : ""];
    for (KAVREL_HANDLE pt = Kavrel_polygon_get_first_point(p); pt; pt = Kavrel_point_get_next_point(pt)) {
      double v[3];
      Kavrel_point_get_xyz(pt, v);
      pts.push_back({v[0], v[1], v[2]});
    }
  }
  return out;
}

void expect_near(const std::map<std::string, std::vector<Vec3>>& got,
                 const std::map<std::string, std::vector<Vec3>>& want, double tolerance) {
  ASSERT_EQ(got.size(), want.size());
  for (const auto& [name, pts] : want) {
    SCOPED_TRACE(name);
    ASSERT_EQ(got.count(name), 1u);
    const auto& g = got.at(name);
    ASSERT_EQ(g.size(), pts.size());
    for (size_t i = 0; i < pts.size(); i++) {
      EXPECT_NEAR(g[i].x, pts[i].x, tolerance);
      EXPECT_NEAR(g[i].y, pts[i].y, tolerance);
      EXPECT_NEAR(g[i].z, pts[i].z, tolerance);
    }
  }
}

// The polygons of the small world that lie in the house group (house, door, roof).
bool in_house(const std::string& name) { return name == "wall" || name == "door" || name == "roof"; }

// Each case runs on the house exactly as the previous cases left it, so the expected maps build on
// one another: the pivot (3, -4, 5) set here moves with the group and is used again by the
// rotation and the scale.
TEST_F(GroupEditingTest, GroupTransformsEqualTheMatrixProducts) {
  auto w = load_small_world(EDITOR_MODE);
  KAVREL_HANDLE house = handle_of(w.house);
  const double pivot[3] = {3, -4, 5};
  ASSERT_EQ(Kavrel_group_set_rotate_reference_point(house, pivot), 0);
  // Each case: the map applied here to a point of the house, and the call.
  struct Case {
    const char* what;
    std::function<int()> call;
    std::function<Vec3(Vec3)> map;
  };
  const double c30 = std::cos(30 * kPi / 180), s30 = std::sin(30 * kPi / 180);
  // The last four entries are the translation, and each earlier group of four gives where one axis
  // goes: x to z, y to x, z to y. So (1, 0, 0) becomes (0 + 10, 0 + 20, 1 + 30) = (10, 20, 31), as
  // the case's map says.
  const double m4[16] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 10, 20, 30, 1};
  // A line through the origin along +z; a 90 degree turn about it sends (x, y) to (-y, x).
  const double a[3] = {0, 0, 0}, b[3] = {0, 0, 10};
  const Case cases[] = {
      {"move world", [&] { return Kavrel_group_move(house, WORLD_SPACE, 1, 2, 3); },
       [](Vec3 p) { return Vec3{p.x + 1, p.y + 2, p.z + 3}; }},
      {"rotate z about the reference point", [&] { return Kavrel_group_rotate(house, 0, 0, 30, WORLD_SPACE); },
       [&](Vec3 p) {
         // The pivot (3, -4, 5) was carried to (4, -2, 8) by the world move of (1, 2, 3) in the
         // case before.
         double x = p.x - 4, y = p.y + 2;  // the reference point moved with the group
         return Vec3{4 + x * c30 - y * s30, -2 + x * s30 + y * c30, p.z};
       }},
      {"move in object space (its axes turned 30 degrees)",
       [&] { return Kavrel_group_move(house, OBJECT_SPACE, 10, 0, 0); },
       [&](Vec3 p) { return Vec3{p.x + 10 * c30, p.y + 10 * s30, p.z}; }},
      {"scale", [&] { return Kavrel_group_scale(house, 2, 3, 0.5); },
       [&](Vec3 p) {
         // the reference point is now (4 + 10 cos 30, -2 + 10 sin 30, 8)
         double rx = 4 + 10 * c30, ry = -2 + 10 * s30, rz = 8;
         return Vec3{rx + 2 * (p.x - rx), ry + 3 * (p.y - ry), rz + 0.5 * (p.z - rz)};
       }},
      {"4 x 4 matrix", [&] { return Kavrel_group_transform_using_matrix4x4(house, m4); },
       [](Vec3 p) { return Vec3{p.y + 10, p.z + 20, p.x + 30}; }},
      {"around a line", [&] { return Kavrel_group_rotate_around_line(house, a, b, 90); },
       [](Vec3 p) { return Vec3{-p.y, p.x, p.z}; }},
  };
  // Every point of the world is snapshotted before the call. Only the points of the house's
  // polygons get the case's map, so any movement of a polygon outside the house fails the 1e-9
  // comparison.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto before = world_points();
    ASSERT_EQ(c.call(), 0);
    auto want = before;
    for (auto& [name, pts] : want)
      if (in_house(name))
        for (Vec3& p : pts) p = c.map(p);
    expect_near(world_points(), want, 1e-9);
    // Planes stay true.
    for (Polygon* p : {w.wall, w.door_polygon, w.roof_polygon})
      for (const Point* q = p->points; q; q = q->next)
        EXPECT_NEAR(p->plane[0] * q->x + p->plane[1] * q->y + p->plane[2] * q->z + p->plane[3], 0, 1e-9);
  }
  // Measurement follows.
  double box[6], location[3], dims[3];
  // These are measured after all six transforms, so they must follow the moved, turned, scaled and
  // remapped points rather than the loaded ones.
  ASSERT_EQ(Kavrel_group_get_bounding_box(house, box), 0);
  ASSERT_EQ(Kavrel_group_get_location(house, location), 0);
  ASSERT_EQ(Kavrel_group_get_dimensions(house, dims), 0);
  // Bounds start at plus and minus 1e300 so that the first point of the house sets both ends.
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const auto& [name, pts] : world_points())
    if (in_house(name))
      for (const Vec3& p : pts) {
        const double v[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; i++) {
          lo[i] = std::min(lo[i], v[i]);
          hi[i] = std::max(hi[i], v[i]);
        }
      }
  // The box is laid out as the three minima then the three maxima. Location is the box centre and
  // the dimensions are its extents.
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(box[i], lo[i], 1e-9);
    EXPECT_NEAR(box[i + 3], hi[i], 1e-9);
    EXPECT_NEAR(location[i], (lo[i] + hi[i]) / 2, 1e-9);
    EXPECT_NEAR(dims[i], hi[i] - lo[i], 1e-9);
  }
  double centre[3];
  // Compared for exact equality with the location, so for this house the centre of mass comes out
  // as the bounding-box centre bit for bit.
  ASSERT_EQ(Kavrel_group_get_center_of_mass(house, centre), 0);
  EXPECT_EQ(std::vector<double>(centre, centre + 3), std::vector<double>(location, location + 3));
  // set_location puts the box centre there.
  ASSERT_EQ(Kavrel_group_set_location(house, 7, 8, 9), 0);
  ASSERT_EQ(Kavrel_group_get_location(house, location), 0);
  EXPECT_NEAR(location[0], 7, 1e-9);
  EXPECT_NEAR(location[1], 8, 1e-9);
  EXPECT_NEAR(location[2], 9, 1e-9);
}

// After a 90 degree turn about the pivot (10, 0, 0), local (1, 0, 0) lands on world (10, 1). That
// fits group space having its origin at the pivot and its x axis turned onto world +y. The reverse
// conversion must bring it back.
TEST_F(GroupEditingTest, GroupSpaceConversionsAreInverse) {
  auto w = load_small_world(EDITOR_MODE);
  KAVREL_HANDLE house = handle_of(w.house);
  const double pivot[3] = {10, 0, 0};
  ASSERT_EQ(Kavrel_group_set_rotate_reference_point(house, pivot), 0);
  ASSERT_EQ(Kavrel_group_rotate(house, 0, 0, 90, WORLD_SPACE), 0);
  const double local[3] = {1, 0, 0};
  double world[3], back[3];
  ASSERT_EQ(Kavrel_group_convert_point_to_world_space(house, local, world), 0);
  EXPECT_NEAR(world[0], 10, 1e-9);
  EXPECT_NEAR(world[1], 1, 1e-9);
  ASSERT_EQ(Kavrel_group_convert_point_to_group_space(house, world, back), 0);
  for (int i = 0; i < 3; i++) EXPECT_NEAR(back[i], local[i], 1e-9);
  // The marked sides give the axes.
  ASSERT_EQ(Kavrel_group_set_orientation(handle_of(w.house), handle_of(w.roof_polygon), 1), 0);
  EXPECT_EQ(Kavrel_group_get_top_polygon(house), handle_of(w.roof_polygon));
  EXPECT_EQ(Kavrel_group_get_bottom_polygon(house), nullptr);
}

// In a viewer-mode world, geometry edits return -1 with a message box and leave every point
// exactly where it was (tolerance 0).
TEST_F(GroupEditingTest, GroupGeometryWorksOnlyInEditorWorlds) {
  auto w = load_small_world(VIEWER_MODE);
  auto before = world_points();
  EXPECT_EQ(Kavrel_group_move(handle_of(w.house), WORLD_SPACE, 1, 1, 1), -1);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_group_move:\nWorks only in editor mode !!\n");
  EXPECT_EQ(Kavrel_group_scale(handle_of(w.house), 2, 2, 2), -1);
  expect_near(world_points(), before, 0);
  // Rotation is reported as disabled for a viewer-mode group. The editor-mode world loaded below
  // reports YES, and a polygon handle gets -1.
  EXPECT_EQ(Kavrel_group_is_rotation_enabled(handle_of(w.house)), NO);
  // Measurement works everywhere.
  double box[6];
  // A null handle is accepted for the bounding box and the call returns 0.
  EXPECT_EQ(Kavrel_group_get_bounding_box(nullptr, box), 0);
  // Loading again replaces the viewer world; the handles in w are not used after this line.
  auto editor = load_small_world(EDITOR_MODE);
  EXPECT_EQ(Kavrel_group_is_rotation_enabled(handle_of(editor.house)), YES);
  EXPECT_EQ(Kavrel_group_is_rotation_enabled(handle_of(editor.roof_polygon)), -1);
}

TEST_F(GroupEditingTest, RefusalsOfBadHandlesAndArguments) {
  auto w = load_small_world(EDITOR_MODE);
  // A non-null handle value that the loaded world never handed out.
  KAVREL_HANDLE bad = reinterpret_cast<KAVREL_HANDLE>(static_cast<uintptr_t>(0x10));
  KAVREL_HANDLE wall = handle_of(w.wall);
  KAVREL_HANDLE house = handle_of(w.house);
  // zero_scale has a zero factor on y only, which is enough to be refused.
  const double v[3] = {1, 2, 3}, zero_scale[3] = {1, 0, 1};
  const double nan3[3] = {NAN, 0, 0};
  double out[6];
  struct Refusal {
    const char* what;
    std::function<int()> call;
  };
  // Calls that return a handle are mapped to 0 on success and -1 on null, so every entry can be
  // checked against -1.
  const Refusal refusals[] = {
      {"polygon move, bad handle", [&] { return Kavrel_polygon_move(bad, v); }},
      {"polygon move, group handle", [&] { return Kavrel_polygon_move(house, v); }},
      {"polygon move, NULL", [&] { return Kavrel_polygon_move(nullptr, v); }},
      {"polygon move, NULL vector", [&] { return Kavrel_polygon_move(wall, nullptr); }},
      {"polygon move, NaN", [&] { return Kavrel_polygon_move(wall, nan3); }},
      {"polygon scale by 0", [&] { return Kavrel_polygon_scale(wall, zero_scale); }},
      {"polygon rotate, NaN", [&] { return Kavrel_polygon_rotate_x(wall, NAN); }},
      {"polygon rotate to match a group", [&] { return Kavrel_polygon_rotate_to_match_polygon(wall, house); }},
      {"polygon duplicate, bad", [&] { return Kavrel_polygon_duplicate(bad) ? 0 : -1; }},
      {"polygon flip, bad", [&] { return Kavrel_polygon_flip_visible_side(bad); }},
      {"patch, bad polygon", [&] { return Kavrel_polygon_add_patch_easy(bad, v, 2, nullptr, nullptr, 0, 0, 0) ? 0 : -1; }},
      {"patch, a group as bitmap", [&] { return Kavrel_polygon_add_patch_easy(wall, v, 2, nullptr, house, 0, 0, 0) ? 0 : -1; }},
      {"delete patches, bad", [&] { return Kavrel_polygon_delete_patches(bad, 1); }},
      {"bitmap fill, NULL bitmap", [&] { return Kavrel_polygon_set_bitmap_fill(wall, nullptr); }},
      {"group move, bad handle", [&] { return Kavrel_group_move(bad, WORLD_SPACE, 1, 1, 1); }},
      {"group move, polygon handle", [&] { return Kavrel_group_move(wall, WORLD_SPACE, 1, 1, 1); }},
      {"group move, bad space", [&] { return Kavrel_group_move(house, 7, 1, 1, 1); }},
      {"group rotate, bad space", [&] { return Kavrel_group_rotate(house, 1, 0, 0, -1); }},
      {"group scale by 0", [&] { return Kavrel_group_scale(house, 0, 1, 1); }},
      {"group matrix that flattens", [&] {
         // The zero third diagonal entry flattens every point onto z = 0, a transform with no
         // inverse.
         const double flat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
         return Kavrel_group_transform_using_matrix4x4(house, flat);
       }},
      {"group line of one point", [&] { return Kavrel_group_rotate_around_line(house, v, v, 10); }},
      {"group 3x3 NULL", [&] { return Kavrel_group_rotate_using_matrix(house, nullptr); }},
      {"group box, bad", [&] { return Kavrel_group_get_bounding_box(bad, out); }},
      {"group box, NULL out", [&] { return Kavrel_group_get_bounding_box(house, nullptr); }},
      {"group location, empty group", [&] {
         // The group is made inside the call and has no polygons, so it has no box to centre on.
         return Kavrel_group_get_location(Kavrel_group_create("empty"), out);
       }},
      {"reference point of the world", [&] { return Kavrel_group_set_rotate_reference_point(nullptr, v); }},
      {"axis system without marks", [&] { return Kavrel_group_calculate_axis_system(house); }},
  };
  // Every refusal must leave the geometry exactly as loaded, compared once after all of them.
  auto before = world_points();
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.call(), -1);
  }
  expect_near(world_points(), before, 0);
  // The last box text comes from the reference-point refusal. So the axis-system refusal after it
  // returns -1 without showing a box.
  EXPECT_EQ(last_box()->text, "Kavrel_group_set_rotate_reference_point: got a NULL handle\n");
}

TEST_F(GroupEditingTest, PatchesArePastedInFrontAndDeletedByType) {
  auto w = load_small_world(EDITOR_MODE);
  KAVREL_HANDLE floor = handle_of(w.floor);
  double plane[4];
  Kavrel_polygon_get_plane(floor, plane);
  // With the normal along +z, the plane equation z + plane[3] = 0 puts the floor at z = -plane[3].
  // The point built next therefore lies on the floor.
  ASSERT_NEAR(plane[2], 1, 1e-12);  // the floor faces up at z = -plane[3]
  const double at[3] = {1, 2, -plane[3]};
  // The patch comes back with type 2, the default name "patch" and the colour given here.
  KAVREL_HANDLE patch = Kavrel_polygon_add_patch_easy(floor, at, 2, nullptr, nullptr, 10, 20, 30);
  ASSERT_NE(patch, nullptr);
  EXPECT_EQ(Kavrel_polygon_get_patch_type(patch), 2);
  EXPECT_STREQ(Kavrel_polygon_get_name(patch), "patch");
  int r, g, b;
  Kavrel_polygon_get_color(patch, &r, &g, &b);
  // Only the sum of the channels is checked, so a swapped channel order would still pass.
  EXPECT_EQ(r + g + b, 60);
  // A 4 x 4 square 2 above the floor; its bitmap runs from 0 to 1 once.
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  double bx_lo = 1e9, bx_hi = -1e9;
  for (KAVREL_HANDLE pt = Kavrel_polygon_get_first_point(patch); pt; pt = Kavrel_point_get_next_point(pt)) {
    double v[3], uv[2];
    Kavrel_point_get_xyz(pt, v);
    Kavrel_point_get_bitmap_xy(pt, uv);
    EXPECT_NEAR(Kavrel_point_get_brightness(pt), 100, 1e-9);
    for (int i = 0; i < 3; i++) {
      lo[i] = std::min(lo[i], v[i]);
      hi[i] = std::max(hi[i], v[i]);
    }
    bx_lo = std::min(bx_lo, uv[0]);
    bx_hi = std::max(bx_hi, uv[0]);
  }
  EXPECT_NEAR(hi[0] - lo[0], 4, 1e-9);
  EXPECT_NEAR(hi[1] - lo[1], 4, 1e-9);
  // Both the lowest and the highest z equal at[2] + 2: the patch is flat and lifted off the floor
  // toward its visible side.
  EXPECT_NEAR(lo[2], at[2] + 2, 1e-9);
  EXPECT_NEAR(hi[2], at[2] + 2, 1e-9);
  EXPECT_EQ(bx_lo, 0);
  EXPECT_EQ(bx_hi, 1);
  double patch_plane[4];
  Kavrel_polygon_get_plane(patch, patch_plane);
  EXPECT_NEAR(patch_plane[2], 1, 1e-12);  // faces the same way as the floor

  // Shadows (types above 3) join the chain behind the easy patches.
  Polygon* f = w.floor;
  // An easy patch whose type is then rewritten by hand, so that it no longer counts as an easy
  // one.
  auto shadow = [&](int type) {
    KAVREL_HANDLE s = Kavrel_polygon_add_patch_easy(floor, at, 1, nullptr, nullptr, 0, 0, 0);
    reinterpret_cast<Polygon*>(s)->patch_type = static_cast<uint8_t>(type);
    return s;
  };
  KAVREL_HANDLE s5 = shadow(5);
  // Added after s5, yet expected in front of it in the chain.
  KAVREL_HANDLE easy2 = Kavrel_polygon_add_patch_easy(floor, at, 1, nullptr, nullptr, 0, 0, 0);
  auto chain = [&] {
    std::vector<KAVREL_HANDLE> out;
    for (Polygon* q = f->next_patch; q; q = q->next_patch) out.push_back(handle_of(q));
    return out;
  };
  // s5 no longer counts as easy: the next easy patch goes in front of it.
  EXPECT_EQ(chain(), (std::vector<KAVREL_HANDLE>{patch, easy2, s5}));
  // The argument 4 takes away s5, whose type is 5.
  ASSERT_EQ(Kavrel_polygon_delete_patches(floor, 4), 0);  // shadows only
  EXPECT_EQ(chain(), (std::vector<KAVREL_HANDLE>{patch, easy2}));
  ASSERT_EQ(Kavrel_polygon_delete_patches(floor, 3), 0);  // none of that type
  EXPECT_EQ(chain().size(), 2u);
  // Both remaining patches of type 2 go at once, emptying the chain.
  ASSERT_EQ(Kavrel_polygon_delete_patches(floor, 2), 0);
  EXPECT_TRUE(chain().empty());
  // A deleted patch's handle is no longer recognised as a polygon.
  EXPECT_EQ(Kavrel_polygon_is_polygon(patch, nullptr), 0);

  // The offset is a setting.
  ASSERT_EQ(Kavrel_engine_set_patches_offset(0.5), 0);
  EXPECT_EQ(Kavrel_engine_get_patches_offset(), 0.5);
  KAVREL_HANDLE close = Kavrel_polygon_add_patch_easy(floor, at, 1, nullptr, nullptr, 0, 0, 0);
  double xyz[3];
  Kavrel_point_get_xyz(Kavrel_polygon_get_first_point(close), xyz);
  EXPECT_NEAR(xyz[2], at[2] + 0.5, 1e-9);
  // Deleting with 1 clears the whole chain, including the patch made under the new offset.
  ASSERT_EQ(Kavrel_polygon_delete_patches(floor, 1), 0);
  EXPECT_EQ(f->next_patch, nullptr);
}

// Parameterised by file extension: "wld" for the text format and "kavrel" for the binary one.
class GroupEditsSurviveSaving : public GroupEditingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GroupEditsSurviveSaving, FieldForField) {
  auto w = load_small_world(EDITOR_MODE);
  // The edits touch a group, a sub-group, single polygons, a flipped side and a duplicate, so that
  // each kind of change has to survive the round trip.
  ASSERT_EQ(Kavrel_group_rotate(handle_of(w.house), 0, 0, 90, WORLD_SPACE), 0);
  ASSERT_EQ(Kavrel_group_scale(handle_of(w.roof), 1, 1, 2), 0);
  ASSERT_EQ(Kavrel_polygon_rotate_x(handle_of(w.trunk), 45), 0);
  const double step[3] = {0.5, 0.25, 4};
  ASSERT_EQ(Kavrel_polygon_move(handle_of(w.floor), step), 0);
  ASSERT_EQ(Kavrel_polygon_flip_visible_side(handle_of(w.wall)), 0);
  // The copy is renamed because both snapshots are keyed by polygon name and would merge entries
  // with the same name.
  KAVREL_HANDLE copy = Kavrel_polygon_duplicate(handle_of(w.door_polygon));
  ASSERT_EQ(Kavrel_polygon_set_name(copy, "door2"), 0);
  ASSERT_EQ(Kavrel_polygon_move(copy, step), 0);
  // The second module (crate) is not part of MAIN's list; compare what iteration shows.
  auto saved = world_points();
  std::map<std::string, std::vector<double>> planes;
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p)) {
    double pl[4];
    Kavrel_polygon_get_plane(p, pl);
    planes[Kavrel_polygon_get_name(p)] = std::vector<double>(pl, pl + 4);
  }
  const std::string file = std::string("edited.") + GetParam();
  ASSERT_EQ(Kavrel_engine_save(file.c_str(), nullptr, 0), 0) << Kavrel_engine_get_last_error();
  // Loading replaces the edited world. The comparison then relies on each polygon keeping its
  // point order through the save.
  ASSERT_EQ(Kavrel_engine_load_world(file.c_str(), "", "", EDITOR_MODE), 0) << Kavrel_engine_get_last_error();
  // Binary worlds keep 32-bit floats.
  const double tolerance = std::string(GetParam()) == "kavrel" ? 1e-4 : 1e-6;
  expect_near(world_points(), saved, tolerance);
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p)) {
    double pl[4];
    Kavrel_polygon_get_plane(p, pl);
    const auto& want = planes[Kavrel_polygon_get_name(p)];
    for (int i = 0; i < 4; i++) EXPECT_NEAR(pl[i], want[i], tolerance * 10) << Kavrel_polygon_get_name(p);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, GroupEditsSurviveSaving, ::testing::Values("wld", "kavrel"));

// A loaded 8 x 8 bitmap of one colour.
KAVREL_HANDLE plain_bitmap(const char* file) {
  kp::Image image;
  // A 24-bit, 8 x 8 image. The merge test below reads back red 200, green 100, blue 50, so the
  // three bytes written per pixel are taken in that order.
  EXPECT_TRUE(image.allocate(8, 8, 24));
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) {
      uint8_t* p = image.row(y) + 3 * x;
      p[0] = 200;
      p[1] = 100;
      p[2] = 50;
    }
  EXPECT_TRUE(kp::bmp_write(file, image));
  // Returns null if loading fails; callers assert on it.
  return Kavrel_bitmap_load(file, -1);
}

TEST_F(GroupEditingTest, GroupAppearanceAndPatches) {
  auto w = load_small_world(EDITOR_MODE);
  KAVREL_HANDLE house = handle_of(w.house);
  KAVREL_HANDLE bitmap = plain_bitmap("plain.bmp");
  ASSERT_NE(bitmap, nullptr);
  // Only the house's members take the bitmap; the trunk, outside the house, keeps none.
  ASSERT_EQ(Kavrel_group_set_bitmap(house, bitmap), 0);
  for (Polygon* p : {w.wall, w.door_polygon, w.roof_polygon}) {
    EXPECT_EQ(Kavrel_polygon_get_bitmap_handle(handle_of(p)), bitmap);
    EXPECT_STREQ(Kavrel_polygon_get_bitmap_name(handle_of(p)), "PLAIN");  // the bitmap's own name
  }
  EXPECT_EQ(Kavrel_polygon_get_bitmap_handle(handle_of(w.trunk)), nullptr);
  EXPECT_EQ(Kavrel_group_is_bitmap_used(house, bitmap), YES);
  EXPECT_EQ(Kavrel_group_is_bitmap_used(handle_of(w.tree), bitmap), NO);
  // Giving the roof group a colour removes the roof polygon's bitmap, while the wall, not in the
  // roof group, keeps it.
  ASSERT_EQ(Kavrel_group_set_color(handle_of(w.roof), 1, 2, 3), 0);
  int r, g, b;
  Kavrel_polygon_get_color(handle_of(w.roof_polygon), &r, &g, &b);
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({1, 2, 3}));
  EXPECT_EQ(Kavrel_polygon_get_bitmap_handle(handle_of(w.roof_polygon)), nullptr);
  EXPECT_EQ(Kavrel_polygon_get_bitmap_handle(handle_of(w.wall)), bitmap);

  // Patches of the members.
  const double at[3] = {0, 0, 0};
  KAVREL_HANDLE on_wall = Kavrel_polygon_add_patch_easy(handle_of(w.wall), at, 1, nullptr, nullptr, 0, 0, 0);
  KAVREL_HANDLE on_trunk = Kavrel_polygon_add_patch_easy(handle_of(w.trunk), at, 1, nullptr, nullptr, 0, 0, 0);
  // The group patch setters reach only patches of the group's members. The patch on the trunk
  // keeps colour 0, translucency 0 and stays alive through the delete below.
  ASSERT_EQ(Kavrel_group_set_patches_color(house, 9, 8, 7), 0);
  Kavrel_polygon_get_color(on_wall, &r, &g, &b);
  EXPECT_EQ(r, 9);
  Kavrel_polygon_get_color(on_trunk, &r, &g, &b);
  EXPECT_EQ(r, 0);
  ASSERT_EQ(Kavrel_group_set_patches_translucent(house, 50), 0);
  EXPECT_EQ(Kavrel_polygon_get_translucent(on_wall), 50);
  EXPECT_EQ(Kavrel_polygon_get_translucent(on_trunk), 0);
  ASSERT_EQ(Kavrel_group_set_patches_bitmap(house, bitmap), 0);
  EXPECT_EQ(Kavrel_polygon_get_bitmap_handle(on_wall), bitmap);
  ASSERT_EQ(Kavrel_group_delete_patches(house, 1), 0);
  EXPECT_EQ(Kavrel_polygon_is_polygon(on_wall, nullptr), 0);
  EXPECT_EQ(Kavrel_polygon_is_polygon(on_trunk, nullptr), 1);
  // A null bitmap is refused for a group.
  EXPECT_EQ(Kavrel_group_set_bitmap(house, nullptr), -1);

  // The wall's two bitmaps merged into one it shows alone.
  EXPECT_EQ(Kavrel_polygon_merge_bitmaps(handle_of(w.wall), MERGE_AVERAGE), nullptr);  // no second bitmap
  ASSERT_EQ(Kavrel_polygon_set_second_bitmap(handle_of(w.wall), bitmap), 0);
  // Merging replaces the first bitmap with the result and clears the second.
  KAVREL_HANDLE merged = Kavrel_polygon_merge_bitmaps(handle_of(w.wall), MERGE_AVERAGE);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(Kavrel_polygon_get_bitmap_handle(handle_of(w.wall)), merged);
  EXPECT_EQ(Kavrel_polygon_get_second_bitmap(handle_of(w.wall)), nullptr);
  Kavrel_polygon_get_color(handle_of(w.wall), &r, &g, &b);
  // A plain colour averaged with itself (within the merged picture's colour steps).
  EXPECT_NEAR(r, 200, 3);
  EXPECT_NEAR(g, 100, 3);
  EXPECT_NEAR(b, 50, 3);
  Kavrel_engine_unload_all_bitmaps();

  // Wrapped round the box: every coordinate lies in [0, 1], and the box's corners reach
  // both ends.
  ASSERT_EQ(Kavrel_group_wrap_a_bitmap(house), 0);
  double lo = 1e9, hi = -1e9;
  for (KAVREL_HANDLE p = Kavrel_group_get_first_polygon(house); p; p = Kavrel_group_get_next_polygon(house, p))
    for (KAVREL_HANDLE pt = Kavrel_polygon_get_first_point(p); pt; pt = Kavrel_point_get_next_point(pt)) {
      double uv[2];
      Kavrel_point_get_bitmap_xy(pt, uv);
      lo = std::min({lo, uv[0], uv[1]});
      hi = std::max({hi, uv[0], uv[1]});
    }
  EXPECT_GE(lo, -1e-12);
  EXPECT_LE(hi, 1 + 1e-12);
  // A group with no polygons has no box to wrap round and is refused.
  EXPECT_EQ(Kavrel_group_wrap_a_bitmap(Kavrel_group_create("bare")), -1);
}

TEST_F(GroupEditingTest, CopiesOfGroupTreesAndTriangles) {
  auto w = load_small_world(EDITOR_MODE);
  KAVREL_HANDLE house = handle_of(w.house);
  // An L-shaped polygon in the roof group, to be cut into triangles.
  KAVREL_HANDLE l = Kavrel_polygon_create();
  const double corners[6][3] = {{0, 0, 40}, {0, 20, 40}, {10, 20, 40}, {10, 10, 40}, {20, 10, 40}, {20, 0, 40}};
  for (const auto& c : corners) Kavrel_polygon_add_point(l, c, nullptr, 100);
  ASSERT_EQ(Kavrel_engine_add_polygon(l), 0);
  ASSERT_EQ(Kavrel_polygon_set_group(l, handle_of(w.roof)), 0);
  // A null group counts every polygon of the world.
  const int before = Kavrel_group_get_number_of_polygons(nullptr);
  const int in_house = Kavrel_group_get_number_of_polygons(house);
  // The house counts 4 polygons: wall, door, roof and the L. So the count takes in the polygons of
  // sub-groups too.
  ASSERT_EQ(in_house, 4);

  // The copy gets the original name with "_2" added, and its polygons are added to the world.
  KAVREL_HANDLE copy = Kavrel_group_duplicate_tree(house);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(Kavrel_group_get_name(copy), "house_2");
  EXPECT_EQ(Kavrel_group_get_number_of_polygons(copy), in_house);
  EXPECT_EQ(Kavrel_group_get_number_of_polygons(nullptr), before + in_house);
  EXPECT_EQ(Kavrel_group_get_number_of_polygons(house), in_house);  // the original keeps its own
  int sub_groups = 0;
  for (KAVREL_HANDLE g = Kavrel_group_get_first_group(); g; g = Kavrel_group_get_next(g))
    if (g != copy && Kavrel_group_get_father_group(g) == copy) sub_groups++;
  // Counts groups whose father is the copy; the copy itself is skipped.
  EXPECT_EQ(sub_groups, 2);  // door and roof copied under the copy

  // An n-cornered convex polygon gives n - 2 triangles, so the roof's quad gives 2 and the L gives
  // 4. Their areas must add up to the originals'.
  KAVREL_HANDLE triangles = Kavrel_group_create_copy_made_of_triangles(handle_of(w.roof));
  ASSERT_NE(triangles, nullptr);
  double whole = polygon_area(handle_of(w.roof_polygon)) + polygon_area(l), sum = 0;
  int count = 0;
  for (KAVREL_HANDLE p = Kavrel_group_get_first_polygon(triangles); p; p = Kavrel_group_get_next_polygon(triangles, p)) {
    EXPECT_EQ(Kavrel_polygon_get_num_of_points(p), 3);
    double plane[4];
    Kavrel_polygon_get_plane(p, plane);
    EXPECT_GT(plane[2], 0.99);  // faces the way the originals do
    sum += polygon_area(p);
    count++;
  }
  EXPECT_EQ(count, 2 + 4);  // the roof's quad and the L's six corners
  EXPECT_NEAR(sum, whole, 1e-9);

  // Deleting the members of the copy leaves its groups and every other polygon.
  EXPECT_EQ(Kavrel_group_delete_members(copy), in_house);
  EXPECT_EQ(Kavrel_group_get_number_of_polygons(copy), 0);
  EXPECT_EQ(Kavrel_group_get_number_of_polygons(house), in_house + 6);  // the triangles sit beside the roof
  // The emptied copy group still exists and is found by its name.
  EXPECT_EQ(Kavrel_group_get_using_name("house_2"), copy);
}

// A polygon of MAIN in group g with these corners.
KAVREL_HANDLE square_in(KAVREL_HANDLE g, const std::vector<Vec3>& corners, int red) {
  KAVREL_HANDLE p = Kavrel_polygon_create();
  for (const Vec3& v : corners) {
    const double xyz[3] = {v.x, v.y, v.z};
    Kavrel_polygon_add_point(p, xyz, nullptr, 100);
  }
  EXPECT_EQ(Kavrel_engine_add_polygon(p), 0);
  Kavrel_polygon_set_group(p, g);
  Kavrel_polygon_set_color_fill(p, red, 0, 0);
  return p;
}

TEST_F(GroupEditingTest, ReducingJoinsLookAlikeNeighbours) {
  auto w = load_small_world(EDITOR_MODE);
  (void)w;
  // Four red 10 x 10 tiles making a 20 x 20 square, and next to them one tile with a different red
  // value. Only same-coloured neighbours are expected to join.
  KAVREL_HANDLE tiles = Kavrel_group_create("tiles");
  double total = 0;
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 2; j++) {
      const double x = 10.0 * i, y = 10.0 * j;
      total += polygon_area(square_in(tiles, {{x, y, 50}, {x, y + 10, 50}, {x + 10, y + 10, 50}, {x + 10, y, 50}}, 200));
    }
  square_in(tiles, {{20, 0, 50}, {20, 10, 50}, {30, 10, 50}, {30, 0, 50}}, 100);  // another colour
  ASSERT_EQ(Kavrel_group_get_number_of_polygons(tiles), 5);

  // The reduced copy holds 2 polygons, the joined red square and the other tile, while the
  // original group keeps its 5.
  KAVREL_HANDLE copy = Kavrel_group_create_reduced_copy(tiles);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Kavrel_group_get_number_of_polygons(copy), 2);
  EXPECT_EQ(Kavrel_group_get_number_of_polygons(tiles), 5);
  // Reducing in place returns how many polygons went away: 5 - 2 = 3.
  EXPECT_EQ(Kavrel_group_reduce_polygons_count(tiles), 3);
  ASSERT_EQ(Kavrel_group_get_number_of_polygons(tiles), 2);
  double reds = 0;
  for (KAVREL_HANDLE p = Kavrel_group_get_first_polygon(tiles); p; p = Kavrel_group_get_next_polygon(tiles, p)) {
    int r, g, b;
    Kavrel_polygon_get_color(p, &r, &g, &b);
    // The red result must be a single convex quad whose area equals the four tiles'.
    if (r == 200) {
      reds += polygon_area(p);
      EXPECT_EQ(Kavrel_polygon_get_num_of_points(p), 4);
      EXPECT_EQ(Kavrel_polygon_is_convex(p), YES);
    }
  }
  EXPECT_NEAR(reds, total, 1e-9);
}

// A board whose normal lies along x and a target whose normal lies along y, both upright. Turning
// the sign group about the vertical line through the origin must make the board's normal equal the
// target's.
TEST_F(GroupEditingTest, TurningAboutALineToMatchAPolygon) {
  auto w = load_small_world(EDITOR_MODE);
  (void)w;
  KAVREL_HANDLE sign = Kavrel_group_create("sign");
  // A board facing +x and a target facing +y, both upright.
  KAVREL_HANDLE board = square_in(sign, {{5, 0, 0}, {5, 0, 10}, {5, 10, 10}, {5, 10, 0}}, 10);
  KAVREL_HANDLE target = square_in(nullptr, {{0, 20, 0}, {0, 20, 10}, {-10, 20, 10}, {-10, 20, 0}}, 10);
  double bp[4], tp[4];
  Kavrel_polygon_get_plane(board, bp);
  Kavrel_polygon_get_plane(target, tp);
  // Only the size of each normal's component is asserted before the turn. Afterwards the three
  // components must match in sign as well.
  ASSERT_GT(std::fabs(bp[0]), 0.99);
  ASSERT_GT(std::fabs(tp[1]), 0.99);
  const double a[3] = {0, 0, 0}, b[3] = {0, 0, 1};
  ASSERT_EQ(Kavrel_group_rotate_around_line_to_match_polygon(sign, a, b, board, target), 0);
  Kavrel_polygon_get_plane(board, bp);
  for (int i = 0; i < 3; i++) EXPECT_NEAR(bp[i], tp[i], 1e-9);
}

}  // namespace
