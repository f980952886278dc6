// BSP build benchmark: generated worlds of about 1k, 10k and 50k polygons - a hilly terrain
// of triangles with box buildings standing on its grid - built from scratch (plane search,
// the partition file written) and rebuilt by replaying their partition file.
// Buildings stand on the terrain's grid, or anywhere turned any way (the harder case for
// the plane search: almost every candidate cuts something).
// Counters: nodes, deepest and shallowest leaf, polygons before the build and the share
// of polygons that cutting added (split ratio).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/bsp_build.h"
#include "core/engine_state.h"
#include "core/polygon_lists.h"
#include "core/world_state.h"
#include "kavrel_api.h"
#include "kplatform/paths.h"
#include "terrain_world.h"
#include "worldfiles/digest.h"

namespace {

// The engine runs headless in a private folder; the world "file" lives there too.
const std::string& scratch() {
  static std::string dir = [] {
    setenv("KAVREL_HEADLESS", "1", 0);
    std::string d = kp::make_temp_dir("kavrel-bench-bsp-");
    if (d.empty() || chdir(d.c_str()) != 0) std::abort();
    return d;
  }();
  return dir;
}

std::string world_path(int polygons, bool scattered) {
  return scratch() + "/world" + std::to_string(polygons) + (scattered ? "s" : "") + ".wld";
}

int count_polygons() {
  int n = 0;
  world_rebuild_all_polygons();
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p)) n++;
  return n;
}

// A fresh world of the given size, its partition file named after `path`.
void load_world(int polygons, bool scattered, const std::string& path) {
  if (Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE | DONT_LOAD_BITMAPS) != 0) std::abort();
  generate_terrain_world(polygons, scattered);
  world_set_file_path(path.c_str());
}

void report(benchmark::State& state, int before) {
  const BspBuildReport& r = bsp_last_build_report();
  int after = count_polygons();
  state.counters["polygons"] = before;
  state.counters["nodes"] = r.nodes;
  state.counters["max_depth"] = r.max_depth;
  state.counters["min_depth"] = r.min_depth;
  state.counters["split_ratio"] = static_cast<double>(after - before) / before;
  state.counters["replayed"] = r.planes_replayed;
}

void BM_BuildTree(benchmark::State& state) {
  const int polygons = static_cast<int>(state.range(0));
  const bool scattered = state.range(1) != 0;
  const std::string path = world_path(polygons, scattered);
  int before = 0;
  for (auto _ : state) {
    state.PauseTiming();
    load_world(polygons, scattered, path);
    std::filesystem::remove(path.substr(0, path.size() - 4) + ".bsp");
    before = count_polygons();
    state.ResumeTiming();
    build_modules_bsp_trees(g_world.modules, g_world.main_module);
  }
  report(state, before);
}

void BM_ReplayTree(benchmark::State& state) {
  const int polygons = static_cast<int>(state.range(0));
  const bool scattered = state.range(1) != 0;
  const std::string path = world_path(polygons, scattered);
  load_world(polygons, scattered, path);
  build_modules_bsp_trees(g_world.modules, g_world.main_module);  // writes the partition file
  int before = 0;
  for (auto _ : state) {
    state.PauseTiming();
    load_world(polygons, scattered, path);
    before = count_polygons();
    state.ResumeTiming();
    build_modules_bsp_trees(g_world.modules, g_world.main_module);
  }
  report(state, before);
}

}  // namespace

// Arguments: polygons, buildings scattered (1) or on the grid (0).
BENCHMARK(BM_BuildTree)
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1}})
    ->ArgNames({"polygons", "scattered"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayTree)
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1}})
    ->ArgNames({"polygons", "scattered"})
    ->Unit(benchmark::kMillisecond);
