// Pictures of the mission rendered by the engine's own rasteriser, headless on the simulated
// clock, compared with golden pictures that were looked at and kept (content/tests/golden):
// the base, a soldier running, shooting and lying dead, and the convoy on its road. A small
// tolerance allows for rounding; KAVREL_UPDATE_GOLDEN=1 writes new golden pictures instead.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content_names.h"
#include "kavrel_api.h"
#include "kplatform/bmp.h"
#include "kplatform/clock.h"
#include "kplatform/png.h"
#include "support/content_test.h"
#include "world/showing.h"

namespace names = content_names;

namespace {

std::string data(const std::string& rel) { return std::string(KAVREL_BUILT_DATA_DIR) + "/" + rel; }

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    kp::clock_use_simulated(5000);
    const std::string world = data(std::string(names::kWorldDirectory) + "/" + names::kWorldBinaryFile);
    ASSERT_EQ(Kavrel_engine_load_world(world.c_str(), "", data(names::kBitmapsDirectory).c_str(),
                                       USE_MIPMAP_FINE | COPY_BITMAPS_BEFORE_LOADING),
              0)
        << Kavrel_engine_get_last_error();
    ASSERT_TRUE(content::is_mission_world());
    EXPECT_GT(content::hide_what_the_game_hides(), 20);
    ASSERT_EQ(Kavrel_engine_set_default_rendering_window_size(0, 0, 400, 300), 0);
  }
  void TearDown() override { Kavrel_engine_close(); }

  kp::Image render(const double eye[3], const double at[3]) {
    KAVREL_HANDLE camera = Kavrel_camera_get_using_name("shot");
    if (!camera) camera = Kavrel_camera_create("shot");
    Kavrel_camera_set_location(camera, eye[0], eye[1], eye[2]);
    Kavrel_camera_point_at(camera, at[0], at[1], at[2]);
    kp::Image image;
    KAVREL_PICTURE picture = Kavrel_engine_render_on_bitmap(nullptr, camera);
    EXPECT_NE(picture, nullptr) << Kavrel_engine_get_last_error();
    if (!picture) return image;
    const std::string bmp = dir_ / "shot.bmp";
    EXPECT_EQ(Kavrel_utilities_save_bitmap(picture, bmp.c_str()), 0);
    EXPECT_TRUE(kp::bmp_read(bmp, &image));
    return image;
  }

  // Close to the golden picture: on average within 4 per channel, and at most 3% of the
  // pixels off by more than 48 in a channel.
  void expect_golden(const kp::Image& shown, const std::string& name) {
    ASSERT_GT(shown.width, 0);
    const std::string golden = std::string(KAVREL_CONTENT_GOLDEN_DIR) + "/" + name + ".png";
    const char* update = std::getenv("KAVREL_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
      ASSERT_TRUE(kp::png_write(golden, shown));
      GTEST_SKIP() << "wrote " << golden;
    }
    kp::Image want;
    std::string why;
    ASSERT_TRUE(kp::png_read(golden, &want, &why)) << why;
    ASSERT_EQ(want.width, shown.width);
    ASSERT_EQ(want.height, shown.height);
    double total = 0;
    int far = 0;
    for (int y = 0; y < want.height; y++)
      for (int x = 0; x < want.width; x++) {
        const kp::PaletteEntry a = want.colour_at(x, y), b = shown.colour_at(x, y);
        const int d[3] = {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)};
        total += d[0] + d[1] + d[2];
        if (std::max({d[0], d[1], d[2]}) > 48) far++;
      }
    const double pixels = double(want.width) * want.height;
    const bool close = total / (3 * pixels) <= 4 && far <= 0.03 * pixels;
    if (!close)
      if (const char* scratch = std::getenv("KAVREL_TEST_SCRATCH")) kp::png_write(std::string(scratch) + "/" + name + ".actual.png", shown);
    EXPECT_TRUE(close) << name << ": mean difference " << total / (3 * pixels) << ", " << far << " pixels far off";
  }

  content_test::TempDir dir_;
};

TEST_F(Pictures, TheBase) {
  const double eye[3] = {2150, 800, 420}, at[3] = {600, 2300, 0};
  expect_golden(render(eye, at), "mission_base");
}

