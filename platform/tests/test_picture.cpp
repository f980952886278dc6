// Surfaces, colour mapping, image <-> surface conversions and PNG round trips.
#include <gtest/gtest.h>

#include <string>

#include "kplatform/picture.h"
#include "kplatform/png.h"
#include "support/scratch.h"

namespace {

// Each side must be 1 to 32767; a refused create leaves the surface invalid.
TEST(Surface, CreateRefusesBadSizesAndPadsRows) {
  struct Case {
    int w, h;
    bool ok;
  } cases[] = {{0, 5, false}, {5, 0, false}, {-1, 5, false}, {32768, 1, false}, {1, 32768, false},
               {1, 1, true},  {3, 2, true},  {32767, 1, true}};
  for (const auto& c : cases) {
    kp::Surface s;
    EXPECT_EQ(s.create(c.w, c.h, kp::PixelFormat::Rgb565), c.ok) << c.w << "x" << c.h;
    EXPECT_EQ(s.valid(), c.ok);
  }
  kp::Surface s16, s8;
  ASSERT_TRUE(s16.create(3, 2, kp::PixelFormat::Rgb565));
  ASSERT_TRUE(s8.create(5, 2, kp::PixelFormat::Indexed8));
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 2 bytes make 6, padded to 8. Five 8-bit
  // pixels make 5, also padded to 8.
  EXPECT_EQ(s16.pitch(), 8);  // 6 bytes padded to 4
  EXPECT_EQ(s8.pitch(), 8);
  EXPECT_EQ(s16.get_pixel(2, 1), 0u);
  s16.set_pixel(2, 1, 0xBEEF);
  s16.set_pixel(3, 1, 0x1234);   // outside: ignored
  s16.set_pixel(-1, 0, 0x1234);  // outside: ignored
  EXPECT_EQ(s16.get_pixel(2, 1), 0xBEEFu);
  // Out-of-range reads give 0.
  EXPECT_EQ(s16.get_pixel(3, 1), 0u);
}

TEST(Surface, WrapsCallerMemoryAndChecksPitch) {
  alignas(4) uint16_t buffer[4 * 3] = {};
  kp::Surface s;
  // A pitch must hold a row, 4 pixels × 2 bytes = 8, and must be even for 16-bit pixels; a null
  // buffer is refused.
  EXPECT_FALSE(s.wrap(buffer, 4, 3, 6, kp::PixelFormat::Rgb565));  // pitch shorter than a row
  EXPECT_FALSE(s.wrap(buffer, 4, 3, 9, kp::PixelFormat::Rgb565));  // odd pitch for 16-bit rows
  EXPECT_FALSE(s.wrap(nullptr, 4, 3, 8, kp::PixelFormat::Rgb565));
  ASSERT_TRUE(s.wrap(buffer, 4, 3, 8, kp::PixelFormat::Rgb565));
  EXPECT_FALSE(s.owns_pixels());
  s.set_pixel(1, 2, 0x7777);
  // A pitch of 8 bytes is 4 uint16_t, so pixel (1,2) is element 2*4+1.
  EXPECT_EQ(buffer[2 * 4 + 1], 0x7777);
  kp::Surface moved = std::move(s);
  // A move empties the source, and the new surface still writes to buffer.
  EXPECT_FALSE(s.valid());
  EXPECT_EQ(moved.get_pixel(1, 2), 0x7777u);
}

TEST(Colour, MapsToFormatOfSurface) {
  kp::Surface s16, s8;
  ASSERT_TRUE(s16.create(1, 1, kp::PixelFormat::Rgb565));
  ASSERT_TRUE(s8.create(1, 1, kp::PixelFormat::Indexed8));
  kp::PaletteEntry pal[3] = {{0, 0, 0}, {250, 10, 10}, {10, 10, 250}};
  s8.set_palette(pal, 3);
  s16.set_palette(pal, 3);
  // COLORREF byte order: red in the low byte.
  EXPECT_EQ(kp::rgb(255, 0, 0), 0x0000FFu);
  EXPECT_EQ(kp::rgb(0, 0, 255), 0xFF0000u);
  // A 16-bit surface keeps the top 5, 6 and 5 bits, so full red gives 0xF800.
  EXPECT_EQ(s16.map_colour(kp::rgb(255, 0, 0)), 0xF800u);
  EXPECT_EQ(s16.map_colour(kp::rgb(0, 255, 0)), 0x07E0u);
  EXPECT_EQ(s16.map_colour(kp::rgb(0, 0, 255)), 0x001Fu);
  EXPECT_EQ(s16.map_colour(kp::rgb(255, 255, 255)), 0xFFFFu);
  // An indexed surface takes the nearest palette entry: (255,0,0) is nearest (250,10,10), index 1.
  // palette_index(n) skips matching, so the 8-bit surface gives n directly and the 16-bit one
  // packs entry n.
  EXPECT_EQ(s8.map_colour(kp::rgb(255, 0, 0)), 1u);
  EXPECT_EQ(s8.map_colour(kp::rgb(0, 0, 200)), 2u);
  EXPECT_EQ(s8.map_colour(kp::rgb(1, 1, 1)), 0u);
  EXPECT_EQ(s8.map_colour(kp::palette_index(200)), 200u);
  EXPECT_EQ(s16.map_colour(kp::palette_index(1)), kp::pack565(250, 10, 10));
  EXPECT_EQ(s8.pixel_colour(2), kp::rgb(10, 10, 250));
  // Going back loses the low bits, so 0xF800 gives red 248.
  EXPECT_EQ(s16.pixel_colour(0xF800), kp::rgb(248, 0, 0));
}

TEST(Colour, NearestPaletteIndexPrefersLowerOfEquals) {
  const kp::PaletteEntry pal[3] = {{10, 0, 0}, {0, 0, 0}, {20, 0, 0}};
  EXPECT_EQ(kp::nearest_palette_index(pal, 3, 10, 0, 0), 0);
  // From 5, entries 0 and 1 are both 5 away, and the lower index wins. From 16, entry 2 is 4 away
  // against 6.
  EXPECT_EQ(kp::nearest_palette_index(pal, 3, 5, 0, 0), 0);  // 0 and 1 equally near
  EXPECT_EQ(kp::nearest_palette_index(pal, 3, 16, 0, 0), 2);
  EXPECT_EQ(kp::nearest_palette_index(pal, 0, 16, 0, 0), 0);  // count clamped to 1
}

// Every channel value goes 24 -> 16 -> 24 to itself with its low bits cleared.
TEST(Convert, TwentyFourBitThroughSixteenKeepsTopBits) {
  // Each row ramps one byte position from 0 to 255. The outer bytes keep 5 bits and the middle one
  // 6, so 255 comes back as 248 and 252: low bits are cleared, not refilled.
  kp::Image img;
  ASSERT_TRUE(img.allocate(256, 3, 24));
  for (int v = 0; v < 256; ++v) {
    uint8_t* p = img.row(0) + 3 * v;
    p[0] = uint8_t(v);
    p = img.row(1) + 3 * v;
    p[1] = uint8_t(v);
    p = img.row(2) + 3 * v;
    p[2] = uint8_t(v);
  }
  kp::Surface s;
  ASSERT_TRUE(kp::surface_from_image(img, kp::PixelFormat::Rgb565, &s));
  kp::Image back;
  ASSERT_TRUE(kp::image_from_surface(s, &back));
  ASSERT_EQ(back.bits, 24);
  for (int v = 0; v < 256; ++v) {
    EXPECT_EQ(back.row(0)[3 * v], v & 0xF8);
    EXPECT_EQ(back.row(1)[3 * v + 1], v & 0xFC);
    EXPECT_EQ(back.row(2)[3 * v + 2], v & 0xF8);
  }
  // A second pass changes nothing.
  kp::Surface again;
  // Once masked, the values convert to the same 16-bit pixels.
  ASSERT_TRUE(kp::surface_from_image(back, kp::PixelFormat::Rgb565, &again));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 256; ++x) ASSERT_EQ(again.get_pixel(x, y), s.get_pixel(x, y));
}

