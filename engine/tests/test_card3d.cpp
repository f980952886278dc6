// The 3D card path on OpenGL (headless: EGL without a display): a small world through the
// card against the software picture of the same pose, the glass blends against colours
// computed here, the banner, textures fitted to the card's limits, the device context of a
// frame, and the software fall-back when no context can be made.
#include <cstdlib>

#include "core/handles.h"
#include "kplatform/dc.h"
#include "kplatform/input.h"
#include "kplatform/png.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "render/bitmaps/bitmap_save.h"
#include "render/card/card3d.h"
#include "support/draw_scene.h"

namespace {

class CardTest : public DrawTest {
 protected:
  void TearDown() override {
    Kavrel_3D_card_use(NO);
    if (big_) kp::window_destroy(big_);
    unsetenv("KAVREL_NO_3D_CARD");
    DrawTest::TearDown();
  }
  kp::Surface frame_in(kp::Window w) {
    EXPECT_EQ(Kavrel_engine_render(w, camera_), 0);
    kp::Surface s;
    EXPECT_TRUE(kp::last_presented(w, &s));
    return s;
  }
  // A world of walls at several depths, a textured floor seen at a slant, a textured
  // wall with holes and an object.
  void scene() {
    load();
    Kavrel_engine_set_background_color(0, 0, 40);
    scene_wall(60, 20, 200, 40, 40);
    scene_wall(30, 6, 40, 200, 40, nullptr, 10, 4);
    scene_wall(45, 8, 40, 40, 220, nullptr, -14, -6);
    std::vector<uint8_t> checks(16 * 16);
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) checks[size_t(y) * 16 + x] = uint8_t(((x / 4 + y / 4) & 1) + (x == 0 ? 2 : 0));
    BitmapTexture* tiles = scene_bitmap("tiles", 16, 16, checks, {{250, 250, 250}, {30, 90, 30}, {250, 120, 0}});
    Polygon* w = scene_wall(40, 7, 255, 255, 255, nullptr, -4, 10, 2);
    scene_give_bitmap(w, tiles);
    // The floor: a square in the plane z = -10 from x = 5 to 80.
    Polygon* floor = init_poly();
    const double corners[4][3] = {{5, 30, -10}, {80, 30, -10}, {80, -30, -10}, {5, -30, -10}};
    const double uv[4][2] = {{0, 0}, {6, 0}, {6, 5}, {0, 5}};
    for (int i = 0; i < 4; i++) polygon_add_point(floor, corners[i], uv[i], brightness_percent_to_internal(100), nullptr, false);
    polygon_calculate_plane(floor);
    if (floor->plane[2] < 0) {  // facing up, toward the camera above it
      free_polygon(floor);
      floor = init_poly();
      for (int i = 3; i >= 0; i--)
        polygon_add_point(floor, corners[i], uv[i], brightness_percent_to_internal(100), nullptr, false);
      polygon_calculate_plane(floor);
    }
    polygon_set_colour(floor, 255, 255, 255);
    module_append_polygon(g_world.main_module, floor);
    scene_give_bitmap(floor, tiles);
    scene_object("box", 20, 2, 230, 230, 0);
    build_tree();
    Kavrel_camera_set_location(camera_, -5, 0, 2);
    big_ = kp::window_create("card", 160, 120);
    ASSERT_NE(big_, nullptr);
  }
  kp::Window big_ = nullptr;
};

struct Difference {
  double mean;           // mean absolute difference per 8-bit channel
  int silhouette_misses; // pixels covered in one picture with nothing covered within a pixel in the other
};

Difference compare(const kp::Surface& a, const kp::Surface& b, uint16_t background) {
  Difference d{0, 0};
  const int w = a.width(), h = a.height();
  auto covered = [&](const kp::Surface& s, int x, int y) {
    return uint16_t(s.get_pixel(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1))) != background;
  };
  double sum = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint8_t ca[3], cb[3];
      pixel_unpack(uint16_t(a.get_pixel(x, y)), &ca[0], &ca[1], &ca[2]);
      pixel_unpack(uint16_t(b.get_pixel(x, y)), &cb[0], &cb[1], &cb[2]);
      for (int k = 0; k < 3; k++) sum += std::abs(int(ca[k]) - int(cb[k]));
      const bool in_a = covered(a, x, y), in_b = covered(b, x, y);
      if (in_a == in_b) continue;
      const kp::Surface& other = in_a ? b : a;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; dy++)
        for (int dx = -1; dx <= 1 && !near; dx++) near = covered(other, x + dx, y + dy);
      if (!near) d.silhouette_misses++;
    }
  d.mean = sum / (3.0 * w * h);
  return d;
}

