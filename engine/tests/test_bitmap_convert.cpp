// Conversion tables of bitmap loading: renumbering by frequency, the 24 -> 8 bit reduction,
// power-of-two rounding, mipmap sizes, and byte-exact JBM, CLR and swap files.
#include <gtest/gtest.h>

#include <cstring>

#include "render/bitmaps/bitmap_convert.h"
#include "render/bitmaps/bitmap_reduce.h"
#include "render/bitmaps/swap.h"
#include "support/bitmap_fixture.h"

namespace {

// One row of pixels, the pixels expected after renumbering, and for each new colour the index it
// had before.
struct RenumberCase {
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> expected_pixels;
  std::vector<int> expected_old_index;  // old index of each new colour
};

TEST(BitmapConvert, RenumberingByFrequencyBreaksTiesByIndex) {
  const RenumberCase cases[] = {
      {{5, 5, 2, 2, 9, 0, 0}, {2, 2, 1, 1, 3, 0, 0}, {0, 2, 5, 9}},
      {{7, 3, 3, 7, 7}, {0, 1, 1, 0, 0}, {7, 3}},
      {{255, 4, 4, 255}, {1, 0, 0, 1}, {4, 255}},
      {{1}, {0}, {1}},
  };
  for (const RenumberCase& c : cases) {
    IndexedPicture p;
    p.width = static_cast<int>(c.pixels.size());
    p.height = 1;
    p.pixels = c.pixels;
    // Red equals the old index, so each entry left after renumbering shows where it came from.
    for (int i = 0; i < 256; i++) p.colours.push_back(Rgb8{static_cast<uint8_t>(i), 0, 0});
    renumber_by_frequency(&p);
    EXPECT_EQ(p.pixels, c.expected_pixels);
    ASSERT_EQ(p.colours.size(), c.expected_old_index.size());
    for (size_t i = 0; i < p.colours.size(); i++) EXPECT_EQ(p.colours[i].r, c.expected_old_index[i]);
  }
}

TEST(BitmapConvert, ReductionKeepsTheMostFrequentCodesAndBreaksTiesLow) {
  // 256 codes used twice each, and one red colour used once that falls exactly between
  // two kept reds: it must go to the lower palette index.
  std::vector<uint16_t> codes = {1 << 11, 3 << 11};  // reds 8 and 24
  // Codes 1 to 254 are below 1 << 11, so their red field is 0; with the two reds this makes 256
  // codes.
  for (uint16_t c = 1; codes.size() < 256; c++) codes.push_back(c);  // red 0, other codes
  kp::Image image;
  // Each of the 256 codes is written twice, plus one pixel for the lone colour: 513 pixels of 24
  // bits.
  ASSERT_TRUE(image.allocate(static_cast<int>(codes.size()) * 2 + 1, 1, 24));
  int x = 0;
  for (uint16_t code : codes)
    for (int k = 0; k < 2; k++) {
      Rgb8 c = reduce_expand_565(code);
      uint8_t* p = image.row(0) + 3 * x++;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  uint8_t* lone = image.row(0) + 3 * x;
  lone[0] = 16;
  lone[1] = lone[2] = 0;

  IndexedPicture out;
  winbmp_convert_24bit_to_8bit(image, &out);
  // The lone colour is a 257th colour used only once, so it is the one left out of the palette.
  ASSERT_EQ(out.colours.size(), 256u);
  // Equal counts: the lower code first.
  EXPECT_EQ(out.colours[0], reduce_expand_565(1));
  // Every pixel maps to its nearest palette colour (brute-force check).
  for (int i = 0; i < image.width; i++) {
    const uint8_t* p = image.row(0) + 3 * i;
    int best = -1, best_d = 0;
    for (int k = 0; k < 256; k++) {
      const Rgb8& c = out.colours[static_cast<size_t>(k)];
      int d = (c.r - p[0]) * (c.r - p[0]) + (c.g - p[1]) * (c.g - p[1]) + (c.b - p[2]) * (c.b - p[2]);
      if (best < 0 || d < best_d) best = k, best_d = d;
    }
    ASSERT_EQ(out.pixels[static_cast<size_t>(i)], best) << i;
  }
  const Rgb8 lone_colour = out.colours[out.pixels.back()];
  EXPECT_EQ(lone_colour, (Rgb8{8, 0, 0}));  // red 8 comes before red 24 (lower code)
}

// Red and blue have steps of 8 and green of 4: 3, 1, 3 are below the half steps (4 and 2) and
// round to 0, while 4, 2, 4 reach them and round up to 1. Expansion shifts the fields back without
// filling the low bits, so full white reads 248, 252, 248.
TEST(BitmapConvert, RoundingToTheNearestHalfStep) {
  EXPECT_EQ(reduce_round_to_565(3, 1, 3), 0);
  EXPECT_EQ(reduce_round_to_565(4, 2, 4), (1 << 11) | (1 << 5) | 1);
  EXPECT_EQ(reduce_round_to_565(255, 255, 255), 0xFFFF);
  EXPECT_EQ(reduce_expand_565(0xFFFF), (Rgb8{248, 252, 248}));
}

struct PowerCase {
  int size, rule, expected;
};

TEST_F(FrameTest, PowerOfTwoRounding) {
  // Nearest: 100 goes to 128 (28 away rather than 36), and ties go down (96 to 64, 3 to 2). UP and
  // DOWN keep exact powers. An unknown rule gives 0 and logs an error.
  const PowerCase cases[] = {
      {100, BITMAP_ROUND_NEAREST, 128}, {60, BITMAP_ROUND_NEAREST, 64}, {96, BITMAP_ROUND_NEAREST, 64},
      {3, BITMAP_ROUND_NEAREST, 2},     {64, BITMAP_ROUND_NEAREST, 64}, {1, BITMAP_ROUND_UP, 1},
      {96, BITMAP_ROUND_UP, 128},       {65, BITMAP_ROUND_UP, 128},     {127, BITMAP_ROUND_DOWN, 64},
      {64, BITMAP_ROUND_DOWN, 64},      {200, 0x99, 0},
  };
  for (const PowerCase& c : cases)
    EXPECT_EQ(bitmap_texture_get_power_of_two_number(c.size, c.rule), c.expected) << c.size << " " << c.rule;
  EXPECT_NE(error_log_text().find("bitmap_texture_get_power_of_two_number: Shouldnt have goten here\n"), std::string::npos);
}

// A grey-level picture that is not one flat colour, so that every level has pixels to average.
std::vector<uint8_t> ramp(int w, int h) {
  // Indices run (x + y) % 16 through the 16 grey levels.
  std::vector<uint8_t> p(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) p[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((x + y) % 16);
  return p;
}
std::vector<kp::PaletteEntry> greys() {
  std::vector<kp::PaletteEntry> g;
  for (int i = 0; i < 16; i++) g.push_back(kp::PaletteEntry{uint8_t(i * 16), uint8_t(i * 16), uint8_t(i * 16)});
  return g;
}

std::vector<std::pair<int, int>> chain_sizes(KAVREL_HANDLE h) {
  std::vector<std::pair<int, int>> sizes;
  // Walks the bitmap's mipmap list from the largest level down.
  for (MipmapLevel* m = reinterpret_cast<BitmapTexture*>(h)->mipmaps; m; m = m->next)
    sizes.emplace_back(m->info->width, m->info->height);
  return sizes;
}

TEST_F(BitmapTest, MipmapLevelsHalveExactly) {
  // The empty world is loaded with USE_MIPMAP so that loaded bitmaps get levels.
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", USE_MIPMAP), 0);
  KAVREL_HANDLE square = Kavrel_bitmap_load(write_bmp8("square.bmp", 256, 256, ramp(256, 256), greys()).c_str(), -1);
  ASSERT_NE(square, nullptr);
  std::vector<std::pair<int, int>> expected;
  // Nine levels: 256 down to 1 by halving.
  for (int s = 256; s >= 1; s /= 2) expected.emplace_back(s, s);
  EXPECT_EQ(chain_sizes(square), expected);

  // 100 x 60 becomes 128 x 64 first; its levels stop when the height would reach 0.
  KAVREL_HANDLE odd = Kavrel_bitmap_load(write_bmp8("odd.bmp", 100, 60, ramp(100, 60), greys()).c_str(), -1);
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(chain_sizes(odd), (std::vector<std::pair<int, int>>{
                                  {128, 64}, {64, 32}, {32, 16}, {16, 8}, {8, 4}, {4, 2}, {2, 1}}));
  // The size before rounding is kept beside the rounded one.
  EXPECT_EQ(as_bitmap(odd)->info.first_width, 100);
  EXPECT_EQ(as_bitmap(odd)->info.first_height, 60);

  // No levels for a transparent bitmap nor for a name that says so.
  std::string no = write_bmp8("wall_NoMipMap.bmp", 64, 64, ramp(64, 64), greys());
  // A name containing NoMipMap gets no levels.
  EXPECT_TRUE(chain_sizes(Kavrel_bitmap_load(no.c_str(), -1)).empty());
  // Transparent index 0 makes a second bitmap of square.bmp, and that one has no levels.
  EXPECT_TRUE(chain_sizes(Kavrel_bitmap_load(path("square.bmp").c_str(), 0)).empty());
}

TEST_F(BitmapTest, Bmp2JbmWritesExactJbmAndClrFiles) {
  const std::vector<kp::PaletteEntry> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  std::string bmp = write_bmp8("tiny.bmp", 3, 2, {2, 2, 0, 1, 2, 3}, palette);
  ASSERT_EQ(bmp2jbmx(bmp.c_str(), path("tiny.jbm").c_str()), 0);
  // Colour 2 (blue) is used three times and becomes 0; the rest keep their order.
  const std::string jbm("\x07\x00\x03\x00\x02\x00\x00\x00\x00\x00\x01\x02\x00\x03", 14);
  const std::string clr("\x04\x00\xFF\x00\x00\x00\x00\xFF\x00\xFF\x00\xFF\xFF\xFF", 14);
  EXPECT_EQ(read(path("tiny.jbm")), jbm);
  EXPECT_EQ(read(path("tiny.clr")), clr);

  // "a.jb" has four characters and falls below the minimum of five.
  EXPECT_EQ(bmp2jbmx(bmp.c_str(), "a.jb"), -1);
  EXPECT_NE(error_log_text().find("bmp2jbmx: output file name is too short minimum length\nfor example would be a.jbm (5 chars)\n"),
            std::string::npos);
}

// Little-endian: lowest byte first.
void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; i++) s += static_cast<char>(v >> (8 * i));
}
void put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v);
  s += static_cast<char>(v >> 8);
}

