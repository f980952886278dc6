// The arcade game's devices: presenting one 800 x 600 frame with a new palette (a fade
// or flash frame) through the SDL display, and mixing 32 playing voices. Each reports
// `x_memcpy`, its time as a ratio to a memcpy of the same bytes (the 8-bit frame; the
// mixed 16-bit stereo output) measured in the same run. And the frame of a busy scene
// (a full ring of 2000 objects over every layer, updated, registered in the grids and
// drawn, then flipped), as `x_empty`, a ratio to presenting an empty frame, with its
// frames a second. Runs on SDL's dummy drivers unless SDL_VIDEODRIVER says otherwise.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/mixer.h"
#include "devices/sdl/sdl_devices.h"
#include "game/world.h"
#include "memcpy_reference.h"

using namespace tarvesk;

namespace {

using WallClock = std::chrono::steady_clock;


// The loop's wall time per iteration over the memcpy's.
void ratio(benchmark::State& state, WallClock::time_point start, double memcpy_s) {
  std::chrono::duration<double> d = WallClock::now() - start;
  const double per_iteration = state.iterations() ? d.count() / double(state.iterations()) : 0;
  state.counters["x_memcpy"] = per_iteration / memcpy_s;
  state.counters["memcpy_us"] = memcpy_s * 1e6;
}

void BM_PresentFrameWithPaletteChange(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  SimulatedClock clock;  // the flip's pacing advances it instead of waiting
  SdlWindow window(false);
  if (!window.create("Tarvesk", 800, 600)) {
    state.SkipWithError("no window");
    return;
  }
  SdlDisplay display(window, clock);
  if (!display.open()) {
    state.SkipWithError("no display");
    return;
  }
  int pitch = 0;
  int s = display.create_surface(800, 600);
  uint8_t* px = display.lock(s, &pitch);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) px[y * pitch + x] = static_cast<uint8_t>(x ^ y);
  display.unlock(s);
  Palette palette;
  const double memcpy_s = memcpy_seconds(size_t{800} * 600, 200);
  int level = 0;
  const auto start = WallClock::now();
  for (auto _ : state) {
    level = (level + 7) % 256;
    for (size_t i = 0; i < 256; ++i)
      palette.entries[i] = {uint8_t(i * level / 255), uint8_t(255 - i), uint8_t(level)};
    display.set_palette(palette);
    display.blit(s, Rect{0, 0, 800, 600}, 0, 0);
    display.flip();
  }
  ratio(state, start, memcpy_s);
  state.SetLabel(display.vsync() ? "vsync" : "no vsync");
}
BENCHMARK(BM_PresentFrameWithPaletteChange)->Unit(benchmark::kMicrosecond);

void BM_Mix32Voices(benchmark::State& state) {
  Mixer mixer;
  mixer.open();
  mixer.set_primary_format(2, 22050, 16);
  // Effects at the game's rates and sizes: half 22050 Hz 16-bit, half 11025 Hz 8-bit,
  // each at its own volume and pan, all looping.
  for (int v = 0; v < 32; ++v) {
    Sound s;
    const bool wide = v % 2 == 0;
    s.format.channels = 1;
    s.format.bits = wide ? 16 : 8;
    s.format.rate = wide ? 22050 : 11025;
    s.format.block_align = wide ? 2 : 1;
    const size_t frames = s.format.rate;
    for (size_t i = 0; i < frames; ++i) {
      const double x = std::sin(double(i) * (0.05 + v * 0.01));
      if (wide) {
        auto u = static_cast<uint16_t>(static_cast<int16_t>(x * 3000));
        s.samples.push_back(static_cast<uint8_t>(u));
        s.samples.push_back(static_cast<uint8_t>(u >> 8));
      } else {
        s.samples.push_back(static_cast<uint8_t>(128 + x * 20));
      }
    }
    int b = mixer.create_buffer(s, BUFFER_VOLUME | BUFFER_PAN);
    mixer.set_volume(b, -100 * v);
    mixer.set_pan(b, (v - 16) * 500);
    mixer.play(b, true);
  }
  const size_t frames = 1024;  // one callback's worth
  std::vector<int16_t> out(frames * 2);
  const double memcpy_s = memcpy_seconds(out.size() * sizeof(int16_t), 200);
  const auto start = WallClock::now();
  for (auto _ : state) {
    mixer.pull(out.data(), frames);
    benchmark::DoNotOptimize(out.data());
  }
  ratio(state, start, memcpy_s);
}
BENCHMARK(BM_Mix32Voices)->Unit(benchmark::kMicrosecond);

