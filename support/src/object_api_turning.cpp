// Turning an object toward an object, a camera or a point. Each turning function points a
// camera of its own from the object at the target and blends that direction with the
// object's current one. The cameras live in the loaded world; a camera the engine no
// longer knows (first use, or a new world since) is made again.
#include "dyx_api.h"
#include "object_polygons.h"

namespace {

using dyx::Vec;

// One pointing camera per turning function, as their names have always been.
struct PointingCamera {
  const char* name;
  KAVREL_HANDLE handle;
};
PointingCamera g_to_object{"cam999999999", nullptr};
PointingCamera g_to_camera{"cam999999995559", nullptr};
PointingCamera g_to_object_xy{"cam8888888", nullptr};
PointingCamera g_to_camera_xy{"cam7777", nullptr};
PointingCamera g_to_point_xy{"cam00000", nullptr};

KAVREL_HANDLE pointing_camera(PointingCamera& camera) {
  // A NULL caller name: a stale handle is checked quietly.
  if (!camera.handle || !Kavrel_camera_is_camera(camera.handle, nullptr))
    camera.handle = Kavrel_camera_create(camera.name);
  return camera.handle;
}

int turn_toward(KAVREL_HANDLE object, PointingCamera& pointer, const Vec& target, double inertia,
                bool keep_height) {
  KAVREL_HANDLE camera = pointing_camera(pointer);
  const Vec location = dyx::object_location(object);
  Kavrel_camera_set_location(camera, location[0], location[1], location[2]);
  Kavrel_camera_point_at(camera, target[0], target[1], target[2]);
  Vec toward{};
  Kavrel_camera_get_direction(camera, toward.data());
  const Vec old = dyx::object_direction(object);
  const Vec blend = {toward[0] + inertia * old[0], toward[1] + inertia * old[1], toward[2] + inertia * old[2]};
  return Kavrel_object_set_direction(object, blend[0], blend[1], keep_height ? old[2] : blend[2]);
}

}  // namespace

extern "C" {

DYX_API int Dyx_object_rotate_to_object(KAVREL_HANDLE object, KAVREL_HANDLE target_object, double inertia) {
  return turn_toward(object, g_to_object, dyx::object_location(target_object), inertia, false);
}

DYX_API int Dyx_object_rotate_to_camera(KAVREL_HANDLE object, KAVREL_HANDLE target_camera, double inertia) {
  return turn_toward(object, g_to_camera, dyx::camera_location(target_camera), inertia, false);
}

DYX_API int Dyx_object_rotate_to_object_xy(KAVREL_HANDLE object, KAVREL_HANDLE target_object, double inertia) {
  return turn_toward(object, g_to_object_xy, dyx::object_location(target_object), inertia, true);
}

DYX_API int Dyx_object_rotate_to_camera_xy(KAVREL_HANDLE object, KAVREL_HANDLE target_camera, double inertia) {
  return turn_toward(object, g_to_camera_xy, dyx::camera_location(target_camera), inertia, true);
}

DYX_API int Dyx_object_rotate_to_points_xy(KAVREL_HANDLE object, const double target_point[3], double inertia) {
  if (!target_point) return -1;
  return turn_toward(object, g_to_point_xy, {target_point[0], target_point[1], target_point[2]}, inertia, true);
}

}  // extern "C"
