// The Kavrel_polygon_ exports that place a bitmap on a polygon through its points' bitmap
// coordinates: turning and mirroring them, carrying another polygon's placement over, and a
// fixed wrap by world size. Only the fractional placement matters for drawing.
#include <cmath>

#include "core/handles.h"
#include "core/math.h"
#include "core/polygon.h"
#include "core/report.h"
#include "kavrel_api.h"

namespace {

// The middle of the range the coordinates span.
void bitmap_middle(const Polygon* p, double* mx, double* my) {
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  bool first = true;
  for (const Point* q = p->points; q; q = q->next) {
    const double v[2] = {q->bitmap_x, q->bitmap_y};
    for (int i = 0; i < 2; i++) {
      if (first || v[i] < lo[i]) lo[i] = v[i];
      if (first || v[i] > hi[i]) hi[i] = v[i];
    }
    first = false;
  }
  *mx = (lo[0] + hi[0]) * 0.5;
  *my = (lo[1] + hi[1]) * 0.5;
}

// The plane's level direction and the direction up its slope: the axes the bitmap's x and
// (reversed) y follow when it is laid flat, and the base its turn is measured from.
void plane_axes(const Polygon* p, double u[3], double v[3]) {
  const double up[3] = {0, 0, 1};
  vector_cross(up, p->plane, u);
  if (vector_normalize(u) != 0) vector_set(u, 1, 0, 0);
  vector_cross(p->plane, u, v);
}

// The gradient (g[0], g[1]) of a value that is linear over the plane, from its values c0, c1,
// c2 at three points lying at (0, 0), (a1, b1) and (a2, b2), area = a1 * b2 - a2 * b1.
void plane_gradient(double a1, double b1, double a2, double b2, double area, double c0, double c1,
                    double c2, double g[2]) {
  const double d1 = c1 - c0, d2 = c2 - c0;
  g[0] = (d1 * b2 - d2 * b1) / area;
  g[1] = (a1 * d2 - a2 * d1) / area;
}

}  // namespace

extern "C" {

// Turns the bitmap on the polygon by the angle (degrees) about the middle of its
// coordinates.
KAVREL_API int Kavrel_polygon_rotate_bitmap(KAVREL_HANDLE polygon, double degrees) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  if (!std::isfinite(degrees)) {
    engine_report_error("Kavrel_polygon_rotate_bitmap: bad arguments\n");
    return -1;
  }
  double mx, my;
  bitmap_middle(p, &mx, &my);
  const double c = std::cos(degrees_to_radians(degrees)), s = std::sin(degrees_to_radians(degrees));
  for (Point* q = p->points; q; q = q->next) {
    double x = q->bitmap_x - mx, y = q->bitmap_y - my;
    q->bitmap_x = mx + x * c - y * s;
    q->bitmap_y = my + x * s + y * c;
  }
  return 0;
}

// Turns the bitmap so that its x runs at the angle (degrees) from the plane's level direction,
// turning toward the slope: 0 gives the direction Kavrel_polygon_wrap_a_bitmap_fixed lays it
// in. The turn is about the middle of the coordinates, as Kavrel_polygon_rotate_bitmap's.
KAVREL_API int Kavrel_polygon_set_bitmap_rotation(KAVREL_HANDLE polygon, double degrees) {
  const char* fn = "Kavrel_polygon_set_bitmap_rotation";
  Polygon* p = handle_as<Polygon>(polygon, fn);
  if (!p) return -1;
  if (!std::isfinite(degrees)) {
    engine_report_errorf("%s: bad arguments\n", fn);
    return -1;
  }
  if (p->point_count < 3) {
    engine_report_errorf("%s: the polygon needs at least 3 points\n", fn);
    return -1;
  }
  // How the bitmap coordinates change across the plane: their gradients in (u, v), fitted
  // through the three points that span the most area.
  double u[3], v[3];
  plane_axes(p, u, v);
  const Point* p0 = p->points;
  auto at = [&](const Point* q, double* a, double* b) {
    const double w[3] = {q->x - p0->x, q->y - p0->y, q->z - p0->z};
    *a = vector_dot(w, u);
    *b = vector_dot(w, v);
  };
  const Point* p1 = nullptr;
  const Point* p2 = nullptr;
  double area = 0;
  for (const Point* i = p0->next; i; i = i->next)
    for (const Point* k = i->next; k; k = k->next) {
      double ai, bi, ak, bk;
      at(i, &ai, &bi);
      at(k, &ak, &bk);
      const double ar = ai * bk - bi * ak;
      if (std::fabs(ar) > std::fabs(area)) {
        area = ar;
        p1 = i;
        p2 = k;
      }
    }
  if (!p1 || std::fabs(area) < 1e-12) {
    engine_report_errorf("%s: the polygon has no area\n", fn);
    return -1;
  }
  double a1, b1, a2, b2;
  at(p1, &a1, &b1);
  at(p2, &a2, &b2);
  double gx[2], gy[2];
  plane_gradient(a1, b1, a2, b2, area, p0->bitmap_x, p1->bitmap_x, p2->bitmap_x, gx);
  plane_gradient(a1, b1, a2, b2, area, p0->bitmap_y, p1->bitmap_y, p2->bitmap_y, gy);
  // Turning the coordinates by t makes x's gradient cos t gx - sin t gy; choose t so that it
  // points along the wanted direction w (not against it).
  const double r = degrees_to_radians(degrees);
  const double w[2] = {std::cos(r), std::sin(r)};
  const double A = gx[0] * w[1] - gx[1] * w[0], B = gy[0] * w[1] - gy[1] * w[0];
  if (std::fabs(A) < 1e-15 && std::fabs(B) < 1e-15) {
    engine_report_errorf("%s: the bitmap is not spread over the polygon\n", fn);
    return -1;
  }
  double t = std::atan2(A, B);
  const double c = std::cos(t), s = std::sin(t);
  if ((c * gx[0] - s * gy[0]) * w[0] + (c * gx[1] - s * gy[1]) * w[1] < 0) t += M_PI;
  return Kavrel_polygon_rotate_bitmap(polygon, radians_to_degrees(t));
}