void BM_BusySceneFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  SimulatedClock clock;
  SdlWindow window(false);
  if (!window.create("Tarvesk", 800, 600)) {
    state.SkipWithError("no window");
    return;
  }
  SdlDisplay display(window, clock);
  if (!display.open()) {
    state.SkipWithError("no display");
    return;
  }
  // Every picture of the first level as a surface of its size, with a pattern and holes.
  const SceneInfo* scene = scene_info(1);
  std::vector<SpriteSurface> sprites;
  for (uint16_t id : scene->pictures) {
    const PictureInfo* p = find_picture(id);
    const int w = p->frame_w * p->frames, h = p->frame_h;
    const int s = display.create_surface(w, h);
    int pitch = 0;
    uint8_t* px = display.lock(s, &pitch);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[y * pitch + x] = (x + y) % 7 == 0 ? 255 : static_cast<uint8_t>(x ^ y);
    display.unlock(s);
    display.set_colour_key(s, p->keyed);
    sprites.push_back({s, p->frame_w, p->frame_h});
  }
  World world;
  world.reset(1, scene, &display, nullptr, nullptr);
  world.set_sprites(sprites);
  world.set_scroll(5000);
  world.flags.level_start = false;
  // The ring filled with the level's kinds, on the screen, every layer used.
  std::vector<uint16_t> kinds;
  for (uint16_t k : scene->kinds)
    if (const KindInfo* info = find_kind(k); info && info->picture && info->family != Family::end_enemy) kinds.push_back(k);
  for (const Placed& p : panel_placements()) world.make_object(p.kind, p.x, p.y);
  for (int i = 0; world.make_object(kinds[size_t(i) % kinds.size()], 0, 0) >= 0; ++i) {
  }
  for (int l = 0; l < kLayers; ++l)
    for (int slot : world.layer(l)) {
      Object& o = world.object(slot);
      const int i = slot * 37;
      o.x = o.info->family == Family::scenery_far ? world.layer1() - 800 + i % 800
            : o.info->family == Family::scenery_near ? world.layer2() - 800 + i % 800
            : o.info->family == Family::widget ? o.x : world.scroll() - 800 + i % 760;
      o.y = o.info->family == Family::widget ? o.y : 20 + (i / 3) % 420;
    }
  const int objects = world.live_objects();

  // An empty frame: cleared and flipped.
  auto empty_seconds = [&] {
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
      const int n = 50;
      auto t0 = WallClock::now();
      for (int i = 0; i < n; ++i) {
        display.fill_back(0);
        display.flip();
      }
      std::chrono::duration<double> d = WallClock::now() - t0;
      best = std::min(best, d.count() / n);
    }
    return best;
  };
  const double empty_s = empty_seconds();
  const auto start = WallClock::now();
  for (auto _ : state) {
    display.fill_back(0);
    world.toggle_parity();
    // No time passes: the busy scene stays as it is from frame to frame.
    world.update_and_draw(0, true);
    display.flip();
  }
  std::chrono::duration<double> d = WallClock::now() - start;
  const double per_frame = state.iterations() ? d.count() / double(state.iterations()) : 0;
  state.counters["x_empty"] = per_frame / empty_s;
  state.counters["fps"] = per_frame > 0 ? 1.0 / per_frame : 0;
  state.counters["objects"] = objects;
}
BENCHMARK(BM_BusySceneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
