// The background panorama: which column shows for a viewing direction, where its bottom row
// stands, its shading rows, the bitmaps a background cycles through, and backgrounds made
// through the interface.
#include "kplatform/bmp.h"
#include "render/pipeline/background_draw.h"
#include "support/draw_scene.h"

namespace {

TEST(PanoramaColumn, FollowsTheViewingDirection) {
  struct Case {
    double direction[3];
    double column;
  };
  const Case cases[] = {
      {{1, 0, 0}, 0},     {{0, -1, 0}, 256}, {{-1, 0, 0}, 512}, {{0, 1, 0}, 768},
      {{1, 0, 5}, 0},     // the vertical part does not count
      {{1, -1, 0}, 128},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(background_first_column(c.direction, 512), c.column, 1e-9)
        << c.direction[0] << " " << c.direction[1] << " " << c.direction[2];
  const double up[3] = {0, 0, 1};
  EXPECT_LT(background_first_column(up, 512), 0);
}

// A 128 x 4 bitmap in four bands of 32 columns: red, green, blue, white.
BitmapTexture* bands() {
  std::vector<uint8_t> texels;
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 128; x++) texels.push_back(static_cast<uint8_t>(x / 32));
  return scene_bitmap("BANDS", 128, 4, texels,
                      {Rgb8{255, 0, 0}, Rgb8{0, 255, 0}, Rgb8{0, 0, 255}, Rgb8{255, 255, 255}});
}

Background* sky(const std::vector<BitmapTexture*>& bitmaps) {
  Background* b = init_background("sky");
  for (BitmapTexture* bitmap : bitmaps) {
    background_add_frame(b, bitmap->info.name);
    BackgroundFrame* f = b->frames;
    while (f->next) f = f->next;
    f->bitmap = bitmap;
  }
  background_append(b);
  background_use(b);
  return b;
}

TEST_F(DrawTest, ThePanoramaStandsOnItsBottomHeight) {
  load();
  sky({bands()});
  // Looking along +x the strip starts at column 0; the bottom row (height 0, far ahead) is
  // on the horizon row cy = 24 and the bitmap rises four rows from it.
  kp::Surface s = frame();
  EXPECT_EQ(pixel(s, 5, 24), kRed);
  EXPECT_EQ(pixel(s, 40, 24), kGreen);
  EXPECT_EQ(pixel(s, 40, 21), kGreen);
  EXPECT_EQ(pixel(s, 40, 20), background());
  EXPECT_EQ(pixel(s, 40, 25), background());
  // Looking along -x: the mirrored half, from its start.
  Kavrel_camera_set_direction(camera_, -1, 0, 0);
  s = frame();
  EXPECT_EQ(pixel(s, 5, 24), rgb565(255, 255, 255));
  EXPECT_EQ(pixel(s, 40, 24), kBlue);
}

TEST_F(DrawTest, PanoramaRowsAreShadedUpwards) {
  load();
  Background* b = sky({bands()});
  b->bottom_intensity = 40;
  b->intensity_step = 20;  // 40, 60, 80, 100 from the bottom row up
  const kp::Surface s = frame();
  const BitmapTexture* bitmap = b->frames->bitmap;
  for (int row = 0; row < 4; row++) {
    const double intensity = 40 + 20 * row;
    const int level = static_cast<int>(8 + (100 - intensity) * 23 / 100 + 0.5);
    EXPECT_EQ(pixel(s, 5, 24 - row), bitmap->info.palettes[level][0]) << "row " << row;
  }
}

TEST_F(DrawTest, ABackgroundCyclesThroughItsBitmaps) {
  load();
  BitmapTexture* red = scene_bitmap("RED", 128, 1, std::vector<uint8_t>(128, 0), {Rgb8{255, 0, 0}});
  BitmapTexture* green = scene_bitmap("GREEN", 128, 1, std::vector<uint8_t>(128, 0), {Rgb8{0, 255, 0}});
  sky({red, green});
  EXPECT_EQ(pixel(frame(), 5, 24), kRed);
  EXPECT_EQ(pixel(frame(), 5, 24), kGreen);
  EXPECT_EQ(pixel(frame(), 5, 24), kRed);
}

TEST_F(DrawTest, BackgroundsMadeThroughTheInterface) {
  load();
  kp::Image image;
  ASSERT_TRUE(image.allocate(128, 2, 8));
  image.palette_size = 1;
  image.palette[0] = kp::PaletteEntry{0, 0, 255};
  ASSERT_TRUE(kp::bmp_write(dir_ + "/sky.bmp", image));
  KAVREL_HANDLE b = Kavrel_background_create("sky", "sky.bmp");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pixel(frame(), 5, 24), background());  // made, not yet in use
  ASSERT_EQ(Kavrel_background_use(b), 0);
  EXPECT_EQ(pixel(frame(), 5, 24), kBlue);
  ASSERT_EQ(Kavrel_background_use(nullptr), 0);
  EXPECT_EQ(pixel(frame(), 5, 24), background());
  EXPECT_EQ(Kavrel_background_create("sky", "missing.bmp"), nullptr);
}

}  // namespace
