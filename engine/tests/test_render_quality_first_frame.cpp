// The picture quality an application sets before its first frame is the one that frame uses
// (the rendering manager starts on the first frame and must not put the default back).
#include "support/draw_scene.h"

namespace {

TEST_F(DrawTest, QualitySetBeforeTheFirstFrameSizesThatFrame) {
  load();
  kp::Window big = kp::window_create("big", 800, 600);
  ASSERT_NE(big, nullptr);
  ASSERT_EQ(Kavrel_engine_set_picture_quality(800 * 600), 800 * 600);
  ASSERT_EQ(Kavrel_engine_render(big, camera_), 0);
  EXPECT_EQ(Kavrel_camera_get_width(camera_), 800);
  EXPECT_EQ(Kavrel_camera_get_height(camera_), 600);
  EXPECT_EQ(Kavrel_engine_get_picture_quality(), 800 * 600);
  kp::window_destroy(big);
}

TEST_F(DrawTest, WithoutAQualityTheFirstFrameUsesTheDefault) {
  load();
  kp::Window big = kp::window_create("big", 800, 600);
  ASSERT_NE(big, nullptr);
  ASSERT_EQ(Kavrel_engine_render(big, camera_), 0);
  EXPECT_EQ(Kavrel_camera_get_width(camera_), 640);
  EXPECT_EQ(Kavrel_camera_get_height(camera_), 480);
  kp::window_destroy(big);
}

}  // namespace
