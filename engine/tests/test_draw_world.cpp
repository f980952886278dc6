// The frame pipeline on small scenes: visibility (front-to-back walk, coverage mask, depth
// test), back faces, patches, transparent texels, repeating textures, dynamic objects,
// groups, fog, the far-object flat colour and polygons that are not convex.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/group.h"
#include "core/polygon_patches.h"
#include "render/pipeline/pipeline_settings.h"
#include "support/draw_scene.h"

namespace {

// Pixels of the two-wall scene: a red wall (x = 10, half 5, columns 16..47, rows 8..39) in
// front of a blue one (x = 20, half 15).
constexpr int kCentreX = 32, kCentreY = 24;  // on the near wall
constexpr int kSideX = 10, kSideY = 24;      // beside the near wall, on the far wall
constexpr int kCornerX = 2, kCornerY = 2;    // beside both

struct Order {
  bool tree;        // the main module's tree is built (else its polygons lie unsorted)
  bool near_first;  // the near wall comes first in the module's list
  int load_flags = 0;
};

class DrawVisibility : public DrawTest, public ::testing::WithParamInterface<Order> {};

TEST_P(DrawVisibility, AWallHidesWhatIsBehindIt) {
  load(GetParam().load_flags);
  const Order o = GetParam();
  if (o.near_first) {
    scene_wall(10, 5, 255, 0, 0);
    scene_wall(20, 15, 0, 0, 255);
  } else {
    scene_wall(20, 15, 0, 0, 255);
    scene_wall(10, 5, 255, 0, 0);
  }
  if (o.tree) build_tree();
  const kp::Surface s = frame();
  ASSERT_EQ(s.width(), kWidth);
  EXPECT_EQ(pixel(s, kCentreX, kCentreY), kRed);
  EXPECT_EQ(pixel(s, kSideX, kSideY), kBlue);
  EXPECT_EQ(pixel(s, kCornerX, kCornerY), background());
  EXPECT_EQ(g_pipeline_statistics.polygons_drawn, 2);
}

INSTANTIATE_TEST_SUITE_P(Orders, DrawVisibility,
                         ::testing::Values(Order{true, true}, Order{true, false}, Order{false, true},
                                           Order{false, false}, Order{false, false, EDITOR_MODE}));

TEST_F(DrawTest, AWallLargerThanTheViewCoversEveryPixel) {
  load();
  scene_wall(10, 100, 255, 0, 0);
  const kp::Surface s = frame();
  int others = 0;
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++)
      if (pixel(s, x, y) != kRed) others++;
  EXPECT_EQ(others, 0);
}

TEST_F(DrawTest, BackFacesAndPolygonsInTheCameraPlaneAreNotDrawn) {
  load();
  Polygon* away = scene_wall(10, 5, 255, 0, 0);
  for (double& v : away->plane) v = -v;  // its visible side faces away from the camera
  Polygon* edge = scene_wall(10, 5, 0, 255, 0);
  const double through_eye[4] = {0, 0, 1, 0};  // the camera lies in its plane
  std::copy(through_eye, through_eye + 4, edge->plane);
  const kp::Surface s = frame();
  EXPECT_EQ(pixel(s, kCentreX, kCentreY), background());
  EXPECT_EQ(g_pipeline_statistics.polygons_considered, 2);
  EXPECT_EQ(g_pipeline_statistics.polygons_drawn, 0);
}

// A square made like a wall, then taken out of the module's list and pasted onto `base`.
Polygon* paste(Polygon* base, double x, double half, double cy, uint8_t r, uint8_t g, uint8_t b) {
  Polygon* patch = scene_wall(x, half, r, g, b, nullptr, cy);
  EXPECT_TRUE(world_unlink_polygon(patch));
  patch->patch_type = 4;
  patch_link(base, patch);
  return patch;
}

TEST_F(DrawTest, TheLastPatchIsOnTop) {
  for (bool tree : {true, false}) {
    SCOPED_TRACE(tree ? "tree" : "unsorted");
    load();
    Polygon* base = scene_wall(10, 5, 255, 0, 0);
    paste(base, 9.9, 3, 0, 0, 255, 0);   // columns 23..41
    paste(base, 9.8, 2, -2, 0, 0, 255);  // columns 32..45, overlapping the first
    if (tree) build_tree();
    const kp::Surface s = frame();
    EXPECT_EQ(pixel(s, 36, 24), kBlue);   // under both patches: the last one shows
    EXPECT_EQ(pixel(s, 26, 24), kGreen);  // the first patch only
    EXPECT_EQ(pixel(s, 18, 24), kRed);    // the wall only
    Kavrel_engine_close();
  }
}

