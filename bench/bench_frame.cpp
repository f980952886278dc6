// Whole frames of the generated game world, rendered headless along a fixed camera path at
// 640x480 and 800x600 with the depth buffer off and on, beside the floor of writing the same
// picture once with memset. Counters: median and 95th-percentile milliseconds per frame,
// frames per second (from the median), the same median and 95th percentile in this thread's
// processor time (steadier on a shared machine), the ratio to the floor, and the mean time per frame of
// each stage under the profiler's names: "draw_buffer_clear_buffer" (clearing the picture,
// coverage mask and depth buffer), the sky panorama, the BSP walk (tree, clipping,
// projection: draw_world without its clears and fills), "fill_poly" (scan conversion and
// span routines) and "BitBlt GDI" (presenting).
//
// The stages are timed by wrapping the engine's own routines at link time (see
// CMakeLists.txt), with a nanosecond clock: the profiler counts whole milliseconds.
//
// `bench_frame --shots=DIR` writes every 16th pose as a PNG file (what the path shows).
// `bench_frame --hashes` prints a hash of every pose's picture at both sizes, depth buffer off
// and on (compare two builds' lines to see that they draw the same pixels).
// `bench_frame --pose-times` prints every pose's best time of five renders at --size (the
// slowest poses are where the 95th percentile comes from).
// `bench_frame --card` adds the 3D card path (OpenGL through EGL; llvmpipe on a machine
// without a GPU) at 800x600, the world's lights applied before each frame, beside the
// software path over the same poses in the same run: fps of each and the ratio x_software
// (card frames per software frame).
// `bench_frame --count-pose[=N]` renders one pose (default: the player camera's own) once to
// warm up and once more with callgrind's instrumentation on; bench/instructions.sh runs it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(x)
#endif

#include "frame_world.h"
#include "kplatform/png.h"
#include "kplatform/present.h"
#include "render/pipeline/background_draw.h"
#include "render/pipeline/draw_world.h"
#include "render/pipeline/pipeline_settings.h"
#include "render/pipeline/render_manager_draw_buffer.h"
#include "render/raster/raster.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Stage times of the frames since the last reset, in milliseconds.
struct Split {
  double clear = 0, sky = 0, walk = 0, spans = 0;
  int stage = 0;  // 0 outside, 1 in the background, 2 in draw_world
  double clear_in_sky = 0, clear_in_world = 0;
};
Split g_split;

// This thread's processor time in milliseconds: unlike the wall clock it does not count the
// time other programs on a shared machine take the core away.
double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median_of(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double percentile_of(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5));
  return v[i];
}

// The floor at one picture size: writing W x H 16-bit pixels once, median of many.
double floor_ms(int width, int height) {
  std::vector<uint16_t> picture(size_t(width) * height);
  std::vector<double> times;
  for (int i = 0; i < 300; i++) {
    const auto t0 = Clock::now();
    std::memset(picture.data(), i & 0xFF, picture.size() * 2);
    benchmark::DoNotOptimize(picture.data());
    benchmark::ClobberMemory();
    times.push_back(ms_since(t0));
  }
  return median_of(times);
}

void BM_Frame(benchmark::State& state, int width, int height, bool zbuffer) {
  namespace fb = frame_bench;
  const auto& path = fb::path();
  kp::Window window = fb::window_for(width, height);
  Kavrel_engine_use_zbuffer(zbuffer ? YES : NO);
  if (!window || (Kavrel_engine_is_zbuffer() != 0) != zbuffer) {
    state.SkipWithError("cannot set the window or the depth buffer up");
    return;
  }
  // Warm up: the first frame at a size makes the picture and its buffers.
  for (size_t i = 0; i < 3 && i < path.size(); i++) {
    fb::place(path[i]);
    fb::render_frame(window);
  }
  g_split = Split{};
  const PipelineStatistics before = g_pipeline_statistics;
  std::vector<double> frames, presents, cpu;
  frames.reserve(state.max_iterations);
  size_t next = 0;
  for (auto _ : state) {
    fb::place(path[next]);
    next = (next + 1) % path.size();
    const double c0 = thread_cpu_ms();
    const auto t0 = Clock::now();
    if (!Kavrel_engine_render_on_dc(window, fb::camera())) {
      state.SkipWithError("the engine refused to render");
      break;
    }
    const auto t1 = Clock::now();
    Kavrel_engine_copy_image_from_dc_to_screen();
    presents.push_back(ms_since(t1));
    frames.push_back(ms_since(t0));
    cpu.push_back(thread_cpu_ms() - c0);
  }
  Kavrel_engine_use_zbuffer(NO);
  if (frames.empty()) return;
  const double n = double(frames.size());
  const double median = median_of(frames);
  double total = 0, present = 0;
  for (double t : frames) total += t;
  for (double t : presents) present += t;
  state.counters["median_ms"] = median;
  state.counters["p95_ms"] = percentile_of(frames, 0.95);
  state.counters["fps"] = median > 0 ? 1000.0 / median : 0;
  state.counters["cpu_median_ms"] = median_of(cpu);
  state.counters["cpu_p95_ms"] = percentile_of(cpu, 0.95);
  state.counters["floor_ratio"] = median / floor_ms(width, height);
  state.counters["clear_ms"] = g_split.clear / n;
  state.counters["sky_ms"] = (g_split.sky - g_split.clear_in_sky) / n;
  state.counters["walk_ms"] = (g_split.walk - g_split.clear_in_world - g_split.spans) / n;
  state.counters["spans_ms"] = g_split.spans / n;
  state.counters["present_ms"] = present / n;
  state.counters["rest_ms"] = (total - g_split.sky - g_split.walk - present) / n;
  // What the frames drew: polygons, and pixels handed to the spans (a share of them hidden).
  const PipelineStatistics& after = g_pipeline_statistics;
  state.counters["polygons"] = double(after.polygons_drawn_total - before.polygons_drawn_total) / n;
  state.counters["kpixels"] = double(after.pixels - before.pixels) / n / 1000;
  state.counters["hidden"] = double(after.hidden_pixels - before.hidden_pixels) /
                             std::max<double>(1, double(after.pixels - before.pixels));
}