TEST_F(CardTest, TheCardPictureMatchesTheSoftwarePicture) {
  scene();
  struct Case {
    const char* what;
    double fog;
  };
  for (const Case& c : {Case{"no fog", 0.0}, Case{"fog", 20.0}}) {
    SCOPED_TRACE(c.what);
    Kavrel_engine_set_atmospheric_effect_intensity(c.fog);
    const kp::Surface software = frame_in(big_);
    ASSERT_EQ(Kavrel_3D_card_use(YES), 0);
    g_card3d.presented_frames = 30;  // past the banner
    const kp::Surface card = frame_in(big_);
    ASSERT_EQ(Kavrel_3D_card_use(NO), 0);
    ASSERT_EQ(card.width(), software.width());
    if (const char* keep = std::getenv("KAVREL_CARD_TEST_PICTURES")) {
      kp::png_write(std::string(keep) + "/software_" + std::to_string(int(c.fog * 100)) + ".png", software);
      kp::png_write(std::string(keep) + "/card_" + std::to_string(int(c.fog * 100)) + ".png", card);
    }
    const Difference d = compare(software, card, background());
    EXPECT_LT(d.mean, 3.0);
    if (c.fog == 0) EXPECT_EQ(d.silhouette_misses, 0);
  }
}

// Glass over an opaque wall: S times the source factor plus D times the destination factor.
TEST_F(CardTest, GlassBlendsAsItsFactorsSay) {
  load();
  const Rgb8 S{160, 64, 200}, D{80, 200, 120};
  scene_wall(20, 10, D.r, D.g, D.b);
  Polygon* glass = scene_wall(10, 3, S.r, S.g, S.b);
  build_tree();
  ASSERT_EQ(Kavrel_3D_card_use(YES), 0);
  struct Case {
    int glass;
    double (*mix)(double s, double d);
  };
  const Case cases[] = {
      {0, [](double s, double) { return s; }},
      {34, [](double s, double d) { return s + d; }},
      {35, [](double s, double d) { return s + d * s; }},
      {49, [](double s, double d) { return s * d; }},
      {50, [](double s, double d) { return s * d + d; }},
      {51, [](double s, double d) { return 2 * s * d; }},
      {66, [](double s, double d) { return s * s + d; }},
      {67, [](double s, double d) { return s * s + d * s; }},
      {68, [](double s, double d) { return s * s + d * (1 - s); }},
      {81, [](double s, double d) { return s * (1 - d); }},
      {82, [](double s, double d) { return s * (1 - d) + d; }},
  };
  // The colours as the display holds them.
  uint8_t s[3], d[3];
  pixel_unpack(pixel_pack(S.r, S.g, S.b), &s[0], &s[1], &s[2]);
  pixel_unpack(pixel_pack(D.r, D.g, D.b), &d[0], &d[1], &d[2]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glass);
    ASSERT_EQ(Kavrel_polygon_set_translucent(handle_of(glass), c.glass), 0);
    const kp::Surface picture = frame();
    uint8_t got[3];
    pixel_unpack(pixel(picture, kWidth / 2, kHeight / 2), &got[0], &got[1], &got[2]);
    for (int k = 0; k < 3; k++) {
      const double want = std::min(1.0, c.mix(s[k] / 255.0, d[k] / 255.0)) * 255.0;
      EXPECT_NEAR(got[k], want, k == 1 ? 5 : 9) << "channel " << k;
    }
  }
}

