// The benchmarks' generated worlds (terrain_world.h).
#include "terrain_world.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <random>
#include <set>

#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/world_state.h"

// Polygons are grid squared cells of two triangles each plus five per building: grid 20 gives 800
// triangles and 40 buildings 200 polygons. Any other count gets the middle-sized world.
TerrainWorldSize terrain_world_size(int polygons) {
  switch (polygons) {
    case 1000: return {20, 40};        // 800 + 200
    case 10000: return {63, 412};      // 7938 + 2060
    case 100000: return {199, 4160};   // 79202 + 20800
    default: return {141, 2048};       // 39762 + 10240
  }
}

// Three summed waves, so heights stay within plus or minus 45.
double terrain_height(int i, int j) {
  return 30.0 * std::sin(i * 0.23) * std::cos(j * 0.19) + 11.0 * std::sin(i * 0.61 + j * 0.47) +
         4.0 * std::cos(i * 1.7 - j * 1.3);
}

namespace {

void add_polygon(const std::initializer_list<std::array<double, 3>>& corners) {
  Polygon* p = init_poly();
  int k = 0;
  for (const auto& c : corners) {
    // Texture coordinates come from the corner index bits: corners 0 to 3 get (0,0), (1,0), (0,1),
    // (1,1).
    const double uv[2] = {static_cast<double>(k & 1), static_cast<double>((k >> 1) & 1)};
    polygon_add_point(p, c.data(), uv, 8.5, nullptr, false);
    k++;
  }
  // Computed once all corners are added.
  polygon_calculate_plane(p);
  module_append_polygon(g_world.main_module, p);
}

// A box building turned by `angle` about its centre (cx, cy), from low to high.
void add_turned_building(double cx, double cy, double half, double angle, double low, double high) {
  std::array<double, 2> c[4];
  for (int k = 0; k < 4; k++) {
    // Offsetting by a quarter turn puts the corners on the diagonals, at half times sqrt(2), the
    // half-diagonal of a square of half-side half.
    double a = angle + M_PI / 4 + k * M_PI / 2;
    c[k] = {cx + half * std::sqrt(2.0) * std::cos(a), cy + half * std::sqrt(2.0) * std::sin(a)};
  }
  for (int k = 0; k < 4; k++) {
    auto& a = c[k];
    auto& b = c[(k + 1) % 4];
    add_polygon({{a[0], a[1], low}, {a[0], a[1], high}, {b[0], b[1], high}, {b[0], b[1], low}});
  }
  // The roof lists the corners in the reverse order of the walls' loop.
  add_polygon({{c[0][0], c[0][1], high}, {c[3][0], c[3][1], high}, {c[2][0], c[2][1], high}, {c[1][0], c[1][1], high}});
}

}  // namespace

void generate_terrain_world(int polygons, bool scattered) {
  TerrainWorldSize size = terrain_world_size(polygons);
  auto corner = [](int i, int j) { return std::array<double, 3>{i * kTerrainCell, j * kTerrainCell, terrain_height(i, j)}; };
  for (int i = 0; i < size.grid; i++)
    for (int j = 0; j < size.grid; j++) {
      auto a = corner(i, j), b = corner(i, j + 1), c = corner(i + 1, j + 1), d = corner(i + 1, j);
      // The diagonal alternates cell by cell in a checkerboard.
      if ((i + j) % 2) {
        add_polygon({a, b, c});
        add_polygon({a, c, d});
      } else {
        add_polygon({a, b, d});
        add_polygon({b, c, d});
      }
    }
  // A fixed seed, so each run builds the same buildings.
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> cell(0, size.grid - 1);
  std::uniform_real_distribution<double> tall(8, 40);
  std::set<std::pair<int, int>> used;
  // Scattered buildings take continuous positions and angles and may overlap; the used set is not
  // consulted.
  if (scattered) {
    std::uniform_real_distribution<double> where(kTerrainCell, (size.grid - 1) * kTerrainCell), turn(0, M_PI / 2),
        half(3, 9);
    for (int b = 0; b < size.buildings; b++) {
      double x = where(rng), y = where(rng);
      int i = static_cast<int>(x / kTerrainCell), j = static_cast<int>(y / kTerrainCell);
      // The base sits 8 below one corner height of the cell under the centre, so walls reach into
      // sloping ground.
      double low = terrain_height(i, j) - 8;
      add_turned_building(x, y, half(rng), turn(rng), low, low + 10 + tall(rng));
    }
    return;
  }
  // Grid buildings each fill one distinct cell; a cell drawn twice is drawn again.
  while (static_cast<int>(used.size()) < size.buildings) {
    int i = cell(rng), j = cell(rng);
    if (!used.insert({i, j}).second) continue;
    // Two below the cell's lowest corner; the height above that base is 10 to 42.
    double low = std::min(std::min(terrain_height(i, j), terrain_height(i + 1, j)),
                          std::min(terrain_height(i, j + 1), terrain_height(i + 1, j + 1))) - 2;
    double high = low + 2 + tall(rng);
    double x0 = i * kTerrainCell, x1 = x0 + kTerrainCell, y0 = j * kTerrainCell, y1 = y0 + kTerrainCell;
    add_polygon({{x0, y0, low}, {x0, y0, high}, {x1, y0, high}, {x1, y0, low}});
    add_polygon({{x1, y0, low}, {x1, y0, high}, {x1, y1, high}, {x1, y1, low}});
    add_polygon({{x1, y1, low}, {x1, y1, high}, {x0, y1, high}, {x0, y1, low}});
    add_polygon({{x0, y1, low}, {x0, y1, high}, {x0, y0, high}, {x0, y0, low}});
    add_polygon({{x0, y0, high}, {x0, y1, high}, {x1, y1, high}, {x1, y0, high}});
  }
}

