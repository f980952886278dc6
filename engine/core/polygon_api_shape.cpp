// The Kavrel_polygon_ shape checks: validity, convexity, flatness, whether the bitmap
// coordinates and brightness values can be drawn as given, redundant points, points inside
// the outline and crossings with segments and other polygons; and the brightness of the
// points as one value (the brightness trio). The checks work in the polygon's own
// space (an object's polygon in its object's). Answers are YES / NO, -1 for a bad handle.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/handles.h"
#include "core/math.h"
#include "core/point_brightness.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "kavrel_api.h"

namespace {

constexpr double kOnePlaneTolerance = 0.001;
constexpr double kRedundantTolerance = 1e-10;

struct Vertex {
  double v[3];
  double value;  // the per-point value a check looks at
};

std::vector<Vertex> vertices(const Polygon* p, double (*value)(const Point*) = nullptr) {
  std::vector<Vertex> out;
  for (const Point* q = p->points; q; q = q->next) out.push_back({{q->x, q->y, q->z}, value ? value(q) : 0});
  return out;
}

// Whether a per-point value is one linear function of position over the polygon (what the
// drawing interpolates): fitted through three corners that span the plane, checked at all.
bool values_are_planar(const Polygon* p, double (*value)(const Point*)) {
  std::vector<Vertex> vs = vertices(p, value);
  if (vs.size() < 3) return false;
  int a, b;
  plane_projection_axes(p->plane, &a, &b);
  size_t i0 = 0, i1 = 1, i2 = 0;
  double best = 0;
  for (size_t k = 2; k < vs.size(); k++) {
    double area = (vs[i1].v[a] - vs[i0].v[a]) * (vs[k].v[b] - vs[i0].v[b]) -
                  (vs[i1].v[b] - vs[i0].v[b]) * (vs[k].v[a] - vs[i0].v[a]);
    if (std::fabs(area) > std::fabs(best)) {
      best = area;
      i2 = k;
    }
  }
  if (std::fabs(best) < 1e-12) return false;
  // value = c0 + ca * (x_a - x0_a) + cb * (x_b - x0_b)
  const double du1 = vs[i1].v[a] - vs[i0].v[a], dv1 = vs[i1].v[b] - vs[i0].v[b];
  const double du2 = vs[i2].v[a] - vs[i0].v[a], dv2 = vs[i2].v[b] - vs[i0].v[b];
  const double d1 = vs[i1].value - vs[i0].value, d2 = vs[i2].value - vs[i0].value;
  const double ca = (d1 * dv2 - d2 * dv1) / best;
  const double cb = (du1 * d2 - du2 * d1) / best;
  double scale = 1;
  for (const Vertex& v : vs) scale = std::max(scale, std::fabs(v.value));
  for (const Vertex& v : vs) {
    double want = vs[i0].value + ca * (v.v[a] - vs[i0].v[a]) + cb * (v.v[b] - vs[i0].v[b]);
    if (std::fabs(want - v.value) > 1e-6 * scale) return false;
  }
  return true;
}

bool on_one_plane(const Polygon* p) {
  for (const Point* q = p->points; q; q = q->next) {
    const double v[3] = {q->x, q->y, q->z};
    if (std::fabs(plane_point_value(p->plane, v)) > kOnePlaneTolerance) return false;
  }
  return true;
}

// A point that repeats the one before it, or lies on the line between its neighbours.
std::vector<bool> redundant_points(const Polygon* p) {
  std::vector<Vertex> vs = vertices(p);
  const size_t n = vs.size();
  std::vector<bool> out(n, false);
  if (n < 3) return out;
  for (size_t i = 0; i < n; i++) {
    const double* prev = vs[(i + n - 1) % n].v;
    const double* here = vs[i].v;
    const double* next = vs[(i + 1) % n].v;
    if (vector_equal(prev, here, kRedundantTolerance)) {
      out[i] = true;
      continue;
    }
    double e1[3], e2[3], c[3];
    vector_subtract(here, prev, e1);
    vector_subtract(next, here, e2);
    vector_cross(e1, e2, c);
    double l1 = vector_length(e1), l2 = vector_length(e2);
    if (l2 > 0 && vector_length(c) <= kRedundantTolerance * l1 * l2 && vector_dot(e1, e2) > 0) out[i] = true;
  }
  return out;
}

// Inside by crossings in the projection (any simple or self-crossing outline: even-odd).
bool inside_by_crossings(const Polygon* p, const double* point) {
  int a, b;
  plane_projection_axes(p->plane, &a, &b);
  bool inside = false;
  for (const Point* q = p->points; q; q = q->next) {
    const Point* r = q->next ? q->next : p->points;
    const double qa = (&q->x)[a], qb = (&q->x)[b], ra = (&r->x)[a], rb = (&r->x)[b];
    if ((qb > point[b]) != (rb > point[b])) {
      double at = qa + (point[b] - qb) * (ra - qa) / (rb - qb);
      if (point[a] < at) inside = !inside;
    }
  }
  return inside;
}

// Inside a convex outline: on the inner side of every edge (edges on the plane).
bool inside_convex(const Polygon* p, const double* point) {
  for (const Point* q = p->points; q; q = q->next) {
    const Point* r = q->next ? q->next : p->points;
    const double e[3] = {r->x - q->x, r->y - q->y, r->z - q->z};
    const double to[3] = {point[0] - q->x, point[1] - q->y, point[2] - q->z};
    double c[3];
    vector_cross(e, to, c);
    // The points run clockwise seen from the visible side: inside is to the right.
    if (vector_dot(c, p->plane) > 1e-12) return false;
  }
  return p->point_count >= 3;
}

// Where segment a-b crosses the polygon's plane inside its outline.
bool segment_hits(const Polygon* p, const double* a, const double* b, double* where) {
  double da = plane_point_value(p->plane, a), db = plane_point_value(p->plane, b);
  if ((da > 0 && db > 0) || (da < 0 && db < 0) || da == db) return false;
  double t = da / (da - db);
  double hit[3];
  for (int i = 0; i < 3; i++) hit[i] = a[i] + t * (b[i] - a[i]);
  if (!inside_by_crossings(p, hit)) return false;
  if (where) vector_copy(hit, where);
  return true;
}

bool edges_hit(const Polygon* edges_of, const Polygon* other) {
  for (const Point* q = edges_of->points; q; q = q->next) {
    const Point* r = q->next ? q->next : edges_of->points;
    const double a[3] = {q->x, q->y, q->z}, b[3] = {r->x, r->y, r->z};
    if (segment_hits(other, a, b, nullptr)) return true;
  }
  return false;
}

double bitmap_x(const Point* q) { return q->bitmap_x; }
double bitmap_y(const Point* q) { return q->bitmap_y; }
double brightness(const Point* q) { return q->brightness; }

int yes_no(bool b) { return b ? YES : NO; }

}  // namespace

