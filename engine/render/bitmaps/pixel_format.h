// The display's 16-bit pixel layout: blue in the low bits, green above it, red at the top,
// 5-6-5 until a display surface says otherwise. Packing 8-bit channels into a pixel and
// unpacking them again.
#pragma once
#include <cstdint>

struct PixelLayout {
  int red_bits, green_bits, blue_bits;
};

// The layout in use (5-6-5 before the engine has been told another).
PixelLayout pixel_layout();
// Reads the layout from a surface's channel masks. A mask that is not one contiguous run of
// bits just above the channel below it is refused: -1 after
// "jdirect_draw::set_16bit_rgb_mode: bad mask!!!\n", the layout unchanged.
int pixel_layout_set_from_masks(uint32_t red_mask, uint32_t green_mask, uint32_t blue_mask);
void pixel_layout_set_565();

// Each channel keeps its top bits (channel >> (8 - bits)), shifted into place.
uint16_t pixel_pack(int red, int green, int blue);
// Each channel shifted down, masked and put back at the top of a byte (low bits zero).
void pixel_unpack(uint16_t pixel, uint8_t* red, uint8_t* green, uint8_t* blue);
