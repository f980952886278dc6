// Reduction of a 24-bit picture to 256 colours (winbmp_convert_24bit_to_8bit): the 256
// most frequent 5-6-5 codes become the palette and every pixel takes the nearest of them.
#pragma once
#include "kplatform/picture.h"
#include "render/bitmaps/jbm.h"

// The 5-6-5 code a 24-bit colour rounds to (each channel raised by half a step first,
// limited to 255).
uint16_t reduce_round_to_565(uint8_t r, uint8_t g, uint8_t b);
// The colour a code stands for (bits at the top of each byte, low bits zero).
Rgb8 reduce_expand_565(uint16_t code);

// Reduces a 24-bit image: palette = the 256 most frequent codes (of equal counts the lower
// code first), each pixel the nearest palette entry to its exact colour (squared distance,
// of equal distances the lower index). An 8-bit image is taken as it is.
void winbmp_convert_24bit_to_8bit(const kp::Image& image, IndexedPicture* out);
