// Frame output: the render calls and their failures, picture size from the window and the
// quality, the device context of the picture and copying it to the window, the default
// rendering window, draw buffers and the statistics written at close.
#include "kplatform/beep.h"
#include "kplatform/bmp.h"
#include "kplatform/dc.h"
#include "kplatform/input.h"
#include "render/pipeline/frame_output.h"
#include "render/pipeline/render_manager.h"
#include "render/pipeline/render_manager_draw_buffer.h"
#include "support/draw_scene.h"

namespace {

struct SizeCase {
  // Window size, picture quality (a pixel count), and the expected picture size.
  int window_width, window_height, quality, width, height;
};

// A text world read, digested (its tree built) and rendered with its own camera.
TEST_F(DrawTest, AWorldFileRendersThroughItsCamera) {
  // A camera at the origin facing a red 10x10 wall at x=10, which fills the view's centre; the
  // default colour shows around it.
  const char* world = R"WLD(BEGIN_DESIGN:
DEFAULT_COLOR: 10 20 30
CAMERA: cam
	LOCATION: 0 0 0
	AXIS_X: -1 0 0
	AXIS_Y: 0 -1 0
	AXIS_Z: 0 0 1
	VIEW_FIELD: 90
	EYE_DISTANCE: 4
END_CAMERA: cam
BEGIN_MODULE: main
	POLYGON: wall
		COLOR: 255 0 0
		BITMAP: NO_BITMAP
		TRANSPARENT: -1  DISABLE_BLENDING
		ROTATED: NO
		LIGHT_DIMINUTION: 40
		NUM_OF_POINTS: 4
			10 5 5    0 0  100  RGB: 255 255 255
			10 -5 5   1 0  100  RGB: 255 255 255
			10 -5 -5  1 1  100  RGB: 255 255 255
			10 5 -5   0 1  100  RGB: 255 255 255
END_MODULE: main
END_DESIGN:
)WLD";
  write(dir_ + "/room.wld", world);
  ASSERT_EQ(Kavrel_engine_load_world((dir_ + "/room.wld").c_str(), "", "", 0), 0);
  ASSERT_EQ(Kavrel_engine_render(window_, nullptr), 0);
  kp::Surface s;
  ASSERT_TRUE(kp::last_presented(window_, &s));
  EXPECT_EQ(pixel(s, kWidth / 2, kHeight / 2), kRed);
  EXPECT_EQ(pixel(s, 2, 2), rgb565(10, 20, 30));
}

TEST(PictureSize, FollowsTheWindowAndTheQuality) {
  // The quality caps the picture's pixel count. For example, 307200 = 640*480 on an 800x600 window
  // gives 640x480, and 768 on 64x48 gives 32x24. A quality at or above the window's area gives the
  // window's own size.
  const SizeCase cases[] = {
      {800, 600, 307200, 640, 480},  // stretched to the window
      {800, 600, 480000, 800, 600},  // covers the window: copied plainly
      {800, 600, 2000000, 800, 600},
      {300, 300, 307200, 300, 300},
      {64, 48, 768, 32, 24},
      {64, 48, 4, 2, 2},
  };
  for (const SizeCase& c : cases) {
    int w = 0, h = 0;
    picture_size_for_window(c.window_width, c.window_height, c.quality, &w, &h);
    EXPECT_EQ(w, c.width) << c.window_width << "x" << c.window_height << " q " << c.quality;
    EXPECT_EQ(h, c.height) << c.window_width << "x" << c.window_height << " q " << c.quality;
  }
}

TEST_F(DrawTest, AReducedPictureIsStretchedOverTheWindow) {
  load();
  scene_wall(10, 5, 255, 0, 0);
  kp::Window big = kp::window_create("big", 800, 600);
  // The camera is sized to 640x480, that picture is presented, and the window then reads back 800
  // wide with the wall in its middle.
  ASSERT_EQ(Kavrel_engine_render(big, camera_), 0);
  EXPECT_EQ(Kavrel_camera_get_width(camera_), 640);
  EXPECT_EQ(Kavrel_camera_get_height(camera_), 480);
  kp::Surface shown, window;
  ASSERT_TRUE(kp::last_presented(big, &shown));
  EXPECT_EQ(shown.width(), 640);
  ASSERT_TRUE(kp::window_read_pixels(big, &window));
  EXPECT_EQ(window.width(), 800);
  EXPECT_EQ(pixel(window, 400, 300), kRed);
  EXPECT_EQ(pixel(window, 5, 5), background());

  // 480000 = 800*600, so the next render fills the whole window.
  ASSERT_EQ(Kavrel_engine_set_picture_quality(800 * 600), 800 * 600);
  ASSERT_EQ(Kavrel_engine_render(big, camera_), 0);
  EXPECT_EQ(Kavrel_camera_get_width(camera_), 800);
  kp::window_destroy(big);
}

