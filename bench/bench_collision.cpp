// Movement test benchmark: the generated terrain worlds (terrain_world.h) of about 1k, 10k
// and 100k polygons, with 0, 50 and 200 dynamic objects (small boxes standing on the
// terrain), asked three kinds of questions: short probes (50 units any way), long rays
// (from one point of the world to another) and ground probes (straight down).
// Each run also times the brute force on the same segments - every live polygon of the
// world tested on its own, and every polygon of every object whose front the camera sees
// (objects without trees are met only so) - and reports the rates:
//   tests/s  movement tests per second, brute/s  the brute force's,
//   ratio    tests/s over brute/s (how much the tree and the rejections save),
//   blocked  the share of segments that hit something,
//   differ   segments on which the verdicts differ (must be 0).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/bsp_build.h"
#include "core/dynamic_object_record.h"
#include "core/math.h"
#include "core/membership.h"
#include "core/polygon_lists.h"
#include "core/world_state.h"
#include "kavrel_api.h"
#include "kplatform/paths.h"
#include "motion/collision.h"
#include "terrain_world.h"

namespace {

constexpr int kSegments = 4096;  // a power of two: the loop wraps with a mask
enum Probe { kShort = 0, kLong = 1, kGround = 2 };

struct Segment {
  double a[3], b[3];
};

struct World {
  int polygons = -1;
  int objects = -1;
  double extent = 0;  // the terrain is [0, extent] on x and y
  double camera[3] = {0, 0, 0};
  std::vector<Polygon*> static_polygons;
  std::vector<KAVREL_HANDLE> object_handles;
};
World g_bench;

void setup_scratch() {
  static bool done = [] {
    setenv("KAVREL_HEADLESS", "1", 0);
    std::string d = kp::make_temp_dir("kavrel-bench-collision-");
    if (d.empty() || chdir(d.c_str()) != 0) std::abort();
    return true;
  }();
  (void)done;
}

double ground_at(double x, double y) {
  const int i = static_cast<int>(x / kTerrainCell), j = static_cast<int>(y / kTerrainCell);
  return terrain_height(i, j);
}

// A box of 6 faces, 10 x 5 x 4, facing out, standing at (x, y) on the ground.
KAVREL_HANDLE make_box_object(int serial, double x, double y) {
  KAVREL_HANDLE o = Kavrel_object_create(("box" + std::to_string(serial)).c_str());
  const double hx = 5, hy = 2.5, hz = 2;
  const double c[8][3] = {{-hx, -hy, -hz}, {hx, -hy, -hz}, {hx, hy, -hz}, {-hx, hy, -hz},
                          {-hx, -hy, hz},  {hx, -hy, hz},  {hx, hy, hz},  {-hx, hy, hz}};
  const int faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
  const double uv[2] = {0, 0};
  for (const auto& f : faces) {
    KAVREL_HANDLE p = Kavrel_polygon_create();
    for (int k : f) Kavrel_polygon_add_point(p, c[k], uv, 100);
    Kavrel_object_add_polygon(o, p);
  }
  Kavrel_object_set_location(o, x, y, ground_at(x, y) + hz);
  Kavrel_object_rotate_z(o, serial * 37.0, WORLD_SPACE);
  return o;
}

void ensure_world(int polygons, int objects) {
  setup_scratch();
  if (g_bench.polygons != polygons) {
    if (Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE | DONT_LOAD_BITMAPS) != 0) std::abort();
    generate_terrain_world(polygons, false);
    build_modules_bsp_trees(g_world.modules, g_world.main_module);
    world_polygons_changed();
    g_bench = World{};
    g_bench.polygons = polygons;
    g_bench.objects = 0;
    g_bench.extent = terrain_world_size(polygons).grid * kTerrainCell;
    bsp_for_each_node(g_world.main_module->root, [](BspNode* n) {
      for (Polygon* p = n->polygons; p; p = p->next) g_bench.static_polygons.push_back(p);
    });
    // The camera looks down on the middle of the world (the list test of objects asks it).
    KAVREL_HANDLE camera = Kavrel_camera_get_current();
    vector_set(g_bench.camera, g_bench.extent / 2, g_bench.extent / 2, 400);
    Kavrel_camera_set_location(camera, g_bench.camera[0], g_bench.camera[1], g_bench.camera[2]);
  }
  if (g_bench.objects != objects) {
    for (KAVREL_HANDLE o : g_bench.object_handles) Kavrel_object_delete(o);
    g_bench.object_handles.clear();
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> where(kTerrainCell, g_bench.extent - kTerrainCell);
    for (int i = 0; i < objects; i++) g_bench.object_handles.push_back(make_box_object(i, where(rng), where(rng)));
    g_bench.objects = objects;
  }
}

