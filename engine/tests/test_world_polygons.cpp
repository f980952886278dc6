// Polygons and points: the defaults of a new polygon, building one through the interface,
// deleting, brightness and glass conversions, duplicates, fragment families, patch chains
// and what closing the world gives back.
#include <cmath>
#include <vector>

#include "core/handles.h"
#include "core/memory.h"
#include "core/point_brightness.h"
#include "core/polygon.h"
#include "core/polygon_fragments.h"
#include "core/polygon_lists.h"
#include "core/polygon_patches.h"
#include "support/world_fixture.h"

namespace {

using PolygonTest = WorldTest;

// A freshly created polygon starts with fixed defaults (a grey-green colour, no bitmap or name,
// collisional, enabled, opaque, unrotated, no points) and stays out of the world's polygon list
// until it is added.
TEST_F(PolygonTest, NewPolygonDefaults) {
  KAVREL_HANDLE p = Kavrel_polygon_create();  // loads an empty editor world
  ASSERT_NE(p, nullptr);
  int r = 0, g = 0, b = 0;
  Kavrel_polygon_get_color(p, &r, &g, &b);
  EXPECT_EQ(r, 128);
  EXPECT_EQ(g, 150);
  EXPECT_EQ(b, 128);
  // colour_index packs the colour as 5-6-5 bits: red 128 >> 3 = 16, green 150 >> 2 = 37, blue 128
  // >> 3 = 16, giving (16 << 11) | (37 << 5) | 16.
  EXPECT_EQ(reinterpret_cast<Polygon*>(p)->colour_index, static_cast<int16_t>((16 << 11) | (37 << 5) | 16));
  EXPECT_EQ(Kavrel_polygon_get_bitmap_handle(p), nullptr);
  EXPECT_EQ(Kavrel_polygon_get_bitmap_name(p), nullptr);
  EXPECT_EQ(Kavrel_polygon_get_name(p), nullptr);
  EXPECT_EQ(Kavrel_polygon_get_transparent_index(p), -1);
  EXPECT_EQ(Kavrel_polygon_is_collisional(p), 1);
  EXPECT_EQ(Kavrel_polygon_is_disabled(p), 0);
  EXPECT_EQ(Kavrel_polygon_get_translucent(p), 0);
  EXPECT_EQ(Kavrel_polygon_is_rotated(p), NO);
  // The three lighting defaults 86, 85 and 85 sum to 256.
  EXPECT_EQ(Kavrel_polygon_get_ambient(p), 86);
  EXPECT_EQ(Kavrel_polygon_get_diffuse(p), 85);
  EXPECT_EQ(Kavrel_polygon_get_specular(p), 85);
  EXPECT_EQ(Kavrel_polygon_get_specular_shining(p), 1);
  EXPECT_NEAR(Kavrel_polygon_get_light_diminution(p), 40.0, 1e-9);
  EXPECT_EQ(Kavrel_polygon_get_num_of_points(p), 0);
  EXPECT_EQ(Kavrel_polygon_get_patch_type(p), 0);
  double plane[4];
  Kavrel_polygon_get_plane(p, plane);
  // A plane of (1, 0, 0, 0) stands until points give a real one; later checks read it as a, b, c,
  // d with ax + by + cz + d = 0.
  EXPECT_EQ(std::vector<double>(plane, plane + 4), (std::vector<double>{1, 0, 0, 0}));
  EXPECT_EQ(reinterpret_cast<Polygon*>(p)->release_save, 1);
  // Ids grow by one per created polygon, so a second create right after gets the next id.
  EXPECT_EQ(reinterpret_cast<Polygon*>(Kavrel_polygon_create())->id, reinterpret_cast<Polygon*>(p)->id + 1);
  // Not in the world until added.
  EXPECT_EQ(Kavrel_polygon_get_first_polygon(), nullptr);
}

// Points can be appended or put at the head, adding needs a plane and fails twice, name lookup
// ignores case, and boxes grow and shrink with the polygon.
TEST_F(PolygonTest, BuildAddAndDeleteThroughTheInterface) {
  auto w = load_small_world(EDITOR_MODE);
  ASSERT_NE(w.house, nullptr);
  KAVREL_HANDLE p = Kavrel_polygon_create();
  const double a[3] = {0, 0, 30}, b[3] = {0, 10, 30}, c[3] = {10, 10, 30}, d[3] = {10, 0, 30};
  const double uv[2] = {0.25, 0.5};
  // b and c are appended first, d after them, and a goes to the head, so the final order is a, b,
  // c, d.
  ASSERT_EQ(Kavrel_polygon_add_point(p, b, uv, 100), 0);
  ASSERT_EQ(Kavrel_polygon_add_point(p, c, nullptr, 400), 0);
  // The failed add leaves p usable, so more points can still be given to it.
  EXPECT_EQ(Kavrel_engine_add_polygon(p), -1);  // two points have no plane
  ASSERT_EQ(Kavrel_polygon_add_point(p, d, nullptr, 0), 0);
  ASSERT_EQ(Kavrel_polygon_add_point_to_head(p, a, nullptr, 100), 0);

  std::vector<double> xs;
  for (KAVREL_HANDLE pt = Kavrel_polygon_get_first_point(p); pt; pt = Kavrel_point_get_next_point(pt)) {
    double xyz[3];
    Kavrel_point_get_xyz(pt, xyz);
    // Each point is encoded as x + y / 100, so (0, 10) gives 0.1 and (10, 10) gives 10.1; the
    // expected list reads a, b, c, d.
    xs.push_back(xyz[0] + xyz[1] / 100);
  }
  EXPECT_EQ(xs, (std::vector<double>{0, 0.1, 10.1, 10}));
  // second is b, the only point given texture coordinates and a brightness of 100.
  KAVREL_HANDLE second = Kavrel_point_get_next_point(Kavrel_polygon_get_first_point(p));
  double got_uv[2];
  Kavrel_point_get_bitmap_xy(second, got_uv);
  EXPECT_EQ(got_uv[0], 0.25);
  EXPECT_EQ(got_uv[1], 0.5);
  // Brightness comes back through the interface as the percent it was given, not as the internal
  // value the PointBrightness test shows.
  EXPECT_NEAR(Kavrel_point_get_brightness(second), 100, 1e-9);
  unsigned char r = 0, g = 0, bl = 0;
  Kavrel_point_get_rgb(second, &r, &g, &bl);
  // A sum of 3 x 255 means all three channels of this point are 255.
  EXPECT_EQ(r + g + bl, 3 * 255);
  const double near_c[3] = {9, 9, 30};
  // (9, 9, 30) lies nearest c, the point after b.
  EXPECT_EQ(Kavrel_polygon_get_closest_point(p, near_c), Kavrel_point_get_next_point(second));

  ASSERT_EQ(Kavrel_polygon_set_name(p, "Lid"), 0);
  ASSERT_EQ(Kavrel_engine_add_polygon(p), 0);
  EXPECT_EQ(Kavrel_engine_add_polygon(p), -1);  // already there
  double plane[4], location[3];
  Kavrel_polygon_get_plane(p, plane);
  EXPECT_NEAR(plane[2], 1.0, 1e-12);  // clockwise from above: seen from above
  // With c = 1, the plane z + d = 0 through z = 30 gives d = -30.
  EXPECT_NEAR(plane[3], -30.0, 1e-12);
  Kavrel_polygon_get_location(p, location);
  // The location is the middle of the 0..10 square at its height of 30.
  EXPECT_EQ(std::vector<double>(location, location + 3), (std::vector<double>{5, 5, 30}));
  // The name was set as "Lid" and is found as "lid", so lookup ignores case.
  EXPECT_EQ(Kavrel_polygon_get_handle_using_name("lid"), p);
  EXPECT_EQ(Kavrel_polygon_get_handle_using_id_num(reinterpret_cast<Polygon*>(p)->id), p);
  KAVREL_HANDLE last = nullptr;
  // An added polygon goes to the end of the world's list.
  for (KAVREL_HANDLE it = Kavrel_polygon_get_first_polygon(); it; it = Kavrel_polygon_get_next(it)) last = it;
  EXPECT_EQ(last, p);
  // The world's box reaches the new polygon's z of 30.
  EXPECT_EQ(g_world.world_box[5], 30.0);
  ASSERT_EQ(Kavrel_polygon_set_group(p, handle_of(w.roof)), 0);
  // Once p joins the roof group, the house box also reaches 30.
  EXPECT_EQ(w.house->box[5], 30);

  ASSERT_EQ(Kavrel_polygon_delete(p), 0);
  // Deleting invalidates the polygon's handle and the handles of its points.
  EXPECT_EQ(Kavrel_polygon_is_polygon(p, nullptr), 0);
  EXPECT_EQ(Kavrel_point_is_point(second, nullptr), 0);
  EXPECT_EQ(Kavrel_polygon_get_handle_using_name("lid"), nullptr);
  EXPECT_EQ(Kavrel_group_get_number_of_polygons(nullptr), 5);
  // After the delete the house box falls back to 20, so it is worked out again from what remains.
  EXPECT_EQ(w.house->box[5], 20);
  // An empty name is refused and the old name stays.
  EXPECT_EQ(Kavrel_polygon_set_name(handle_of(w.wall), ""), -1);
  EXPECT_STREQ(Kavrel_polygon_get_name(handle_of(w.wall)), "wall");
}

// In a world loaded with mode 0, adding a polygon is refused with a message box, but deleting
// still works.
TEST_F(PolygonTest, AddingPolygonsNeedsEditorMode) {
  auto w = load_small_world(0);
  ASSERT_NE(w.house, nullptr);
  KAVREL_HANDLE p = Kavrel_polygon_create();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Kavrel_engine_add_polygon(p), -1);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_engine_add_polygon:\nWorks only in editor mode !!\n");
  // Deleting from a viewer world keeps the all-polygons list whole.
  ASSERT_EQ(Kavrel_polygon_delete(handle_of(w.door_polygon)), 0);
  // The door is spliced out and the other five keep their order.
  std::vector<KAVREL_HANDLE> order;
  for (KAVREL_HANDLE it = Kavrel_polygon_get_first_polygon(); it; it = Kavrel_polygon_get_next(it)) order.push_back(it);
  EXPECT_EQ(order, (std::vector<KAVREL_HANDLE>{handle_of(w.crate_top), handle_of(w.floor), handle_of(w.wall),
                                                handle_of(w.roof_polygon), handle_of(w.trunk)}));
}

