// Fuzz target: BMP files as bitmap loading converts them (8 and 24 bits, renumbered by
// frequency), then the palettes and a resized copy of what came out.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/report.h"
#include "kplatform/bmp.h"
#include "render/bitmaps/bitmap_convert.h"
#include "render/bitmaps/jbm_resize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine_set_reporting(0);
  IndexedPicture picture;
  if (bmp_data_to_jbm(data, size, "fuzz.bmp", &picture) != 0) return 0;
  if (picture.width * picture.height > (1 << 16)) return 0;  // keep runs short
  JbmInfo info{};
  info.transparent_index = picture.colours.empty() ? -1 : 0;
  if (jbm_info_set_image(&info, "FUZZ", picture.width, picture.height, picture.pixels.data()) == 0 &&
      set_palettes(&info, picture.colours) == 0) {
    jbm_free(jbm_resize(&info, 3, 5, nullptr));
  }
  jbm_info_release(&info);
  return 0;
}

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t*, size_t)) {
  for (int bits : {8, 24}) {
    kp::Image image;
    image.allocate(7, 5, bits);
    for (size_t i = 0; i < image.pixels.size(); i++) image.pixels[i] = static_cast<uint8_t>(i * 37);
    image.palette_size = 16;
    for (int i = 0; i < 16; i++) image.palette[static_cast<size_t>(i)] = kp::PaletteEntry{uint8_t(i * 16), uint8_t(255 - i), 7};
    std::vector<uint8_t> bytes;
    if (kp::bmp_encode(image, &bytes)) add(bytes.data(), bytes.size());
  }
}
