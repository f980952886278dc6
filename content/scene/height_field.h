// A height field: heights on a regular grid of cells, the surface the terrain polygons
// make of it (each cell one quad when flat, else two triangles split along the diagonal
// that bends the surface least), and the terrain polygons themselves.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "scene/scene.h"

namespace content {

class HeightField {
 public:
  // `cells_x` × `cells_y` cells of `cell` units from (x0, y0) up; heights start at 0.
  HeightField(double x0, double y0, double cell, int cells_x, int cells_y);

  double x0() const { return x0_; }
  double y0() const { return y0_; }
  double cell() const { return cell_; }
  int cells_x() const { return nx_; }
  int cells_y() const { return ny_; }
  double x_max() const { return x0_ + cell_ * nx_; }
  double y_max() const { return y0_ + cell_ * ny_; }
  bool contains(double x, double y) const;

  // Grid heights, i in 0..cells_x, j in 0..cells_y.
  double height(int i, int j) const;
  void set_height(int i, int j, double h);
  // Every grid height from a function of the grid point's (x, y).
  void fill(const std::function<double(double x, double y)>& f);

  // Height of the terrain polygons at (x, y), on the triangle or quad that covers it;
  // outside the field, the nearest edge's.
  double surface_height(double x, double y) const;
  // Normal of the surface at a grid point (from its neighbours).
  Vec3 grid_normal(int i, int j) const;
  // Whether cell (i, j) is split from its (0,0) corner to its (1,1) corner (else from
  // (1,0) to (0,1)); false for a flat cell.
  bool split_main_diagonal(int i, int j) const;
  bool cell_is_flat(int i, int j) const;

 private:
  double x0_, y0_, cell_;
  int nx_, ny_;
  std::vector<double> h_;
};

// How terrain polygons look.
struct TerrainStyle {
  std::string group;                 // group of every terrain polygon
  std::string polygon_name;          // name of every terrain polygon
  double texture_size = 256;         // world units one bitmap covers
  Vec3 sun{0.45, -0.35, 0.82};       // toward the light, for vertex brightness
  double ambient = 72, diffuse = 38; // brightness = ambient + diffuse × max(0, n · sun)
  // The bitmap of a cell from its centre and the surface normal's z there.
  std::function<std::string(double x, double y, double normal_z)> bitmap;
};

// Adds the terrain polygons of the field to the scene; returns how many.
int add_terrain(Scene& scene, const HeightField& field, const TerrainStyle& style);

// Brightness in per cent for a surface normal under the style's sun.
double sun_brightness(const Vec3& normal, const Vec3& sun, double ambient, double diffuse);

}  // namespace content
