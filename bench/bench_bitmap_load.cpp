// Loading a 256 x 256 JPEG texture: the first load (decoding, quantising to 256 colours,
// renumbering, palettes, writing the swap file) against a later load from the swap file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kavrel_api.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "render/bitmaps/jpeg.h"

namespace {

// A private working folder holding the texture; the engine's log files go there too.
struct Texture {
  std::string dir, jpg, swap;
  Texture() {
    setenv("KAVREL_HEADLESS", "1", 1);
    dir = kp::make_temp_dir("kavrel-bench-bitmap-");
    if (dir.empty() || chdir(dir.c_str()) != 0) std::abort();
    kp::Image image;
    image.allocate(256, 256, 24);
    for (int y = 0; y < 256; y++)
      for (int x = 0; x < 256; x++) {
        uint8_t* p = image.row(y) + 3 * x;
        p[0] = static_cast<uint8_t>(x ^ y);
        p[1] = static_cast<uint8_t>((x * 3 + y * 5) & 255);
        p[2] = static_cast<uint8_t>(128 + ((x * y) >> 9));
      }
    std::vector<uint8_t> bytes;
    if (!jpeg_encode(image, 85, &bytes, nullptr)) std::abort();
    jpg = dir + "/texture.jpg";
    swap = dir + "/texture.bmp_swap";
    if (!kp::atomic_write(jpg, bytes.data(), bytes.size())) std::abort();
    if (Kavrel_engine_load_world(nullptr, "", "", 0) != 0) std::abort();
  }
  ~Texture() {
    Kavrel_engine_close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Texture& texture() {
  static Texture t;
  return t;
}

void load_and_unload(benchmark::State& state) {
  KAVREL_HANDLE b = Kavrel_bitmap_load(texture().jpg.c_str(), -1);
  if (!b) state.SkipWithError("the texture did not load");
  Kavrel_bitmap_unload(b);
}

void BM_BitmapFirstLoadJpeg(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    kp::file_delete(texture().swap);
    state.ResumeTiming();
    load_and_unload(state);
  }
}
BENCHMARK(BM_BitmapFirstLoadJpeg)->Unit(benchmark::kMicrosecond);

void BM_BitmapLoadFromSwapFile(benchmark::State& state) {
  load_and_unload(state);  // makes the swap file
  for (auto _ : state) load_and_unload(state);
}
BENCHMARK(BM_BitmapLoadFromSwapFile)->Unit(benchmark::kMicrosecond);

}  // namespace
