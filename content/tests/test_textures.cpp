// Textures: colour reduction, the engine's numbering of colours (checked by the engine's
// own loader), and the land's textures' sizes and seamless tiling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "kavrel_api.h"
#include "kplatform/bmp.h"
#include "support/content_test.h"
#include "textures/quantise.h"
#include "textures/texture_recipes.h"
#include "world/land.h"

using namespace content;
using content_test::EngineSession;
using content_test::TempDir;

TEST(Quantise, KeepsFewColoursExactly) {
  RgbImage img(16, 16);
  const Rgb colours[3] = {rgb255(10, 20, 30), rgb255(200, 100, 50), rgb255(0, 255, 0)};
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) img.at(x, y) = colours[(x + y) % 3];
  kp::Image out;
  ASSERT_TRUE(quantise(img, 256, &out));
  EXPECT_EQ(out.bits, 8);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) {
      uint8_t want[3];
      img.rgb8(x, y, want);
      kp::PaletteEntry got = out.colour_at(x, y);
      EXPECT_EQ(got.r * 65536 + got.g * 256 + got.b, want[0] * 65536 + want[1] * 256 + want[2]);
    }
}

TEST(Quantise, ReducesManyColoursCloselyAndKeysTransparency) {
  RgbImage img(64, 64);
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      img.at(x, y) = Rgb{x / 63.0, y / 63.0, (x * y % 64) / 63.0};
      img.set_transparent(x, y, x < 4);
    }
  kp::Image out;
  ASSERT_TRUE(quantise(img, 256, &out, {1, 2, 3}));
  std::set<int> used;
  double error = 0;
  int opaque = 0;
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      const int v = out.row(y)[x];
      used.insert(v);
      if (x < 4) {
        EXPECT_EQ(v, kTransparentFileIndex);
        continue;
      }
      EXPECT_NE(v, kTransparentFileIndex);
      uint8_t want[3];
      img.rgb8(x, y, want);
      const kp::PaletteEntry got = out.palette[static_cast<size_t>(v)];
      error += std::abs(got.r - want[0]) + std::abs(got.g - want[1]) + std::abs(got.b - want[2]);
      opaque++;
    }
  EXPECT_LE(used.size(), 256u);
  // Better than an even 6 × 6 × 6 palette, the oracle of a reduction that ignores the picture.
  double even_error = 0;
  for (int y = 0; y < 64; y++)
    for (int x = 4; x < 64; x++) {
      uint8_t want[3];
      img.rgb8(x, y, want);
      for (uint8_t c : want) even_error += std::abs(c - std::lround(std::lround(c / 51.0) * 51.0));
    }
  EXPECT_LT(error, even_error);
  EXPECT_EQ(out.palette[kTransparentFileIndex], (kp::PaletteEntry{1, 2, 3}));
}

// The number the generator writes for a see-through colour is the one the engine gives
// it: loading with that number makes exactly that colour transparent.
TEST(EngineColourNumber, IsWhatTheEngineLoads) {
  EngineSession session;
  TempDir dir;
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", COPY_BITMAPS_BEFORE_LOADING), 0);
  struct Case {
    int counts[4];  // pixels of file indices 0, 7, 9 and 255
  };
  // 64 pixels each: a power of two, so the engine keeps the picture as it is.
  const Case cases[] = {{{10, 20, 30, 4}}, {{10, 10, 10, 34}}, {{4, 20, 20, 20}}, {{40, 8, 8, 8}}};
  const int indices[4] = {0, 7, 9, 255};
  int n = 0;
  for (const Case& c : cases) {
    kp::Image img;
    ASSERT_TRUE(img.allocate(8, 8, 8));
    img.palette_size = 256;
    for (int k = 0; k < 4; k++) img.palette[static_cast<size_t>(indices[k])] = {static_cast<uint8_t>(40 * k + 10), 99, 7};
    int at = 0;
    for (int k = 0; k < 4; k++)
      for (int i = 0; i < c.counts[k]; i++, at++) img.pixels[static_cast<size_t>(at)] = static_cast<uint8_t>(indices[k]);
    const std::string file = dir / ("pic" + std::to_string(n++) + ".bmp");
    ASSERT_TRUE(kp::bmp_write(file, img));
    for (int k = 0; k < 4; k++) {
      const int number = engine_colour_number(img, indices[k]);
      KAVREL_HANDLE b = Kavrel_bitmap_load(file.c_str(), number);
      ASSERT_NE(b, nullptr);
      int r = -1, g = -1, bl = -1;
      ASSERT_EQ(Kavrel_bitmap_get_transparent_rgb(b, &r, &g, &bl), 0);
      EXPECT_EQ(r, 40 * k + 10 - (40 * k + 10) % 8) << "file index " << indices[k] << " numbered " << number;
    }
  }
  kp::Image empty;
  ASSERT_TRUE(empty.allocate(2, 2, 8));
  EXPECT_EQ(engine_colour_number(empty, 5), -1) << "an unused index has no number";
}

TEST(LandTextures, ArePowersOfTwoAndTileWithoutSeams) {
  for (const TexturePlan& t : land_textures()) {
    SCOPED_TRACE(t.name);
    auto pow2 = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
    EXPECT_TRUE(pow2(t.width) && pow2(t.height));
    EXPECT_GE(std::min(t.width, t.height), 64);
    EXPECT_LE(t.height, 256);
    const RgbImage img = t.make(t.width, t.height);
    ASSERT_EQ(img.width(), t.width);
    ASSERT_EQ(img.height(), t.height);
    if (!t.tiles) continue;  // pictures shown once across a surface
    // Across the wrap, neighbouring pixels differ no more than neighbours inside do.
    auto diff = [&](int x0, int y0, int x1, int y1) {
      const Rgb a = img.at(x0, y0), b = img.at(x1, y1);
      return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
    };
    double inside = 0, seam = 0;
    for (int k = 0; k < t.height; k++) {
      inside += diff(t.width / 2 - 1, k, t.width / 2, k) + diff(k, t.height / 2 - 1, k, t.height / 2);
      seam += diff(t.width - 1, k, 0, k) + diff(k, t.height - 1, k, 0);
    }
    EXPECT_LT(seam, 2.5 * inside + 1) << "seam " << seam << " inside " << inside;
  }
}
