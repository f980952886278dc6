// Distances between objects, cameras and points, and the nearest object of a name.
#include "dyx_api.h"
#include "name_pattern.h"
#include "object_polygons.h"

namespace {

using dyx::Vec;

double distance(Vec a, Vec b) { return Kavrel_math_get_distance(a.data(), b.data()); }

// The nearest object whose name matches, nearer than DYX_FAR_AWAY (the first of equals in
// list order), and its distance; NULL and DYX_FAR_AWAY when there is none.
KAVREL_HANDLE nearest_named(KAVREL_HANDLE object, const char* pattern, double* nearest) {
  KAVREL_HANDLE best = nullptr;
  *nearest = DYX_FAR_AWAY;
  for (KAVREL_HANDLE o = Kavrel_object_get_first_object(); o; o = Kavrel_object_get_next_object(o)) {
    if (!dyx::name_matches(Kavrel_object_get_name(o), pattern)) continue;
    const double d = Dyx_object_get_distance(object, o);
    if (d < *nearest) {
      *nearest = d;
      best = o;
    }
  }
  return best;
}

}  // namespace

extern "C" {

DYX_API double Dyx_object_get_distance(KAVREL_HANDLE object_a, KAVREL_HANDLE object_b) {
  return distance(dyx::object_location(object_a), dyx::object_location(object_b));
}

DYX_API double Dyx_object_get_distance_camera(KAVREL_HANDLE object, KAVREL_HANDLE camera) {
  return distance(dyx::object_location(object), dyx::camera_location(camera));
}

DYX_API double Kavrel_object_get_distance_from_point(KAVREL_HANDLE object, const double point[3]) {
  if (!point) return -1;
  return distance(dyx::object_location(object), {point[0], point[1], point[2]});
}

DYX_API double Kavrel_camera_get_distance_from_point(KAVREL_HANDLE camera, const double point[3]) {
  if (!point) return -1;
  return distance(dyx::camera_location(camera), {point[0], point[1], point[2]});
}

DYX_API KAVREL_HANDLE Kavrel_object_get_closest_object(KAVREL_HANDLE object, const char* pattern) {
  double nearest;
  return nearest_named(object, pattern, &nearest);
}

DYX_API double Kavrel_object_get_names_object_distance(KAVREL_HANDLE object, const char* pattern) {
  double nearest;
  nearest_named(object, pattern, &nearest);
  return nearest;
}

}  // extern "C"