// 100 % maps to 8.5, 400 % to 0.5 and 0 % to 31.5; negative percents give the same as 0, and 1000
// % gives a small positive value. Every step of 12.5 from 0 to 400 converts back exactly.
TEST(PointBrightness, PercentRoundTrip) {
  EXPECT_DOUBLE_EQ(brightness_percent_to_internal(100), 8.5);
  EXPECT_DOUBLE_EQ(brightness_percent_to_internal(400), 0.5);
  EXPECT_DOUBLE_EQ(brightness_percent_to_internal(0), 31.5);
  EXPECT_DOUBLE_EQ(brightness_percent_to_internal(-50), 31.5);
  EXPECT_DOUBLE_EQ(brightness_percent_to_internal(1000), 0.0001);
  for (double v = 0; v <= 400; v += 12.5) EXPECT_NEAR(brightness_internal_to_percent(brightness_percent_to_internal(v)), v, 1e-9);
}

TEST_F(PolygonTest, GlassValuesRoundTrip) {
  KAVREL_HANDLE p = Kavrel_polygon_create();
  // Each of these glass values reads back as it was written.
  for (int glass : {34, 35, 49, 50, 51, 66, 67, 68, 81, 82}) {
    ASSERT_EQ(Kavrel_polygon_set_translucent(p, glass), 0);
    EXPECT_EQ(Kavrel_polygon_get_translucent(p), glass);
  }
  EXPECT_EQ(reinterpret_cast<Polygon*>(p)->translucency, 0xA2);  // NORMAL_GLASS
  Kavrel_polygon_set_translucent(p, 7);  // not a glass value: kept, still translucent
  // 7 is not taken, so the last glass value, 82, is still reported.
  EXPECT_EQ(Kavrel_polygon_get_translucent(p), 82);
  EXPECT_EQ(reinterpret_cast<Polygon*>(p)->translucent, 1);
  // 0 turns translucency off.
  Kavrel_polygon_set_translucent(p, 0);
  EXPECT_EQ(Kavrel_polygon_get_translucent(p), 0);
}

