// On which side of an object another one lies: the other's location in the object's own
// space, read along one axis with a centre band of -1 < p < 1.
#include "dyx_api.h"
#include "object_polygons.h"

namespace {

using dyx::Vec;

Vec in_object_space(KAVREL_HANDLE object, KAVREL_HANDLE other) {
  const Vec location = dyx::object_location(other);
  Vec p{};
  Kavrel_object_convert_point_to_object_space(object, location.data(), p.data());
  return p;
}

// The centre band: the coordinate truncated toward zero is 0.
bool centred(double v) { return v > -1.0 && v < 1.0; }

}  // namespace

extern "C" {

DYX_API int Dyx_object_check_position_x(KAVREL_HANDLE object, KAVREL_HANDLE other) {
  const double x = in_object_space(object, other)[0];
  if (centred(x)) return DYX_CENTRED;
  return x < 0.01 ? DYX_FORWARD : DYX_BACKWARD;
}

DYX_API int Dyx_object_check_position_y(KAVREL_HANDLE object, KAVREL_HANDLE other) {
  const double y = in_object_space(object, other)[1];
  if (centred(y)) return DYX_CENTRED;
  return y < 0 ? DYX_LEFT : DYX_RIGHT;
}

DYX_API int Dyx_object_check_position_z(KAVREL_HANDLE object, KAVREL_HANDLE other) {
  const double z = in_object_space(object, other)[2];
  if (centred(z)) return DYX_CENTRED;
  return z < 0 ? DYX_DOWN : DYX_UP;
}

}  // extern "C"
