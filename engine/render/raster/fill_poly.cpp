// Scan conversion of a convex projected polygon: two edge chains walked down from the top
// point, one pixel row (centre line sy = k + 0.5) at a time, handing each row's pixels with
// centres inside the polygon to draw_y_line.
#include <cmath>
#include <utility>

#include "core/report.h"
#include "render/raster/raster.h"

namespace {

// One chain of edges from the top point down, forward or backward through the points. Its
// current edge runs from `top` down to `bottom`; x along it is worked out from the edge's
// top point for every row, so an edge shared by two polygons gives both the same x.
struct edge_chain {
  const double* p;
  int count, dir, top, bottom, steps;
  double slope;  // dx per unit of sy

  void start(const double* points, int n, int first, int direction) {
    p = points;
    count = n;
    dir = direction;
    top = first;
    bottom = first;
    steps = 0;
    slope = 0;
    next();
  }
  void next() {
    top = bottom;
    bottom = (bottom + dir + count) % count;
    steps++;
    const double dy = p[2 * bottom + 1] - p[2 * top + 1];
    slope = dy != 0 ? (p[2 * bottom] - p[2 * top]) / dy : 0;
  }
  // Moves to the edge that spans row centre yc; flat edges are passed over.
  void reach(double yc) {
    while (steps < count && (yc < p[2 * bottom + 1] || p[2 * top + 1] - p[2 * bottom + 1] < 1e-35))
      next();
  }
  double x(double yc) const { return p[2 * top] + (yc - p[2 * top + 1]) * slope; }
};

// ceil(v) as a pixel offset, kept inside int range for far-off points. Truncation and one
// correction: exact within the range, and cheaper than a call to ceil on plain x86-64.
int pixel_ceil(double v) {
  if (v > 1e9) return 1000000000;
  if (v < -1e9) return -1000000000;
  const int t = int(v);
  return double(t) < v ? t + 1 : t;
}

}  // namespace

int fill_poly(const double* points, int count, fill_poly_bag* bag) {
  if (!bag) return -1;
  // A record that was refused, or a polygon found not drawable, fails; one whose drawing
  // was ended on purpose (speed database) does not.
  if (bag->stopped) return bag->routines && bag->planes_state >= 0 ? 0 : -1;
  if (!points || count < 3) {
    engine_report_error("fill_poly: less than 3 points\n");
    return -1;
  }
  int top = 0;
  double y_top = points[1], y_bottom = points[1];
  for (int i = 0; i < count; i++) {
    const double x = points[2 * i], y = points[2 * i + 1];
    if (!std::isfinite(x) || !std::isfinite(y)) {
      engine_report_error("fill_poly: point is not a number\n");
      return -1;
    }
    if (y > y_top) {
      y_top = y;
      top = i;
    }
    if (y < y_bottom) y_bottom = y;
  }
  // Rows k + 0.5 <= top, and k + 0.5 > bottom; rows outside the picture are never drawn.
  double k_first = std::floor(y_top - 0.5), k_last = std::floor(y_bottom - 0.5) + 1;
  const double k_max = bag->cy - 1, k_min = bag->cy - bag->height;
  if (k_first > k_max || k_last < k_min) {
    if (!bag->reported) engine_report_error("draw_y_line: screen cords out of range\n");
    bag->reported = 1;
    if (k_first > k_max) k_first = k_max;
    if (k_last < k_min) k_last = k_min;
  }

  edge_chain forward, backward;
  forward.start(points, count, top, 1);
  backward.start(points, count, top, -1);
  raster_counters* counters = bag->frame->counters;
  for (int k = int(k_first); k >= int(k_last) && !bag->stopped; k--) {
    const double yc = k + 0.5;
    forward.reach(yc);
    backward.reach(yc);
    double xl = forward.x(yc), xr = backward.x(yc);
    if (xl > xr) std::swap(xl, xr);
    const int left = pixel_ceil(xl - 0.5), right = pixel_ceil(xr - 1.5);
    if (right < left) continue;
    if (counters) {
      counters->spans++;
      counters->pixels += int64_t(right) - left + 1;
    }
    draw_y_line(bag->cx + left, bag->cx + right, bag->cy - k - 1, bag);
  }
  return bag->planes_state < 0 ? -1 : 0;
}
