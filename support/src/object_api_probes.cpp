// The collision probes: a short movement near an object, built by direction, put to the
// engine's movement test for that object (which never hits the object itself).
#include "dyx_api.h"
#include "object_polygons.h"

namespace {

using dyx::Vec;

// Start and end of the probe, or false for a direction outside DYX_FORWARD .. DYX_RIGHT.
// `sideways_along_y_axis`: the first form's left and right probes, which end along the
// object's own y axis and start beside it in the world's y.
bool probe_segment(KAVREL_HANDLE object, double b, int direction, double c, bool sideways_along_y_axis, Vec& s,
                   Vec& e) {
  if (direction < DYX_FORWARD || direction > DYX_RIGHT) return false;
  const Vec l = dyx::object_location(object);
  const Vec d = dyx::object_direction(object);
  const Vec ahead = {l[0] + c * d[0], l[1] + c * d[1], l[2] + c * d[2]};
  switch (direction) {
    case DYX_FORWARD:
      s = ahead;
      e = {s[0] + b * d[0], s[1] + b * d[1], s[2] + b * d[2]};
      return true;
    case DYX_BACKWARD:
      s = {l[0] - d[0], l[1] - d[1], l[2] - d[2]};
      e = {s[0] - b * d[0], s[1] - b * d[1], s[2] - b * d[2]};
      return true;
    case DYX_UP:
      s = {ahead[0], ahead[1], ahead[2] + b};
      e = {s[0] + b * d[0], s[1] + b * d[1], s[2] + b * (d[2] + b)};
      return true;
    case DYX_DOWN:
      s = {ahead[0], ahead[1], ahead[2] - b};
      e = {s[0] + b * d[0], s[1] + b * d[1], s[2] + b * (d[2] - b)};
      return true;
    default:
      break;
  }
  const double side = direction == DYX_LEFT ? 1.0 : -1.0;
  if (sideways_along_y_axis) {
    // Where a move of (0, c - b, 0) (left) or (0, b + c, 0) (right) in the object's own
    // space would take it: read off its y axis, so the object itself never moves (a move
    // would redo a track follower's bookkeeping).
    const double along = direction == DYX_LEFT ? c - b : b + c;
    Vec y_axis{};
    Kavrel_object_get_y_axis(object, y_axis.data());
    s = {l[0], l[1] - side * c, l[2]};
    e = {l[0] + along * y_axis[0], l[1] + along * y_axis[1], l[2] + along * y_axis[2]};
    return true;
  }
  s = {ahead[0], ahead[1] + side * b, ahead[2]};
  e = {s[0] + b * d[0], s[1] + b * d[1], s[2] + b * (d[2] - b)};
  return true;
}

int probe(KAVREL_HANDLE object, double distance, int direction, double offset, double height_limit,
          bool sideways_along_y_axis, KAVREL_HANDLE* polygon, double intersection[3], KAVREL_HANDLE* hit_object) {
  Vec s{}, e{};
  if (!probe_segment(object, distance, direction, offset, sideways_along_y_axis, s, e)) return -1;
  const int free_way =
      Kavrel_object_is_movement_possible(object, s.data(), e.data(), polygon, intersection, hit_object);
  // The engine refused the test (a bad handle, reported by it): not a free way.
  if (free_way < 0) return -1;
  if (free_way == 0) return 0;
  if (height_limit != 0 && e[2] > height_limit) return 0;
  return 1;
}

}  // namespace

extern "C" {

DYX_API int Dyx_object_test_collision(KAVREL_HANDLE object, double distance, int direction, double offset,
                                      double height_limit) {
  KAVREL_HANDLE polygon = nullptr, hit_object = nullptr;
  double intersection[3];
  return probe(object, distance, direction, offset, height_limit, true, &polygon, intersection, &hit_object);
}

DYX_API int Dyx_object_test_collision_new(KAVREL_HANDLE object, double distance, int direction, double offset,
                                          double height_limit, KAVREL_HANDLE* polygon, double intersection[3],
                                          KAVREL_HANDLE* hit_object) {
  return probe(object, distance, direction, offset, height_limit, false, polygon, intersection, hit_object);
}

}  // extern "C"