TEST(Convert, EightBitImageToBothSurfaceKinds) {
  kp::Image img;
  ASSERT_TRUE(img.allocate(4, 2, 8));
  for (int i = 0; i < 256; ++i) img.palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
  const uint8_t idx[8] = {0, 1, 2, 255, 128, 64, 7, 9};
  std::copy(idx, idx + 8, img.pixels.begin());
  kp::Surface s16, s8;
  ASSERT_TRUE(kp::surface_from_image(img, kp::PixelFormat::Rgb565, &s16));
  ASSERT_TRUE(kp::surface_from_image(img, kp::PixelFormat::Indexed8, &s8));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      // The 16-bit surface stores packed palette colours, and the indexed surface keeps the
      // indices as they are.
      const kp::PaletteEntry e = img.palette[idx[y * 4 + x]];
      EXPECT_EQ(s16.get_pixel(x, y), kp::pack565(e.r, e.g, e.b));
      EXPECT_EQ(s8.get_pixel(x, y), idx[y * 4 + x]);
    }
  kp::Image img24;
  ASSERT_TRUE(img24.allocate(2, 2, 24));
  kp::Surface refused;
  std::string why;
  // A 24-bit image cannot become indexed and gives a reason; an image whose pixel storage is
  // missing is refused too.
  EXPECT_FALSE(kp::surface_from_image(img24, kp::PixelFormat::Indexed8, &refused, &why));
  EXPECT_FALSE(why.empty());
  kp::Image broken;  // inconsistent: no pixels
  broken.width = broken.height = 2;
  broken.bits = 8;
  EXPECT_FALSE(kp::surface_from_image(broken, kp::PixelFormat::Rgb565, &refused));
}