// A duplicate gets a new id, its own copies of the bitmap name and points, and cleared list and
// patch links.
TEST_F(PolygonTest, DuplicatesOwnTheirPointsAndTexts) {
  auto w = load_small_world(EDITOR_MODE);
  ASSERT_NE(w.house, nullptr);
  w.door_polygon->next_patch = w.wall;  // links that a duplicate must not keep
  Polygon* copy = duplicate_polygon(w.door_polygon);
  // The link is undone at once so the fixture's door is not left patched to the wall.
  w.door_polygon->next_patch = nullptr;
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->id, w.door_polygon->id);
  EXPECT_STREQ(copy->bitmap_name, "door.bmp");
  EXPECT_NE(copy->bitmap_name, w.door_polygon->bitmap_name);
  EXPECT_EQ(copy->next, nullptr);
  EXPECT_EQ(copy->next_patch, nullptr);
  EXPECT_EQ(copy->point_count, 4);
  EXPECT_NE(copy->points, w.door_polygon->points);

  // The 5 at index 12 translates x by 5. The copy's points and box move by 5, and its plane offset
  // d becomes d - n·t = d - 5a.
  double move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
  Polygon* moved = duplicate_polygon_transformed(w.door_polygon, move);
  EXPECT_EQ(moved->points->x, w.door_polygon->points->x + 5);
  EXPECT_NEAR(moved->plane[3], w.door_polygon->plane[3] - 5 * w.door_polygon->plane[0], 1e-12);
  EXPECT_EQ(moved->box[0], w.door_polygon->box[0] + 5);
  // Neither duplicate was added to the world, so the test frees both.
  free_polygon(copy);
  free_polygon(moved);
}