// The 3D card path against the software path: the whole camera path rendered in software
// first (the reference), then through the card, both at the same size and depth setting.
void BM_FrameCard(benchmark::State& state, int width, int height) {
  namespace fb = frame_bench;
  const auto& path = fb::path();
  kp::Window window = fb::window_for(width, height);
  if (!window) {
    state.SkipWithError("cannot set the window up");
    return;
  }
  auto run_path = [&](std::vector<double>* times, size_t frames) {
    for (size_t i = 0; i < 3 && i < path.size(); i++) {
      fb::place(path[i]);
      fb::render_frame(window);
    }
    for (size_t i = 0; i < frames; i++) {
      fb::place(path[i % path.size()]);
      const auto t0 = Clock::now();
      if (!Kavrel_engine_render_on_dc(window, fb::camera())) return false;
      Kavrel_engine_copy_image_from_dc_to_screen();
      times->push_back(ms_since(t0));
    }
    return true;
  };
  std::vector<double> software;
  if (!run_path(&software, path.size())) {
    state.SkipWithError("the engine refused to render");
    return;
  }
  if (Kavrel_3D_card_use(YES) != 0) {
    state.SkipWithError("no 3D card (no OpenGL context)");
    return;
  }
  for (KAVREL_HANDLE l = Kavrel_light_get_first_light(); l; l = Kavrel_light_get_next_light(l))
    Kavrel_light_activate_before_each_render(l, YES, LIGHT_SET);
  std::vector<double> card;
  for (size_t i = 0; i < 3 && i < path.size(); i++) {
    fb::place(path[i]);
    fb::render_frame(window);
  }
  size_t next = 0;
  for (auto _ : state) {
    fb::place(path[next]);
    next = (next + 1) % path.size();
    const auto t0 = Clock::now();
    if (!Kavrel_engine_render_on_dc(window, fb::camera())) {
      state.SkipWithError("the engine refused to render through the card");
      break;
    }
    Kavrel_engine_copy_image_from_dc_to_screen();
    card.push_back(ms_since(t0));
  }
  for (KAVREL_HANDLE l = Kavrel_light_get_first_light(); l; l = Kavrel_light_get_next_light(l))
    Kavrel_light_activate_before_each_render(l, NO, LIGHT_SET);
  Kavrel_3D_card_use(NO);
  if (card.empty()) return;
  const double card_median = median_of(card), software_median = median_of(software);
  state.counters["median_ms"] = card_median;
  state.counters["p95_ms"] = percentile_of(card, 0.95);
  state.counters["fps"] = card_median > 0 ? 1000.0 / card_median : 0;
  state.counters["software_median_ms"] = software_median;
  state.counters["software_fps"] = software_median > 0 ? 1000.0 / software_median : 0;
  state.counters["x_software"] = card_median > 0 ? software_median / card_median : 0;
}

// The floor: the same path, the picture written once per frame by memset.
void BM_FrameFloor(benchmark::State& state, int width, int height) {
  std::vector<uint16_t> picture(size_t(width) * height);
  std::vector<double> frames;
  int v = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::memset(picture.data(), ++v & 0xFF, picture.size() * 2);
    benchmark::DoNotOptimize(picture.data());
    benchmark::ClobberMemory();
    frames.push_back(ms_since(t0));
  }
  const double median = median_of(frames);
  state.counters["median_ms"] = median;
  state.counters["p95_ms"] = percentile_of(frames, 0.95);
  state.counters["fps"] = median > 0 ? 1000.0 / median : 0;
  state.counters["floor_ratio"] = 1;
}

