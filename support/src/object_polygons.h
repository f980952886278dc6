// Small pieces shared by dyx's sources: three doubles as a value, the locations and
// directions of objects and cameras, and an object's polygons in a temporary array that
// lives only as long as the call using it.
#pragma once
#include <array>
#include <vector>

#include "dyx_api.h"

namespace dyx {

using Vec = std::array<double, 3>;

inline Vec object_location(KAVREL_HANDLE object) {
  Vec v{};
  Kavrel_object_get_location(object, &v[0], &v[1], &v[2]);
  return v;
}
inline Vec object_direction(KAVREL_HANDLE object) {
  Vec v{};
  Kavrel_object_get_direction(object, v.data());
  return v;
}
inline Vec camera_location(KAVREL_HANDLE camera) {
  Vec v{};
  Kavrel_camera_get_location(camera, v.data());
  return v;
}

inline std::vector<KAVREL_HANDLE> object_polygons(KAVREL_HANDLE object) {
  const int count = Kavrel_object_get_number_of_polygons(object);
  if (count <= 0) return {};
  std::vector<KAVREL_HANDLE> polygons(static_cast<size_t>(count), nullptr);
  const int got = Kavrel_object_get_all_polygons_n(object, polygons.data(), count);
  if (got < count) polygons.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return polygons;
}

}  // namespace dyx
