// The 16-bit pixel layout. The bit counts live in the engine-wide state, where the lazy
// start sets 5-6-5; everything that packs a colour reads them from there.
#include "render/bitmaps/pixel_format.h"

#include "core/engine_state.h"
#include "core/report.h"

namespace {

// log2(v + 1) when v is 2^k - 1 (k >= 1), else -1.
int run_length(uint32_t v) {
  if (v == 0 || (v & (v + 1)) != 0) return -1;
  int bits = 0;
  while (v) {
    bits++;
    v >>= 1;
  }
  return bits;
}

int clamp_channel(int c) { return c < 0 ? 0 : (c > 255 ? 255 : c); }

}  // namespace

PixelLayout pixel_layout() {
  PixelLayout l{g_engine.pixel_red_bits, g_engine.pixel_green_bits, g_engine.pixel_blue_bits};
  if (l.red_bits <= 0 || l.green_bits <= 0 || l.blue_bits <= 0) return PixelLayout{5, 6, 5};
  return l;
}

int pixel_layout_set_from_masks(uint32_t red_mask, uint32_t green_mask, uint32_t blue_mask) {
  int blue = run_length(blue_mask);
  int green = blue > 0 ? run_length(green_mask >> blue) : -1;
  int red = green > 0 ? run_length(red_mask >> (blue + green)) : -1;
  // Every mask must sit exactly where the one below it ends, inside 16 bits.
  bool ok = red > 0 && (green_mask & ((1u << blue) - 1)) == 0 &&
            (red_mask & ((1u << (blue + green)) - 1)) == 0 && red + green + blue <= 16 && red <= 8 &&
            green <= 8 && blue <= 8;
  if (!ok) {
    engine_report_error("jdirect_draw::set_16bit_rgb_mode: bad mask!!!\n");
    return -1;
  }
  g_engine.pixel_red_bits = red;
  g_engine.pixel_green_bits = green;
  g_engine.pixel_blue_bits = blue;
  return 0;
}

void pixel_layout_set_565() {
  g_engine.pixel_red_bits = 5;
  g_engine.pixel_green_bits = 6;
  g_engine.pixel_blue_bits = 5;
}

uint16_t pixel_pack(int red, int green, int blue) {
  PixelLayout l = pixel_layout();
  uint32_t r = static_cast<uint32_t>(clamp_channel(red)) >> (8 - l.red_bits);
  uint32_t g = static_cast<uint32_t>(clamp_channel(green)) >> (8 - l.green_bits);
  uint32_t b = static_cast<uint32_t>(clamp_channel(blue)) >> (8 - l.blue_bits);
  return static_cast<uint16_t>((r << (l.green_bits + l.blue_bits)) | (g << l.blue_bits) | b);
}

void pixel_unpack(uint16_t pixel, uint8_t* red, uint8_t* green, uint8_t* blue) {
  PixelLayout l = pixel_layout();
  uint32_t p = pixel;
  uint32_t b = p & ((1u << l.blue_bits) - 1);
  uint32_t g = (p >> l.blue_bits) & ((1u << l.green_bits) - 1);
  uint32_t r = (p >> (l.blue_bits + l.green_bits)) & ((1u << l.red_bits) - 1);
  if (red) *red = static_cast<uint8_t>(r << (8 - l.red_bits));
  if (green) *green = static_cast<uint8_t>(g << (8 - l.green_bits));
  if (blue) *blue = static_cast<uint8_t>(b << (8 - l.blue_bits));
}
