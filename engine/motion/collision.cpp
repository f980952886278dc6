// The movement test against one module's polygons, in that module's own space: the walk of
// its BSP tree, the polygon list test (editor worlds and objects without trees), and the
// tests of a segment against boxes and polygons, transparent texels included.
//
// The walk goes down while both ends lie on one side of a node's plane, and from the node
// where they part searches the near side, the node's own polygons, then the far side,
// stopping at the first hit. "One side" means beyond the tree's precision: the build keeps
// a polygon in a node, or in its front or back subtree, when its points are within that
// distance of the plane, so an end lying on a plane (a segment that stops on a wall) counts
// as crossing it, and no polygon that a segment crosses is ever left out of the walk.
#include "motion/collision.h"

#include <cmath>

#include "core/engine_state.h"
#include "core/handles.h"
#include "core/math.h"
#include "core/membership.h"
#include "core/polygon.h"
#include "core/report.h"
#include "render/bitmaps/bitmap.h"
#include "render/pipeline/pipeline_settings.h"

namespace {

// A point must be within this of an edge's inner side to be inside a polygon.
constexpr double kEdgeTolerance = 0.001;
// Below this a segment runs parallel to a plane.
constexpr double kParallel = 1e-35;
// The list test ignores polygons whose front the camera sees at less than this.
constexpr double kFacingTolerance = 0.00001;
// Rounding of the plane values of the segment's ends, added to the tree's precision.
constexpr double kSideSlack = 1e-6;
// Rounding of a plane against the box of its points.
constexpr double kBoxSlack = 1e-6;

void point_on(const double a[3], const double v[3], double t, double out[3]) {
  out[0] = a[0] + t * v[0];
  out[1] = a[1] + t * v[1];
  out[2] = a[2] + t * v[2];
}

// The box test: the segment misses the box when, on some axis, both ends lie beyond one side.
// A flat polygon's box has no depth, and its plane, computed through the average of its
// points, may lie a rounding away from it: the sides are moved out by that much.
bool segment_may_touch_box(const double a[3], const double b[3], const double* box_min, const double* box_max) {
  for (int k = 0; k < 3; k++) {
    if (a[k] < box_min[k] - kBoxSlack && b[k] < box_min[k] - kBoxSlack) return false;
    if (a[k] > box_max[k] + kBoxSlack && b[k] > box_max[k] + kBoxSlack) return false;
  }
  return true;
}

// The box face test of camera-facing polygons: the faces x = max, x = min, y = max, y = min,
// z = max, z = min in turn; the first whose plane the segment crosses strictly inside the
// face gives the hit.
bool segment_crosses_box_face(const double a[3], const double b[3], const double box[6], double* t_out) {
  double v[3];
  vector_subtract(b, a, v);
  for (int axis = 0; axis < 3; axis++) {
    for (int side = 1; side >= 0; side--) {
      if (std::fabs(v[axis]) < kParallel) continue;
      const double t = (box[axis + 3 * side] - a[axis]) / v[axis];
      if (!(t >= 0.0 && t <= 1.0)) continue;
      double p[3];
      point_on(a, v, t, p);
      const int u = (axis + 1) % 3, w = (axis + 2) % 3;
      if (p[u] > box[u] && p[u] < box[u + 3] && p[w] > box[w] && p[w] < box[w + 3]) {
        *t_out = t;
        return true;
      }
    }
  }
  return false;
}

// A polygon as the test sees it: its own points, or (camera-facing polygons in the list
// test) its points turned about the vertical through its box centre to face the camera.
struct Shape {
  const Polygon* polygon;
  double plane[4];
  bool turned = false;
  double cosine = 1, sine = 0, cx = 0, cy = 0;

