// Triangle fans and ear cutting for polygons that are not convex.
#include "render/raster/fan_fill.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct P2 {
  double x, y;
};

double cross(const P2& a, const P2& b, const P2& c) { return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y); }

int fill_triangle(const P2& a, const P2& b, const P2& c, fill_poly_bag* bag) {
  const double t[6] = {a.x, a.y, b.x, b.y, c.x, c.y};
  return fill_poly(t, 3, bag);
}

// p lies inside the triangle a, b, c (turning `sign`), off its edges.
bool strictly_inside(const P2& p, const P2& a, const P2& b, const P2& c, double sign, double eps) {
  return cross(a, b, p) * sign > eps && cross(b, c, p) * sign > eps && cross(c, a, p) * sign > eps;
}

// Ear cutting: a corner that turns the polygon's way and holds no other point is cut off
// and filled, until one triangle is left.
int fill_ears(std::vector<P2> v, double sign, double eps, fill_poly_bag* bag) {
  while (v.size() > 3) {
    const size_t n = v.size();
    size_t ear = n, flat = n;
    for (size_t i = 0; i < n && ear == n; i++) {
      const P2& a = v[(i + n - 1) % n];
      const P2& b = v[i];
      const P2& c = v[(i + 1) % n];
      const double turn = cross(a, b, c) * sign;
      if (turn <= eps) {
        if (turn >= -eps && flat == n) flat = i;
        continue;
      }
      bool empty = true;
      for (size_t k = 0; k < n && empty; k++)
        if (k != i && k != (i + n - 1) % n && k != (i + 1) % n && strictly_inside(v[k], a, b, c, sign, eps))
          empty = false;
      if (empty) ear = i;
    }
    if (ear == n) {
      // No ear: the outline crosses itself. A point in line with its neighbours adds no
      // area; without one, what is left is filled as a fan.
      if (flat == n) break;
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(flat));
      continue;
    }
    if (fill_triangle(v[(ear + n - 1) % n], v[ear], v[(ear + 1) % n], bag) != 0) return -1;
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(ear));
  }
  for (size_t i = 1; i + 1 < v.size(); i++)
    if (std::fabs(cross(v[0], v[i], v[i + 1])) > eps && fill_triangle(v[0], v[i], v[i + 1], bag) != 0) return -1;
  return 0;
}

}  // namespace

int fill_poly_fan(const double* points, int count, int origin, fill_poly_bag* bag) {
  if (!points || count < 3 || origin < 0 || origin >= count) return fill_poly(points, count, bag);
  std::vector<P2> v(static_cast<size_t>(count));
  double lo_x = points[0], hi_x = points[0], lo_y = points[1], hi_y = points[1];
  for (int i = 0; i < count; i++) {
    const int k = (origin + i) % count;
    v[size_t(i)] = {points[2 * k], points[2 * k + 1]};
    lo_x = std::min(lo_x, v[size_t(i)].x);
    hi_x = std::max(hi_x, v[size_t(i)].x);
    lo_y = std::min(lo_y, v[size_t(i)].y);
    hi_y = std::max(hi_y, v[size_t(i)].y);
  }
  double area = 0;
  for (int i = 0; i < count; i++) {
    const P2& a = v[size_t(i)];
    const P2& b = v[size_t((i + 1) % count)];
    area += a.x * b.y - b.x * a.y;
  }
  const double extent = std::max(hi_x - lo_x, hi_y - lo_y);
  const double eps = extent * extent * 1e-12;
  if (!std::isfinite(area) || std::fabs(area) <= eps) return fill_poly(points, count, bag);  // no area to speak of
  const double sign = area > 0 ? 1.0 : -1.0;

  bool fan = true;
  for (int i = 1; i + 1 < count && fan; i++) fan = cross(v[0], v[size_t(i)], v[size_t(i + 1)]) * sign >= -eps;
  if (!fan) return fill_ears(std::move(v), sign, eps, bag);
  for (int i = 1; i + 1 < count; i++)
    if (cross(v[0], v[size_t(i)], v[size_t(i + 1)]) * sign > eps &&
        fill_triangle(v[0], v[size_t(i)], v[size_t(i + 1)], bag) != 0)
      return -1;
  return 0;
}
