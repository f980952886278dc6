// Small scenes for the frame pipeline tests: an empty world, a camera at the origin looking
// along +x, a 64 x 48 window (headless), walls facing the camera built straight into the
// world model, bitmaps made in code, and the frame the window was last shown.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bsp_build.h"
#include "core/dynamic_object_record.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/module.h"
#include "core/point_brightness.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "kplatform/present.h"
#include "kplatform/window.h"
#include "render/bitmaps/bitmap.h"
#include "render/bitmaps/palette.h"
#include "render/bitmaps/pixel_format.h"
#include "render/cameras/camera.h"
#include "render/pipeline/general_settings_record.h"
#include "support/frame_fixture.h"

// A square facing the camera (normal -x) at depth x, centred at (x, cy, cz), side 2 * half,
// in module m (NULL: MAIN), with bitmap coordinates 0..repeat across it.
inline Polygon* scene_wall(double x, double half, uint8_t r, uint8_t g, uint8_t b, Module* m = nullptr,
                     double cy = 0, double cz = 0, double repeat = 1) {
  Polygon* p = init_poly();
  // Clockwise as the camera sees them: its right is -y, its up is +z.
  const double corners[4][3] = {{x, cy + half, cz + half}, {x, cy - half, cz + half},
                                {x, cy - half, cz - half}, {x, cy + half, cz - half}};
  const double uv[4][2] = {{0, 0}, {repeat, 0}, {repeat, repeat}, {0, repeat}};
  for (int i = 0; i < 4; i++)
    polygon_add_point(p, corners[i], uv[i], brightness_percent_to_internal(100), nullptr, false);
  polygon_calculate_plane(p);
  polygon_set_colour(p, r, g, b);
  module_append_polygon(m ? m : g_world.main_module, p);
  return p;
}

// A bitmap made in code: w x h indices (top row first) into `colours`; transparent index -1
// or the index whose pixels become holes.
inline BitmapTexture* scene_bitmap(const char* name, int w, int h, const std::vector<uint8_t>& pixels,
                             const std::vector<Rgb8>& colours, int transparent = -1) {
  JbmInfo info{};
  EXPECT_EQ(jbm_info_set_image(&info, name, w, h, pixels.data()), 0);
  info.transparent_index = transparent;
  EXPECT_EQ(set_palettes(&info, colours), 0);
  return bitmap_texture_adopt(&g_world.bitmaps, &info, 0);
}

inline void scene_give_bitmap(Polygon* p, BitmapTexture* b) {
  p->bitmap = b;
  p->transparent_index = b->info.transparent_index;
}

// A dynamic object whose own module holds one square (side 2 * half) facing the camera at
// its origin, placed at depth x.
inline DynamicObject* scene_object(const char* name, double x, double half, uint8_t r, uint8_t g, uint8_t b) {
  Module* m = module_create(name);
  m->owned_by_object = 1;
  Polygon* p = scene_wall(0, half, r, g, b, m);
  DynamicObject* o = init_dynamic(name);
  o->module = m;
  o->scaled_matrix[12] = o->total_move_matrix[12] = x;
  p->dynamic_object = o;
  dynamic_push(o);
  return o;
}

class DrawTest : public FrameTest {
 protected:
  static constexpr int kWidth = 64, kHeight = 48;

  void SetUp() override {
    FrameTest::SetUp();
    window_ = kp::window_create("draw test", kWidth, kHeight);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    Kavrel_engine_close();
    kp::window_destroy(window_);
    FrameTest::TearDown();
  }

  // An empty world and the camera "eye" at the origin looking along +x.
  void load(int flags = 0) {
    ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", flags), 0);
    camera_ = Kavrel_camera_create("eye");
    ASSERT_NE(camera_, nullptr);
    Kavrel_camera_set_location(camera_, 0, 0, 0);
    Kavrel_camera_set_direction(camera_, 1, 0, 0);
  }

  // The main module's tree built as a load builds it.
  static void build_tree() {
    ASSERT_EQ(build_modules_bsp_trees(g_world.modules, g_world.main_module), 0);
    world_rebuild_all_polygons();
  }

  // Renders and returns the frame shown in the window.
  kp::Surface frame(KAVREL_HANDLE camera = nullptr) {
    EXPECT_EQ(Kavrel_engine_render(window_, camera ? camera : camera_), 0);
    kp::Surface s;
    EXPECT_TRUE(kp::last_presented(window_, &s));
    return s;
  }

  static uint16_t pixel(const kp::Surface& s, int x, int y) { return static_cast<uint16_t>(s.get_pixel(x, y)); }
  static uint16_t rgb565(uint8_t r, uint8_t g, uint8_t b) { return pixel_pack(r, g, b); }
  static uint16_t background() { return g_general_settings.background_pixel; }

  kp::Window window_ = nullptr;
  KAVREL_HANDLE camera_ = nullptr;
};

constexpr uint16_t kRed = 0xF800, kBlue = 0x001F, kGreen = 0x07E0;
