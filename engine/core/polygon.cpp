// Polygon and point records: init_poly with its defaults, vertices, duplicates and the
// derived data of the record.
#include "core/polygon.h"

#include <algorithm>
#include <cmath>

#include "core/engine_state.h"
#include "core/handles.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/report.h"
#include "kavrel_api.h"

namespace {

// The colour as a pixel of the display's 16-bit layout (5-6-5 until the display says
// otherwise).
int16_t pack_colour(int red, int green, int blue) {
  // A bit count of 0 or less, meaning the display has not said otherwise, falls back to the 5-6-5
  // layout.
  int rb = g_engine.pixel_red_bits > 0 ? g_engine.pixel_red_bits : 5;
  int gb = g_engine.pixel_green_bits > 0 ? g_engine.pixel_green_bits : 6;
  int bb = g_engine.pixel_blue_bits > 0 ? g_engine.pixel_blue_bits : 5;
  // Each channel keeps its top bits. Example for 5-6-5 and (128, 150, 128): 16 << 11 | 37 << 5 |
  // 16 = 33968. Stored as int16 through uint16, so values with the top bit set come out negative.
  unsigned pixel = (static_cast<unsigned>(red) >> (8 - rb)) << (gb + bb) |
                   (static_cast<unsigned>(green) >> (8 - gb)) << bb | (static_cast<unsigned>(blue) >> (8 - bb));
  return static_cast<int16_t>(static_cast<uint16_t>(pixel));
}

int8_t normal_component(double v) {
  // Clamping first keeps the result in -127..127, so the int8 cast cannot overflow. Example: 0.5
  // becomes 63.5, which rounds to 64.
  double r = std::round(std::clamp(v, -1.0, 1.0) * 127.0);
  return static_cast<int8_t>(r);
}

Point* new_point() {
  // The memory is zero-filled, so a new vertex starts at the origin with zero bitmap coordinates,
  // brightness, colour, normal and link.
  auto* pt = static_cast<Point*>(mem_alloc(sizeof(Point)));
  if (!pt) return nullptr;
  pt->tag = ENTITY_TYPE_POINT;
  handle_register(pt);
  return pt;
}

void widen_box(Polygon* p, const Point* pt, bool first) {
  const double v[3] = {pt->x, pt->y, pt->z};
  for (int i = 0; i < 3; i++) {
    // box[0..2] holds the minima and box[3..5] the maxima. With first set, both are overwritten,
    // so stale values in the box never survive the first vertex.
    if (first || v[i] < p->box[i]) p->box[i] = v[i];
    if (first || v[i] > p->box[i + 3]) p->box[i + 3] = v[i];
  }
}

}  // namespace

Polygon* init_poly() {
  auto* p = static_cast<Polygon*>(mem_alloc(sizeof(Polygon)));
  if (!p) {
    engine_report_error("init_poly: failed to alloc mem\n");
    return nullptr;
  }
  p->tag = ENTITY_TYPE_POLYGON;
  // Pre-incremented, so ids follow the world's creation counter and a duplicate gets a fresh one
  // too.
  p->id = ++g_world.polygons_created;
  p->collisional = 1;
  // The plane starts as normal (1, 0, 0) with offset 0, since the other fields are zero.
  // polygon_calculate_plane replaces it once there are points.
  p->plane[0] = 1.0;
  // The colour index is computed with the display's bit layout at the moment of creation.
  polygon_set_colour(p, POLYGON_DEFAULT_RED, POLYGON_DEFAULT_GREEN, POLYGON_DEFAULT_BLUE);
  p->transparent_index = -1;
  p->rotated = NO;
  p->light_diminution = POLYGON_DEFAULT_LIGHT_DIMINUTION;
  p->ambient = POLYGON_DEFAULT_AMBIENT;
  p->diffuse = POLYGON_DEFAULT_DIFFUSE;
  p->specular = POLYGON_DEFAULT_SPECULAR;
  p->specular_shining = 1;
  p->release_save = 1;
  handle_register(p);
  return p;
}

