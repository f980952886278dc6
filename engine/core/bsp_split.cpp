// split_polygon and the flattening of a polygon onto its own plane.
#include "core/bsp_split.h"

#include <algorithm>
#include <cmath>

#include "core/handles.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/polygon.h"
#include "core/report.h"

namespace {

// A piece: every field of p, no points, no list, fragment or patch links.
Polygon* empty_piece(const Polygon* p) {
  // Clearing the points of a stack copy lets duplicate_polygon build a piece with p's fields but
  // no points, without touching p itself.
  Polygon shell = *p;
  shell.points = nullptr;
  shell.point_count = 0;
  return duplicate_polygon(&shell);
}

Point* append_copy(Polygon* piece, const Point& src) {
  const double xyz[3] = {src.x, src.y, src.z};
  const double bitmap_xy[2] = {src.bitmap_x, src.bitmap_y};
  const double second_xy[2] = {src.second_bitmap_x, src.second_bitmap_y};
  // The position, both bitmap coordinate pairs and the brightness go through polygon_add_point;
  // the colour and normal are set on the returned point afterwards. A null return lets
  // split_polygon's ok flag detect an allocation failure.
  Point* pt = polygon_add_point(piece, xyz, bitmap_xy, src.brightness, second_xy, false);
  if (!pt) return nullptr;
  pt->red = src.red;
  pt->green = src.green;
  pt->blue = src.blue;
  for (int i = 0; i < 3; i++) pt->normal[i] = src.normal[i];
  return pt;
}

uint8_t mix_byte(uint8_t a, uint8_t b, double t) {
  // The difference is computed in int, so b below a works; e.g. a = 10, b = 20, t = 0.25 gives
  // 12.5, which lround makes 13, then clamped to 0..255.
  return static_cast<uint8_t>(std::clamp(std::lround(a + (b - a) * t), 0L, 255L));
}

// The point where the edge a-b meets the plane, a's value va and b's vb of opposite signs.
Point crossing(const Point& a, const Point& b, double va, double vb) {
  // Example: va = 2, vb = -6 gives t = 2 / 8 = 0.25, a quarter of the way from a to b; because the
  // signs are opposite, va - vb is never zero.
  double t = va / (va - vb);
  Point c = a;
  c.next = nullptr;
  c.x = a.x + (b.x - a.x) * t;
  c.y = a.y + (b.y - a.y) * t;
  c.z = a.z + (b.z - a.z) * t;
  c.bitmap_x = a.bitmap_x + (b.bitmap_x - a.bitmap_x) * t;
  c.bitmap_y = a.bitmap_y + (b.bitmap_y - a.bitmap_y) * t;
  c.brightness = a.brightness + (b.brightness - a.brightness) * t;
  c.second_bitmap_x = a.second_bitmap_x + (b.second_bitmap_x - a.second_bitmap_x) * t;
  c.second_bitmap_y = a.second_bitmap_y + (b.second_bitmap_y - a.second_bitmap_y) * t;
  c.red = mix_byte(a.red, b.red, t);
  c.green = mix_byte(a.green, b.green, t);
  c.blue = mix_byte(a.blue, b.blue, t);
  // A zero normal counts as no normal. When both ends have one, the interpolated normal is
  // renormalized and scaled to ±127, and if it cannot be normalized c keeps a's normal from the
  // copy. When only b has one, c takes b's; otherwise it keeps a's.
  bool an = a.normal[0] || a.normal[1] || a.normal[2];
  bool bn = b.normal[0] || b.normal[1] || b.normal[2];
  if (an && bn) {
    double n[3];
    for (int i = 0; i < 3; i++) n[i] = a.normal[i] + (b.normal[i] - a.normal[i]) * t;
    if (vector_normalize(n) == 0)
      for (int i = 0; i < 3; i++) c.normal[i] = static_cast<int8_t>(std::lround(std::clamp(n[i], -1.0, 1.0) * 127.0));
  } else if (bn) {
    for (int i = 0; i < 3; i++) c.normal[i] = b.normal[i];
  }
  return c;
}

// A plane through points that give no normal: through the first point, perpendicular to
// the line they lie on (any plane through it when they all coincide).
void plane_through_degenerate_points(Polygon* p) {
  // The z axis is used when no later point gives a usable direction from the first point, for
  // example when all points coincide.
  double normal[3] = {0, 0, 1};
  const Point* first = p->points;
  double origin[3] = {0, 0, 0};
  if (first) {
    vector_set(origin, first->x, first->y, first->z);
    for (const Point* pt = first->next; pt; pt = pt->next) {
      double d[3] = {pt->x - first->x, pt->y - first->y, pt->z - first->z};
      if (vector_normalize(d) != 0) continue;
      // The world axis least along the line, made perpendicular to it.
      double axis[3] = {0, 0, 0};
      int k = 0;
      // The axis chosen is the one least along the line; e.g. d = (0.6, 0.8, 0) picks z, and d × z
      // = (0.8, -0.6, 0) is perpendicular to d, so the line of points lies in the plane.
      for (int i = 1; i < 3; i++)
        if (std::fabs(d[i]) < std::fabs(d[k])) k = i;
      axis[k] = 1;
      vector_cross(d, axis, normal);
      if (vector_normalize(normal) != 0) vector_set(normal, 0, 0, 1);
      break;
    }
  }
  vector_copy(normal, p->plane);
  // D is chosen so that the first point's plane value is zero.
  p->plane[3] = -vector_dot(normal, origin);
}

// Each point is moved along the normal by its plane value; this puts it onto the plane when the
// normal has unit length.
void move_points_onto_plane(Polygon* p) {
  for (Point* pt = p->points; pt; pt = pt->next) {
    double v[3] = {pt->x, pt->y, pt->z};
    double d = plane_point_value(p->plane, v);
    pt->x -= d * p->plane[0];
    pt->y -= d * p->plane[1];
    pt->z -= d * p->plane[2];
  }
}

// Plane and points of a new piece; a piece without a plane of its own keeps its parent's.
void finish_piece(Polygon* piece) {
  // A piece with fewer than 3 points, or one whose plane cannot be computed, keeps the parent's
  // plane copied by empty_piece and its points are not moved.
  if (piece->point_count >= 3 && polygon_calculate_plane(piece) == 0) move_points_onto_plane(piece);
  polygon_compute_box(piece);
}

}  // namespace