TEST_F(DrawTest, TransparentTexelsShowWhatIsBehind) {
  for (bool tree : {true, false}) {
    SCOPED_TRACE(tree ? "tree" : "unsorted");
    load();
    // Index 0 (the top-left and bottom-right texels) is the transparent colour.
    BitmapTexture* b = scene_bitmap("HOLES", 2, 2, {0, 1, 1, 0}, {Rgb8{255, 0, 255}, Rgb8{0, 255, 0}}, 0);
    ASSERT_NE(b, nullptr);
    scene_give_bitmap(scene_wall(10, 5, 255, 0, 0), b);
    scene_wall(20, 15, 0, 0, 255);
    if (tree) build_tree();
    const kp::Surface s = frame();
    EXPECT_EQ(pixel(s, 24, 16), kBlue);  // a hole: the far wall shows
    EXPECT_EQ(pixel(s, 40, 16), kGreen);
    EXPECT_EQ(pixel(s, 24, 32), kGreen);
    EXPECT_EQ(pixel(s, 40, 32), kBlue);
    Kavrel_engine_close();
  }
}

TEST_F(DrawTest, TexturesRepeatAcrossAWall) {
  load();
  // Four columns of colours; coordinates 0..2 show them twice across the wall.
  std::vector<uint8_t> texels;
  for (int i = 0; i < 16; i++) texels.push_back(static_cast<uint8_t>(i % 4));
  BitmapTexture* b = scene_bitmap("STRIPES", 4, 4, texels,
                                  {Rgb8{255, 0, 0}, Rgb8{0, 255, 0}, Rgb8{0, 0, 255}, Rgb8{255, 255, 0}});
  scene_give_bitmap(scene_wall(10, 5, 0, 0, 0, nullptr, 0, 0, 2), b);
  ASSERT_EQ(Kavrel_engine_set_perspective_correction_accuracy(1000), 0);  // exact
  const kp::Surface s = frame();
  // The wall spans columns 16..47: eight stripes of four pixels.
  const uint8_t* image = jbm_pixels(&b->info);
  for (int stripe = 0; stripe < 8; stripe++)
    EXPECT_EQ(pixel(s, 16 + stripe * 4 + 2, 24), b->info.palettes[NORMAL_PALETTE][image[stripe % 4]])
        << "stripe " << stripe;
}

TEST_F(DrawTest, DynamicObjectsAreHiddenByTheWorldAndHideIt) {
  // Depth buffer off: objects are drawn at their places in the tree, through the coverage
  // mask; on: after the world, against the depth buffer.
  for (int zbuffer : {0, 1}) {
    for (double x : {15.0, 5.0}) {
      SCOPED_TRACE(testing::Message() << "zbuffer " << zbuffer << " object at " << x);
      load();
      scene_wall(10, 5, 255, 0, 0);
      scene_object("crate", x, 2, 0, 255, 0);
      build_tree();
      ASSERT_EQ(Kavrel_engine_use_zbuffer(zbuffer), zbuffer);
      const kp::Surface s = frame();
      EXPECT_EQ(pixel(s, kCentreX, kCentreY), x < 10 ? kGreen : kRed);
      EXPECT_EQ(pixel(s, 18, 24), kRed);
      Kavrel_engine_close();
    }
  }
}

TEST_F(DrawTest, DisabledObjectsAreNotDrawn) {
  load();
  DynamicObject* o = scene_object("crate", 5, 2, 0, 255, 0);
  o->disabled = 1;
  EXPECT_EQ(pixel(frame(), kCentreX, kCentreY), background());
}

TEST_F(DrawTest, OnlyTheGroupToRenderIsDrawnAndDisabledGroupsHide) {
  load();
  Group* house = group_create("house");
  Group* door = group_create("door");
  group_set_father(door, house);
  scene_wall(10, 5, 255, 0, 0)->group = door;
  scene_wall(20, 15, 0, 0, 255);  // no group
  build_tree();
  ASSERT_EQ(Kavrel_engine_set_group_to_render(reinterpret_cast<KAVREL_HANDLE>(house)), 0);
  kp::Surface s = frame();
  EXPECT_EQ(pixel(s, kCentreX, kCentreY), kRed);
  EXPECT_EQ(pixel(s, kSideX, kSideY), background());

  ASSERT_EQ(Kavrel_engine_set_group_to_render(nullptr), 0);
  house->disabled = 1;
  s = frame();
  EXPECT_EQ(pixel(s, kCentreX, kCentreY), kBlue);
}