TEST_F(DrawTest, MakingACameraCurrentSizesItForTheWindow) {
  load();
  kp::Window big = kp::window_create("big", 800, 600);
  ASSERT_EQ(Kavrel_camera_set_current(camera_, big), 0);
  EXPECT_EQ(Kavrel_camera_get_width(camera_), 640);
  EXPECT_EQ(Kavrel_camera_get_height(camera_), 480);
  kp::window_destroy(big);
}

TEST_F(DrawTest, APastedPictureShowsInTheWindow) {
  kp::Window w = kp::window_create("paste", 64, 48);
  ASSERT_NE(w, nullptr);
  kp::Surface red;
  ASSERT_TRUE(red.create(4, 4, kp::PixelFormat::Rgb565));
  red.clear(kRed);
  // A missing file gives a null picture rather than failing the call.
  KAVREL_PICTURE picture = Kavrel_utilities_load_bitmap_from_file("missing.bmp");
  EXPECT_EQ(picture, nullptr);
  // A picture of the application's: a saved red square read back.
  std::string file = dir_ + "/red.bmp";
  kp::Image image;
  ASSERT_TRUE(kp::image_from_surface(red, &image));
  ASSERT_TRUE(kp::bmp_write(file, image));
  picture = Kavrel_utilities_load_bitmap_from_file(file.c_str());
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(Kavrel_utilities_paste_bitmap(w, picture, 4), 0);
  kp::Surface shown;
  ASSERT_TRUE(kp::last_presented(w, &shown));
  EXPECT_EQ(pixel(shown, 32, 24), kRed);
  EXPECT_NE(pixel(shown, 1, 1), kRed);  // the margin keeps what the window showed
  Kavrel_utilities_delete_bitmap(picture);

  // Picture resources of the program are files "resources/<number>.bmp".
  ASSERT_EQ(setenv("KAVREL_RESOURCE_DIR", dir_.c_str(), 1), 0);
  ASSERT_TRUE(kp::bmp_write(dir_ + "/7.bmp", image));
  kp::Surface black;
  ASSERT_TRUE(black.create(64, 48, kp::PixelFormat::Rgb565));
  // The window is shown black first, so a red (1,1) afterwards proves that the paste reached the
  // corner.
  ASSERT_TRUE(kp::present(w, black));
  ASSERT_EQ(Kavrel_utilities_paste_resource_bitmap(w, 7, 0), 0);
  ASSERT_TRUE(kp::last_presented(w, &shown));
  EXPECT_EQ(pixel(shown, 1, 1), kRed);
  EXPECT_EQ(Kavrel_utilities_paste_resource_bitmap(w, 8, 0), -1);
  EXPECT_EQ(Kavrel_utilities_paste_resource_bitmap(w, -1, 0), -1);
  unsetenv("KAVREL_RESOURCE_DIR");
  kp::window_destroy(w);
}

TEST_F(DrawTest, RenderRefusesWhatItCannotDraw) {
  // Without a world, the call fails. After loading, a bogus window or camera also fails, and a
  // message box is raised.
  EXPECT_EQ(Kavrel_engine_render(window_, nullptr), -1);  // no world
  load();
  EXPECT_EQ(Kavrel_engine_render(reinterpret_cast<void*>(0x10), camera_), -1);
  EXPECT_EQ(Kavrel_engine_render(window_, reinterpret_cast<KAVREL_HANDLE>(0x10)), -1);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(Kavrel_engine_render_on_dc(window_, reinterpret_cast<KAVREL_HANDLE>(0x10)), nullptr);
}