Point* polygon_add_point(Polygon* p, const double xyz[3], const double bitmap_xy[2], double brightness,
                         const double second_bitmap_xy[2], bool at_head) {
  Point* pt = new_point();
  if (!pt) {
    engine_report_error("polygon_add_point: failed to alloc mem\n");
    return nullptr;
  }
  pt->x = xyz[0];
  pt->y = xyz[1];
  pt->z = xyz[2];
  if (bitmap_xy) {
    pt->bitmap_x = bitmap_xy[0];
    pt->bitmap_y = bitmap_xy[1];
  }
  pt->brightness = brightness;
  if (second_bitmap_xy) {
    pt->second_bitmap_x = second_bitmap_xy[0];
    pt->second_bitmap_y = second_bitmap_xy[1];
  }
  const WorldSettings& s = g_world.settings;
  // The world's new-point colour is cast to uint8, so only its low 8 bits are kept.
  pt->red = static_cast<uint8_t>(s.new_point_red);
  pt->green = static_cast<uint8_t>(s.new_point_green);
  pt->blue = static_cast<uint8_t>(s.new_point_blue);

  // An empty list takes the head path even without at_head. Otherwise appending walks the whole
  // list to find the tail.
  if (at_head || !p->points) {
    pt->next = p->points;
    p->points = pt;
  } else {
    Point* last = p->points;
    while (last->next) last = last->next;
    last->next = pt;
  }
  // Only the box follows a new vertex; the plane is not recomputed here.
  widen_box(p, pt, p->point_count == 0);
  p->point_count++;
  return pt;
}

bool polygon_delete_point(Polygon* p, Point* point) {
  // Walking with a pointer to the link lets the head and a middle vertex be unlinked by the same
  // line.
  for (Point** slot = &p->points; *slot; slot = &(*slot)->next) {
    if (*slot != point) continue;
    *slot = point->next;
    mem_free(point);
    p->point_count--;
    // Rebuilt from scratch because removing an extreme vertex can shrink the box. The plane is
    // left as it was.
    polygon_compute_box(p);
    return true;
  }
  return false;
}

Polygon* duplicate_polygon(const Polygon* p) {
  auto* copy = static_cast<Polygon*>(mem_alloc(sizeof(Polygon)));
  if (!copy) return nullptr;
  *copy = *p;
  copy->id = ++g_world.polygons_created;
  copy->name = nullptr;
  copy->bitmap_name = nullptr;
  copy->second_bitmap_name = nullptr;
  copy->points = nullptr;
  copy->point_count = 0;
  copy->next = copy->next_in_world = copy->next_loose = nullptr;
  copy->first_fragment = copy->next_fragment = nullptr;
  copy->next_patch = copy->previous_patch = nullptr;
  handle_register(copy);
  // The && chain stops at the first failed copy, leaving the later names NULL for free_polygon.
  bool ok = (!p->name || (copy->name = mem_strdup(p->name))) &&
            (!p->bitmap_name || (copy->bitmap_name = mem_strdup(p->bitmap_name))) &&
            (!p->second_bitmap_name || (copy->second_bitmap_name = mem_strdup(p->second_bitmap_name)));
  Point** tail = &copy->points;
  for (const Point* src = p->points; ok && src; src = src->next) {
    Point* pt = new_point();
    if (!pt) {
      ok = false;
      break;
    }
    *pt = *src;
    pt->next = nullptr;
    *tail = pt;
    tail = &pt->next;
    copy->point_count++;
  }
  if (!ok) {
    copy->patch_type = 0;  // never linked into a chain
    free_polygon(copy);
    return nullptr;
  }
  return copy;
}

Polygon* duplicate_polygon_transformed(const Polygon* p, const double m[16]) {
  Polygon* copy = duplicate_polygon(p);
  if (!copy) return nullptr;
  // Only the copy's points are moved; the source polygon is untouched.
  for (Point* pt = copy->points; pt; pt = pt->next) {
    double v[3] = {pt->x, pt->y, pt->z};
    matrix_transform_point(m, v, v);
    pt->x = v[0];
    pt->y = v[1];
    pt->z = v[2];
    // Normals are stored as int8 scaled by 127, and all zero means the vertex has none, so it is
    // skipped. A normal that cannot be normalised after the transform keeps its old value.
    if (pt->normal[0] || pt->normal[1] || pt->normal[2]) {
      double n[3] = {pt->normal[0] / 127.0, pt->normal[1] / 127.0, pt->normal[2] / 127.0};
      matrix_transform_direction(m, n, n);
      if (vector_normalize(n) == 0)
        for (int i = 0; i < 3; i++) pt->normal[i] = normal_component(n[i]);
    }
  }
  polygon_compute_box(copy);
  // The result is ignored: a copy whose points give no normal keeps the source's plane.
  polygon_calculate_plane(copy);
  return copy;
}

