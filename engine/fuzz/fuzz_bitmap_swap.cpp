// Fuzz target: swap files (.bmp_swap). The time and transparent index asked for are the
// ones the file itself carries, so that inputs get past those two checks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/report.h"
#include "render/bitmaps/jbm_resize.h"
#include "render/bitmaps/swap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine_set_reporting(0);
  if (size < 48) return 0;
  auto get32 = [&](size_t at) {
    return uint32_t(data[at]) | (uint32_t(data[at + 1]) << 8) | (uint32_t(data[at + 2]) << 16) |
           (uint32_t(data[at + 3]) << 24);
  };
  JbmInfo info{};
  if (swap_decode(data, size, get32(4), static_cast<int32_t>(get32(12 + 32)), &info, nullptr)) {
    if (int64_t(info.width) * info.height <= (1 << 16)) jbm_free(jbm_resize(&info, 2, 2, nullptr));
    std::vector<uint8_t> again = swap_encode(info, 1);
    (void)again;
  }
  jbm_info_release(&info);
  return 0;
}

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t*, size_t)) {
  for (int transparent : {-1, 0}) {
    JbmInfo info{};
    const uint8_t pixels[6] = {0, 1, 1, 2, 0, 1};
    info.transparent_index = transparent;
    info.loaded = 1;
    if (jbm_info_set_image(&info, "C:\\BITMAPS\\SEED", 3, 2, pixels) == 0 &&
        set_palettes(&info, {{10, 20, 30}, {200, 0, 0}, {0, 0, 255}}) == 0) {
      std::vector<uint8_t> bytes = swap_encode(info, 12345);
      add(bytes.data(), bytes.size());
    }
    jbm_info_release(&info);
  }
}