TEST_F(DrawTest, AMinimisedWindowDrawsNothing) {
  load();
  ASSERT_TRUE(kp::window_minimise(window_));
  const uint64_t before = kp::present_count(window_);
  // The call still succeeds, but nothing is presented.
  EXPECT_EQ(Kavrel_engine_render(window_, camera_), 0);
  EXPECT_EQ(kp::present_count(window_), before);
}

TEST_F(DrawTest, TextOnTheDeviceContextShowsAfterTheCopy) {
  load();
  scene_wall(10, 5, 255, 0, 0);
  KAVREL_DC dc = Kavrel_engine_render_on_dc(window_, camera_);
  ASSERT_NE(dc, nullptr);
  // The picture reaches the window only through the copy, so the white square drawn on the context
  // shows up (0xFFFF is white in RGB565).
  EXPECT_EQ(kp::present_count(window_), 0u);  // rendering on the context copies nothing
  auto* context = reinterpret_cast<kp::DC*>(dc);
  context->fill_rect(kp::Rect{0, 0, 4, 4}, kp::rgb(255, 255, 255));
  ASSERT_EQ(Kavrel_engine_copy_image_from_dc_to_screen(), 0);
  kp::Surface s;
  ASSERT_TRUE(kp::last_presented(window_, &s));
  EXPECT_EQ(pixel(s, 1, 1), 0xFFFF);
  EXPECT_EQ(pixel(s, kWidth / 2, kHeight / 2), kRed);
}

TEST_F(DrawTest, RenderOnBitmapGivesThePicture) {
  load();
  KAVREL_PICTURE picture = Kavrel_engine_render_on_bitmap(window_, camera_);
  ASSERT_NE(picture, nullptr);
  int w = 0, h = 0;
  ASSERT_EQ(Kavrel_utilities_get_bitmap_size(picture, &w, &h), 0);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
}

TEST_F(DrawTest, TheDefaultRenderingWindowShowsWhileRenderedInto) {
  load();
  // A null window makes the engine use its own window, which shows and is presented once.
  // Rendering into a real window hides it again.
  ASSERT_EQ(Kavrel_engine_render(nullptr, camera_), 0);
  kp::Window def = g_rendering_manager.default_window;
  ASSERT_NE(def, nullptr);
  EXPECT_TRUE(kp::window_is_visible(def));
  EXPECT_EQ(kp::window_title(def), "Kavrel default rendering window");
  EXPECT_EQ(kp::present_count(def), 1u);
  ASSERT_EQ(Kavrel_engine_render(window_, camera_), 0);
  EXPECT_FALSE(kp::window_is_visible(def));
}

TEST_F(DrawTest, ScreenshotsReadTheRenderingWindow) {
  load();
  scene_wall(10, 5, 255, 0, 0);
  frame();
  const std::string file = dir_ + "/shot.bmp";
  ASSERT_EQ(Kavrel_utilities_save_screenshot(nullptr, file.c_str()), 0);
  KAVREL_PICTURE shot = Kavrel_utilities_load_bitmap_from_file(file.c_str());
  ASSERT_NE(shot, nullptr);
  int w = 0, h = 0;
  Kavrel_utilities_get_bitmap_size(shot, &w, &h);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  EXPECT_EQ(reinterpret_cast<kp::Surface*>(shot)->get_pixel(kWidth / 2, kHeight / 2), kRed);
  Kavrel_utilities_delete_bitmap(shot);
}

TEST_F(DrawTest, AltCtrlRTurnsTheFrameRateDisplayOn) {
  load();
  Kavrel_engine_show_frames_per_second_rate(0);
  // R held before the modifiers does nothing. With Alt and Ctrl held, R is released and pressed
  // again, and that press turns the display on.
  kp::input_set_key('R', true);
  frame();
  EXPECT_EQ(g_frame_output.frames_per_second, 0);  // R alone does nothing
  kp::input_set_key(kp::VK_MENU, true);
  kp::input_set_key(kp::VK_CONTROL, true);
  kp::input_set_key('R', false);
  frame();
  kp::input_set_key('R', true);
  frame();
  EXPECT_EQ(g_frame_output.frames_per_second, 1);
  // Clears the held keys so later tests start with none down.
  kp::input_reset();
}

