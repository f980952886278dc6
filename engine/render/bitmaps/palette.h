// The 32 shade levels: level 8 is a colour as it is, levels 0..7 brighter (up to four
// times), levels 9..31 fading into the atmosphere colour. Each bitmap keeps its colours
// shaded at every level as 32 palettes of 16-bit pixels, and its average colour likewise,
// both built with the atmosphere colour of the moment.
#pragma once
#include <cstdint>

#include "kavrel_api.h"  // NUMBER_OF_PALETTES, 32

constexpr int NORMAL_PALETTE = 8;

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

constexpr Rgb8 DEFAULT_ATMOSPHERE_COLOUR{160, 160, 170};

// The atmosphere colour that palettes are built with.
Rgb8 palette_atmosphere();
void palette_set_atmosphere(Rgb8 colour);
// Back to the default (every world reset).
void palette_reset_atmosphere();

// One channel of level s (limited to 0..31), in the channel's own bits: c and a are 8-bit
// and are first reduced to `bits`. Brighter levels truncate floor(c' * (4 - 3s/8)); fading
// levels floor(w*c' + (1-w)*a') with w = (32 - s)/24; both limited to the channel maximum.
int shade_channel(int c, int a, int level, int bits);
// A colour at level s as a 16-bit pixel of the current layout.
uint16_t shade_colour(Rgb8 colour, int level, Rgb8 atmosphere);
// A colour polygon's 16-bit colour at level s: the same rule on its own channels, except
// that the brighter levels round.
uint16_t shade_polygon_colour(uint16_t colour, int level, Rgb8 atmosphere);

// Fills `block` (32 * n pixels, level 0 first) with n colours (3 bytes red, green, blue
// each) shaded at every level.
void palette_build(const uint8_t* colours, int n, Rgb8 atmosphere, uint16_t* block);
// The 32 level colours of one colour.
void palette_build_level_colours(Rgb8 colour, Rgb8 atmosphere, uint16_t out[NUMBER_OF_PALETTES]);