// One pose rendered under callgrind: only the second render of it is counted.
int count_pose(int pose, int width, int height, bool zbuffer) {
  namespace fb = frame_bench;
  kp::Window window = fb::window_for(width, height);
  Kavrel_engine_use_zbuffer(zbuffer ? YES : NO);
  if (pose >= 0) {
    if (size_t(pose) >= fb::path().size()) {
      std::fprintf(stderr, "bench_frame: the path has %zu poses\n", fb::path().size());
      return 2;
    }
    fb::place(fb::path()[size_t(pose)]);
  }
  if (!fb::render_frame(window)) return 1;
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_ZERO_STATS;
  const bool ok = fb::render_frame(window);
  CALLGRIND_DUMP_STATS_AT("one pose");
  CALLGRIND_STOP_INSTRUMENTATION;
  std::printf("rendered %s at %dx%d, depth buffer %s\n", pose < 0 ? "the player camera's pose" : ("pose " + std::to_string(pose)).c_str(), width, height, zbuffer ? "on" : "off");
  return ok ? 0 : 1;
}

// Every `every`-th pose of the path as a PNG file in `dir`, to see what the path shows.
int write_shots(const std::string& dir, int every, int width, int height, bool zbuffer) {
  namespace fb = frame_bench;
  kp::Window window = fb::window_for(width, height);
  Kavrel_engine_use_zbuffer(zbuffer ? YES : NO);
  for (size_t i = 0; i < fb::path().size(); i += size_t(every)) {
    fb::place(fb::path()[i]);
    kp::Surface shown;
    std::string why;
    char name[64];
    std::snprintf(name, sizeof name, "/pose_%03zu_%s.png", i, fb::path()[i].kind);
    if (!fb::render_frame(window) || !kp::last_presented(window, &shown) || !kp::png_write(dir + name, shown, &why)) {
      std::fprintf(stderr, "bench_frame: cannot write %s%s %s\n", dir.c_str(), name, why.c_str());
      return 1;
    }
    std::printf("%s%s\n", dir.c_str(), name);
  }
  return 0;
}

// One line per pose and setting: a 64-bit FNV-1a hash of the picture's bytes. Two builds
// that print the same lines drew the same pixels along the whole path.
int write_hashes() {
  namespace fb = frame_bench;
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{800, 600}})
    for (bool z : {false, true}) {
      kp::Window window = fb::window_for(w, h);
      Kavrel_engine_use_zbuffer(z ? YES : NO);
      for (size_t i = 0; i < fb::path().size(); i++) {
        fb::place(fb::path()[i]);
        kp::Surface shown;
        if (!fb::render_frame(window) || !kp::last_presented(window, &shown)) return 1;
        uint64_t hash = 1469598103934665603ull;
        for (int y = 0; y < shown.height(); y++) {
          const uint8_t* row = shown.row8(y);
          for (int x = 0; x < shown.width() * 2; x++) hash = (hash ^ row[x]) * 1099511628211ull;
        }
        std::printf("%dx%d %s pose %3zu %016llx\n", w, h, z ? "zbuffer" : "no_zbuffer", i,
                    static_cast<unsigned long long>(hash));
      }
    }
  return 0;
}

// One line per pose: its kind and the best of five renders in milliseconds (wall clock).
int write_pose_times(int width, int height, bool zbuffer) {
  namespace fb = frame_bench;
  kp::Window window = fb::window_for(width, height);
  Kavrel_engine_use_zbuffer(zbuffer ? YES : NO);
  for (size_t i = 0; i < fb::path().size(); i++) {
    fb::place(fb::path()[i]);
    double best = 1e9;
    for (int k = 0; k < 5; k++) {
      const auto t0 = std::chrono::steady_clock::now();
      if (!fb::render_frame(window)) return 1;
      best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::printf("pose %3zu %-8s %7.3f ms\n", i, fb::path()[i].kind, best);
  }
  return 0;
}

}  // namespace