// Left and right (x), or top and bottom (y), of the bitmap change places.
KAVREL_API int Kavrel_polygon_mirror_horizontal_bitmap(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  double mx, my;
  bitmap_middle(p, &mx, &my);
  for (Point* q = p->points; q; q = q->next) q->bitmap_x = 2 * mx - q->bitmap_x;
  return 0;
}

KAVREL_API int Kavrel_polygon_mirror_vertical_bitmap(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  double mx, my;
  bitmap_middle(p, &mx, &my);
  for (Point* q = p->points; q; q = q->next) q->bitmap_y = 2 * my - q->bitmap_y;
  return 0;
}

// The bitmap of `reference` continues onto `polygon`: the linear map from position to bitmap
// coordinates that the reference's points give is applied to the polygon's points (taken
// onto the reference's plane). Both need more than two points.
KAVREL_API int Kavrel_polygon_match_bitmap_cords(KAVREL_HANDLE polygon, KAVREL_HANDLE reference) {
  const char* fn = "Kavrel_polygon_match_bitmap_cords";
  Polygon* p = handle_as<Polygon>(polygon, fn);
  const Polygon* r = p ? handle_as<const Polygon>(reference, fn) : nullptr;
  if (!r) return -1;
  if (p->point_count <= 2 || r->point_count <= 2) {
    engine_report_errorf("%s: both polygons need more than 2 points\n", fn);
    return -1;
  }
  int a, b;
  plane_projection_axes(r->plane, &a, &b);
  const Point* p0 = r->points;
  const Point* p1 = p0->next;
  const Point* p2 = nullptr;
  double area = 0;
  for (const Point* k = p1->next; k; k = k->next) {
    double ar = ((&p1->x)[a] - (&p0->x)[a]) * ((&k->x)[b] - (&p0->x)[b]) -
                ((&p1->x)[b] - (&p0->x)[b]) * ((&k->x)[a] - (&p0->x)[a]);
    if (std::fabs(ar) > std::fabs(area)) {
      area = ar;
      p2 = k;
    }
  }
  if (!p2 || std::fabs(area) < 1e-12) {
    engine_report_errorf("%s: the reference polygon has no area\n", fn);
    return -1;
  }
  const double du1 = (&p1->x)[a] - (&p0->x)[a], dv1 = (&p1->x)[b] - (&p0->x)[b];
  const double du2 = (&p2->x)[a] - (&p0->x)[a], dv2 = (&p2->x)[b] - (&p0->x)[b];
  double gx[2], gy[2];
  plane_gradient(du1, dv1, du2, dv2, area, p0->bitmap_x, p1->bitmap_x, p2->bitmap_x, gx);
  plane_gradient(du1, dv1, du2, dv2, area, p0->bitmap_y, p1->bitmap_y, p2->bitmap_y, gy);
  for (Point* q = p->points; q; q = q->next) {
    const double du = (&q->x)[a] - (&p0->x)[a], dv = (&q->x)[b] - (&p0->x)[b];
    q->bitmap_x = p0->bitmap_x + gx[0] * du + gx[1] * dv;
    q->bitmap_y = p0->bitmap_y + gy[0] * du + gy[1] * dv;
  }
  return 0;
}

// The bitmap laid flat on the polygon's plane, once every size_x world units across and
// size_y up: its x along the plane's level direction, its y down the plane's slope (straight
// down the world's y for a level polygon).
KAVREL_API int Kavrel_polygon_wrap_a_bitmap_fixed(KAVREL_HANDLE polygon, double size_x, double size_y) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  if (!std::isfinite(size_x) || !std::isfinite(size_y) || size_x == 0 || size_y == 0) {
    engine_report_error("Kavrel_polygon_wrap_a_bitmap_fixed: bad arguments\n");
    return -1;
  }
  double u[3], v[3];
  plane_axes(p, u, v);
  for (Point* q = p->points; q; q = q->next) {
    const double w[3] = {q->x, q->y, q->z};
    q->bitmap_x = vector_dot(w, u) / size_x;
    q->bitmap_y = -vector_dot(w, v) / size_y;
  }
  return 0;
}

}  // extern "C"
