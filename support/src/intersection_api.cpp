// Segments against polygons, groups and objects, and the point-in-polygon test by the sum
// of the angles the polygon's edges subtend at the point.
#include <cmath>
#include <vector>

#include "dyx_api.h"
#include "object_polygons.h"

namespace {

using dyx::Vec;

Vec point_xyz(KAVREL_HANDLE point) {
  Vec v{};
  Kavrel_point_get_xyz(point, v.data());
  return v;
}

// A world point carried into the space an object's polygons are kept in (its placement
// without the scale, then the scale undone), and back.
Vec to_object_polygons_space(KAVREL_HANDLE object, const Vec& world, const Vec& scale) {
  Vec p{};
  Kavrel_object_convert_point_to_object_space(object, world.data(), p.data());
  return {p[0] / scale[0], p[1] / scale[1], p[2] / scale[2]};
}
Vec to_world_space(KAVREL_HANDLE object, const Vec& local, const Vec& scale) {
  const Vec scaled = {local[0] * scale[0], local[1] * scale[1], local[2] * scale[2]};
  Vec w{};
  Kavrel_object_convert_point_to_world_space(object, scaled.data(), w.data());
  return w;
}

}  // namespace

extern "C" {

DYX_API int Dyx_hit_polygon(const double point[3], KAVREL_HANDLE polygon) {
  if (!point) return 0;
  const int count = Kavrel_polygon_get_num_of_points(polygon);
  if (count <= 0) return 0;
  // The unit vectors from each vertex to the point.
  std::vector<Vec> toward;
  toward.reserve(static_cast<size_t>(count));
  KAVREL_HANDLE vertex = Kavrel_polygon_get_first_point(polygon);
  for (int i = 0; i < count && vertex; i++, vertex = Kavrel_point_get_next_point(vertex)) {
    const Vec v = point_xyz(vertex);
    Vec u = {point[0] - v[0], point[1] - v[1], point[2] - v[2]};
    Kavrel_math_normalize_vector(u.data());  // a point on a vertex stays (0, 0, 0)
    toward.push_back(u);
  }
  double sum = 0;
  for (size_t i = 0; i < toward.size(); i++) {
    Vec a = toward[i], b = toward[(i + 1) % toward.size()];
    const double cosine = Kavrel_math_product(a.data(), b.data());
    if (cosine < -1.0 || cosine > 1.0) continue;  // rounding past a straight angle
    sum += std::acos(cosine);
  }
  return std::fabs(sum - 6.28) < 0.01 ? 1 : 0;
}

DYX_API int Dyx_get_intersection_polygon(const double from[3], const double to[3], KAVREL_HANDLE polygon,
                                         double out[3]) {
  if (!from || !to || !out) return 0;
  if (Kavrel_polygon_is_collisional(polygon) <= 0) return 0;
  double plane[4] = {0, 0, 0, 0};
  Kavrel_polygon_get_plane(polygon, plane);
  Vec normal = {plane[0], plane[1], plane[2]};
  const Vec first = point_xyz(Kavrel_polygon_get_first_point(polygon));
  Vec d = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
  // Single precision on the plane, as the test has always been made.
  const float den = static_cast<float>(Kavrel_math_product(normal.data(), d.data()));
  if (std::fabs(den) < 0.0001f) return 0;  // along the plane
  Vec to_first = {first[0] - from[0], first[1] - from[1], first[2] - from[2]};
  const float numerator = static_cast<float>(Kavrel_math_product(normal.data(), to_first.data()));
  const float t = numerator / den;
  if (t < 0 || t > 1) return 0;
  for (int i = 0; i < 3; i++) out[i] = from[i] + t * d[i];
  return Dyx_hit_polygon(out, polygon);
}

DYX_API int Dyx_get_intersection_group(const double from[3], const double to[3], KAVREL_HANDLE group,
                                       double out[3]) {
  for (KAVREL_HANDLE p = Kavrel_group_get_first_polygon(group); p; p = Kavrel_group_get_next_polygon(group, p))
    if (Dyx_get_intersection_polygon(from, to, p, out)) return 1;
  return 0;
}

DYX_API int Dyx_get_intersection_object(const double from[3], const double to[3], KAVREL_HANDLE object,
                                        double out[3]) {
  if (!from || !to || !out) return 0;
  const std::vector<KAVREL_HANDLE> polygons = dyx::object_polygons(object);
  if (polygons.empty()) return 0;
  // The object's polygons are kept in its own space: the segment goes there, the point
  // met comes back. The fraction along the segment is the same in both.
  Vec scale = {1, 1, 1};
  Kavrel_object_get_scale(object, scale.data());
  if (scale[0] == 0 || scale[1] == 0 || scale[2] == 0) return 0;
  const Vec local_from = to_object_polygons_space(object, {from[0], from[1], from[2]}, scale);
  const Vec local_to = to_object_polygons_space(object, {to[0], to[1], to[2]}, scale);
  Vec local_out{};
  for (KAVREL_HANDLE p : polygons) {
    if (!Dyx_get_intersection_polygon(local_from.data(), local_to.data(), p, local_out.data())) continue;
    const Vec world = to_world_space(object, local_out, scale);
    for (int i = 0; i < 3; i++) out[i] = world[i];
    return 1;
  }
  return 0;
}

DYX_API int Dyx_engine_is_movement_possible(const double from[3], const double to[3], KAVREL_HANDLE* unused_polygon,
                                            double out[3], KAVREL_HANDLE* unused_object) {
  (void)unused_polygon;
  (void)unused_object;
  for (KAVREL_HANDLE g = Kavrel_group_get_first_group(); g; g = Kavrel_group_get_next(g))
    if (Dyx_get_intersection_group(from, to, g, out)) return 1;
  return 0;
}

}  // extern "C"