extern "C" {

// At least three points, a plane (not disabled as illegal), every point on it, none
// redundant.
KAVREL_API int Kavrel_polygon_is_valid(KAVREL_HANDLE polygon) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p) return -1;
  if (p->point_count < 3) return NO;
  Polygon probe = *p;  // the plane as the points give it now
  if (polygon_calculate_plane(&probe) != 0) return NO;
  if (!on_one_plane(p)) return NO;
  for (bool r : redundant_points(p))
    if (r) return NO;
  return YES;
}

KAVREL_API int Kavrel_polygon_is_convex(KAVREL_HANDLE polygon) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p) return -1;
  return yes_no(p->point_count >= 3 && polygon_is_convex(p));
}

KAVREL_API int Kavrel_polygon_are_all_points_on_one_plane(KAVREL_HANDLE polygon) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p) return -1;
  return yes_no(on_one_plane(p));
}

// The bitmap x (y) coordinates and the brightness values are drawn interpolated across
// the polygon: they are "ok" when one linear function of position gives them all.
KAVREL_API int Kavrel_polygon_are_bitmap_x_cords_ok(KAVREL_HANDLE polygon) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p) return -1;
  return yes_no(values_are_planar(p, bitmap_x));
}

KAVREL_API int Kavrel_polygon_are_bitmap_y_cords_ok(KAVREL_HANDLE polygon) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p) return -1;
  return yes_no(values_are_planar(p, bitmap_y));
}