// The engine routines timed for the split, wrapped by the linker (--wrap) under their
// mangled names.
extern "C" {
int __real__Z9fill_polyPKdiP13fill_poly_bag(const double* points, int count, fill_poly_bag* bag);
int __wrap__Z9fill_polyPKdiP13fill_poly_bag(const double* points, int count, fill_poly_bag* bag) {
  const auto t0 = Clock::now();
  const int r = __real__Z9fill_polyPKdiP13fill_poly_bag(points, count, bag);
  g_split.spans += ms_since(t0);
  return r;
}

int __real__Z17clear_draw_bufferP10DrawBufferj(DrawBuffer* db, uint32_t value);
int __wrap__Z17clear_draw_bufferP10DrawBufferj(DrawBuffer* db, uint32_t value) {
  const auto t0 = Clock::now();
  const int r = __real__Z17clear_draw_bufferP10DrawBufferj(db, value);
  const double t = ms_since(t0);
  g_split.clear += t;
  if (g_split.stage == 1) g_split.clear_in_sky += t;
  if (g_split.stage == 2) g_split.clear_in_world += t;
  return r;
}

int __real__Z10draw_worldP12FrameBuffersP7BspNodeP6CameraP13DynamicObject(FrameBuffers* b, BspNode* root,
                                                                          Camera* c, DynamicObject* o);
int __wrap__Z10draw_worldP12FrameBuffersP7BspNodeP6CameraP13DynamicObject(FrameBuffers* b, BspNode* root,
                                                                          Camera* c, DynamicObject* o) {
  const auto t0 = Clock::now();
  g_split.stage = 2;
  const int r = __real__Z10draw_worldP12FrameBuffersP7BspNodeP6CameraP13DynamicObject(b, root, c, o);
  g_split.stage = 0;
  g_split.walk += ms_since(t0);
  return r;
}

int __real__Z28engine_draw_world_backgroundP10BackgroundP10DrawBuffertP6Camera(Background* bg, DrawBuffer* p,
                                                                              uint16_t colour, Camera* c);
int __wrap__Z28engine_draw_world_backgroundP10BackgroundP10DrawBuffertP6Camera(Background* bg, DrawBuffer* p,
                                                                              uint16_t colour, Camera* c) {
  const auto t0 = Clock::now();
  g_split.stage = 1;
  const int r = __real__Z28engine_draw_world_backgroundP10BackgroundP10DrawBuffertP6Camera(bg, p, colour, c);
  g_split.stage = 0;
  g_split.sky += ms_since(t0);
  return r;
}
}

int main(int argc, char** argv) {
  namespace fb = frame_bench;
  int count = -2;  // no counting run
  std::string shots;
  bool hashes = false, pose_times = false;
  int width = 800, height = 600;
  bool zbuffer = false, card = false;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    if (a == "--count-pose") {
      count = -1;
    } else if (a.rfind("--count-pose=", 0) == 0) {
      count = std::atoi(a.c_str() + 13);
    } else if (a.rfind("--size=", 0) == 0) {
      if (std::sscanf(a.c_str() + 7, "%dx%d", &width, &height) != 2 || width < 16 || height < 16) {
        std::fprintf(stderr, "bench_frame: --size wants WxH\n");
        return 2;
      }
    } else if (a.rfind("--shots=", 0) == 0) {
      shots = a.substr(8);
    } else if (a == "--hashes") {
      hashes = true;
    } else if (a == "--pose-times") {
      pose_times = true;
    } else if (a == "--zbuffer") {
      zbuffer = true;
    } else if (a == "--card") {
      card = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  std::string why;
  if (!fb::load_world(&why)) {
    std::fprintf(stderr, "bench_frame: %s\n", why.c_str());
    return 1;
  }
  if (hashes || pose_times) {
    const int r = hashes ? write_hashes() : write_pose_times(width, height, zbuffer);
    Kavrel_engine_close();
    return r;
  }
  if (count != -2 || !shots.empty()) {
    const int r = shots.empty() ? count_pose(count, width, height, zbuffer) : write_shots(shots, 16, width, height, zbuffer);
    Kavrel_engine_close();
    return r;
  }
  std::printf("camera path: %zu poses\n", fb::path().size());
  const auto poses = static_cast<benchmark::IterationCount>(fb::path().size());
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{800, 600}}) {
    for (bool z : {false, true}) {
      const std::string name = "BM_Frame/" + std::to_string(w) + "x" + std::to_string(h) + (z ? "/zbuffer" : "/no_zbuffer");
      benchmark::RegisterBenchmark(name.c_str(), BM_Frame, w, h, z)
          ->Iterations(2 * poses)
          ->Unit(benchmark::kMillisecond);
    }
    const std::string floor = "BM_FrameFloor/" + std::to_string(w) + "x" + std::to_string(h);
    benchmark::RegisterBenchmark(floor.c_str(), BM_FrameFloor, w, h)->Iterations(2 * poses)->Unit(benchmark::kMillisecond);
  }
  if (card)
    benchmark::RegisterBenchmark("BM_FrameCard/800x600", BM_FrameCard, 800, 600)
        ->Iterations(2 * poses)
        ->Unit(benchmark::kMillisecond);
  int bargc = int(rest.size());
  benchmark::Initialize(&bargc, rest.data());
  if (benchmark::ReportUnrecognizedArguments(bargc, rest.data())) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Kavrel_engine_close();
  return 0;
}
