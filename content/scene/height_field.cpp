// Height field surface and terrain polygons.
#include "scene/height_field.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

// A cell counts as flat when h00 + h11 − h10 − h01 is below this in magnitude, which means its
// four corners lie in one plane, not that it is level. For example, corner heights h00 = 0, h10 =
// 1, h01 = 1, h11 = 2 give 0 + 2 − 1 − 1 = 0, so that sloped cell is flat.
constexpr double kFlatTolerance = 0.01;

}  // namespace

// Heights sit on the (cells_x + 1) × (cells_y + 1) grid points, row by row in j, so point (i, j)
// is at index j × (nx_ + 1) + i.
HeightField::HeightField(double x0, double y0, double cell, int cells_x, int cells_y)
    : x0_(x0), y0_(y0), cell_(cell), nx_(cells_x), ny_(cells_y),
      h_(static_cast<size_t>(cells_x + 1) * static_cast<size_t>(cells_y + 1), 0.0) {}

bool HeightField::contains(double x, double y) const {
  return x >= x0_ && x <= x_max() && y >= y0_ && y <= y_max();
}

// Indices are clamped, so reads past an edge return the edge's height; grid_normal and the i + 1 /
// j + 1 reads elsewhere rely on this.
double HeightField::height(int i, int j) const {
  i = std::clamp(i, 0, nx_);
  j = std::clamp(j, 0, ny_);
  return h_[static_cast<size_t>(j) * static_cast<size_t>(nx_ + 1) + static_cast<size_t>(i)];
}

void HeightField::set_height(int i, int j, double h) {
  // Writes outside the grid are dropped without notice.
  if (i < 0 || j < 0 || i > nx_ || j > ny_) return;
  h_[static_cast<size_t>(j) * static_cast<size_t>(nx_ + 1) + static_cast<size_t>(i)] = h;
}

void HeightField::fill(const std::function<double(double, double)>& f) {
  for (int j = 0; j <= ny_; j++)
    for (int i = 0; i <= nx_; i++) set_height(i, j, f(x0_ + i * cell_, y0_ + j * cell_));
}

bool HeightField::cell_is_flat(int i, int j) const {
  return std::fabs(height(i, j) + height(i + 1, j + 1) - height(i + 1, j) - height(i, j + 1)) < kFlatTolerance;
}

// Both splits are built in cell-local coordinates and compared by the dot product of their two
// triangles' unit normals; a tie picks the main diagonal.
bool HeightField::split_main_diagonal(int i, int j) const {
  if (cell_is_flat(i, j)) return false;
  const double c = cell_;
  const Vec3 p00{0, 0, height(i, j)}, p10{c, 0, height(i + 1, j)}, p01{0, c, height(i, j + 1)},
      p11{c, c, height(i + 1, j + 1)};
  // Normals of the two triangles of each split; the split whose triangles agree best bends
  // the surface least.
  auto agreement = [](const Vec3& a1, const Vec3& b1, const Vec3& c1, const Vec3& a2, const Vec3& b2, const Vec3& c2) {
    return dot(normalized(cross(b1 - a1, c1 - a1)), normalized(cross(b2 - a2, c2 - a2)));
  };
  const double main = agreement(p00, p10, p11, p00, p11, p01);
  const double other = agreement(p00, p10, p01, p10, p11, p01);
  return main >= other;
}

