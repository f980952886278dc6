// Fuzz target: JPEG files as bitmap loading decodes them (to 256 colours through the
// quantiser), then the palettes of what came out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/report.h"
#include "render/bitmaps/jpeg.h"

namespace {

// The size a frame header declares, or false when none is found. Pictures are kept small so
// that runs stay fast: the size limits themselves are the decoder's business.
bool declared_size(const uint8_t* data, size_t size, int* width, int* height) {
  for (size_t i = 0; i + 8 < size; i++) {
    if (data[i] != 0xFF) continue;
    const uint8_t m = data[i + 1];
    if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
      *height = data[i + 5] << 8 | data[i + 6];
      *width = data[i + 7] << 8 | data[i + 8];
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine_set_reporting(0);
  int width = 0, height = 0;
  if (declared_size(data, size, &width, &height) && int64_t(width) * height > (1 << 16)) return 0;
  IndexedPicture picture;
  std::string why;
  if (!jpeg_decode_256(data, size, &picture, &why)) return 0;
  // What a decoded picture promises: its pixels, and indices within its colours.
  if (picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) __builtin_trap();
  for (uint8_t p : picture.pixels)
    if (p >= picture.colours.size()) __builtin_trap();
  return 0;
}

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t*, size_t)) {
  // A colour picture and a grey one, small, encoded by the engine's own encoder.
  for (int bits : {24, 8}) {
    kp::Image image;
    image.allocate(13, 9, bits);
    for (size_t i = 0; i < image.pixels.size(); i++) image.pixels[i] = static_cast<uint8_t>(i * 53 + 11);
    if (bits == 8) {
      image.palette_size = 256;
      for (int i = 0; i < 256; i++) image.palette[size_t(i)] = kp::PaletteEntry{uint8_t(i), uint8_t(i), uint8_t(i)};
    }
    std::vector<uint8_t> bytes;
    std::string why;
    if (jpeg_encode(image, 80, &bytes, &why)) add(bytes.data(), bytes.size());
  }
}
