// The 16-bit pixel layout and the 32 shade levels.
#include <gtest/gtest.h>

#include "render/bitmaps/palette.h"
#include "render/bitmaps/pixel_format.h"
#include "support/frame_fixture.h"

namespace {

struct MaskCase {
  uint32_t red, green, blue;
  int result, red_bits, green_bits, blue_bits;
};

TEST_F(FrameTest, PixelLayoutComesFromContiguousMasks) {
  const MaskCase cases[] = {
      {0xF800, 0x07E0, 0x001F, 0, 5, 6, 5},
      {0x7C00, 0x03E0, 0x001F, 0, 5, 5, 5},
      {0xF800, 0x07C0, 0x001F, -1, 5, 6, 5},  // green leaves a gap above blue
      {0xF800, 0x07E0, 0x0015, -1, 5, 6, 5},  // blue is not one run
      {0x0000, 0x07E0, 0x001F, -1, 5, 6, 5},  // no red
  };
  for (const MaskCase& c : cases) {
    pixel_layout_set_565();
    EXPECT_EQ(pixel_layout_set_from_masks(c.red, c.green, c.blue), c.result) << std::hex << c.green;
    PixelLayout l = pixel_layout();
    EXPECT_EQ(l.red_bits, c.red_bits);
    EXPECT_EQ(l.green_bits, c.green_bits);
    EXPECT_EQ(l.blue_bits, c.blue_bits);
  }
  EXPECT_STREQ(Kavrel_engine_get_last_error(), "jdirect_draw::set_16bit_rgb_mode: bad mask!!!\n");
  pixel_layout_set_565();
}

TEST_F(FrameTest, PackingKeepsTopBitsAndUnpackingRoundTrips) {
  for (int layout = 0; layout < 2; layout++) {
    if (layout == 0)
      pixel_layout_set_565();
    else
      ASSERT_EQ(pixel_layout_set_from_masks(0x7C00, 0x03E0, 0x001F), 0);
    const int max = layout == 0 ? 0xFFFF : 0x7FFF;
    for (int p = 0; p <= max; p++) {
      uint8_t r, g, b;
      pixel_unpack(static_cast<uint16_t>(p), &r, &g, &b);
      ASSERT_EQ(pixel_pack(r, g, b), p);
      // Low bits stay zero, so 24 -> 16 -> 24 is stable.
      ASSERT_EQ(pixel_pack(r | 7, g | (layout == 0 ? 3 : 7), b | 7), p);
    }
  }
  pixel_layout_set_565();
  int r, g, b;
  Kavrel_utilities_rgb16_to_rgb24(0xFFFF, &r, &g, &b);
  EXPECT_EQ(r, 248);
  EXPECT_EQ(g, 252);
  EXPECT_EQ(b, 248);
}

TEST_F(FrameTest, ShadeLevelsOfWhiteAndOfTheNormalLevel) {
  pixel_layout_set_565();
  const Rgb8 white{255, 255, 255}, black{0, 0, 0};
  EXPECT_EQ(shade_colour(white, 0, black), 0xFFFF);  // four times as bright, limited
  // 1/24 of white, truncated: red and blue 1, green 2.
  EXPECT_EQ(shade_colour(white, 31, black), (1 << 11) | (2 << 5) | 1);
  // Level 8 is every colour as it is, whatever the atmosphere.
  for (int c = 0; c < 256; c += 5) {
    const Rgb8 colour{static_cast<uint8_t>(c), static_cast<uint8_t>(255 - c), static_cast<uint8_t>(c / 2)};
    EXPECT_EQ(shade_colour(colour, 8, DEFAULT_ATMOSPHERE_COLOUR), pixel_pack(colour.r, colour.g, colour.b));
  }
  // Level 31 is 1/24 colour and 23/24 atmosphere.
  EXPECT_EQ(shade_channel(0, 255, 31, 5), 29);  // floor(31 * 23 / 24)
  // Level 7 is 1.375 times (16 -> 22); level 4 is 2.5 times, where a bitmap colour
  // truncates (11 -> 27) and a colour polygon rounds (11 -> 28).
  EXPECT_EQ(shade_channel(16 << 3, 0, 7, 5), 22);
  EXPECT_EQ(shade_channel(11 << 3, 0, 4, 5), 27);
  EXPECT_EQ(shade_polygon_colour(static_cast<uint16_t>(11 << 11), 4, black) >> 11, 28);
}

}  // namespace
