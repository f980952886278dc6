// 3D animations: poses of 20 animated objects of 800 triangles each, against recomputing
// the planes and boxes of the same polygons (the least any pose does); loading a model of
// 200 frames from its file, against loading it again while it is loaded (reuse).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/dynamic_object_record.h"
#include "core/polygon.h"
#include "kavrel_api.h"
#include "kplatform/clock.h"
#include "kplatform/paths.h"
#include "md2_writer.h"
#include "media/animation3d.h"

namespace {

// The number of soldier objects; both pose benchmarks multiply their iteration count by it.
constexpr int kObjects = 20;

// Names the frames stem1 to stemcount, for example run1 to run10.
std::vector<std::string> frame_names(const char* stem, int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; i++) names.push_back(stem + std::to_string(i));
  return names;
}

// A private folder with a soldier of 800 triangles (20 frames) and a big one of 200 frames.
struct Scene {
  std::string dir, soldier, big;
  std::vector<KAVREL_HANDLE> objects;
  // Any setup failure aborts the whole run, because every benchmark depends on this scene; the
  // soldier gets 20 frames, ten "run" and ten "stand", and the big model 200 "walk" frames.
  Scene() {
    setenv("KAVREL_HEADLESS", "1", 1);
    kp::clock_use_simulated(1000);
    dir = kp::make_temp_dir("kavrel-bench-md2-");
    if (dir.empty() || chdir(dir.c_str()) != 0) std::abort();
    soldier = dir + "/soldier.md2";
    big = dir + "/big.md2";
    std::vector<std::string> names = frame_names("run", 10);
    for (auto& n : frame_names("stand", 10)) names.push_back(n);
    if (!md2::write_file(soldier, md2::make_swinging_tube(20, 20, names))) std::abort();
    if (!md2::write_file(big, md2::make_swinging_tube(20, 20, frame_names("walk", 200)))) std::abort();
    if (Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE) != 0) std::abort();
    Kavrel_engine_advance_objects_automatically(0);
    for (int i = 0; i < kObjects; i++) {
      KAVREL_HANDLE o = Kavrel_object_create_from_file(soldier.c_str());
      if (!o) std::abort();
      objects.push_back(o);
    }
  }
  // The error_code form of remove_all reports failure instead of throwing during static
  // destruction at exit.
  ~Scene() {
    Kavrel_engine_close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// A function-local static builds the scene once, on the first benchmark that asks, and all four
// share it.
Scene& scene() {
  static Scene s;
  return s;
}

void BM_Poses(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    // The simulated clock moves 7 ms each iteration, so every update has new time to pose.
    kp::clock_advance(7);
    objects_update_poses();
  }
  // A rate counter: iterations × 20 objects per second of run time.
  state.counters["poses/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kObjects,
                                                 benchmark::Counter::kIsRate);
  (void)s;
}

void BM_PlanesAndBoxesOnly(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state)
    for (KAVREL_HANDLE h : s.objects)
      for (Polygon* p = reinterpret_cast<DynamicObject*>(h)->module->root->polygons; p; p = p->next) {
        benchmark::DoNotOptimize(polygon_calculate_plane(p));
        polygon_compute_box(p);
      }
  // The same counter name as BM_Poses, so the two rates compare directly.
  state.counters["poses/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kObjects,
                                                 benchmark::Counter::kIsRate);
}

void BM_LoadModel200Frames(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    KAVREL_HANDLE o = Kavrel_object_create_from_file(s.big.c_str());
    if (!o) state.SkipWithError("the model did not load");
    // Deleting both the animation and the object keeps the next create loading from the file, and
    // that cleanup stays out of the timing.
    state.PauseTiming();
    Kavrel_3D_animation_delete(Kavrel_object_get_3D_animation(o));
    Kavrel_object_delete(o);
    state.ResumeTiming();
  }
}

void BM_ReuseModel200Frames(benchmark::State& state) {
  Scene& s = scene();
  // first stays loaded for the whole loop, so every create inside finds the model already loaded;
  // its animation is deleted only after the loop.
  KAVREL_HANDLE first = Kavrel_object_create_from_file(s.big.c_str());
  for (auto _ : state) {
    KAVREL_HANDLE o = Kavrel_object_create_from_file(s.big.c_str());
    if (!o) state.SkipWithError("the model did not load");
    state.PauseTiming();
    Kavrel_object_delete(o);
    state.ResumeTiming();
  }
  Kavrel_3D_animation_delete(Kavrel_object_get_3D_animation(first));
  Kavrel_object_delete(first);
}

}  // namespace

BENCHMARK(BM_Poses);
BENCHMARK(BM_PlanesAndBoxesOnly);
// The loading benchmarks report microseconds, since one load takes far longer than one pose.
BENCHMARK(BM_LoadModel200Frames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReuseModel200Frames)->Unit(benchmark::kMicrosecond);
