// BSP build benchmark: generated worlds of about 1k, 10k and 50k polygons - a hilly terrain
// of triangles with box buildings standing on its grid - built from scratch (plane search,
// the partition file written) and rebuilt by replaying their partition file.
// Buildings stand on the terrain's grid, or anywhere turned any way (the harder case for
// the plane search: almost every candidate cuts something).
// Counters: nodes, deepest and shallowest leaf, polygons before the build and the share
// of polygons that cutting added (split ratio).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "core/bsp_build.h"
#include "core/engine_state.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/world_state.h"
#include "kavrel_api.h"
#include "kplatform/paths.h"
#include "worldfiles/digest.h"

namespace {

constexpr double kCell = 20.0;

struct WorldSize {
  int grid;       // cells per side; two triangles per cell
  int buildings;  // five faces each
};

WorldSize world_size(int polygons) {
  switch (polygons) {
    case 1000: return {20, 40};        // 800 + 200
    case 10000: return {63, 412};      // 7938 + 2060
    default: return {141, 2048};       // 39762 + 10240
  }
}

double terrain_height(int i, int j) {
  return 30.0 * std::sin(i * 0.23) * std::cos(j * 0.19) + 11.0 * std::sin(i * 0.61 + j * 0.47) +
         4.0 * std::cos(i * 1.7 - j * 1.3);
}

void add_polygon(const std::initializer_list<std::array<double, 3>>& corners) {
  Polygon* p = init_poly();
  int k = 0;
  for (const auto& c : corners) {
    const double uv[2] = {static_cast<double>(k & 1), static_cast<double>((k >> 1) & 1)};
    polygon_add_point(p, c.data(), uv, 8.5, nullptr, false);
    k++;
  }
  polygon_calculate_plane(p);
  module_append_polygon(g_world.main_module, p);
}

// A box building turned by `angle` about its centre (cx, cy), from low to high.
void add_turned_building(double cx, double cy, double half, double angle, double low, double high) {
  std::array<double, 2> c[4];
  for (int k = 0; k < 4; k++) {
    double a = angle + M_PI / 4 + k * M_PI / 2;
    c[k] = {cx + half * std::sqrt(2.0) * std::cos(a), cy + half * std::sqrt(2.0) * std::sin(a)};
  }
  for (int k = 0; k < 4; k++) {
    auto& a = c[k];
    auto& b = c[(k + 1) % 4];
    add_polygon({{a[0], a[1], low}, {a[0], a[1], high}, {b[0], b[1], high}, {b[0], b[1], low}});
  }
  add_polygon({{c[0][0], c[0][1], high}, {c[3][0], c[3][1], high}, {c[2][0], c[2][1], high}, {c[1][0], c[1][1], high}});
}

// Fills the loaded empty world's main module. Buildings stand on the terrain's grid
// (scattered = false) or anywhere, turned any way (scattered = true).
void generate_world(int polygons, bool scattered) {
  WorldSize size = world_size(polygons);
  auto corner = [](int i, int j) { return std::array<double, 3>{i * kCell, j * kCell, terrain_height(i, j)}; };
  for (int i = 0; i < size.grid; i++)
    for (int j = 0; j < size.grid; j++) {
      auto a = corner(i, j), b = corner(i, j + 1), c = corner(i + 1, j + 1), d = corner(i + 1, j);
      if ((i + j) % 2) {
        add_polygon({a, b, c});
        add_polygon({a, c, d});
      } else {
        add_polygon({a, b, d});
        add_polygon({b, c, d});
      }
    }
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> cell(0, size.grid - 1);
  std::uniform_real_distribution<double> tall(8, 40);
  std::set<std::pair<int, int>> used;
  if (scattered) {
    std::uniform_real_distribution<double> where(kCell, (size.grid - 1) * kCell), turn(0, M_PI / 2),
        half(3, 9);
    for (int b = 0; b < size.buildings; b++) {
      double x = where(rng), y = where(rng);
      int i = static_cast<int>(x / kCell), j = static_cast<int>(y / kCell);
      double low = terrain_height(i, j) - 8;
      add_turned_building(x, y, half(rng), turn(rng), low, low + 10 + tall(rng));
    }
    return;
  }
  while (static_cast<int>(used.size()) < size.buildings) {
    int i = cell(rng), j = cell(rng);
    if (!used.insert({i, j}).second) continue;
    double low = std::min(std::min(terrain_height(i, j), terrain_height(i + 1, j)),
                          std::min(terrain_height(i, j + 1), terrain_height(i + 1, j + 1))) - 2;
    double high = low + 2 + tall(rng);
    double x0 = i * kCell, x1 = x0 + kCell, y0 = j * kCell, y1 = y0 + kCell;
    add_polygon({{x0, y0, low}, {x0, y0, high}, {x1, y0, high}, {x1, y0, low}});
    add_polygon({{x1, y0, low}, {x1, y0, high}, {x1, y1, high}, {x1, y1, low}});
    add_polygon({{x1, y1, low}, {x1, y1, high}, {x0, y1, high}, {x0, y1, low}});
    add_polygon({{x0, y1, low}, {x0, y1, high}, {x0, y0, high}, {x0, y0, low}});
    add_polygon({{x0, y0, high}, {x0, y1, high}, {x1, y1, high}, {x1, y0, high}});
  }
}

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
  generate_world(polygons, scattered);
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