TEST_F(DrawTest, FogHidesWhatLiesBeyondTheReachAndNothingElse) {
  load();
  scene_wall(100, 50, 255, 0, 0);
  scene_wall(2000, 1500, 0, 0, 255);
  build_tree();
  // No fog and no culling depth of the camera: no far plane at any distance.
  kp::Surface s = frame();
  EXPECT_EQ(pixel(s, kCentreX, kCentreY), kRed);
  EXPECT_EQ(pixel(s, kSideX, kSideY), kBlue);
  // Intensity 2: level 8 reaches the culling depth 32 at (32 - 8) / (2 * 0.0096) = 1250.
  Kavrel_engine_set_atmospheric_effect_intensity(2);
  s = frame();
  EXPECT_NE(pixel(s, kCentreX, kCentreY), background());
  EXPECT_EQ(pixel(s, kSideX, kSideY), background());
  // The camera's own culling depth alone does the same.
  Kavrel_engine_set_atmospheric_effect_intensity(0);
  Camera* c = reinterpret_cast<Camera*>(camera_);
  c->use_culling_depth = 1;
  c->culling_depth = 50;
  s = frame();
  EXPECT_EQ(pixel(s, kCentreX, kCentreY), background());
}

TEST_F(DrawTest, FarTexturedPolygonsAreOneFlatColour) {
  load();
  BitmapTexture* b = scene_bitmap("CHECKS", 2, 2, {0, 1, 1, 0}, {Rgb8{255, 255, 255}, Rgb8{0, 0, 0}});
  scene_give_bitmap(scene_wall(10, 5, 0, 0, 0), b);
  kp::Surface s = frame();
  EXPECT_NE(pixel(s, 24, 16), pixel(s, 40, 16));  // textured
  ASSERT_EQ(Kavrel_engine_set_far_objects_color_accuracy(8), 8);
  s = frame();
  EXPECT_EQ(pixel(s, 24, 16), b->info.level_colours[NORMAL_PALETTE]);
  EXPECT_EQ(pixel(s, 40, 16), b->info.level_colours[NORMAL_PALETTE]);
}

TEST_F(DrawTest, WireFrameModeDrawsSpanEndsOnly) {
  load();
  BitmapTexture* b = scene_bitmap("PLAIN", 2, 2, {0, 0, 0, 0}, {Rgb8{0, 255, 0}});
  scene_give_bitmap(scene_wall(10, 5, 0, 0, 0), b);
  ASSERT_EQ(Kavrel_engine_set_wire_frame_rendering_mode(), 3);
  const kp::Surface s = frame();
  EXPECT_EQ(pixel(s, 16, 24), 0xF800);  // first pixel of the row's span: red
  EXPECT_EQ(pixel(s, 47, 24), 31);      // last: blue
  EXPECT_EQ(pixel(s, kCentreX, kCentreY), background());
}

// A polygon that is not convex, read from a world file: an L standing on its corner with
// both arms reaching up (turned by 40 degrees), so that rows through the notch cross both
// arms and a single scan of the outline would fill the notch. The same L as two rectangles
// is the reference picture. The first point decides the fan: the outer and the inner corner
// see the whole L; from the tip of an arm a fan would cover the notch, so the polygon is cut
// ear by ear.
class DrawConcave : public DrawTest, public ::testing::WithParamInterface<int> {
 protected:
  using Corner = std::pair<double, double>;  // (a, b) along the L's own arms
  // The screen position (u right, v up, at depth 10) of an L point.
  static Corner screen(Corner c) {
    const double turn = 40 * 0.017453292519943295, cs = std::cos(turn), sn = std::sin(turn);
    return {c.first * cs - c.second * sn, c.first * sn + c.second * cs - 4.9};
  }
  static std::string polygon(const std::vector<Corner>& corners) {
    std::string s = "\tPOLYGON:\n\t\tCOLOR: 255 0 0\n\t\tBITMAP: NO_BITMAP\n\t\tNUM_OF_POINTS: " +
                    std::to_string(corners.size()) + "\n";
    char line[128];
    for (Corner c : corners) {
      auto [u, v] = screen(c);
      std::snprintf(line, sizeof line, "\t\t\t10 %.17g %.17g  0 0 100\n", -u, v);
      s += line;
    }
    return s;
  }
  // The pixel under an L point.
  static uint16_t at(const kp::Surface& s, Corner c) {
    auto [u, v] = screen(c);
    return pixel(s, static_cast<int>(std::floor(32 + 3.2 * u)), static_cast<int>(std::floor(24 - 3.2 * v)));
  }
  kp::Surface render_file(const std::string& name, const std::string& module) {
    write(name, "BEGIN_DESIGN:\nBEGIN_MODULE: main\n" + module + "END_MODULE: main\nEND_DESIGN:\n");
    EXPECT_EQ(Kavrel_engine_load_world(name.c_str(), "", "", VIEWER_MODE), 0) << Kavrel_engine_get_last_error();
    camera_ = Kavrel_camera_create("eye");
    Kavrel_camera_set_location(camera_, 0, 0, 0);
    Kavrel_camera_set_direction(camera_, 1, 0, 0);
    return frame();
  }
};