int polygon_make_coplanar(Polygon* p) {
  int result = 0;
  // Short-circuiting means the plane is computed only when there are at least 3 points.
  if (p->point_count < 3 || polygon_calculate_plane(p) != 0) {
    plane_through_degenerate_points(p);
    p->disabled = 1;
    result = -1;
  }
  move_points_onto_plane(p);
  polygon_compute_box(p);
  return result;
}

int split_polygon(const Polygon* p, const double plane[4], double epsilon, Polygon** front, Polygon** back) {
  *front = *back = nullptr;
  if (p->point_count < 3 || !p->points) {
    engine_report_error("split_polygon: less then 3 points in input poly\n");
    return -1;
  }
  Polygon* f = empty_piece(p);
  Polygon* b = f ? empty_piece(p) : nullptr;
  if (!f || !b) {
    free_polygon(f);
    engine_report_error("split_polygon: failed to alloc mem\n");
    return -1;
  }
  bool ok = true;
  // Each point is paired with the next, and the last with the first, so the closing edge is
  // handled too.
  for (const Point* a = p->points; a && ok; a = a->next) {
    const Point* nb = a->next ? a->next : p->points;
    double pa[3] = {a->x, a->y, a->z}, pb[3] = {nb->x, nb->y, nb->z};
    double va = plane_point_value(plane, pa), vb = plane_point_value(plane, pb);
    int ca = plane_point_relation(plane, pa, epsilon), cb = plane_point_relation(plane, pb, epsilon);
    // A point within epsilon is neither front nor behind and goes into both pieces. Example with
    // epsilon 0.1 and a square whose values are +1, +1, -1, -1: front gets a, b, the b-c crossing
    // and the d-a crossing, and back gets the two crossings plus c and d.
    if (ca != PLANE_BEHIND) ok = ok && append_copy(f, *a);
    if (ca != PLANE_FRONT) ok = ok && append_copy(b, *a);
    // A crossing is added only when the ends lie strictly on opposite sides; an edge that ends
    // within epsilon needs none, because that end point is added to both pieces when the loop
    // reaches it.
    if ((ca == PLANE_FRONT && cb == PLANE_BEHIND) || (ca == PLANE_BEHIND && cb == PLANE_FRONT)) {
      Point c = crossing(*a, *nb, va, vb);
      ok = ok && append_copy(f, c) && append_copy(b, c);
    }
  }
  if (!ok) {
    free_polygon(f);
    free_polygon(b);
    engine_report_error("split_polygon: failed to alloc mem\n");
    return -1;
  }
  // A piece with 0 points, such as the back piece of a polygon lying wholly in front, is not
  // reported; pieces with 1 or 2 points are reported but still returned.
  if (b->point_count == 1 || b->point_count == 2) engine_report_error("split_poly: illegal back_piece was created\n");
  if (f->point_count == 1 || f->point_count == 2) engine_report_error("split_poly: illegal front_piece was created\n");
  finish_piece(f);
  finish_piece(b);
  *front = f;
  *back = b;
  return 0;
}