TEST_F(BitmapTest, SwapFileIsWrittenFieldByField) {
  const std::vector<kp::PaletteEntry> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  std::string bmp = write_bmp8("tiny.bmp", 3, 2, {2, 2, 0, 1, 2, 3}, palette);
  // A known modification time, expected back in the second field of the header.
  set_mtime(bmp, 1000000007);
  ASSERT_NE(Kavrel_bitmap_load(bmp.c_str(), -1), nullptr);

  // The layout, built here from the file format's table.
  const std::string name = bitmap_name_of_path(bmp);
  // Four colours. The image block is the same 14 bytes that bmp2jbmx writes for this picture in
  // the previous test.
  const uint32_t n = 4, image_size = 8 + 6;
  // The image follows the 268-byte header, the bitmap name and its terminating NUL.
  const uint32_t image_at = 268 + static_cast<uint32_t>(name.size()) + 1;
  // Then 32 shade tables of n two-byte colours (64 * n bytes), then the raw colours.
  const uint32_t palettes_at = image_at + image_size, colours_at = palettes_at + 64 * n;
  // Blue is used three times and comes first; the others keep their file order.
  const Rgb8 colours[4] = {{0, 0, 255}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}};
  // The average over the six pixels (blue, blue, red, green, blue, white): red (255 + 255) / 6 =
  // 85, green 85, blue (4 * 255) / 6 = 170.
  const Rgb8 average{85, 85, 170};
  std::string e;
  put32(e, 1);
  put32(e, 1000000007);
  put32(e, 32);
  put32(e, 268);
  put32(e, image_at);
  put32(e, image_size);
  put16(e, 7);
  put16(e, 3);
  put16(e, 2);
  put16(e, 3);
  put16(e, 2);
  put16(e, 0);
  put32(e, 0xFFFFFFFF);  // log2 of 3: none
  put32(e, 1);
  put32(e, 0xFFFFFFFF);  // no transparent index
  put32(e, 1);
  put32(e, n);
  // One offset for each of the 32 shade tables, 2 * n = 8 bytes apart.
  for (uint32_t s = 0; s < 32; s++) put32(e, palettes_at + 2 * n * s);
  put32(e, 8);
  // The three bytes of the average, padded with zeros to eight.
  e += std::string{char(average.r), char(average.g), char(average.b), 0, 0, 0, 0, 0};
  put32(e, colours_at);
  for (int s = 0; s < 32; s++) put16(e, shade_colour(average, s, DEFAULT_ATMOSPHERE_COLOUR));
  e += std::string{char(160), char(160), char(170), 0};
  // The fixed part adds up to 268 bytes before the name.
  ASSERT_EQ(e.size(), 268u);
  e += name;
  e += '\0';
  e += std::string("\x07\x00\x03\x00\x02\x00\x00\x00\x00\x00\x01\x02\x00\x03", 14);
  // For each of the 32 shade levels, the four colours in palette order.
  for (int s = 0; s < 32; s++)
    for (const Rgb8& c : colours) put16(e, shade_colour(c, s, DEFAULT_ATMOSPHERE_COLOUR));
  for (const Rgb8& c : colours) e += std::string{char(c.r), char(c.g), char(c.b)};
  // 269 counts the header plus the name's NUL; 64 * n shaded bytes plus 3 * n raw bytes give 67 *
  // n.
  EXPECT_EQ(e.size(), 269 + name.size() + image_size + 67 * n);
  EXPECT_EQ(read(path("tiny.bmp_swap")), e);
}

}  // namespace