std::vector<Segment> make_segments(Probe probe) {
  std::mt19937 rng(4321 + probe);
  std::uniform_real_distribution<double> where(0, g_bench.extent), lift(1, 60), u(-1, 1);
  std::vector<Segment> out(kSegments);
  for (Segment& s : out) {
    const double x = where(rng), y = where(rng);
    vector_set(s.a, x, y, ground_at(x, y) + lift(rng));
    if (probe == kShort) {
      double d[3] = {u(rng), u(rng), u(rng)};
      if (vector_normalize(d) != 0) vector_set(d, 1, 0, 0);
      vector_add_scaled(s.a, d, 50, s.b);
    } else if (probe == kLong) {
      const double x2 = where(rng), y2 = where(rng);
      vector_set(s.b, x2, y2, ground_at(x2, y2) + lift(rng));
    } else {
      vector_set(s.b, x, y, -1000);
    }
  }
  return out;
}

// Every live polygon of the world and of every enabled, collisional object, on its own.
bool brute_force_blocked(const Segment& s) {
  double t;
  for (const Polygon* p : g_bench.static_polygons)
    if (collision_polygon_is_live(p, nullptr) && collision_segment_crosses_polygon(p, s.a, s.b, &t)) return true;
  for (KAVREL_HANDLE h : g_bench.object_handles) {
    const DynamicObject* o = reinterpret_cast<const DynamicObject*>(h);
    if (o->disabled || !o->collisional) continue;
    double inverse[16], a[3], b[3];
    if (matrix_invert(o->scaled_matrix, inverse) != 0) continue;
    matrix_transform_point(inverse, s.a, a);
    matrix_transform_point(inverse, s.b, b);
    // Objects without trees are met only on the faces the camera sees.
    double eye[3];
    matrix_transform_point(inverse, g_bench.camera, eye);
    for (const Polygon* p = o->module->root->polygons; p; p = p->next)
      if (collision_polygon_is_live(p, nullptr) && plane_point_value(p->plane, eye) > 0.00001 &&
          collision_segment_crosses_polygon(p, a, b, &t))
        return true;
  }
  return false;
}

void BM_MovementTest(benchmark::State& state) {
  const int polygons = static_cast<int>(state.range(0));
  const int objects = static_cast<int>(state.range(1));
  const Probe probe = static_cast<Probe>(state.range(2));
  ensure_world(polygons, objects);
  const std::vector<Segment> segments = make_segments(probe);
  MovementHit hit;
  size_t i = 0;
  const auto loop_start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const Segment& s = segments[i++ & (kSegments - 1)];
    benchmark::DoNotOptimize(movement_test(nullptr, s.a, s.b, &hit));
    benchmark::DoNotOptimize(hit);
  }
  const double loop_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - loop_start).count();
  const double tests_per_second = static_cast<double>(state.iterations()) / std::max(1e-9, loop_seconds);

  // The reference on the same segments, and the verdicts compared.
  const int brute_count = polygons >= 100000 ? 64 : polygons >= 10000 ? 256 : 1024;
  int blocked = 0, differ = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < brute_count; k++) {
    const bool b = brute_force_blocked(segments[k]);
    blocked += b;
    benchmark::DoNotOptimize(b);
  }
  const double brute_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int k = 0; k < brute_count; k++)
    differ += (movement_test(nullptr, segments[k].a, segments[k].b, &hit) == 0) != brute_force_blocked(segments[k]);
  const double brute_per_second = brute_count / std::max(1e-9, brute_seconds);
  state.counters["tests/s"] = tests_per_second;
  state.counters["brute/s"] = brute_per_second;
  state.counters["ratio"] = tests_per_second / brute_per_second;
  state.counters["blocked"] = static_cast<double>(blocked) / brute_count;
  state.counters["differ"] = differ;
  state.SetItemsProcessed(state.iterations());
}

// Worlds change least often: sizes outermost, then the objects, then the kind of probe.
void arguments(benchmark::internal::Benchmark* b) {
  for (int polygons : {1000, 10000, 100000})
    for (int objects : {0, 50, 200})
      for (int probe : {kShort, kLong, kGround}) b->Args({polygons, objects, probe});
}

}  // namespace

BENCHMARK(BM_MovementTest)->Apply(arguments)->ArgNames({"polygons", "objects", "probe"});