TEST(Png, SixteenBitSurfaceRoundTrip) {
  kp::Surface s;
  ASSERT_TRUE(s.create(37, 11, kp::PixelFormat::Rgb565));
  uint32_t state = 12345;
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 37; ++x) {
      // The same multiply-and-add step as the run-time generator, with bits 16 and up used as
      // pixel values, so neighbouring pixels differ.
      state = state * 214013u + 2531011u;
      s.set_pixel(x, y, state >> 16);
    }
  scratch::Dir tmp;
  const std::string path = tmp / "sixteen.png";
  std::string why;
  ASSERT_TRUE(kp::png_write(path, s, &why)) << why;
  kp::Image back, expect;
  ASSERT_TRUE(kp::png_read(path, &back, &why)) << why;
  ASSERT_TRUE(kp::image_from_surface(s, &expect));
  EXPECT_EQ(back.bits, 24);
  EXPECT_EQ(back.width, 37);
  EXPECT_EQ(back.height, 11);
  // A 16-bit surface is stored as 24 bits, equal to image_from_surface's expansion, so the file
  // adds no further loss.
  EXPECT_EQ(back.pixels, expect.pixels);
}

TEST(Png, EightBitSurfaceKeepsIndicesAndPalette) {
  kp::Surface s;
  ASSERT_TRUE(s.create(16, 16, kp::PixelFormat::Indexed8));
  kp::PaletteEntry pal[256];
  // Red equals the index, so every entry differs and each pixel's colour identifies its index.
  for (int i = 0; i < 256; ++i) pal[i] = {uint8_t(i), uint8_t(i ^ 0x55), uint8_t(255 - i)};
  s.set_palette(pal, 256);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) s.set_pixel(x, y, uint32_t(y * 16 + x));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(kp::png_encode(s, &bytes));
  kp::Image back;
  std::string why;
  ASSERT_TRUE(kp::png_decode(bytes.data(), bytes.size(), &back, &why)) << why;
  ASSERT_EQ(back.bits, 8);
  // Whatever order the reader gives its colour map, each pixel shows its colour.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(back.colour_at(x, y), pal[y * 16 + x]);
}

TEST(Png, BadDataFailsCleanly) {
  kp::Image out;
  std::string why;
  const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_FALSE(kp::png_decode(junk, sizeof junk, &out, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(kp::png_decode(nullptr, 0, &out));
  // A real file cut short.
  kp::Surface s;
  ASSERT_TRUE(s.create(20, 20, kp::PixelFormat::Rgb565));
  s.clear(0x1234);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(kp::png_encode(s, &bytes));
  // Eight bytes hold only the PNG signature; every shorter cut of a valid file must fail.
  for (size_t cut : {size_t(8), size_t(30), bytes.size() / 2, bytes.size() - 13})
    EXPECT_FALSE(kp::png_decode(bytes.data(), cut, &out)) << cut;
  scratch::Dir tmp;
  EXPECT_FALSE(kp::png_read(tmp / "no-such-file.png", &out));
  // Reading a missing file and writing into a missing directory both fail.
  EXPECT_FALSE(kp::png_write("/nonexistent-dir/x.png", s, &why));
}

}  // namespace
