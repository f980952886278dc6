// A real window: under a virtual X server (xvfb-run), the engine renders a small world into
// an SDL window and the frame read back from the display is not blank. Runs without the
// headless switch that every other test has; registered only where xvfb-run exists.
#include <cstdlib>
#include <set>

#include "kplatform/input.h"
#include "support/draw_scene.h"

namespace {

class XvfbRender : public DrawTest {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(kp::video_init(&why)) << why;
    ASSERT_EQ(kp::video_kind(), kp::VideoKind::Sdl) << "no display: run under xvfb-run";
    DrawTest::SetUp();
  }
};

TEST_F(XvfbRender, TheWindowShowsTheRenderedFrame) {
  load();
  scene_wall(10, 5, 255, 0, 0);
  scene_wall(20, 15, 0, 0, 255);
  build_tree();
  ASSERT_TRUE(kp::window_show(window_));
  // A few frames, with the window's events taken in between, as a program's loop does.
  for (int i = 0; i < 5; i++) {
    kp::pump_events();
    ASSERT_EQ(Kavrel_engine_render(window_, camera_), 0);
  }
  kp::pump_events();
  kp::Surface shown;
  ASSERT_TRUE(kp::window_read_pixels(window_, &shown));
  ASSERT_EQ(shown.width(), kWidth);
  ASSERT_EQ(shown.height(), kHeight);
  std::set<uint32_t> colours;
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) colours.insert(shown.pixel_colour(shown.get_pixel(x, y)));
  EXPECT_GE(colours.size(), 3u) << "the frame on the display is blank";
  EXPECT_EQ(shown.pixel_colour(shown.get_pixel(32, 24)), kp::rgb(248, 0, 0));  // the red wall
}

// The window's whole client area is the engine's picture, pixel for pixel: nothing of the
// window (no band, no border, no shift) shows around or over it.
TEST_F(XvfbRender, TheClientAreaIsThePictureExactly) {
  load();
  scene_wall(10, 5, 255, 0, 0);
  scene_wall(20, 15, 0, 255, 0);
  build_tree();
  ASSERT_TRUE(kp::window_show(window_));
  kp::pump_events();
  KAVREL_PICTURE picture = Kavrel_engine_render_on_bitmap(window_, camera_);
  ASSERT_NE(picture, nullptr);
  const auto* drawn = reinterpret_cast<const kp::Surface*>(picture);
  ASSERT_EQ(Kavrel_engine_copy_image_from_dc_to_screen(), 0);
  kp::pump_events();
  kp::Surface shown;
  ASSERT_TRUE(kp::window_read_pixels(window_, &shown));
  ASSERT_EQ(shown.width(), drawn->width());
  ASSERT_EQ(shown.height(), drawn->height());
  int differing = 0, first_x = -1, first_y = -1;
  for (int y = 0; y < shown.height(); y++)
    for (int x = 0; x < shown.width(); x++)
      if (shown.pixel_colour(shown.get_pixel(x, y)) != drawn->pixel_colour(drawn->get_pixel(x, y)) &&
          differing++ == 0) {
        first_x = x;
        first_y = y;
      }
  EXPECT_EQ(differing, 0) << "first at (" << first_x << ", " << first_y << ")";
}

}  // namespace

int main(int argc, char** argv) {
  // The window must be real: the run's environment may ask every program to be headless.
  unsetenv("KAVREL_HEADLESS");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
