// A regression picture: one small scene with a textured floor seen at a slant, a striped
// wall with a patch, a fence with transparent texels and the background panorama, compared
// pixel by pixel with engine/tests/golden/draw_scene.png. KAVREL_UPDATE_GOLDEN=1 rewrites
// the picture (look at it before keeping it); a mismatch leaves the frame in the test's
// scratch folder.
#include <cstdlib>
#include <filesystem>

#include "core/polygon_patches.h"
#include "kplatform/png.h"
#include "render/pipeline/background_draw.h"
#include "support/draw_scene.h"
#include "support/golden.h"

namespace {

std::string golden_path() {
  return (std::filesystem::path(KAVREL_TEST_SOURCE_DIR) / "golden" / "draw_scene.png").string();
}

// A polygon from four corners (clockwise as seen from its visible side) with bitmap
// coordinates 0..repeat.
Polygon* quad(const double corners[4][3], double repeat, BitmapTexture* b) {
  Polygon* p = init_poly();
  const double uv[4][2] = {{0, 0}, {repeat, 0}, {repeat, repeat}, {0, repeat}};
  for (int i = 0; i < 4; i++)
    polygon_add_point(p, corners[i], uv[i], brightness_percent_to_internal(100), nullptr, false);
  polygon_calculate_plane(p);
  scene_give_bitmap(p, b);
  module_append_polygon(g_world.main_module, p);
  return p;
}

TEST_F(DrawTest, TheSceneMatchesItsPicture) {
  load();
  std::vector<uint8_t> checks(64), stripes(64), fence(64), sky(128 * 8);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) {
      checks[size_t(y * 8 + x)] = static_cast<uint8_t>(((x / 2) + (y / 2)) % 2);
      stripes[size_t(y * 8 + x)] = static_cast<uint8_t>(y < 4 ? 0 : 1);
      fence[size_t(y * 8 + x)] = static_cast<uint8_t>(x % 4 == 0 || y % 4 == 0 ? 1 : 0);
    }
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 128; x++) sky[size_t(y * 128 + x)] = static_cast<uint8_t>((x / 16 + y / 4) % 3);
  BitmapTexture* floor = scene_bitmap("CHECKS", 8, 8, checks, {Rgb8{200, 200, 180}, Rgb8{60, 110, 50}});
  BitmapTexture* wall = scene_bitmap("BRICK", 8, 8, stripes, {Rgb8{170, 70, 40}, Rgb8{220, 210, 190}});
  // Index 0, the most used colour, is the holes between the fence's bars.
  BitmapTexture* bars = scene_bitmap("FENCE", 8, 8, fence, {Rgb8{0, 0, 0}, Rgb8{90, 60, 30}}, 0);
  BitmapTexture* hills = scene_bitmap("HILLS", 128, 8, sky, {Rgb8{90, 130, 90}, Rgb8{70, 110, 80}, Rgb8{110, 140, 100}});

  const double ground[4][3] = {{0, 20, 0}, {40, 20, 0}, {40, -20, 0}, {0, -20, 0}};
  quad(ground, 8, floor);
  const double back[4][3] = {{30, 12, 8}, {30, -12, 8}, {30, -12, 0}, {30, 12, 0}};
  Polygon* brick = quad(back, 3, wall);
  const double mark[4][3] = {{29.5, 2, 6}, {29.5, -2, 6}, {29.5, -2, 2}, {29.5, 2, 2}};
  Polygon* patch = quad(mark, 1, floor);
  ASSERT_TRUE(world_unlink_polygon(patch));
  patch->patch_type = 4;
  patch_link(brick, patch);
  const double gate[4][3] = {{12, 2, 3}, {12, -6, 3}, {12, -6, 0}, {12, 2, 0}};
  quad(gate, 2, bars);
  build_tree();

  Background* b = init_background("hills");
  background_add_frame(b, "HILLS");
  b->frames->bitmap = hills;
  b->bottom_intensity = 60;
  b->intensity_step = 10;
  background_append(b);
  background_use(b);

  Kavrel_camera_set_location(camera_, 2, 3, 3);
  Kavrel_camera_point_at(camera_, 30, -2, 2);
  const kp::Surface shown = frame();

  expect_matches_golden(shown, golden_path(), "draw_scene");
}

}  // namespace
