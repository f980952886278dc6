// Fuzz target: a JBM image and its CLR colour table, as bitmap loading reads them. The
// first byte says where the JBM part ends and the CLR part begins.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/report.h"
#include "render/bitmaps/jbm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine_set_reporting(0);
  if (size < 1) return 0;
  size_t split = 1 + (static_cast<size_t>(data[0]) * (size - 1)) / 255;
  IndexedPicture picture;
  std::vector<Rgb8> colours;
  if (!jbm_decode(data + 1, split - 1, &picture, nullptr)) return 0;
  if (!clr_decode(data + split, size - split, &colours, nullptr)) return 0;
  JbmInfo info{};
  info.transparent_index = colours.size() > 1 ? 1 : -1;
  if (jbm_info_set_image(&info, "FUZZ", picture.width, picture.height, picture.pixels.data()) == 0)
    set_palettes(&info, colours);
  jbm_info_release(&info);
  return 0;
}

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t*, size_t)) {
  IndexedPicture p;
  p.width = 4;
  p.height = 3;
  p.pixels = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 1, 1};
  p.colours = {{1, 2, 3}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
  std::vector<uint8_t> jbm = jbm_encode(p), clr = clr_encode(p.colours);
  std::vector<uint8_t> seed;
  const size_t total = jbm.size() + clr.size();
  // The split byte that puts the boundary right after the JBM part.
  for (int k = 0; k < 256; k++)
    if (1 + (static_cast<size_t>(k) * total) / 255 == jbm.size() + 1) {
      seed.push_back(static_cast<uint8_t>(k));
      break;
    }
  if (seed.empty()) return;
  seed.insert(seed.end(), jbm.begin(), jbm.end());
  seed.insert(seed.end(), clr.begin(), clr.end());
  add(seed.data(), seed.size());
}
