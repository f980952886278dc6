// The generated worlds of the benchmarks: a hilly terrain of triangles on a grid of 20-unit
// cells with box buildings (five faces each) standing on it, of about 1k, 10k, 50k or 100k
// polygons, put into the loaded world's main module (tree not built).
#pragma once

constexpr double kTerrainCell = 20.0;

struct TerrainWorldSize {
  int grid;       // cells per side; two triangles per cell
  int buildings;  // five faces each
};
TerrainWorldSize terrain_world_size(int polygons);

// The terrain's height at grid corner (i, j).
double terrain_height(int i, int j);

// Fills the loaded empty world's main module. Buildings stand on the terrain's grid
// (scattered = false) or anywhere, turned any way (scattered = true).
void generate_terrain_world(int polygons, bool scattered);