TEST_F(PolygonTest, FragmentFamiliesSurviveDeletingPieces) {
  auto w = load_small_world(0);
  ASSERT_NE(w.house, nullptr);
  // The floor was split into three pieces that replace it in the tree.
  std::vector<Polygon*> pieces;
  // Three copies of the floor go into the main module; each copy after the first joins the first
  // copy's family.
  for (int i = 0; i < 3; i++) {
    Polygon* piece = duplicate_polygon(w.floor);
    module_append_polygon(g_world.main_module, piece);
    if (!pieces.empty()) fragment_family_add(pieces.front(), piece);
    pieces.push_back(piece);
  }
  // The floor is deleted and the all-polygons list is rebuilt, so the pieces stand in its place.
  Kavrel_polygon_delete(handle_of(w.floor));
  world_rebuild_all_polygons();
  auto family = [](Polygon* p) {
    std::vector<Polygon*> all;
    fragment_family_for_each(p, [&](Polygon* piece) { all.push_back(piece); });
    return all;
  };
  // Walking from the last piece still yields all three in order, so the walk starts at the
  // family's first fragment.
  EXPECT_EQ(family(pieces[2]), pieces);
  ASSERT_EQ(Kavrel_polygon_delete(handle_of(pieces[0])), 0);  // the first piece
  // With the head gone, pieces[1] becomes the first_fragment of those left.
  EXPECT_EQ(family(pieces[2]), (std::vector<Polygon*>{pieces[1], pieces[2]}));
  EXPECT_EQ(pieces[2]->first_fragment, pieces[1]);
  ASSERT_EQ(Kavrel_polygon_delete(handle_of(pieces[2])), 0);  // the last piece
  // With the tail gone too, the family is one piece with no next_fragment.
  EXPECT_EQ(family(pieces[1]), (std::vector<Polygon*>{pieces[1]}));
  EXPECT_EQ(pieces[1]->next_fragment, nullptr);
}