TEST_F(DrawTest, PictureQualitySteps) {
  load();
  ASSERT_EQ(Kavrel_engine_render(window_, camera_), 0);  // the window is 64 x 48 = 3072 pixels
  EXPECT_EQ(Kavrel_engine_set_picture_quality(10), 10);
  kp::beep_reset_count();
  // Lowering goes 10 to 9 silently. At 4 it stays put and beeps once.
  EXPECT_EQ(Kavrel_engine_decrease_picture_quality(), 9);
  EXPECT_EQ(kp::beep_count(), 0);
  EXPECT_EQ(Kavrel_engine_set_picture_quality(4), 4);
  EXPECT_EQ(Kavrel_engine_decrease_picture_quality(), 4);
  EXPECT_EQ(kp::beep_count(), 1);
  EXPECT_EQ(Kavrel_engine_set_picture_quality(3000), 3000);
  // 3000 rises to 3300. Since 3300 already exceeds the window's 3072 pixels, the next raise stays
  // at 3300 and beeps.
  EXPECT_EQ(Kavrel_engine_increase_picture_quality(), 3300);
  const int before = kp::beep_count();
  EXPECT_EQ(Kavrel_engine_increase_picture_quality(), 3300);  // covers the window already
  EXPECT_EQ(kp::beep_count(), before + 1);
}

TEST_F(DrawTest, SettingsStepWithinTheirRanges) {
  load();
  int mode = -1;
  // After five toggles the mode reads 0 again.
  for (int i = 0; i < 5; i++) mode = Kavrel_engine_toggle_rendering_mode();
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(Kavrel_engine_increase_culling_depth(), 64);
  EXPECT_EQ(Kavrel_engine_set_culling_depth(150), 150);
  EXPECT_EQ(Kavrel_engine_increase_culling_depth(), 3200);
  EXPECT_EQ(Kavrel_engine_decrease_culling_depth(), 160);
  EXPECT_EQ(Kavrel_engine_set_default_culling_depth(), 32);
  // Decreasing from the default of 32 leaves it at 32.
  EXPECT_EQ(Kavrel_engine_decrease_culling_depth(), 32);
  // Intensity goes 0.01 after one raise from the load default. A negative value is ignored and
  // returns the current one; 9 rises to 10; 0.011 falls to 0.
  EXPECT_EQ(Kavrel_engine_increase_atmospheric_effect_intensity(), 0.01);
  EXPECT_EQ(Kavrel_engine_set_atmospheric_effect_intensity(-1), 0.01);  // ignored
  EXPECT_EQ(Kavrel_engine_set_atmospheric_effect_intensity(9), 9);
  EXPECT_EQ(Kavrel_engine_increase_atmospheric_effect_intensity(), 10);
  EXPECT_EQ(Kavrel_engine_set_atmospheric_effect_intensity(0.011), 0.011);
  EXPECT_EQ(Kavrel_engine_decrease_atmospheric_effect_intensity(), 0);
  EXPECT_EQ(Kavrel_engine_set_brightness(20), 20);
  EXPECT_EQ(Kavrel_engine_increase_brightness(), 20);
  EXPECT_EQ(Kavrel_engine_set_brightness(16), 16);
  EXPECT_EQ(Kavrel_engine_increase_brightness(), 16);
  EXPECT_EQ(Kavrel_engine_decrease_brightness(), 15);
  // The toggle runs 8, 16, 32 and then 1.
  EXPECT_EQ(Kavrel_engine_toggle_perspective_correction_accuracy(), 8);   // enters fixed mode
  EXPECT_EQ(Kavrel_engine_toggle_perspective_correction_accuracy(), 16);
  EXPECT_EQ(Kavrel_engine_toggle_perspective_correction_accuracy(), 32);
  EXPECT_EQ(Kavrel_engine_toggle_perspective_correction_accuracy(), 1);
  // A negative limit gives 1000000.
  EXPECT_EQ(Kavrel_engine_set_maximum_rendering_time(-5), 1000000);
  // A world load brings the defaults back.
  load();
  // After reloading, the culling depth, brightness and far-object colour accuracy read their
  // defaults.
  EXPECT_EQ(Kavrel_engine_get_culling_depth(), 32);
  EXPECT_EQ(Kavrel_engine_get_brightness(), 0);
  EXPECT_EQ(Kavrel_engine_get_far_objects_color_accuracy(), 30);
}