TEST_F(Pictures, ASoldierRunningShootingAndLyingDead) {
  // Three copies of the model file, so each object has a sequence of its own to hold still.
  const char* poses[3][2] = {{"run", "pose_run"}, {"shoot", "pose_shoot"}, {"s_d_b_p", "pose_dead"}};
  KAVREL_HANDLE skin = Kavrel_bitmap_load(data(std::string(names::kBitmapsDirectory) + "/E1Soldier.bmp").c_str(), -1);
  ASSERT_NE(skin, nullptr);
  for (int k = 0; k < 3; k++) {
    const std::string copy = dir_ / (std::string(poses[k][1]) + ".md2");
    std::filesystem::copy_file(data(std::string(names::kModelsDirectory) + "/ESoldier.md2"), copy);
    KAVREL_HANDLE o = Kavrel_object_create_from_file(copy.c_str());
    ASSERT_NE(o, nullptr) << Kavrel_engine_get_last_error();
    Kavrel_object_set_bitmap(o, skin);
    KAVREL_HANDLE seq = Kavrel_3D_sequence_get_using_name(Kavrel_object_get_3D_animation(o), poses[k][0]);
    ASSERT_NE(seq, nullptr) << poses[k][0];
    ASSERT_EQ(Kavrel_object_set_3D_sequence(o, seq, 0), 0);
    Kavrel_3D_sequence_set_current_frame(seq, 2);
    Kavrel_3D_sequence_pause(seq);
    // On the parade ground, side by side, turned to show their left sides to the camera.
    Kavrel_object_set_location(o, 930 + 75 * k, 1700, 32);
    Kavrel_object_set_direction(o, 1, -0.35, 0);
  }
  const double eye[3] = {1020, 1585, 62}, at[3] = {1005, 1700, 26};
  expect_golden(render(eye, at), "soldier_poses");
}

TEST_F(Pictures, TheConvoyOnItsRoad) {
  double truck[3], jeep[3];
  Kavrel_object_get_location(Kavrel_object_get_object_using_name(names::kObjectConvoyTruck), &truck[0], &truck[1], &truck[2]);
  Kavrel_object_get_location(Kavrel_object_get_object_using_name(names::kObjectJeep), &jeep[0], &jeep[1], &jeep[2]);
  const double at[3] = {(truck[0] + jeep[0]) / 2, (truck[1] + jeep[1]) / 2, truck[2]};
  const double eye[3] = {at[0] - 560, at[1] - 360, at[2] + 230};
  expect_golden(render(eye, at), "convoy");
}

}  // namespace

namespace {

// The viewer's showing: every soldier stands at its start point with its feet on the ground.
TEST_F(Pictures, SoldiersStandAtTheirStartPointsOnTheGround) {
  const std::vector<KAVREL_HANDLE> soldiers =
      content::place_soldiers(data(names::kModelsDirectory), data(names::kBitmapsDirectory));
  ASSERT_EQ(soldiers.size(), 5u + 2u + 6u);
  for (size_t i = 0; i < soldiers.size(); i++) {
    SCOPED_TRACE(i);
    double box[6];
    ASSERT_EQ(Kavrel_object_get_bounding_box(soldiers[i], box), 0);
    const double x = (box[0] + box[3]) / 2, y = (box[1] + box[4]) / 2;
    if (i < 5) {
      EXPECT_LT(std::hypot(x - names::kEnemyStarts[i].x, y - names::kEnemyStarts[i].y), 20);
    } else if (i >= 7) {
      EXPECT_LT(std::hypot(x - names::kStaffStarts[i - 7].x, y - names::kStaffStarts[i - 7].y), 20);
    }
    // The ground under the soldier, with the soldier itself out of the way.
    Kavrel_object_disable(soldiers[i]);
    const double from[3] = {x, y, (box[2] + box[5]) / 2}, to[3] = {x, y, -100000000};
    KAVREL_HANDLE polygon = nullptr, object = nullptr;
    double hit[3];
    ASSERT_EQ(Kavrel_engine_is_movement_possible(from, to, &polygon, hit, &object), 0);
    Kavrel_object_enable(soldiers[i]);
    EXPECT_NEAR(box[2], hit[2], 3) << "feet on the ground";
    EXPECT_NE(Kavrel_object_get_3D_sequence(soldiers[i]), nullptr);
  }
}

}  // namespace