void polygon_compute_box(Polygon* p) {
  // Zeroed first so that a polygon without points ends with an all-zero box.
  for (double& v : p->box) v = 0;
  bool first = true;
  for (const Point* pt = p->points; pt; pt = pt->next) {
    widen_box(p, pt, first);
    first = false;
  }
}

int polygon_calculate_plane(Polygon* p) {
  // Newell's sum: sound for any number of points, collinear neighbours included.
  double n[3] = {0, 0, 0}, centre[3] = {0, 0, 0};
  int count = 0;
  for (const Point* a = p->points; a; a = a->next) {
    // Each vertex pairs with the next one, and the last with the first. Example: (0,0,0), (1,0,0),
    // (0,1,0) give n = (0, 0, 1), which is flipped to (0, 0, -1); the centre is (1/3, 1/3, 0), so
    // plane[3] = 0.
    const Point* b = a->next ? a->next : p->points;
    n[0] += (a->y - b->y) * (a->z + b->z);
    n[1] += (a->z - b->z) * (a->x + b->x);
    n[2] += (a->x - b->x) * (a->y + b->y);
    centre[0] += a->x;
    centre[1] += a->y;
    centre[2] += a->z;
    count++;
  }
  // Newell's normal faces the side from which the points run counter-clockwise; the
  // visible side is the other one.
  vector_scale(n, -1.0, n);
  // Fewer than three points, or a zero sum as with all points on one line, returns -1 before the
  // plane is written.
  if (count < 3 || vector_normalize(n) != 0) return -1;
  vector_scale(centre, 1.0 / count, centre);
  vector_copy(n, p->plane);
  p->plane[3] = -vector_dot(n, centre);
  return 0;
}

int polygon_set_second_bitmap_name(Polygon* p, const char* name) {
  char* copy = nullptr;
  // The copy is made before the old name is freed, so running out of memory keeps the old name.
  if (name && !(copy = mem_strdup(name))) return -1;
  mem_free(p->second_bitmap_name);
  p->second_bitmap_name = copy;
  return 0;
}

void polygon_set_colour(Polygon* p, int red, int green, int blue) {
  // Example: 300 is stored as 255 and -5 as 0, and the pixel value is built from the clamped
  // channels.
  p->red = std::clamp(red, 0, 255);
  p->green = std::clamp(green, 0, 255);
  p->blue = std::clamp(blue, 0, 255);
  p->colour_index = pack_colour(p->red, p->green, p->blue);
}

void polygon_box_centre(const Polygon* p, double out[3]) {
  for (int i = 0; i < 3; i++) out[i] = (p->box[i] + p->box[i + 3]) * 0.5;
}

bool polygon_is_convex(const Polygon* p) {
  // Every turn the same way is not enough: a star turns one way at each corner and still
  // crosses itself. The turns of a simple convex outline add up to one whole circle.
  int sign = 0;
  double total = 0;
  for (const Point* a = p->points; a; a = a->next) {
    // Each corner a, b, c wraps round the list. turn is the bend's sine part along the plane
    // normal, and along is its cosine part, so atan2 gives the signed exterior angle.
    const Point* b = a->next ? a->next : p->points;
    const Point* c = b->next ? b->next : p->points;
    const double e1[3] = {b->x - a->x, b->y - a->y, b->z - a->z};
    const double e2[3] = {c->x - b->x, c->y - b->y, c->z - b->z};
    const double cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
    double turn = cross[0] * p->plane[0] + cross[1] * p->plane[1] + cross[2] * p->plane[2];
    double along = e1[0] * e2[0] + e1[1] * e2[1] + e1[2] * e2[2];
    if (std::fabs(turn) < 1e-12) {
      // A corner without a turn is skipped, unless the edges point in opposite directions.
      if (along < 0) return false;  // the outline doubles back on itself
      continue;
    }
    int s = turn > 0 ? 1 : -1;
    if (sign && s != sign) return false;
    sign = s;
    total += std::atan2(turn, along);
  }
  // A simple convex outline's turns add to 2π; a five-pointed star, turning the same way at each
  // tip, adds to 4π. 3π separates the two. Outlines without any turn total 0 and count as convex.
  return std::fabs(total) < 3 * M_PI;
}