  explicit Shape(const Polygon* p) : polygon(p) {
    for (int i = 0; i < 4; i++) plane[i] = p->plane[i];
  }
  void position(const Point* q, double out[3]) const {
    out[0] = q->x;
    out[1] = q->y;
    out[2] = q->z;
    if (!turned) return;
    const double dx = q->x - cx, dy = q->y - cy;
    out[0] = cx + dx * cosine - dy * sine;
    out[1] = cy + dx * sine + dy * cosine;
  }
};

// Turns a camera-facing polygon about the vertical through its box centre until its normal
// points horizontally at `eye`, as it is drawn. Left as it is when there is nothing to turn by.
void turn_to_face(Shape* s, const double eye[3]) {
  const Polygon* p = s->polygon;
  double centre[3];
  polygon_box_centre(p, centre);
  const double tx = eye[0] - centre[0], ty = eye[1] - centre[1];
  const double nx = p->plane[0], ny = p->plane[1];
  if (std::hypot(tx, ty) < 1e-12 || std::hypot(nx, ny) < 1e-12 || !p->points) return;
  const double angle = std::atan2(nx * ty - ny * tx, nx * tx + ny * ty);
  s->turned = true;
  s->cosine = std::cos(angle);
  s->sine = std::sin(angle);
  s->cx = centre[0];
  s->cy = centre[1];
  s->plane[0] = nx * s->cosine - ny * s->sine;
  s->plane[1] = nx * s->sine + ny * s->cosine;
  double first[3];
  s->position(p->points, first);
  s->plane[3] = -vector_dot(s->plane, first);
}

// The point lies inside the polygon: on the inner side of every edge's plane (edge x
// normal, through the edge's end), or less than the tolerance outside it.
bool point_inside(const Shape& s, const double point[3]) {
  const Polygon* p = s.polygon;
  if (p->point_count < 3 || !p->points) {
    engine_log_printf("is_point_inside_polygon: poly==NULL || poly->num_points<3\n");
    return true;
  }
  for (const Point* q = p->points; q; q = q->next) {
    const Point* r = q->next ? q->next : p->points;
    double from[3], to[3], edge[3], normal[3], rel[3];
    s.position(q, from);
    s.position(r, to);
    vector_subtract(to, from, edge);
    vector_cross(edge, s.plane, normal);
    if (vector_normalize(normal) != 0) continue;  // a repeated point has no edge
    vector_subtract(point, to, rel);
    if (vector_dot(normal, rel) < -kEdgeTolerance) return false;
  }
  return true;
}

// The polygon's bitmap coordinates at a point of its plane, interpolated over three of its
// points in the projection that drops the normal's largest axis. False when the points
// span no area there.
bool bitmap_coordinates_at(const Shape& s, const double point[3], double* bx, double* by) {
  const double nx = std::fabs(s.plane[0]), ny = std::fabs(s.plane[1]), nz = std::fabs(s.plane[2]);
  int u = 0, w = 1;
  if (ny >= nz && ny >= nx) {
    u = 0, w = 2;
  } else if (nx >= nz) {
    u = 1, w = 2;
  }
  const Point* p0 = s.polygon->points;
  if (!p0) return false;
  double q0[3];
  s.position(p0, q0);
  // The first pair of later points that spans an area with the first.
  for (const Point* p1 = p0->next; p1; p1 = p1->next) {
    double q1[3];
    s.position(p1, q1);
    for (const Point* p2 = p1->next; p2; p2 = p2->next) {
      double q2[3];
      s.position(p2, q2);
      const double e1u = q1[u] - q0[u], e1w = q1[w] - q0[w], e2u = q2[u] - q0[u], e2w = q2[w] - q0[w];
      const double det = e1u * e2w - e2u * e1w;
      if (std::fabs(det) < 1e-12) continue;
      const double du = point[u] - q0[u], dw = point[w] - q0[w];
      const double alpha = (du * e2w - e2u * dw) / det, beta = (e1u * dw - du * e1w) / det;
      *bx = p0->bitmap_x + alpha * (p1->bitmap_x - p0->bitmap_x) + beta * (p2->bitmap_x - p0->bitmap_x);
      *by = p0->bitmap_y + alpha * (p1->bitmap_y - p0->bitmap_y) + beta * (p2->bitmap_y - p0->bitmap_y);
      return std::isfinite(*bx) && std::isfinite(*by);
    }
  }
  return false;
}

// Texel value 255 of a polygon with a transparent index is see-through: the texel under the
// point, wrapped as the rasteriser wraps it (bitmaps tile). In a bitmap without a transparent
// colour 255 is a colour like any other, drawn and solid.
bool see_through_at(const Shape& s, const double point[3]) {
  const Polygon* p = s.polygon;
  if (p->transparent_index == -1 || !p->bitmap || p->bitmap->info.transparent_index == -1) return false;
  const JbmInfo& info = p->bitmap->info;
  const int width = info.width, height = info.height;
  if (width <= 0 || height <= 0 || !info.image) return false;
  if (static_cast<int64_t>(info.image_size) < JBM_HEADER_SIZE + static_cast<int64_t>(width) * height) return false;
  double bx, by;
  if (!bitmap_coordinates_at(s, point, &bx, &by)) return false;
  const double fu = std::floor(bx * width), fv = std::floor(by * height);
  if (!(std::fabs(fu) < 1e15 && std::fabs(fv) < 1e15)) return false;
  int64_t column = static_cast<int64_t>(fu) % width, row = static_cast<int64_t>(fv) % height;
  if (column < 0) column += width;
  if (row < 0) row += height;
  return jbm_pixels(&info)[row * width + column] == 255;
}

bool shape_crossed(const Shape& s, const double a[3], const double b[3], double* t_out) {
  double v[3];
  vector_subtract(b, a, v);
  const double along = vector_dot(s.plane, v);
  if (std::fabs(along) < kParallel) return false;
  const double t = (-vector_dot(s.plane, a) - s.plane[3]) / along;
  if (!(t >= 0.0 && t <= 1.0)) return false;
  double point[3];
  point_on(a, v, t, point);
  if (!point_inside(s, point)) return false;
  if (see_through_at(s, point)) return false;
  *t_out = t;
  return true;
}

// ---- the tree walk ----

struct TreeWalk {
  const double* a;
  const double* b;
  double v[3];
  double precision;
  const Group* render_group;
  Polygon* hit = nullptr;
  double t = 0;
};

// The part [*t0, *t1] of the segment where the plane value (fa at A, fb at B) is at least
// `limit` (keep_above) or at most `limit`. False when nothing of it is left.
bool clip_to_side(double fa, double fb, double limit, bool keep_above, double* t0, double* t1) {
  const double slope = fb - fa;
  if (slope == 0.0) return keep_above ? fa >= limit : fa <= limit;
  const double at = (limit - fa) / slope;
  if ((slope > 0.0) == keep_above) {
    if (at > *t0) *t0 = at;
  } else if (at < *t1) {
    *t1 = at;
  }
  return *t0 <= *t1;
}

// The polygons lying in one node: front faces (the segment runs against the normal) first,
// then back faces, each in list order; the first hit ends the search. [t0, t1] is the part
// of the segment that can meet them.
bool polygon_pass(const BspNode* n, double t0, double t1, TreeWalk& w) {
  double pa[3], pb[3];
  point_on(w.a, w.v, t0, pa);
  point_on(w.a, w.v, t1, pb);
  for (int pass = 0; pass < 2; pass++) {
    for (const Polygon* p = n->polygons; p; p = p->next) {
      const double s = vector_dot(p->plane, w.v);
      if (pass == 0 ? !(s <= 0.0) : !(s >= 0.0)) continue;
      if (!segment_may_touch_box(pa, pb, p->box, p->box + 3)) continue;
      if (!collision_polygon_is_live(p, w.render_group)) continue;
      double t;
      const bool crossed =
          p->rotated ? segment_crosses_box_face(w.a, w.b, p->box, &t) : shape_crossed(Shape(p), w.a, w.b, &t);
      if (crossed) {
        w.hit = const_cast<Polygon*>(p);
        w.t = t;
        return true;
      }
    }
  }
  return false;
}

// Searches the subtree of n for the part [t0, t1] of the segment, nearest side first.
bool search(const BspNode* n, double t0, double t1, TreeWalk& w) {
  const double eps = w.precision;
  while (n) {
    double pa[3], pb[3];
    point_on(w.a, w.v, t0, pa);
    point_on(w.a, w.v, t1, pb);
    if (!segment_may_touch_box(pa, pb, n->box[0], n->box[1])) return false;
    const double fa = plane_point_value(n->plane, w.a), fb = plane_point_value(n->plane, w.b);
    const double da = fa + t0 * (fb - fa), db = fa + t1 * (fb - fa);
    if (da > eps && db > eps) {
      n = n->front;
      continue;
    }
    if (da < -eps && db < -eps) {
      n = n->back;
      continue;
    }
    // The ends part here. The front subtree holds what lies at or above -eps, the back one
    // what lies at or below eps, the node itself what lies within eps.
    double f0 = t0, f1 = t1, b0 = t0, b1 = t1, o0 = t0, o1 = t1;
    const bool front_part = clip_to_side(fa, fb, -eps, true, &f0, &f1);
    const bool back_part = clip_to_side(fa, fb, eps, false, &b0, &b1);
    const bool own_part = clip_to_side(fa, fb, -eps, true, &o0, &o1) && clip_to_side(fa, fb, eps, false, &o0, &o1);
    const bool a_behind = da < 0.0;
    const BspNode* near_child = a_behind ? n->back : n->front;
    const BspNode* far_child = a_behind ? n->front : n->back;
    if (a_behind ? back_part && search(near_child, b0, b1, w) : front_part && search(near_child, f0, f1, w))
      return true;
    if (own_part && polygon_pass(n, o0, o1, w)) return true;
    if (a_behind ? !front_part : !back_part) return false;
    n = far_child;
    t0 = a_behind ? f0 : b0;
    t1 = a_behind ? f1 : b1;
  }
  return false;
}

// ---- the polygon list test ----

void walk_polygons(const BspNode* n, const auto& fn) {
  for (; n; n = n->front) {
    for (const Polygon* p = n->polygons; p; p = p->next) fn(p);
    walk_polygons(n->back, fn);
  }
}

// Every polygon of the module, the nearest hit winning. With the camera rule (editor worlds,
// objects without trees) polygons are taken as the camera sees them: camera-facing ones
// turned toward it, the others only when it sees their front. Without it (a tree that was
// meant to be there but was not built) both faces block, as in the tree.
bool list_test(const Module* m, const CollisionView& view, bool camera_rule, const double a[3], const double b[3],
               Polygon** polygon, double* t_out) {
  bool found = false;
  double best = 0;
  walk_polygons(m->root, [&](const Polygon* p) {
    if (!collision_polygon_is_live(p, view.render_group)) return;
    Shape s(p);
    double t;
    if (!camera_rule) {
      if (!segment_may_touch_box(a, b, p->box, p->box + 3)) return;
      if (!(p->rotated ? segment_crosses_box_face(a, b, p->box, &t) : shape_crossed(s, a, b, &t))) return;
    } else {
      if (p->rotated) {
        if (view.has_camera) turn_to_face(&s, view.camera);
      } else {
        if (!segment_may_touch_box(a, b, p->box, p->box + 3)) return;
        if (view.has_camera && !(plane_point_value(p->plane, view.camera) > kFacingTolerance)) return;
      }
      if (!shape_crossed(s, a, b, &t)) return;
    }
    if (!found || t < best) {
      found = true;
      best = t;
      *polygon = const_cast<Polygon*>(p);
    }
  });
  if (found) *t_out = best;
  return found;
}

}  // namespace