TEST_F(CardTest, BannerForThirtyFramesThenGone) {
  load();
  scene_wall(10, 20, 0, 0, 255);
  build_tree();
  ASSERT_EQ(Kavrel_3D_card_use(YES), 0);
  EXPECT_EQ(Kavrel_3D_card_use(YES), 0);  // started twice: nothing changes
  EXPECT_EQ(Kavrel_3D_card_is_used(), YES);
  auto banner_shown = [&](const kp::Surface& s) {
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < kWidth; x++)
        if (pixel(s, x, y) == rgb565(255, 255, 0)) return true;
    return false;
  };
  for (int i = 1; i <= 30; i++) EXPECT_TRUE(banner_shown(frame())) << "frame " << i;
  EXPECT_FALSE(banner_shown(frame()));
  EXPECT_EQ(g_card3d.banner.find("Kavrel: "), g_card3d.software_emulation ? 27u : 0u);
  // The device context of a frame holds the card's picture.
  KAVREL_DC dc = Kavrel_engine_render_on_dc(window_, camera_);
  ASSERT_NE(dc, nullptr);
  const kp::DC* d = reinterpret_cast<const kp::DC*>(dc);
  ASSERT_NE(d->surface(), nullptr);
  EXPECT_EQ(uint16_t(d->surface()->get_pixel(kWidth / 2, kHeight / 2)), kBlue);
}

TEST_F(CardTest, ABitmapBeyondTheCardLimitsShowsThroughItsChild) {
  load();
  std::vector<uint8_t> pixels(8 * 8, 0);
  BitmapTexture* b = scene_bitmap("big", 8, 8, pixels, {{255, 0, 0}});
  Polygon* w = scene_wall(10, 20, 255, 255, 255);
  scene_give_bitmap(w, b);
  build_tree();
  ASSERT_EQ(Kavrel_3D_card_use(YES), 0);
  g_card3d.texture_limit = 4;
  EXPECT_EQ(pixel(frame(), kWidth / 2, kHeight / 2), kRed);
  ASSERT_NE(b->child, nullptr);
  EXPECT_STREQ(b->child->info.name, "big_3d");
  EXPECT_EQ(b->child->info.width, 4);
  // The child's file is written beside the pictures, and the next start takes it: a file
  // changed meanwhile shows.
  const std::string file = kp::path_join(g_engine.bitmaps_directory ? g_engine.bitmaps_directory : "", "big_3d.bmp");
  ASSERT_TRUE(kp::file_exists(file)) << file;
  ASSERT_EQ(Kavrel_3D_card_use(NO), 0);
  bitmap_texture_release(&g_world.bitmaps, b->child);
  ASSERT_EQ(b->child, nullptr);
  BitmapTexture* blue = scene_bitmap("blue", 4, 4, std::vector<uint8_t>(16, 0), {{0, 0, 255}});
  ASSERT_EQ(bitmap_save(blue->info, file.c_str()), 0);
  ASSERT_EQ(Kavrel_3D_card_use(YES), 0);
  EXPECT_EQ(pixel(frame(), kWidth / 2, kHeight / 2), kBlue);
  g_card3d.texture_limit = 0;
}

TEST_F(CardTest, WithoutAContextRenderingGoesOnInSoftware) {
  load();
  scene_wall(10, 20, 255, 0, 0);
  build_tree();
  setenv("KAVREL_NO_3D_CARD", "1", 1);
  EXPECT_EQ(Kavrel_3D_card_use(YES), -1);
  EXPECT_EQ(Kavrel_3D_card_is_used(), NO);
  EXPECT_NE(std::string(Kavrel_engine_get_last_error()).find("card3d_init: no 3D card device"), std::string::npos);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text,
            "No 3D card device could be started:\n3D card switched off by KAVREL_NO_3D_CARD\nRendering goes on in software.");
  EXPECT_EQ(pixel(frame(), kWidth / 2, kHeight / 2), kRed);
  EXPECT_EQ(Kavrel_3D_card_get_directx_internals(nullptr, nullptr, nullptr, nullptr), -1);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_3D_card_get_directx_internals() :\n\n3D card rendering mode must be used first !");
}

}  // namespace