// Type 2 patches go ahead of the other types, and each kind keeps the order it was linked in,
// giving easy1, easy2, shadow1, shadow2.
TEST_F(PolygonTest, PatchChainsKeepEasyPatchesInFront) {
  auto w = load_small_world(EDITOR_MODE);
  ASSERT_NE(w.house, nullptr);
  auto patch = [&](int type) {
    Polygon* p = duplicate_polygon(w.wall);
    p->patch_type = static_cast<uint8_t>(type);
    patch_link(w.wall, p);
    return p;
  };
  Polygon* shadow1 = patch(5);
  Polygon* easy1 = patch(2);
  Polygon* shadow2 = patch(4);
  Polygon* easy2 = patch(2);
  std::vector<Polygon*> chain;
  for (Polygon* p = w.wall->next_patch; p; p = p->next_patch) {
    chain.push_back(p);
    // Every link back through previous_patch must lead to the same patch, so the chain is doubly
    // linked.
    EXPECT_EQ(p->previous_patch->next_patch, p);
  }
  EXPECT_EQ(chain, (std::vector<Polygon*>{easy1, easy2, shadow1, shadow2}));
  // Deleting a patch joins its neighbours: easy1 now leads to shadow1.
  ASSERT_EQ(Kavrel_polygon_delete(handle_of(easy2)), 0);  // a patch leaves its chain
  EXPECT_EQ(easy1->next_patch, shadow1);
  EXPECT_EQ(shadow1->previous_patch, easy1);
  // Deleting the base polygon removes its remaining patches with it.
  ASSERT_EQ(Kavrel_polygon_delete(handle_of(w.wall)), 0);  // its polygon takes the rest along
  for (Polygon* p : {easy1, shadow1, shadow2}) EXPECT_EQ(Kavrel_polygon_is_polygon(handle_of(p), nullptr), 0);
}

// Closing frees everything, including a polygon never added, a track and a patch, so the memory
// and live-handle counters both return to 0.
TEST_F(PolygonTest, ClosingGivesBackEveryRecord) {
  auto w = load_small_world(EDITOR_MODE);
  ASSERT_NE(w.house, nullptr);
  Kavrel_polygon_create();  // never added
  const double pts[6] = {0, 0, 0, 1, 1, 1};
  Kavrel_track_create("t", YES, pts, 2);
  Polygon* patch = duplicate_polygon(w.roof_polygon);
  patch->patch_type = 2;
  patch_link(w.roof_polygon, patch);
  Kavrel_engine_close();
  EXPECT_EQ(mem_current_bytes(), 0);
  EXPECT_EQ(handle_live_count(), 0);
}

// A handle of the wrong kind returns -1 or null and raises a message box captioned with the called
// function's name.
TEST_F(PolygonTest, PointsAndTracksValidateTheirHandles) {
  auto w = load_small_world(EDITOR_MODE);
  ASSERT_NE(w.house, nullptr);
  double xyz[3];
  EXPECT_EQ(Kavrel_point_get_xyz(handle_of(w.wall), xyz), -1);
  EXPECT_EQ(last_box()->caption, "Kavrel_point_get_xyz");
  EXPECT_EQ(Kavrel_polygon_get_name(handle_of(w.house)), nullptr);
  EXPECT_EQ(last_box()->caption, "Kavrel_polygon_get_name");

  const double pts[6] = {5, 0, 0, -5, 0, 0};
  KAVREL_HANDLE t = Kavrel_track_create("road", NO, pts, 2);
  const double origin[3] = {0, 0, 0};
  // Both track points are 5 from the origin, and index 0 is returned.
  EXPECT_EQ(Kavrel_track_find_closest_point_on_track(t, origin), 0);
  // Index 2 is past the end of a two-point track.
  EXPECT_EQ(Kavrel_track_get_point(t, 2, xyz), -1);
  EXPECT_EQ(last_box()->text, "Kavrel_track_get_point: point index is out of range\n");
  // The point count can shrink but cannot exceed the points the array holds.
  EXPECT_EQ(Kavrel_track_set_number_of_points(t, 3), -1);  // the array holds two
  EXPECT_EQ(Kavrel_track_set_number_of_points(t, 1), 0);
  // Shrinking to one point keeps the first, (5, 0, 0).
  EXPECT_EQ(Kavrel_track_get_point_element(t, 0, 0), 5.0);
  EXPECT_EQ(Kavrel_track_delete(t), 0);
  EXPECT_EQ(Kavrel_track_is_track(t, nullptr), 0);
}

}  // namespace