KAVREL_API int Kavrel_polygon_are_brightness_cords_ok(KAVREL_HANDLE polygon) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p) return -1;
  return yes_no(values_are_planar(p, brightness));
}

// Points that repeat the one before them or lie on the straight line between their
// neighbours.
KAVREL_API int Kavrel_polygon_count_redundant_points(KAVREL_HANDLE polygon) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p) return -1;
  int count = 0;
  for (bool r : redundant_points(p)) count += r ? 1 : 0;
  return count;
}

// Removes them one at a time (each removal may make a neighbour redundant), keeping at
// least three points. Returns how many went.
KAVREL_API int Kavrel_polygon_remove_redundant_points(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  int removed = 0;
  for (bool again = true; again && p->point_count > 3;) {
    again = false;
    std::vector<bool> r = redundant_points(p);
    Point* q = p->points;
    for (size_t i = 0; q; i++, q = q->next)
      if (r[i]) {
        polygon_delete_point(p, q);
        removed++;
        again = true;
        break;
      }
  }
  if (removed) {
    polygon_compute_box(p);
    if (polygon_calculate_plane(p) == 0) p->concave = polygon_is_convex(p) ? 0 : 1;
    if (p->module) world_polygons_changed();
  }
  return removed;
}

// Whether the point, taken onto the polygon's plane, lies inside a convex outline.
KAVREL_API int Kavrel_polygon_is_point_inside_polygon(KAVREL_HANDLE polygon, const double point[3]) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p || !point) return -1;
  return yes_no(inside_convex(p, point));
}

// The same for any outline (crossings counted, even-odd).
KAVREL_API int Kavrel_polygon_is_point_inside_polygon_concave(KAVREL_HANDLE polygon, const double point[3]) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p || !point) return -1;
  return yes_no(p->point_count >= 3 && inside_by_crossings(p, point));
}

// Whether segment a-b passes through the polygon; where it does goes to `intersection`
// (may be NULL).
KAVREL_API int Kavrel_polygon_check_intersection_with_line_segment(KAVREL_HANDLE polygon, const double a[3],
                                                                   const double b[3], double intersection[3]) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p || !a || !b) return -1;
  return yes_no(p->point_count >= 3 && segment_hits(p, a, b, intersection));
}

// Whether two polygons (in the same space) cross: an edge of one passes through the other.
KAVREL_API int Kavrel_polygon_check_intersection_with_another_polygon(KAVREL_HANDLE polygon,
                                                                      KAVREL_HANDLE other_polygon) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  const Polygon* o = p ? handle_as<const Polygon>(other_polygon, __func__) : nullptr;
  if (!o) return -1;
  if (p->point_count < 3 || o->point_count < 3) return NO;
  return yes_no(edges_hit(p, o) || edges_hit(o, p));
}

// Brightness of the points in per cent: the same at every point, their average, and one
// value for all of them.
KAVREL_API int Kavrel_polygon_is_uniform_brightness(KAVREL_HANDLE polygon) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p) return -1;
  for (const Point* q = p->points; q; q = q->next)
    if (q->brightness != p->points->brightness) return NO;
  return YES;
}

KAVREL_API double Kavrel_polygon_get_brightness(KAVREL_HANDLE polygon) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p) return -1;
  if (p->point_count <= 0) return 0;
  double sum = 0;
  for (const Point* q = p->points; q; q = q->next) sum += brightness_internal_to_percent(q->brightness);
  return sum / p->point_count;
}

KAVREL_API int Kavrel_polygon_set_brightness(KAVREL_HANDLE polygon, double percent) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  if (!std::isfinite(percent)) {
    engine_report_error("Kavrel_polygon_set_brightness: bad arguments\n");
    return -1;
  }
  const double level = brightness_percent_to_internal(percent);
  for (Point* q = p->points; q; q = q->next) q->brightness = level;
  p->average_brightness = p->minimum_brightness = static_cast<int32_t>(level);
  return 0;
}

}  // extern "C"