namespace {

TEST_F(CardTest, SettingsAndTheDeviceList) {
  load();
  scene_wall(10, 20, 0, 255, 0);
  build_tree();
  int w = 0, h = 0, bits = 0;
  Kavrel_engine_get_3D_accelerator_resolution(&w, &h, &bits);
  EXPECT_EQ(w * 10000 + h, 640 * 10000 + 480);
  EXPECT_EQ(bits, 16);
  EXPECT_EQ(Kavrel_engine_set_3D_accelerator_resolution(1024, 768), 0);
  Kavrel_engine_get_3D_accelerator_resolution(&w, &h, nullptr);
  EXPECT_EQ(w * 10000 + h, 1024 * 10000 + 768);
  ASSERT_GE(Kavrel_3D_card_get_number_of_devices(), 1);
  EXPECT_STRNE(Kavrel_3D_card_get_device_name(0), "");
  EXPECT_STREQ(Kavrel_3D_card_get_device_name(99), "");
  const int hardware = Kavrel_3D_card_check_hardware_support();
  EXPECT_TRUE(hardware == YES || hardware == NO);
  // The selection window shown: the list of devices in a box, then the card starts.
  ASSERT_EQ(Kavrel_3D_card_hide_driver_selection_window(NO), 0);
  ASSERT_EQ(Kavrel_3D_card_use(YES), 0);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_NE(last_box()->text.find(std::string("0: ") + Kavrel_3D_card_get_device_name(0)), std::string::npos);
  Kavrel_3D_card_hide_driver_selection_window(YES);
  void *display = nullptr, *context = nullptr;
  unsigned framebuffer = 0;
  int viewport[4] = {0, 0, 0, 0};
  frame();
  ASSERT_EQ(Kavrel_3D_card_get_directx_internals(&display, &context, &framebuffer, viewport), 0);
  EXPECT_NE(display, nullptr);
  EXPECT_NE(framebuffer, 0u);
  EXPECT_EQ(viewport[2], kWidth);
  // Bilinear filtering remakes the textures; the picture stays.
  EXPECT_EQ(Kavrel_3D_card_set_bilinear_filtering(YES), 0);
  EXPECT_EQ(pixel(frame(), kWidth / 2, kHeight / 2), kGreen);
  EXPECT_EQ(Kavrel_3D_card_set_bilinear_filtering(2), -1);
  // Stopping by the detailed call, starting again on the first device.
  EXPECT_EQ(Kavrel_3D_card_use_detailed(4, 0, 0, 0, 0, NO), 0);
  EXPECT_EQ(Kavrel_3D_card_is_used(), NO);
  EXPECT_EQ(Kavrel_3D_card_use_detailed(0, 0, 0, 0, 0, NO), 0);
  EXPECT_EQ(Kavrel_engine_is_3D_accelerator_card_used(), YES);
  EXPECT_EQ(pixel(frame(), kWidth / 2, kHeight / 2), kGreen);
}

}  // namespace

namespace {

// Alt+Ctrl+V switches the card on in the window and off again; Alt+Ctrl+F full screen; with
// the frame-rate display on the card writes its two lines.
TEST_F(CardTest, AltCtrlSwitchesAndTheFrameRateLines) {
  load();
  scene_wall(10, 20, 0, 0, 255);
  build_tree();
  auto press = [&](int key) {
    kp::input_set_key(kp::VK_MENU, true);
    kp::input_set_key(kp::VK_CONTROL, true);
    kp::input_set_key(key, true);
    frame();
    kp::input_reset();
    frame();
  };
  press('V');
  EXPECT_EQ(Kavrel_3D_card_is_used(), YES);
  EXPECT_EQ(g_card3d.full_screen, 0);
  press('V');
  EXPECT_EQ(Kavrel_3D_card_is_used(), NO);
  press('F');
  EXPECT_EQ(Kavrel_3D_card_is_used(), YES);
  EXPECT_EQ(g_card3d.full_screen, 1);
  Kavrel_engine_show_frames_per_second_rate(YES);
  const kp::Surface picture = frame();
  auto yellow_in_rows = [&](int top, int bottom) {
    for (int y = top; y < bottom; y++)
      for (int x = 0; x < kWidth; x++)
        if (pixel(picture, x, y) == rgb565(255, 255, 0)) return true;
    return false;
  };
  EXPECT_TRUE(yellow_in_rows(0, 16));   // "Kavrel. ... fps (WxHx16)"
  EXPECT_TRUE(yellow_in_rows(20, 36));  // "Number of drawn polygons: ..."
  press('F');
  EXPECT_EQ(Kavrel_3D_card_is_used(), NO);
  Kavrel_engine_show_frames_per_second_rate(NO);
}

}  // namespace
