// Rasteriser throughput: textured perspective spans filling an 800 x 600 picture with
// overdraw 1 and 3, beside writing the same picture once with memset (the floor).
// Counters: "Mpix/s" counts the picture's pixels per second (each frame covers all of them
// once per layer drawn), "frame_ms" the time of one frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/raster/raster.h"

namespace {

constexpr int W = 800, H = 600;
constexpr int TEX = 256;

struct Texture {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(TEX * TEX);
  std::vector<uint16_t> block = std::vector<uint16_t>(NUMBER_OF_PALETTES * 256);
  raster_texture_level level{};
  raster_mip_chain chain{};
  Texture() {
    for (int y = 0; y < TEX; y++)
      for (int x = 0; x < TEX; x++) pixels[y * TEX + x] = uint8_t((x ^ y) * 7 + (x >> 3));
    for (int s = 0; s < NUMBER_OF_PALETTES; s++)
      for (int t = 0; t < 256; t++) block[s * 256 + t] = uint16_t(t * 97 + s * 1021);
    level.pixels = pixels.data();
    level.width = level.height = TEX;
    level.colours = 256;
    for (int s = 0; s < NUMBER_OF_PALETTES; s++) level.palettes[s] = &block[s * 256];
    chain = {&level, 1, 1.0};
  }
};

// One layer: the picture split into 10 x 8 tiles, each a planar quad tilted in its own way
// (1/x linear over the screen), textured with coordinates fixed to the surface.
struct Tile {
  double camera[12], texture[8], projected[8];
};

std::vector<Tile> make_layer(double base_depth, int seed) {
  std::vector<Tile> tiles;
  const double f = -W / 2.0, cx = W / 2, cy = H / 2, e = 0.001;
  const int nx = 10, ny = 8;
  for (int j = 0; j < ny; j++)
    for (int i = 0; i < nx; i++) {
      Tile t;
      const double x0 = -cx + e + (W - 2 * e) * i / nx, x1 = -cx + e + (W - 2 * e) * (i + 1) / nx;
      const double y1 = cy - e - (H - 2 * e) * j / ny, y0 = cy - e - (H - 2 * e) * (j + 1) / ny;
      const int k = i + nx * j + seed;
      // 1/x = alpha + beta*sx + gamma*sy: a plane seen at an angle.
      const double alpha = -1.0 / (base_depth + (k % 5)), beta = alpha * 0.0009 * ((k % 3) - 1),
                   gamma = alpha * 0.0007 * ((k % 4) - 1.5);
      const double sx[4] = {x0, x1, x1, x0}, sy[4] = {y1, y1, y0, y0};
      for (int p = 0; p < 4; p++) {
        const double x = 1.0 / (alpha + beta * sx[p] + gamma * sy[p]);
        const double y = sx[p] * x / f, z = sy[p] * x / f;
        t.camera[3 * p] = x;
        t.camera[3 * p + 1] = y;
        t.camera[3 * p + 2] = z;
        t.texture[2 * p] = y * 0.08 + 0.01 * x;
        t.texture[2 * p + 1] = z * 0.08;
        t.projected[2 * p] = sx[p];
        t.projected[2 * p + 1] = sy[p];
      }
      tiles.push_back(t);
    }
  return tiles;
}

struct Frame {
  std::vector<uint16_t> picture = std::vector<uint16_t>(W * H);
  std::vector<uint32_t> mask = std::vector<uint32_t>((W * H + 31) / 32);
  std::vector<uint32_t> depth = std::vector<uint32_t>(W * H);
  raster_counters counters{};
  raster_frame frame{};
  Frame() {
    frame.picture = {picture.data(), W, W, H, 0, 0, W, H};
    frame.mask = {mask.data(), mask.size(), W};
    frame.depth = {depth.data(), depth.size()};
    frame.near_distance = 1;
    frame.atmosphere = DEFAULT_ATMOSPHERE_COLOUR;
    frame.counters = &counters;
  }
};

void draw_layer(Frame& fr, const Texture& tex, const std::vector<Tile>& layer, int state, int step,
                double fog) {
  for (const Tile& t : layer) {
    raster_polygon poly{};
    poly.fill_kind = RASTER_FILL_BITMAP;
    poly.depth_state = state;
    poly.bitmap = &tex.chain;
    poly.brightness = 8;
    poly.light_diminution = fog;
    poly.perspective_step = step;
    poly.count = 4;
    poly.projected = t.projected;
    poly.camera = t.camera;
    poly.texture = t.texture;
    fill_poly_bag bag;
    if (raster_begin_polygon(&bag, &fr.frame, &poly) == 0) fill_poly(t.projected, 4, &bag);
  }
}

// Layers nearest first with the coverage mask (the static world), or farthest first with the
// depth test (objects drawn over each other, every layer written).
void BM_TexturedSpans(benchmark::State& state) {
  const int overdraw = int(state.range(0));
  const int depth_state = int(state.range(1));
  const int step = int(state.range(2));
  const double fog = state.range(3) ? 0.01 : 0;
  Texture tex;
  Frame fr;
  fr.frame.atmospheric_intensity = 1;
  std::vector<std::vector<Tile>> layers;
  for (int l = 0; l < overdraw; l++) layers.push_back(make_layer(20 + 15 * l, 3 * l));
  if (depth_state == RASTER_DEPTH_TEST) std::reverse(layers.begin(), layers.end());
  for (auto _ : state) {
    state.PauseTiming();
    std::memset(fr.mask.data(), 0, fr.mask.size() * 4);
    if (depth_state) std::memset(fr.depth.data(), 0, fr.depth.size() * 4);
    state.ResumeTiming();
    for (const auto& layer : layers) draw_layer(fr, tex, layer, depth_state, step, fog);
    benchmark::DoNotOptimize(fr.picture.data());
    benchmark::ClobberMemory();
  }
  state.counters["Mpix/s"] = benchmark::Counter(double(W) * H * overdraw * state.iterations() / 1e6,
                                                benchmark::Counter::kIsRate);
  state.counters["hidden"] = double(fr.counters.hidden_pixels) / fr.counters.pixels;
}
// overdraw, depth state, perspective step, fog
BENCHMARK(BM_TexturedSpans)
    ->Args({1, RASTER_DEPTH_OFF, 16, 0})
    ->Args({1, RASTER_DEPTH_OFF, 16, 1})
    ->Args({1, RASTER_DEPTH_OFF, 4, 0})
    ->Args({1, RASTER_DEPTH_OFF, 1, 0})
    ->Args({3, RASTER_DEPTH_OFF, 16, 0})
    ->Args({1, RASTER_DEPTH_WRITE, 16, 0})
    ->Args({3, RASTER_DEPTH_TEST, 16, 0})
    ->Unit(benchmark::kMillisecond);

// The physical floor: the same picture written once.
void BM_MemsetPicture(benchmark::State& state) {
  std::vector<uint16_t> picture(W * H);
  int v = 0;
  for (auto _ : state) {
    std::memset(picture.data(), ++v & 0xFF, picture.size() * 2);
    benchmark::DoNotOptimize(picture.data());
    benchmark::ClobberMemory();
  }
  state.counters["Mpix/s"] =
      benchmark::Counter(double(W) * H * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MemsetPicture)->Unit(benchmark::kMillisecond);

}  // namespace