TEST_P(DrawConcave, AnLShapedPolygonLeavesItsNotchEmpty) {
  // Clockwise on the screen from the outer corner; arms 4 wide and 10 long.
  std::vector<Corner> l = {{0, 0}, {0, 10}, {4, 10}, {4, 4}, {10, 4}, {10, 0}};
  std::rotate(l.begin(), l.begin() + GetParam(), l.end());
  const kp::Surface reference = render_file(
      "two.wld", polygon({{0, 0}, {0, 10}, {4, 10}, {4, 0}}) + polygon({{4, 0}, {4, 4}, {10, 4}, {10, 0}}));
  const kp::Surface s = render_file("l.wld", polygon(l));
  ASSERT_NE(world_first_polygon(), nullptr);
  EXPECT_EQ(world_first_polygon()->concave, 1);
  EXPECT_NE(error_log_text().find("set_derived_values: Warning, polygon is not convex"), std::string::npos);
  EXPECT_EQ(at(s, {8, 8}), background());  // in the notch
  EXPECT_EQ(at(s, {6, 9}), background());
  EXPECT_EQ(at(s, {8, 2}), kRed);          // one arm
  EXPECT_EQ(at(s, {2, 8}), kRed);          // the other, in the same rows
  EXPECT_EQ(at(s, {1, 1}), kRed);          // where they meet
  int differ = 0, drawn = 0;
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      differ += pixel(s, x, y) != pixel(reference, x, y);
      drawn += pixel(s, x, y) == kRed;
    }
  EXPECT_EQ(differ, 0);
  // 64 square units of L at 3.2 pixels a unit, give or take the pixels along the outline.
  EXPECT_NEAR(drawn, 64 * 3.2 * 3.2, 40);
}

// The binary format keeps no mark: its reader finds the notch from the outline.
TEST_F(DrawConcave, ABinaryWorldKeepsTheLShape) {
  std::vector<Corner> l = {{0, 0}, {0, 10}, {4, 10}, {4, 4}, {10, 4}, {10, 0}};
  const kp::Surface from_text = render_file("l.wld", polygon(l));
  ASSERT_EQ(Kavrel_engine_save("l.kavrel", nullptr, 0), 0) << Kavrel_engine_get_last_error();
  ASSERT_EQ(Kavrel_engine_load_world("l.kavrel", "", "", VIEWER_MODE), 0) << Kavrel_engine_get_last_error();
  camera_ = Kavrel_camera_create("eye");
  Kavrel_camera_set_location(camera_, 0, 0, 0);
  Kavrel_camera_set_direction(camera_, 1, 0, 0);
  const kp::Surface s = frame();
  ASSERT_NE(world_first_polygon(), nullptr);
  EXPECT_EQ(world_first_polygon()->concave, 1);
  EXPECT_EQ(at(s, {8, 8}), background());
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) ASSERT_EQ(pixel(s, x, y), pixel(from_text, x, y)) << x << "," << y;
}

// Rotations of the point list: the fan from the outer corner (0) and from the inner corner
// (3), and ear cutting from the tip of an arm (1).
INSTANTIATE_TEST_SUITE_P(FirstPoints, DrawConcave, ::testing::Values(0, 3, 1),
                         [](const auto& info) { return "FirstPoint" + std::to_string(info.param); });

}  // namespace