double HeightField::surface_height(double x, double y) const {
  // Positions outside the field clamp to its edge, and i and j are held to the last cell, so x =
  // x_max lands in cell nx_ − 1 with fx = 1.
  double gx = std::clamp((x - x0_) / cell_, 0.0, static_cast<double>(nx_));
  double gy = std::clamp((y - y0_) / cell_, 0.0, static_cast<double>(ny_));
  int i = std::min(static_cast<int>(gx), nx_ - 1), j = std::min(static_cast<int>(gy), ny_ - 1);
  const double fx = gx - i, fy = gy - j;
  const double h00 = height(i, j), h10 = height(i + 1, j), h01 = height(i, j + 1), h11 = height(i + 1, j + 1);
  // A flat cell is one plane, so the plane through h00, h10 and h01 gives its height exactly.
  if (cell_is_flat(i, j)) return h00 + fx * (h10 - h00) + fy * (h01 - h00);
  // This choice of triangle must match the one add_terrain makes, so heights land on the polygons
  // that are drawn: with the main split, fx ≥ fy is triangle (00, 10, 11); with the other split,
  // fx + fy ≤ 1 is triangle (00, 10, 01).
  if (split_main_diagonal(i, j)) {
    if (fx >= fy) return h00 + fx * (h10 - h00) + fy * (h11 - h10);
    return h00 + fy * (h01 - h00) + fx * (h11 - h01);
  }
  if (fx + fy <= 1) return h00 + fx * (h10 - h00) + fy * (h01 - h00);
  return h11 + (1 - fx) * (h01 - h11) + (1 - fy) * (h10 - h11);
}

Vec3 HeightField::grid_normal(int i, int j) const {
  // This is a central difference whose divisor is the span actually covered after clamping. At i =
  // 0 it becomes (h(1) − h(0)) / cell, and inside the grid it is (h(i+1) − h(i−1)) / (2 cell).
  const double dx = (height(i + 1, j) - height(i - 1, j)) / ((std::min(i + 1, nx_) - std::max(i - 1, 0)) * cell_);
  const double dy = (height(i, j + 1) - height(i, j - 1)) / ((std::min(j + 1, ny_) - std::max(j - 1, 0)) * cell_);
  return normalized(Vec3{-dx, -dy, 1});
}

double sun_brightness(const Vec3& normal, const Vec3& sun, double ambient, double diffuse) {
  // Both vectors are normalised, so their lengths do not matter; a normal facing away from the sun
  // gets only the ambient part.
  return ambient + diffuse * std::max(0.0, dot(normalized(normal), normalized(sun)));
}

int add_terrain(Scene& scene, const HeightField& field, const TerrainStyle& style) {
  int added = 0;
  const double c = field.cell();
  // Vertices are rebuilt for each cell that shares them. Texture coordinates come from the world
  // position, so bitmaps run on across cell borders.
  auto vertex = [&](int i, int j) {
    Vertex v;
    v.p = Vec3{field.x0() + i * c, field.y0() + j * c, field.height(i, j)};
    v.u = v.p.x / style.texture_size;
    v.v = -v.p.y / style.texture_size;
    v.brightness = sun_brightness(field.grid_normal(i, j), style.sun, style.ambient, style.diffuse);
    return v;
  };
  auto emit = [&](std::vector<Vertex> points, const std::string& bitmap) {
    face_toward(points, Vec3{0, 0, 1});
    Face f;
    f.name = style.polygon_name;
    f.group = style.group;
    f.bitmap = bitmap;
    f.points = std::move(points);
    scene.add_face(std::move(f));
    added++;
  };
  for (int j = 0; j < field.cells_y(); j++)
    for (int i = 0; i < field.cells_x(); i++) {
      const Vertex v00 = vertex(i, j), v10 = vertex(i + 1, j), v01 = vertex(i, j + 1), v11 = vertex(i + 1, j + 1);
      // The bitmap is chosen at the midpoint of the main diagonal, using the average of both
      // triangles' normals.
      const Vec3 centre = (v00.p + v11.p) * 0.5;
      const Vec3 n = normalized(cross(v10.p - v00.p, v01.p - v00.p) + cross(v01.p - v11.p, v10.p - v11.p));
      const std::string bitmap = style.bitmap ? style.bitmap(centre.x, centre.y, n.z) : std::string();
      // Each cell adds one face if flat and two otherwise, so the count returned is cells plus
      // non-flat cells.
      if (field.cell_is_flat(i, j)) {
        emit({v00, v10, v11, v01}, bitmap);
      } else if (field.split_main_diagonal(i, j)) {
        emit({v00, v10, v11}, bitmap);
        emit({v00, v11, v01}, bitmap);
      } else {
        emit({v00, v10, v01}, bitmap);
        emit({v10, v11, v01}, bitmap);
      }
    }
  return added;
}

}  // namespace content