TEST_F(DrawTest, TheAtmosphereSetsTheBackgroundColour) {
  load();
  ASSERT_EQ(Kavrel_engine_set_atmospheric_effect(10, 20, 30), 0);
  int r = 0, g = 0, b = 0;
  Kavrel_engine_get_background_color(&r, &g, &b);
  // Packs the channels into one number so a single check covers all three; this works here because
  // 20 and 30 are below 100.
  EXPECT_EQ(r * 10000 + g * 100 + b, 102030);
  EXPECT_EQ(pixel(frame(), 0, 0), rgb565(10, 20, 30));
  // The toggle cycles grey, white, black and the default.
  const int expected[4][3] = {{128, 128, 128}, {255, 255, 255}, {0, 0, 0}, {160, 160, 170}};
  // A 1000 multiplier keeps channels of up to 255 apart.
  for (const auto& e : expected) {
    Kavrel_engine_toggle_atmospheric_effect();
    Kavrel_engine_get_atmospheric_effect(&r, &g, &b);
    EXPECT_EQ(r * 1000000 + g * 1000 + b, e[0] * 1000000 + e[1] * 1000 + e[2]);
  }
}

TEST_F(DrawTest, SettingsNeedAWorld) {
  EXPECT_EQ(Kavrel_engine_set_picture_quality(1000), -1);
  ASSERT_NE(last_box(), nullptr);
  // The message names the function and asks for a world load first.
  EXPECT_EQ(last_box()->text,
            "Kavrel_engine_set_picture_quality:\nYou must call Kavrel_engine_load_world()\n before calling this "
            "function !!\n");
}

TEST_F(DrawTest, ClosingTheWorldWritesTheRenderingStatistics) {
  load();
  scene_wall(10, 5, 255, 0, 0);
  frame();
  frame();
  // Loading a null world closes the first one, which writes its statistics, counting the two
  // frames, to the log.
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", 0), 0);  // closes the first world
  const std::string log = log_text();
  EXPECT_NE(log.find("\nInternal Engine Satistics\n-------------------------\n"), std::string::npos);
  EXPECT_NE(log.find("Frames rendered=2"), std::string::npos);
  // The frame's buffers are engine memory: closing gives all of it back.
  load();
  frame();
  // Closing must give back every byte the frame's buffers took.
  Kavrel_engine_close();
  EXPECT_EQ(mem_current_bytes(), 0);
}

TEST_F(FrameTest, DrawBuffersKeepTheirMemoryWhileTheCapacityHolds) {
  DrawBuffer db;
  // The buffer is set up for 4 bytes per cell.
  init_draw_buffer(&db, 4);
  ASSERT_EQ(set_buffer_dimentions(&db, 8, 4), 0);
  uint8_t* memory = db.memory;
  // Both shapes hold 32 cells, so the memory block is reused unchanged.
  ASSERT_EQ(set_buffer_dimentions(&db, 4, 8), 0);
  EXPECT_EQ(db.memory, memory);
  ASSERT_EQ(set_picture_box(&db, 1, 1, 3, 7), 0);
  // The offset is row times width plus column: 1*4 + 1 = 5.
  EXPECT_EQ(db.box_offset, 5);
  EXPECT_EQ(set_picture_box(&db, 2, 2, 3, 7), -1);   // beyond the buffer
  EXPECT_EQ(set_picture_box(&db, -1, 0, 1, 1), -1);  // malformed
  ASSERT_EQ(clear_draw_buffer(&db, 0xA5A5A5A5u), 0);
  // Every 32-bit cell takes the fill value; index 31 is the last of the 32 cells.
  EXPECT_EQ(reinterpret_cast<uint32_t*>(db.memory)[31], 0xA5A5A5A5u);
  free_draw_buffer(&db);
  EXPECT_EQ(db.memory, nullptr);

  // Three bytes per cell is refused, and the buffer keeps 2.
  init_draw_buffer(&db, 3);  // refused: 2 bytes a cell
  EXPECT_EQ(db.bytes_per_cell, 2);
}

}  // namespace