bool collision_polygon_is_live(const Polygon* p, const Group* render_group) {
  if (p->disabled || !p->collisional) return false;
  if (!polygon_is_switched_on(p)) return false;
  return !render_group || polygon_in_group(p, render_group);
}

const Group* collision_render_group() {
  const Group* g = g_pipeline.group_to_render;
  return g && handle_kind(g) == ENTITY_TYPE_GROUP ? g : nullptr;
}

bool collision_segment_may_touch_box(const double a[3], const double b[3], const double box[6]) {
  return segment_may_touch_box(a, b, box, box + 3);
}

bool collision_segment_crosses_polygon(const Polygon* p, const double a[3], const double b[3], double* t) {
  return shape_crossed(Shape(p), a, b, t);
}

bool collision_test_module(const Module* m, bool use_tree, const CollisionView& view, const double a[3],
                           const double b[3], Polygon** polygon, double* t) {
  const bool camera_rule = !use_tree || view.editor_mode;
  if (!m || !m->root) {
    engine_log_printf(camera_rule ? "is_movement_possible_editor_mode: bsp_root==NULL\n"
                                  : "is_movement_possible: bsp_root==NULL\n");
    return false;
  }
  // A tree that was never built holds its polygons unsorted in the root: only a walk over
  // all of them can read it.
  if (camera_rule || !bsp_tree_is_built(m->root)) return list_test(m, view, camera_rule, a, b, polygon, t);
  TreeWalk w;
  w.a = a;
  w.b = b;
  vector_subtract(b, a, w.v);
  w.precision = (g_engine.bsp_precision > 0 ? g_engine.bsp_precision : 1.0) + kSideSlack;
  w.render_group = view.render_group;
  if (!search(m->root, 0.0, 1.0, w)) return false;
  *polygon = w.hit;
  *t = w.t;
  return true;
}
