// Shade levels and palettes. Integer arithmetic throughout: the rules' factors are
// (32 - 3s)/8 and (32 - s)/24, so the floors come out exact.
#include "render/bitmaps/palette.h"

#include "render/bitmaps/pixel_format.h"

namespace {

// The colour that later palette builds read through palette_atmosphere; it starts at the default.
Rgb8 g_atmosphere = DEFAULT_ATMOSPHERE_COLOUR;

// Keeps the level within 0..NUMBER_OF_PALETTES - 1, so 40 becomes 31 and -3 becomes 0.
int limit_level(int s) { return s < 0 ? 0 : (s >= NUMBER_OF_PALETTES ? NUMBER_OF_PALETTES - 1 : s); }

// c, a already in the channel's bits.
int shade_reduced(int c, int a, int s, int max, bool round_bright) {
  // At level 0 the brighter rule multiplies by 32 / 8 = 4. At level 8 the fading rule gives (24c +
  // 0a) / 24 = c exactly; at level 20 it gives (12c + 12a) / 24, the average; at level 31, (c +
  // 23a) / 24.
  int v;
  // Adding 4, half of 8, rounds instead of truncating. For example, c = 5 at level 7 gives 55 / 8
  // = 6 truncated but 59 / 8 = 7 rounded.
  if (s < NORMAL_PALETTE)
    v = (c * (32 - 3 * s) + (round_bright ? 4 : 0)) / 8;
  else
    v = (c * (32 - s) + a * (s - NORMAL_PALETTE)) / 24;
  // Brightening can pass the channel's top value, for example 31 * 4 at 5 bits, so it is held at
  // max.
  return v > max ? max : v;
}

uint16_t pack_reduced(int r, int g, int b, const PixelLayout& l) {
  return static_cast<uint16_t>((r << (l.green_bits + l.blue_bits)) | (g << l.blue_bits) | b);
}

}  // namespace

Rgb8 palette_atmosphere() { return g_atmosphere; }
void palette_set_atmosphere(Rgb8 colour) { g_atmosphere = colour; }
void palette_reset_atmosphere() { g_atmosphere = DEFAULT_ATMOSPHERE_COLOUR; }

int shade_channel(int c, int a, int level, int bits) {
  int max = (1 << bits) - 1;
  // & 255 keeps the low byte before reduction. For example, 200 at 5 bits becomes 200 >> 3 = 25.
  return shade_reduced((c & 255) >> (8 - bits), (a & 255) >> (8 - bits), limit_level(level), max, false);
}

uint16_t shade_colour(Rgb8 colour, int level, Rgb8 atmosphere) {
  PixelLayout l = pixel_layout();
  return pack_reduced(shade_channel(colour.r, atmosphere.r, level, l.red_bits),
                      shade_channel(colour.g, atmosphere.g, level, l.green_bits),
                      shade_channel(colour.b, atmosphere.b, level, l.blue_bits), l);
}

uint16_t shade_polygon_colour(uint16_t colour, int level, Rgb8 atmosphere) {
  PixelLayout l = pixel_layout();
  // The colour is already packed, so its channels are cut out by the current layout and the
  // atmosphere is reduced to match.
  int s = limit_level(level);
  int rmax = (1 << l.red_bits) - 1, gmax = (1 << l.green_bits) - 1, bmax = (1 << l.blue_bits) - 1;
  int b = colour & bmax;
  int g = (colour >> l.blue_bits) & gmax;
  int r = (colour >> (l.blue_bits + l.green_bits)) & rmax;
  return pack_reduced(shade_reduced(r, atmosphere.r >> (8 - l.red_bits), s, rmax, true),
                      shade_reduced(g, atmosphere.g >> (8 - l.green_bits), s, gmax, true),
                      shade_reduced(b, atmosphere.b >> (8 - l.blue_bits), s, bmax, true), l);
}

void palette_build(const uint8_t* colours, int n, Rgb8 atmosphere, uint16_t* block) {
  for (int s = 0; s < NUMBER_OF_PALETTES; s++)
    for (int i = 0; i < n; i++) {
      Rgb8 c{colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]};
      // Level s occupies block[s * n .. s * n + n - 1].
      block[s * n + i] = shade_colour(c, s, atmosphere);
    }
}

void palette_build_level_colours(Rgb8 colour, Rgb8 atmosphere, uint16_t out[NUMBER_OF_PALETTES]) {
  for (int s = 0; s < NUMBER_OF_PALETTES; s++) out[s] = shade_colour(colour, s, atmosphere);
}
