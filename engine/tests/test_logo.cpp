// The engine logo: made once, kept as a JPEG in the Windows directory, freed at shutdown.
#include <cstring>

#include "kplatform/dc.h"
#include "kplatform/files.h"
#include "kplatform/picture.h"
#include "kplatform/present.h"
#include "kplatform/progress_window.h"
#include "kplatform/window.h"
#include "support/frame_fixture.h"

TEST_F(FrameTest, LogoIsMadeOnceAndKeptAsAJpeg) {
  KAVREL_PICTURE logo = Kavrel_engine_get_logo();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(Kavrel_engine_get_logo(), logo);

  int w = 0, h = 0;
  ASSERT_EQ(Kavrel_utilities_get_bitmap_size(logo, &w, &h), 0);
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 192);

  std::string data;
  ASSERT_TRUE(kp::read_file(kp::path_join(kp::system_dir(), "Kavrel_logo.jpg"), &data));
  ASSERT_GT(data.size(), 4u);
  EXPECT_EQ(static_cast<unsigned char>(data[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(data[1]), 0xD8);

  // A picture of the logo on a device context is not blank: it carries the name in white
  // over a dark sky.
  kp::Surface screen;
  ASSERT_TRUE(screen.create(256, 192, kp::PixelFormat::Rgb565));
  kp::DC dc(&screen);
  ASSERT_EQ(Kavrel_utilities_copy_bitmap_on_dc(reinterpret_cast<KAVREL_DC>(&dc), logo, 0, 0, 256, 192), 0);
  int bright = 0, dark = 0;
  for (int y = 40; y < 70; y++)
    for (int x = 0; x < 256; x++) {
      kp::PaletteEntry p = kp::unpack565(static_cast<uint16_t>(screen.get_pixel(x, y)));
      if (p.r > 200 && p.g > 200 && p.b > 200) bright++;
      if (p.r < 80 && p.g < 80) dark++;
    }
  EXPECT_GT(bright, 50);
  EXPECT_GT(dark, 3000);
}

TEST_F(FrameTest, ShutdownFreesTheLogo) {
  ASSERT_NE(Kavrel_engine_get_logo(), nullptr);
  Kavrel_engine_close();
  EXPECT_EQ(std::strstr(Kavrel_engine_get_last_error(), "Didnt free"), nullptr);
  // Started again, the engine makes a fresh logo.
  EXPECT_NE(Kavrel_engine_get_logo(), nullptr);
}

// The log window is a real window: the logo above, the bar and "<stage> <percent>%".
TEST_F(FrameTest, LogWindowShowsTheBarOnScreen) {
  Kavrel_engine_get_logo();  // starts the engine
  Kavrel_engine_set_log_window_visible();
  Kavrel_engine_set_log_window_target(100);
  log_window_set_stage("Load File");
  Kavrel_engine_set_log_window_progress(250);  // reduced by the target: 50%

  auto window = static_cast<kp::Window>(Kavrel_engine_log_window_get_hwnd());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(kp::window_is_visible(window));
  EXPECT_EQ(kp::window_title(window), "Kavrel 3D Graphics Engine");
  kp::Surface shown;
  ASSERT_TRUE(kp::last_presented(window, &shown));
  // Along the bar's row: orange on the left half, black on the right.
  int y = shown.height() - 1 - kp::ProgressWindow::kBarHeight / 2;
  kp::PaletteEntry left = kp::unpack565(static_cast<uint16_t>(shown.get_pixel(shown.width() / 4, y)));
  kp::PaletteEntry right = kp::unpack565(static_cast<uint16_t>(shown.get_pixel(shown.width() * 3 / 4, y)));
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 60);
  EXPECT_LT(right.r + right.g + right.b, 30);

  Kavrel_engine_hide_log_window();
  EXPECT_FALSE(kp::window_is_visible(window));
}
